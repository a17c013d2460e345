#pragma once
// The string cipher of stored connection strings: DES in electronic-codebook mode keyed from
// a text, the result written as uppercase hexadecimal digits so that it fits an ini value.
//
// Key: eight bytes, all zero at first; the character at 1-based position i of keyText is added
// (modulo 256) to byte i mod 8. Plain text is cut into 8-byte blocks, the last padded with
// zero bytes (an empty text still gives one block). Decryption stops at the first zero byte.
// This keeps settings files readable only with the same key text; it is obfuscation against
// casual reading, not protection against someone who has the program.
#include <string>
#include <string_view>

std::string EncryptText(std::string_view plainText, std::string_view keyText);
// Empty text when cipherText holds anything but hexadecimal digits (either case); a single
// digit left at the end counts as one byte.
std::string DecryptText(std::string_view cipherText, std::string_view keyText);

// The built-in key text (27 printable characters). The program settings may name another.
std::string DefaultCipherKeyText();
