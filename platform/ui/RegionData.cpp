/*
 * Stores a region as horizontal bands sorted from top to bottom, each with a sorted list of x
 * positions where the row alternately enters and leaves the region. Tops and lefts are included,
 * bottoms and rights excluded. Combine cuts two regions into strips, merges each strip's x lists
 * with combineRow and hands the outcome to Append, which joins equal neighbours. The queries rely
 * on that order and on the x values coming in pairs. Nothing here locks; callers guard shared data
 * themselves.
 */
#include "RegionData.h"

#include <algorithm>
#include <climits>

namespace vyn::gdi {
namespace {

bool apply(RegionData::Op op, bool a, bool b) {
  switch (op) {
    case RegionData::Op::And: return a && b;
    case RegionData::Op::Or: return a || b;
    case RegionData::Op::Xor: return a != b;
    case RegionData::Op::Diff: return a && !b;
  }
  return false;
}

// Sweeps both interval lists from left to right and keeps where the operation holds.
std::vector<int> combineRow(const std::vector<int>* a, const std::vector<int>* b, RegionData::Op op) {
  // A null list stands for a strip the region does not cover.
  static const std::vector<int> none;
  const std::vector<int>& xa = a ? *a : none;
  const std::vector<int>& xb = b ? *b : none;
  std::vector<int> out;
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false, in = false;
  while (ia < xa.size() || ib < xb.size()) {
    const int x = std::min(ia < xa.size() ? xa[ia] : INT_MAX, ib < xb.size() ? xb[ib] : INT_MAX);
    // Both lists are advanced past x before the operation is evaluated, so touching intervals
    // fuse: Or of {0, 5} and {5, 9} gives {0, 9}. Repeated values toggle twice and cancel out.
    while (ia < xa.size() && xa[ia] == x) { inA = !inA; ++ia; }
    while (ib < xb.size() && xb[ib] == x) { inB = !inB; ++ib; }
    const bool now = apply(op, inA, inB);
    if (now != in) {
      out.push_back(x);
      in = now;
    }
  }
  return out;
}

}  // namespace

RegionData RegionData::FromRect(int left, int top, int right, int bottom) {
  RegionData r;
  if (left < right && top < bottom) r.m_bands.push_back({top, bottom, {left, right}});
  return r;
}

RegionData RegionData::FromRows(int top, const std::vector<std::vector<int>>& rows) {
  RegionData r;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int y = top + static_cast<int>(i);
    // Combining with nothing drops empty intervals and joins touching ones; each input row must
    // already be sorted. Three equal rows from top 3 end up as one band from 3 to 6.
    r.Append(y, y + 1, combineRow(&rows[i], nullptr, Op::Or));
  }
  return r;
}

// Bands must arrive from top to bottom. Empty rows are not stored and simply leave a gap, across
// which equal bands are not joined.
void RegionData::Append(int top, int bottom, std::vector<int> xs) {
  if (xs.empty() || top >= bottom) return;
  if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().xs == xs) {
    m_bands.back().bottom = bottom;
    return;
  }
  m_bands.push_back({top, bottom, std::move(xs)});
}

RegionData RegionData::Combine(const RegionData& a, const RegionData& b, Op op) {
  std::vector<int> ys;
  for (const RegionData* r : {&a, &b})
    for (const Band& band : r->m_bands) {
      ys.push_back(band.top);
      ys.push_back(band.bottom);
    }
  // Between two neighbouring edges neither region changes, so one sample at the strip's top is
  // enough. Bands 0 to 10 and 5 to 15 give the strips 0-5, 5-10 and 10-15.
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionData out;
  for (size_t i = 0; i + 1 < ys.size(); ++i)
    out.Append(ys[i], ys[i + 1], combineRow(a.RowAt(ys[i]), b.RowAt(ys[i]), op));
  return out;
}

int RegionData::Kind() const {
  if (m_bands.empty()) return 1;  // NULLREGION
  // A rectangle counts as simple only while it is one band, so this depends on Append joining
  // equal neighbours.
  return m_bands.size() == 1 && m_bands[0].xs.size() == 2 ? 2 : 3;
}

RECT RegionData::Box() const {
  if (m_bands.empty()) return {0, 0, 0, 0};
  RECT box{INT_MAX, m_bands.front().top, INT_MIN, m_bands.back().bottom};
  for (const Band& band : m_bands) {
    // The x values are sorted, so the first and last give the band's extent; top and bottom come
    // from the outer bands.
    box.left = std::min<LONG>(box.left, band.xs.front());
    box.right = std::max<LONG>(box.right, band.xs.back());
  }
  return box;
}

std::vector<RECT> RegionData::Rects() const {
  std::vector<RECT> rects;
  for (const Band& band : m_bands)
    for (size_t i = 0; i + 1 < band.xs.size(); i += 2) rects.push_back(RECT{band.xs[i], band.top, band.xs[i + 1], band.bottom});
  return rects;
}

// Shifting everything equally keeps the order and the joined bands intact.
void RegionData::Offset(int dx, int dy) {
  for (Band& band : m_bands) {
    band.top += dy;
    band.bottom += dy;
    for (int& x : band.xs) x += dx;
  }
}

const std::vector<int>* RegionData::RowAt(int y) const {
  // Finds the first band ending below y, which may start below it too. With bands 0-5 and 8-10, y
  // = 5 lands on the second, whose top 8 shows that y is in a gap. The returned pointer is only
  // good until the bands change.
  auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  if (it == m_bands.end() || it->top > y) return nullptr;
  return &it->xs;
}

bool RegionData::Contains(int x, int y) const {
  const std::vector<int>* xs = RowAt(y);
  if (!xs) return false;
  for (size_t i = 0; i < xs->size(); i += 2)
    if (x >= (*xs)[i] && x < (*xs)[i + 1]) return true;
  return false;
}

bool RegionData::Intersects(const RECT& r) const {
  return !Combine(*this, FromRect(r.left, r.top, r.right, r.bottom), Op::And).Empty();
}

}  // namespace vyn::gdi
