// The house-ads identifiers' cipher: AES-256-CBC with key and IV derived from a password by
// EVP_BytesToKey (MD5, one round, no salt), carried as Base64 (RFC 4648, padded, one line).
// This is what `openssl enc -aes-256-cbc -nosalt -md md5 -a -A` does, so the command-line
// tool can check both directions, and what the house-ads server expects.
//
// Depends on OpenSSL only, so the maker-server kit compiles the same file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace house {

// Base64 of the encryption of `plain` under `password`; empty on a failure of the library.
std::optional<std::string> encryptToBase64(std::string_view plain, std::string_view password);

// The plain text of `base64` under `password`; empty when the text is not Base64 or does not
// decrypt (wrong password, bad padding).
std::optional<std::string> decryptFromBase64(std::string_view base64, std::string_view password);

}  // namespace house
