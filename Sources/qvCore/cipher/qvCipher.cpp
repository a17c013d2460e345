/*
 * Turns text into uppercase hexadecimal ciphertext and back with a DES cipher whose key is summed
 * from a key text. EncryptText and DecryptText each build the cipher with MakeCipher, then work
 * block by block through TqvDES's byte conversion. DecryptText parses the digits with HexValue.
 */
#include "qvCore/cipher/qvCipher.h"

#include "qvCore/cipher/qvDES.h"

#include <cstdint>
#include <vector>

namespace {

TqvDES MakeCipher(std::string_view keyText) {
  std::array<std::uint8_t, 8> key{};
  // Characters past the eighth wrap around: in a nine-character key text the first and the ninth
  // both add into byte 1, and the sum wraps at 256.
  for (std::size_t i = 0; i < keyText.size(); ++i)
    key[(i + 1) % 8] = static_cast<std::uint8_t>(key[(i + 1) % 8] + static_cast<unsigned char>(keyText[i]));
  return TqvDES(key);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

} // namespace

std::string EncryptText(std::string_view plainText, std::string_view keyText) {
  static const char Digits[] = "0123456789ABCDEF";
  TqvDES des = MakeCipher(keyText);
  std::string result;
  // Nine characters give two blocks and 32 hex digits; an empty text still gives 16.
  std::size_t blocks = plainText.empty() ? 1 : (plainText.size() + 7) / 8;
  result.reserve(blocks * 16);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::uint8_t bytes[8] = {};
    for (std::size_t i = 0; i < 8 && b * 8 + i < plainText.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(plainText[b * 8 + i]);
    TqvDES::BlockToBytes(des.EncryptBlock(TqvDES::BlockFromBytes(bytes)), bytes);
    for (std::uint8_t byte : bytes) {
      result += Digits[byte >> 4];
      result += Digits[byte & 0x0F];
    }
  }
  return result;
}

std::string DecryptText(std::string_view cipherText, std::string_view keyText) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(cipherText.size() / 2 + 8);
  for (std::size_t i = 0; i < cipherText.size(); i += 2) {
    int high = HexValue(cipherText[i]);
    if (high < 0)
      return {};
    // A lone last digit becomes a byte of value 0 to 15, not a high nibble.
    if (i + 1 == cipherText.size()) {
      bytes.push_back(static_cast<std::uint8_t>(high));
      break;
    }
    int low = HexValue(cipherText[i + 1]);
    if (low < 0)
      return {};
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  // Nine bytes are padded to sixteen, so a partial last block still decrypts.
  bytes.resize((bytes.size() + 7) / 8 * 8, 0);

  TqvDES des = MakeCipher(keyText);
  std::string result;
  for (std::size_t b = 0; b < bytes.size(); b += 8) {
    std::uint8_t block[8];
    TqvDES::BlockToBytes(des.DecryptBlock(TqvDES::BlockFromBytes(&bytes[b])), block);
    for (std::uint8_t byte : block) {
      // A zero byte ends the text, so a plain text that held a zero byte comes back cut at that
      // point.
      if (byte == 0)
        return result;
      result += static_cast<char>(byte);
    }
  }
  return result;
}

std::string DefaultCipherKeyText() {
  return "Morwen:qvCore/DES-key#2024!";
}
