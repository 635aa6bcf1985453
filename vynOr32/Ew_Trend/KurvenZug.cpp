#include "vynor/Ew_Trend/KurvenZug.h"

#include <algorithm>

void CKurvenZug::AddPoint(int x, int y) {
  // Room for ten more points at a time, as the segment grows.
  if (m_points.size() == m_points.capacity()) m_points.reserve(m_points.size() + 10);
  m_points.push_back(POINT{std::clamp(x, -kLimit, kLimit), std::clamp(y, -kLimit, kLimit)});
}

POINT CKurvenZug::GetLastPoint() const { return m_points.empty() ? POINT{0, 0} : m_points.back(); }

void CKurvenZug::SetCount(int nCount) {
  if (nCount >= 0 && static_cast<std::size_t>(nCount) < m_points.size()) m_points.resize(static_cast<std::size_t>(nCount));
}
