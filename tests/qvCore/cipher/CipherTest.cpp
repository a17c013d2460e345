#include "qvCore/cipher/qvCipher.h"
#include "qvCore/cipher/qvDES.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

std::array<std::uint8_t, 8> KeyBytes(std::uint64_t key) {
  std::array<std::uint8_t, 8> bytes;
  TqvDES::BlockToBytes(key, bytes.data());
  return bytes;
}

} // namespace

// Published known answers: the worked example of the standard, the variable-plaintext set of
// "Validating the Correctness of Hardware Implementations of the NBS DES" (key 0101..01),
// and classic key/plaintext pairs.
TEST(DES, KnownAnswers) {
  struct Case {
    std::uint64_t key, plain, cipher;
  };
  const Case cases[] = {
      {0x133457799BBCDFF1, 0x0123456789ABCDEF, 0x85E813540F0AB405},
      {0x0101010101010101, 0x8000000000000000, 0x95F8A5E5DD31D900},
      {0x0101010101010101, 0x4000000000000000, 0xDD7F121CA5015619},
      {0x0101010101010101, 0x2000000000000000, 0x2E8653104F3834EA},
      {0x0101010101010101, 0x1000000000000000, 0x4BD388FF6CD81D4F},
      {0x0101010101010101, 0x0000000000000001, 0x166B40B44ABA4BD6},
      {0x0000000000000000, 0x0000000000000000, 0x8CA64DE9C1B123A7},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x7359B2163E4EDC58},
      {0x3000000000000000, 0x1000000000000001, 0x958E6E627A05557B},
      {0x0123456789ABCDEF, 0x4E6F772069732074, 0x3FA40E8A984D4815}, // "Now is t"
  };
  for (const auto &c : cases) {
    TqvDES des(KeyBytes(c.key));
    EXPECT_EQ(des.EncryptBlock(c.plain), c.cipher) << std::hex << c.key << " " << c.plain;
    EXPECT_EQ(des.DecryptBlock(c.cipher), c.plain) << std::hex << c.key << " " << c.cipher;
  }
  // Parity bits do not matter.
  EXPECT_EQ(TqvDES(KeyBytes(0x0000000000000000)).EncryptBlock(0),
            TqvDES(KeyBytes(0x0101010101010101)).EncryptBlock(0));
}

TEST(Cipher, KeyTextBytesAddUp) {
  // "ABCDEFGHI": H goes to byte 0, A and I both to byte 1 -> key 48 8A 42 43 44 45 46 47.
  EXPECT_EQ(EncryptText("Now is t", "ABCDEFGHI"), "585B1E1C2F1EAB8B");
  EXPECT_EQ(EncryptText("hello", "ABCDEFGHI"), "D9DEB87FE3A29602"); // zero padded
  EXPECT_EQ(EncryptText("", ""), "8CA64DE9C1B123A7");               // one block of zeros
  // Characters eight positions apart add into the same byte, so swapping them keeps the key.
  EXPECT_EQ(EncryptText("secret", "ab345678ba"), EncryptText("secret", "ba345678ab"));
  EXPECT_NE(EncryptText("secret", "ab345678ba"), EncryptText("secret", "ba345678ba"));
}

TEST(Cipher, RoundTripsAndLengths) {
  const std::string key = DefaultCipherKeyText();
  struct Case {
    std::string plain;
    std::size_t digits;
  };
  const Case cases[] = {
      {"", 16},           {"12345678", 16},
      {"123456789", 32},  {"Provider=SQLOLEDB;User ID=sa;Password=p@ss;Data Source=srv", 128},
      {"Grüße 日本", 32},
  };
  for (const auto &c : cases) {
    std::string cipher = EncryptText(c.plain, key);
    EXPECT_EQ(cipher.size(), c.digits) << c.plain;
    EXPECT_EQ(cipher.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecryptText(cipher, key), c.plain);
    std::string lower = cipher;
    for (char &ch : lower)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(DecryptText(lower, key), c.plain);
  }
}

TEST(Cipher, DecryptEdgeCases) {
  const std::string key = DefaultCipherKeyText();
  std::string cipher = EncryptText("abc", key);
  EXPECT_EQ(DecryptText(cipher.substr(0, 15) + "G", key), "");
  EXPECT_EQ(DecryptText("zz", key), "");
  EXPECT_EQ(DecryptText(cipher + "X", key), ""); // a single non-digit at the end
  EXPECT_EQ(DecryptText("", key), "");
  EXPECT_NE(DecryptText(cipher, "another key"), "abc");
  // A trailing single digit is one more byte: the second block decrypts to something,
  // but the first block is unaffected.
  EXPECT_EQ(DecryptText(cipher + "7", key).substr(0, 3), "abc");
}

TEST(Cipher, DefaultKeyText) {
  std::string key = DefaultCipherKeyText();
  EXPECT_EQ(key.size(), 27u);
  for (char c : key)
    EXPECT_TRUE(c > ' ' && c < 127) << c;
}
