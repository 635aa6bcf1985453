// The SHA-256 of a text in lower-case hex, as sha256sum writes it: for the checksum lists of
// the update tests.
#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <string>

inline std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
  std::string hex;
  char two[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}
