/*
 * Collects screen areas to redraw as few rectangles, joining those that overlap. Once the
 * configured maximum is reached, everything collapses into one bounding rectangle that further
 * areas merely enlarge. The list owns its CRect objects and deletes them when they are merged or
 * the list is destroyed.
 */
#include "vynor/Variablen/UpdateRectList.h"

#include "qvtools/QV_Profile.h"

namespace {
constexpr UINT kDefaultMaximum = 50;
}

CUpdateRectList::CUpdateRectList()
    : CPtrList(10),
      m_nMaximum(static_cast<UINT>(QV_GetPrivateProfileInt(u"RT", u"RECT_ANZ", kDefaultMaximum, u"VYNOR6.INI"))) {}

CUpdateRectList::~CUpdateRectList() {
  while (CRect* pRect = RemoveHeadRect()) delete pRect;
}

INT_PTR CUpdateRectList::AddRect(const RECT& rect) {
  CRect added(rect);
  added.NormalizeRect();
  if (m_bMerged && !IsEmpty()) {
    GetHeadRect()->UnionRect(GetHeadRect(), &added);
    return GetCount();
  }
  // A maximum of 0 switches the limit off.
  if (m_nMaximum != 0 && static_cast<UINT>(GetCount()) >= m_nMaximum) {
    MergeAllInto(added);
    AddTail(new CRect(added));
    m_bMerged = TRUE;
    return GetCount();
  }
  // Repeated because the grown rectangle may now meet ones passed before: {0,0,10,10} and
  // {5,5,20,20} become {0,0,20,20}, which also reaches {15,0,18,3}.
  while (MergeFirstIntersecting(added)) {
  }
  AddTail(new CRect(added));
  return GetCount();
}

void CUpdateRectList::MergeAllInto(CRect& rect) {
  while (CRect* pRect = RemoveHeadRect()) {
    rect.UnionRect(&rect, pRect);
    delete pRect;
  }
}

bool CUpdateRectList::MergeFirstIntersecting(CRect& rect) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr; GetNext(pos)) {
    auto* pRect = static_cast<CRect*>(GetAt(pos));
    CRect common;
    if (!common.IntersectRect(pRect, &rect)) continue;
    rect.UnionRect(&rect, pRect);
    RemoveAt(pos);
    delete pRect;
    return true;
  }
  return false;
}
