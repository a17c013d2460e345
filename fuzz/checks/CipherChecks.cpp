#include "FuzzChecks.h"

#include "qvCore/cipher/qvCipher.h"

namespace fuzzchecks {

void CheckCipher(std::string_view input) {
  // Input: "key 0x01 text". The text is taken both as stored (cipher) text and as plain text.
  const std::vector<std::string> fields = SplitFields(input, 2);
  const std::string key = fields.size() == 2 ? fields[0] : DefaultCipherKeyText();
  const std::string &text = fields.back();

  // Any stored text decrypts to something or to nothing, never into a failure, and never
  // holds the zero byte that ends decryption.
  const std::string decrypted = DecryptText(text, key);
  FUZZ_EXPECT(decrypted.find('\0') == std::string::npos, "a decrypted text holds a zero byte");

  // Any plain text up to its first zero byte comes back.
  const std::string cipher = EncryptText(text, key);
  FUZZ_EXPECT(!cipher.empty() && cipher.size() % 16 == 0 &&
                  cipher.find_first_not_of("0123456789ABCDEF") == std::string::npos,
              "the cipher text is not whole blocks of upper-case hexadecimal digits: " + Show(cipher));
  const std::string expected = text.substr(0, text.find('\0'));
  FUZZ_EXPECT(DecryptText(cipher, key) == expected,
              "encrypt -> decrypt changes " + Show(expected) + " into " + Show(DecryptText(cipher, key)));
  std::string lower = cipher;
  for (char &c : lower)
    if (c >= 'A' && c <= 'F')
      c = static_cast<char>(c - 'A' + 'a');
  FUZZ_EXPECT(DecryptText(lower, key) == expected, "lower-case digits decrypt to another text");
}

} // namespace fuzzchecks
