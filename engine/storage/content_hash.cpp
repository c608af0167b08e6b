/*
 * Hashes a byte range in one OpenSSL call and spells the digest out as hexadecimal text.
 */
#include "engine/storage/content_hash.h"

#include <openssl/evp.h>

namespace engine {

std::string ContentHash::Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first, so byte 0x3c becomes "3c".
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 15]);
  }
  return out;
}

}  // namespace engine
