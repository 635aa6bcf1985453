/*
 * Tells callers how a system variable type behaves: its family, whether it is polled or
 * event-driven, and whether it is local. FindSysVarTyp splits the numbers into three groups:
 * statistics get rows computed on first use, user types share one row, and the rest are searched
 * in the constant table kTypen. The pointers returned lead to static storage, so nobody frees
 * them, and nullptr stands for an unknown number.
 */
#include "vynor/Sy_Ma32/SysVarKatalog.h"

#include <algorithm>
#include <iterator>

namespace {

// One-letter names keep the rows of kTypen narrow. The third column takes P or E, and the fourth
// is the local flag that StatistikTyp also fills.
constexpr SysVarFamily B = SysVarFamily::kBit;
constexpr SysVarFamily I = SysVarFamily::kSigned;
constexpr SysVarFamily U = SysVarFamily::kUnsigned;
constexpr SysVarFamily T = SysVarFamily::kText;
constexpr bool P = true;   // polled
constexpr bool E = false;  // event-driven

// Both ends are inclusive, so 168 - 101 + 1 gives 68 statistics rows. A row for one of these
// numbers in kTypen would not be found, because FindSysVarTyp answers them before it searches.
constexpr WORD kStatistikFirst = 101;
constexpr WORD kStatistikProjektLast = 133;
constexpr WORD kStatistikLast = 168;

// Every listed type below 1000 but the statistics, by number.
constexpr SysVarTyp kTypen[] = {
    {1, T, E, 1, 0, 0},    {3, T, E, 1, 0, 0},    {5, B, E, 0, 0, 0},    {6, B, E, 0, 0, 0},
    {8, B, E, 1, 0, 0},    {9, U, E, 1, 0, 0},    {10, U, E, 1, 0, 0},   {13, U, E, 1, 0, 0},
    {14, B, E, 1, 0, 0},   {15, B, E, 1, 0, 0},   {25, U, P, 1, 0, 0},   {26, U, P, 1, 0, 0},
    {27, U, P, 1, 0, 0},   {28, T, E, 1, 0, 0},   {29, T, E, 1, 0, 0},   {30, T, E, 1, 0, 0},
    {31, T, E, 1, 0, 0},   {32, T, E, 1, 0, 0},   {33, T, E, 1, 0, 0},   {34, U, E, 1, 0, 0},
    {35, T, E, 1, 0, 0},   {40, U, E, 1, 0, 0},   {41, U, E, 1, 0, 0},   {45, I, E, 1, 0, 0},
    {46, T, E, 1, 0, 0},   {47, U, E, 0, 0, 0},   {48, T, E, 0, 0, 0},   {49, B, E, 0, 0, 0},
    {51, B, E, 1, 0, 0},   {52, U, E, 1, 0, 0},   {53, U, E, 1, 0, 0},   {54, U, E, 1, 0, 0},
    {55, T, E, 0, 0, 0},   {56, U, P, 1, 0, 0},   {57, U, P, 1, 0, 0},   {58, U, P, 1, 0, 0},
    {59, B, E, 1, 0, 0},   {60, B, E, 1, 0, 0},   {61, T, E, 1, 0, 0},   {62, T, E, 1, 0, 0},
    {63, T, E, 1, 0, 0},   {64, B, E, 1, 0, 0},   {65, B, E, 0, 0, 0},   {66, B, E, 0, 0, 0},
    {67, B, E, 1, 0, 0},   {68, B, E, 1, 0, 0},   {69, B, E, 1, 0, 0},   {70, B, E, 0, 0, 0},
    {72, T, E, 1, 0, 0},   {73, T, E, 0, 0, 0},   {74, B, E, 1, 0, 0},   {75, B, E, 1, 0, 0},
    {76, B, E, 0, 0, 0},   {77, T, E, 0, 0, 0},   {78, B, E, 1, 0, 0},   {79, B, E, 1, 0, 0},
    {80, U, E, 1, 0, 0},   {81, B, E, 0, 0, 0},   {82, B, E, 0, 0, 0},   {83, U, E, 1, 0, 0},
    {84, U, E, 1, 0, 0},   {85, U, E, 1, 0, 0},   {86, U, E, 1, 0, 0},   {87, T, E, 1, 0, 0},
    {88, T, E, 0, 0, 0},   {89, U, E, 1, 0, 0},   {90, T, E, 1, 0, 0},   {91, U, E, 1, 0, 0},
    {92, U, E, 0, 1, 0},   {93, T, E, 0, 1, 0},   {94, U, E, 0, 1, 0},   {95, T, E, 1, 0, 0},
    {96, T, E, 0, 1, 0},   {97, U, E, 1, 0, 0},   {98, U, E, 1, 0, 0},   {99, U, E, 1, 0, 0},
    {100, T, E, 1, 0, 0},  {169, T, E, 1, 0, 0},  {170, U, E, 1, 0, 0},  {171, T, E, 1, 0, 0},
    {172, I, E, 1, 0, 0},  {173, T, E, 1, 0, 0},  {174, T, E, 1, 0, 0},  {175, T, E, 1, 0, 0},
    {176, I, E, 1, 0, 1000},  {177, U, E, 1, 0, 0},  {178, B, E, 1, 0, 0},  {179, U, E, 1, 0, 0},
    {180, U, E, 0, 1, 0},  {181, I, E, 1, 0, 0},  {182, I, E, 0, 1, 0},  {183, B, E, 1, 0, 0},
    {184, U, P, 1, 0, 0},  {185, T, E, 1, 0, 0},  {186, T, E, 0, 1, 0},  {187, I, P, 1, 0, 2147483647},
    {188, T, E, 1, 0, 0},  {189, I, P, 1, 0, -1},
};

// Statistics: unsigned and polled; 101 to 133 have local 0 (a client shows the server's
// project statistics), 134 to 168 local 1.
SysVarTyp StatistikTyp(WORD wTyp) { return {wTyp, U, P, wTyp > kStatistikProjektLast, false, 0}; }

}  // namespace

const SysVarTyp* FindSysVarTyp(WORD wTyp) {
  if (wTyp >= kStatistikFirst && wTyp <= kStatistikLast) {
    // The lambda runs once, on the first request for a statistic, and C++ guards that
    // initialisation against concurrent callers. Index 0 is type 101, so type 134 sits at index
    // 33.
    static const auto* const kStatistik = [] {
      static SysVarTyp table[kStatistikLast - kStatistikFirst + 1];
      for (WORD w = kStatistikFirst; w <= kStatistikLast; ++w) table[w - kStatistikFirst] = StatistikTyp(w);
      return table;
    }();
    return &kStatistik[wTyp - kStatistikFirst];
  }
  // The shared row carries SYSVAR_USER_FIRST as its number, not the one asked for, so the caller
  // must keep its own. 0xFFFF is held back here and ends as nullptr, since it lies past the last
  // row, 189.
  if (wTyp >= SYSVAR_USER_FIRST && wTyp != 0xFFFF) {
    static const SysVarTyp kUser = {SYSVAR_USER_FIRST, SysVarFamily::kUser, false, true, false, 0};
    return &kUser;
  }
  const auto* pEnd = std::end(kTypen);
  // The binary search relies on kTypen being in ascending order; a row added out of order can hide
  // others.
  const auto* pFound = std::lower_bound(std::begin(kTypen), pEnd, wTyp,
                                        [](const SysVarTyp& entry, WORD w) { return entry.wTyp < w; });
  // The search stops at the first row not below the number: asked for 2, it stops at 3, and the
  // comparison turns that into nullptr.
  return pFound != pEnd && pFound->wTyp == wTyp ? pFound : nullptr;
}
