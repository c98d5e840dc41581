/*
 * Returns the SHA-256 of a byte string as lowercase hex, through OpenSSL's one-shot EVP_Digest,
 * throwing std::runtime_error when the digest fails.
 */
#include "scenario_tool/test/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace scenario::tool {

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static const char* const k_digits = "0123456789abcdef";
  std::string out;
  // Two digits per byte, high nibble first, so 32 bytes give 64 characters.
  for (unsigned int i = 0; i < size; ++i) {
    out += k_digits[digest[i] >> 4];
    out += k_digits[digest[i] & 0x0F];
  }
  return out;
}

}  // namespace scenario::tool
