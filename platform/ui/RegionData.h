// A set of pixels as horizontal bands, each a sorted list of disjoint x intervals
// [x0, x1); bands are sorted, disjoint and never two equal neighbours.
#pragma once

#include <vector>

#include "platform/types.h"

namespace vyn::gdi {

class RegionData {
 public:
  struct Band {
    int top;
    int bottom;
    std::vector<int> xs;  // x0, x1, x0, x1, …
    bool operator==(const Band&) const = default;
  };

  RegionData() = default;
  static RegionData FromRect(int left, int top, int right, int bottom);
  // Rows of intervals from row `top` on; rows may be empty.
  static RegionData FromRows(int top, const std::vector<std::vector<int>>& rows);

  enum class Op { And, Or, Xor, Diff };
  static RegionData Combine(const RegionData& a, const RegionData& b, Op op);

  bool Empty() const { return m_bands.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  RECT Box() const;
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  // The intervals of row y, or null when the row is empty.
  const std::vector<int>* RowAt(int y) const;
  const std::vector<Band>& Bands() const { return m_bands; }
  // One rectangle per interval of each band, top to bottom.
  std::vector<RECT> Rects() const;
  bool operator==(const RegionData&) const = default;

 private:
  void Append(int top, int bottom, std::vector<int> xs);
  std::vector<Band> m_bands;
};

}  // namespace vyn::gdi
