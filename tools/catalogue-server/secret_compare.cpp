#include "tools/catalogue-server/secret_compare.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace catalogue {

bool SecretCompare::Equal(std::string_view presented, std::string_view expected) {
  // Equal-length digests make the comparison independent of where the texts differ.
  unsigned char a[SHA256_DIGEST_LENGTH];
  unsigned char b[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(presented.data()), presented.size(), a);
  SHA256(reinterpret_cast<const unsigned char*>(expected.data()), expected.size(), b);
  return CRYPTO_memcmp(a, b, sizeof a) == 0 && !expected.empty();
}

}  // namespace catalogue
