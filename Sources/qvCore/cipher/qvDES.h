#pragma once
// The Data Encryption Standard block cipher (FIPS 46-3): 64-bit blocks, 56-bit keys (the
// parity bit of each key byte is ignored). Used by the string cipher of the settings files.
#include <array>
#include <cstdint>

class TqvDES {
public:
  // key: 8 bytes, most significant bit of the first byte first.
  explicit TqvDES(const std::array<std::uint8_t, 8> &key);

  std::uint64_t EncryptBlock(std::uint64_t block) const { return Crypt(block, false); }
  std::uint64_t DecryptBlock(std::uint64_t block) const { return Crypt(block, true); }

  static std::uint64_t BlockFromBytes(const std::uint8_t *bytes);
  static void BlockToBytes(std::uint64_t block, std::uint8_t *bytes);

private:
  std::uint64_t Crypt(std::uint64_t block, bool decrypt) const;
  std::array<std::uint64_t, 16> subkeys_{}; // 48 bits each
};
