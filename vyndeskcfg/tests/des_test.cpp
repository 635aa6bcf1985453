// DES against the known answers of FIPS 46-3 examples and the SP 800-17 tests.
#include <gtest/gtest.h>

#include <array>

#include "vyndeskcfg/DesBlock.h"

namespace {

using Block = std::array<BYTE, 8>;

struct KnownAnswer {
  const char* what;
  Block key, plain, cipher;
};

}  // namespace

TEST(Des, KnownAnswers) {
  const KnownAnswer answers[] = {
      {"textbook example", {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1},
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}},
      {"Now is t", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, {'N', 'o', 'w', ' ', 'i', 's', ' ', 't'},
       {0x3F, 0xA4, 0x0E, 0x8A, 0x98, 0x4D, 0x48, 0x15}},
      {"variable plaintext, bit 1", {1, 1, 1, 1, 1, 1, 1, 1}, {0x80, 0, 0, 0, 0, 0, 0, 0},
       {0x95, 0xF8, 0xA5, 0xE5, 0xDD, 0x31, 0xD9, 0x00}},
      {"variable plaintext, bit 2", {1, 1, 1, 1, 1, 1, 1, 1}, {0x40, 0, 0, 0, 0, 0, 0, 0},
       {0xDD, 0x7F, 0x12, 0x1C, 0xA5, 0x01, 0x56, 0x19}},
      {"variable plaintext, bit 64", {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0x01},
       {0x16, 0x6B, 0x40, 0xB4, 0x4A, 0xBA, 0x4B, 0xD6}},
      {"variable key, bit 1", {0x80, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0},
       {0x95, 0xA8, 0xD7, 0x28, 0x13, 0xDA, 0xA9, 0x4D}},
  };
  for (const KnownAnswer& a : answers) {
    Block out{};
    DesEncipherBlock(a.key.data(), a.plain.data(), out.data());
    EXPECT_EQ(out, a.cipher) << a.what;
  }
}

TEST(Des, ParityBitsDoNotCount) {
  const Block key = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  Block flipped = key;
  for (BYTE& b : flipped) b ^= 1;
  const Block plain = {1, 2, 3, 4, 5, 6, 7, 8};
  Block a{}, b{};
  DesEncipherBlock(key.data(), plain.data(), a.data());
  DesEncipherBlock(flipped.data(), plain.data(), b.data());
  EXPECT_EQ(a, b);
}
