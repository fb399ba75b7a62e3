/*
 * Turns text into encrypted Base64 and back with OpenSSL. Both directions share one key derivation
 * and one cipher routine, and differ in a flag and in the side on which Base64 is applied. A
 * failure at any step comes back as an empty optional, so no partial result reaches the caller.
 */
#include "lib_ads/house/cipher.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace house {

namespace {

// Lets the unique_ptr release the context on every early return in crypt.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct KeyAndIv {
  unsigned char key[EVP_MAX_KEY_LENGTH];
  unsigned char iv[EVP_MAX_IV_LENGTH];
};

// With no salt, the password alone decides key and IV, so both directions arrive at the same pair
// without storing anything beside the text.
std::optional<KeyAndIv> derive(std::string_view password) {
  KeyAndIv derived{};
  const int keyLength = EVP_BytesToKey(
      EVP_aes_256_cbc(), EVP_md5(), nullptr, reinterpret_cast<const unsigned char*>(password.data()),
      static_cast<int>(password.size()), 1, derived.key, derived.iv);
  // AES-256 needs a 32-byte key; any other length, including the 0 of a failure, is refused.
  if (keyLength != 32) return std::nullopt;
  return derived;
}

// Runs the whole of `input` through the cipher in one direction.
std::optional<std::string> crypt(std::string_view input, std::string_view password, bool encrypt) {
  const auto derived = derive(password);
  if (!derived) return std::nullopt;
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, derived->key, derived->iv,
                        encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32. One spare
  // block covers that.
  std::vector<unsigned char> out(input.size() + EVP_MAX_BLOCK_LENGTH);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), out.data(), &written,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int last = 0;
  // Writes the last block when encrypting; when decrypting it checks and strips the padding, so
  // damaged text can fail here even after the update succeeded.
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + last));
}

std::string toBase64(std::string_view bytes) {
  // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock writes:
  // 16 bytes need 24 + 1, and the resize drops the NUL.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Strict RFC 4648 with padding; EVP_DecodeBlock alone accepts too much and keeps the padding
// bytes, so the form is checked here and the padding length taken off afterwards.
std::optional<std::string> fromBase64(std::string_view text) {
  // Empty text can be refused outright, because encrypting even an empty string yields a full
  // block.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    if (!isBase64Character(text[i])) return std::nullopt;
  }
  std::string bytes(3 * text.size() / 4, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0 || static_cast<size_t>(length) < padding) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: 24 characters ending in "==" decode to 18 bytes,
  // of which 16 are real.
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

}  // namespace

std::optional<std::string> encryptToBase64(std::string_view plain, std::string_view password) {
  const auto sealed = crypt(plain, password, true);
  if (!sealed) return std::nullopt;
  return toBase64(*sealed);
}

std::optional<std::string> decryptFromBase64(std::string_view base64, std::string_view password) {
  const auto sealed = fromBase64(base64);
  if (!sealed) return std::nullopt;
  return crypt(*sealed, password, false);
}

}  // namespace house
