// The layout entity.
#include "vynor/Graph7/DiagramEntityLayouter.h"

#include <algorithm>
#include <memory>

// Lines up child entities in a row or a column and sizes itself around them. Attaching a child
// appends it to m_children and can start a fitting pass, while detaching one removes it and starts
// a pass from the parent, if there is one. Zoom, drawing, title search and tooltips go through the
// same list. The text form holds the layouter's own fields but not its children.
IMPLEMENT_DYNAMIC(CDiagramEntityLayouter, CDiagramEntity)

namespace {

constexpr INT_PTR kLayouterFields = 10;

}  // namespace

// m_spacing copies m_nMargin, so m_nMargin must be declared earlier and already have its value.
CDiagramEntityLayouter::CDiagramEntityLayouter(LONG nOrientation)
    : m_nOrientation(nOrientation), m_spacing(m_nMargin, m_nMargin) {
  SetType(u"layouter");
  SetSizeLimits(CSize(32, 32), CSize(-1, -1));
}

CDiagramEntityLayouter::~CDiagramEntityLayouter() {
  // A child that belongs to a store is left alone; only one without a store is deleted here.
  for (CDiagramEntity* pChild : m_children)
    if (pChild != nullptr && pChild->GetStore() == nullptr) delete pChild;
}

// Pass FALSE when adding many children, then call FitToContent once at the end.
void CDiagramEntityLayouter::AttachChild(CDiagramEntity* pChild, BOOL bRelayout) {
  if (pChild == nullptr) return;
  m_children.push_back(pChild);
  pChild->SetParentEntity(this);
  if (bRelayout) FitToContent(TRUE);
}

void CDiagramEntityLayouter::OnChildDetached(CDiagramEntity* pChild) {
  const auto it = std::find(m_children.begin(), m_children.end(), pChild);
  if (it != m_children.end()) m_children.erase(it);
  if (GetParentEntity() != nullptr)
    GetParentEntity()->FitToContent(TRUE);
  else
    FitToContent(TRUE);
}

CDiagramEntity* CDiagramEntityLayouter::GetChildEntity() const {
  return m_children.empty() ? nullptr : m_children.back();
}

// Searches depth first: a child's own title, then its descendants, then the next sibling.
CDiagramEntity* CDiagramEntityLayouter::FindChildByTitle(const CString& strTitle) const {
  for (CDiagramEntity* pChild : m_children) {
    if (pChild == nullptr) continue;
    if (pChild->GetTitle() == strTitle) return pChild;
    if (CDiagramEntity* pFound = pChild->FindChildByTitle(strTitle)) return pFound;
  }
  return nullptr;
}

void CDiagramEntityLayouter::SetZoom(double dZoom) {
  CDiagramEntity::SetZoom(dZoom);
  for (CDiagramEntity* pChild : m_children)
    if (pChild != nullptr) pChild->SetZoom(dZoom);
}

// The result tells whether the layouter itself was hit, so it can be TRUE with strTooltip
// unchanged.
BOOL CDiagramEntityLayouter::GetTooltipAt(CPoint point, CString& strTooltip) const {
  const BOOL bHit = HitTest(point, TRUE) != DEHT_NONE;
  if (!bHit) return FALSE;
  for (CDiagramEntity* pChild : m_children)
    if (pChild != nullptr && pChild->GetTooltipAt(point, strTooltip)) break;
  return bHit;
}

// Horizontal example with margin and spacing 4: children of 30x20 and 50x10 land at (4,4) and
// (38,8), and the layouter becomes 96x36. The spacing grows on both axes, so each later child also
// shifts across the row.
void CDiagramEntityLayouter::FitToContent(BOOL bResize) {
  CSize extent(0, 0);
  CSize offset(0, 0);
  for (CDiagramEntity* pChild : m_children) {
    if (pChild != nullptr) {
      // The child must settle its own size first, because that size moves the next one.
      pChild->FitToContent(TRUE);
      CRect rect = *pChild->GetStoredRect();
      if (m_nOrientation == kHorizontal) {
        rect.MoveToXY(extent.cx + m_nMargin + offset.cx, m_nMargin + offset.cy);
        extent.cy = std::max(extent.cy, rect.Height());
        extent.cx += rect.Width();
      } else {
        rect.MoveToXY(m_nMargin + offset.cx, extent.cy + m_nMargin + offset.cy);
        extent.cx = std::max(extent.cx, rect.Width());
        extent.cy += rect.Height();
      }
      pChild->SetRectNormalized(rect);
    }
    offset.cx += m_spacing.cx;
    offset.cy += m_spacing.cy;
  }
  if (!bResize) return;
  const CRect* pRect = GetStoredRect();
  SetRectNormalized(CRect(pRect->left, pRect->top, pRect->left + extent.cx + 2 * m_nMargin + offset.cx,
                          pRect->top + extent.cy + 2 * m_nMargin + offset.cy));
}

void CDiagramEntityLayouter::Draw(CDC* pDC, CRect) {
  for (CDiagramEntity* pChild : m_children)
    if (pChild != nullptr) pChild->DrawZoomed(pDC, GetZoom());
}

CString CDiagramEntityLayouter::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d,%d;", static_cast<LPCTSTR>(FormatFields()), m_nOrientation, m_nMargin);
  return strLine;
}

BOOL CDiagramEntityLayouter::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kLayouterFields, fields)) return FALSE;
  fields.GetInt(8, m_nOrientation);
  fields.GetInt(9, m_nMargin);
  return TRUE;
}

CDiagramEntity* CDiagramEntityLayouter::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntityLayouter>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}
