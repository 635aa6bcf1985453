// One point segment of a trend curve in pixel coordinates; a curve draws one per block of
// values without gaps.
#pragma once

#include <vector>

#include "platform/framework.h"

class CKurvenZug : public CObject {
 public:
  // Coordinates are limited to -32000..32000, the range the drawing functions accept.
  static constexpr int kLimit = 32000;

  CKurvenZug() = default;
  ~CKurvenZug() override = default;

  // Appends the point, each coordinate limited to the range.
  void AddPoint(int x, int y);
  // (0, 0) for an empty segment.
  POINT GetLastPoint() const;
  int GetCount() const { return static_cast<int>(m_points.size()); }
  const POINT* GetPoints() const { return m_points.data(); }
  const POINT& GetPoint(int n) const { return m_points[static_cast<std::size_t>(n)]; }
  // Drops the points from nCount on (the fill of a bar curve appends two and takes them back).
  void SetCount(int nCount);

 private:
  std::vector<POINT> m_points;
};
