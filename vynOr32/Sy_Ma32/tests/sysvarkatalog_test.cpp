/*
 * Compares the table behind FindSysVarTyp with a second description of it, kept here as sets of
 * type numbers, one per property. One test walks the numbers 1 to 189 and derives the expected
 * entry from set membership; the other checks user types and numbers without a type. A change to
 * the table needs the matching change in these sets.
 */
#include "vynor/Sy_Ma32/SysVarKatalog.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Set = std::set<int>;

// Both ends belong to the range.
Set Range(int first, int last) {
  Set s;
  for (int i = first; i <= last; ++i) s.insert(i);
  return s;
}
Set Union(std::initializer_list<Set> parts) {
  Set all;
  for (const Set& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// The catalogue laid out by property, each set written down apart from the table.
const Set kNone = Union({{2, 4, 7, 11, 12, 36, 37, 38, 39, 42, 43, 44, 50, 71}, Range(16, 24)});
const Set kText = {1,  3,  28, 29, 30, 31, 32, 33, 35, 46, 48, 55, 61, 62, 63, 72, 73, 77, 87, 88,
                   90, 93, 95, 96, 100, 169, 171, 173, 174, 175, 185, 186, 188};
const Set kBit = {5, 6, 8, 14, 15, 49, 51, 59, 60, 64, 65, 66, 67, 68, 69, 70, 74, 75, 76, 78, 79, 81, 82, 178, 183};
// There is no set for unsigned types: a listed number found in none of the text, bit and signed
// sets is expected to be unsigned.
const Set kSigned = {45, 172, 176, 181, 182, 187, 189};
const Set kPolled = Union({{25, 26, 27, 56, 57, 58, 184, 187, 189}, Range(101, 168)});
const Set kNotLocal = Union({{5,  6,  47, 48, 49, 55, 65, 66, 70, 73, 76, 77, 81, 82, 88,
                              92, 93, 94, 96, 180, 182, 186},
                             Range(101, 133)});
// Each of these numbers is also in kNotLocal, so a mirrored type is never local.
const Set kMirrored = {92, 93, 94, 96, 180, 182, 186};

bool In(const Set& s, int n) { return s.count(n) != 0; }

TEST(SysVarKatalog, EveryNumberFromOneTo189) {
  for (int n = 1; n <= 189; ++n) {
    SCOPED_TRACE(n);
    const SysVarTyp* pTyp = FindSysVarTyp(static_cast<WORD>(n));
    if (In(kNone, n)) {
      EXPECT_EQ(pTyp, nullptr);
      // Numbers without an entry must stop here, since the checks below read through the pointer.
      continue;
    }
    ASSERT_NE(pTyp, nullptr);
    EXPECT_EQ(pTyp->wTyp, n);
    const SysVarFamily family = In(kText, n)     ? SysVarFamily::kText
                                : In(kBit, n)    ? SysVarFamily::kBit
                                : In(kSigned, n) ? SysVarFamily::kSigned
                                                 : SysVarFamily::kUnsigned;
    EXPECT_EQ(pTyp->family, family);
    EXPECT_EQ(pTyp->bPolled, In(kPolled, n));
    EXPECT_EQ(pTyp->bLocal, !In(kNotLocal, n));
    EXPECT_EQ(pTyp->bStandbyMirrored, In(kMirrored, n));
    const LONG lInitial = n == 176 ? 1000 : n == 187 ? 2147483647 : n == 189 ? -1 : 0;
    EXPECT_EQ(pTyp->lInitial, lInitial);
  }
}

TEST(SysVarKatalog, UserTypesFromThousandAndNoTypeAtAll) {
  for (WORD w : {WORD{1000}, WORD{1001}, WORD{65534}}) {
    const SysVarTyp* pTyp = FindSysVarTyp(w);
    ASSERT_NE(pTyp, nullptr) << w;
    EXPECT_EQ(pTyp->family, SysVarFamily::kUser);
    EXPECT_FALSE(pTyp->bPolled);
    EXPECT_TRUE(pTyp->bLocal);
    EXPECT_FALSE(pTyp->bStandbyMirrored);
  }
  // Just outside the valid ranges: 0, the gap from 190 to 999, and 65535, the one WORD value above
  // the user types.
  for (WORD w : {WORD{0}, WORD{190}, WORD{999}, WORD{65535}}) EXPECT_EQ(FindSysVarTyp(w), nullptr) << w;
}

}  // namespace
