// The screen document's drawing for its screen's drawing thread: the full path, the changed
// path with its off-screen bitmap, the background picture, the blink step and the cyclic tick.
// Lock order: m_csDraw for a whole pass, m_csUpdate only around taking entries out. The main
// thread takes m_csDraw while values and states reach the elements.
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/RiDira32/VBDynPictures.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace {

// A null thread never stops a pass, so a caller without a drawing thread gets the whole drawing.
// For a real thread, a switched-off auto-delete flag is read as the request to stop.
bool ShouldStop(const QV_CThread* pThread) { return pThread != nullptr && !pThread->GetThreadAutoDelete(); }

// The element's drawing rectangle: normalised and grown by its frame width.
CRect DrawingRect(CEleObj& element) {
  CRect rect;
  element.GetRect(rect, TRUE, FALSE, TRUE);
  // Normalising has to come first: growing a rectangle whose left is greater than its right would
  // shrink it instead.
  rect.NormalizeRect();
  const int nFrame = element.GetFrameExtent();
  rect.InflateRect(nFrame, nFrame);
  return rect;
}

// IntersectRect fails on an empty intersection, so rectangles that only share an edge do not meet,
// and an empty rectangle meets nothing.
bool Meets(const CRect& a, const CRect& b) {
  CRect common;
  return common.IntersectRect(a, b) != FALSE;
}

bool IsDrawable(CEleObj& element) { return element.IsShownAtZoom() && element.IsVisible(); }

// Scales a rectangle by the factors, or by their inverse.
CRect Scaled(const CRect& rect, float fX, float fY, bool bInverse) {
  // The cast cuts off the fraction: at factor 1.5 an edge at 101 becomes 151, and the inverse
  // gives 67. The inverse divides, so the factors must not be zero.
  const auto scale = [bInverse](LONG v, float f) {
    return static_cast<LONG>(bInverse ? static_cast<float>(v) / f : static_cast<float>(v) * f);
  };
  return CRect(scale(rect.left, fX), scale(rect.top, fY), scale(rect.right, fX), scale(rect.bottom, fY));
}

// Holds the drawing flag set for a pass.
class DrawingPass {
 public:
  // The destructor clears the flag on every way out of a pass, early stops included. Passes must
  // not be nested on one flag, since the inner one would clear it for the outer.
  explicit DrawingPass(std::atomic<bool>& bDrawing) : m_bDrawing(bDrawing) { m_bDrawing = true; }
  ~DrawingPass() { m_bDrawing = false; }
  DrawingPass(const DrawingPass&) = delete;
  DrawingPass& operator=(const DrawingPass&) = delete;

 private:
  std::atomic<bool>& m_bDrawing;
};

}  // namespace

SHORT CBildDoc::GetViewZoom() const { return m_pView != nullptr ? m_pView->GetZoomStep() : 0; }

WORD CBildDoc::GetViewBlinkPhase() const {
  // Without a view the phase counts as 1, because phase 0 is the one in which DrawElementsInto
  // leaves blinking elements out.
  return m_pView != nullptr ? static_cast<WORD>(m_pView->GetBlinkPhaseSeen()) : 1;
}

// Paints from back to front: background, script drawing, the elements from head to tail, then the
// view's overlay. Later list entries therefore cover earlier ones. A stop request ends the pass
// between two elements and leaves out the overlay.
void CBildDoc::DrawAll(QV_CThread* pThread, CDC* pDC, const CRect* pRect) {
  CSingleLock drawLock(&m_csDraw, TRUE);
  CRect clip;
  if (pRect != nullptr) {
    clip = *pRect;
  } else {
    // Without a given rectangle the clip box of the device context decides what to paint; an error
    // or an empty region means there is nothing to do.
    const int nRegion = pDC->GetClipBox(&clip);
    if (nRegion == ERROR || nRegion == NULLREGION) return;
  }
  if (clip.IsRectEmpty()) return;
  // The view may paint the background itself. Only when there is no view, or it declines, do the
  // plain colour and the picture follow, the picture on top of the colour.
  if (m_pView == nullptr || !m_pView->DrawBackground(pThread, pDC)) {
    CBrush brush;
    if (brush.CreateSolidBrush(GetRGBValue(GetProjekt(), m_ScreenRecord.backgroundColor))) pDC->FillRect(&clip, &brush);
    DrawBackgroundPicture(pDC);
  }
  // Scripts draw on the background, below the elements.
  FireAutomationEvent(DISPID_DYNPICTUREEVENT_DRAW,
                      {QV_CVariant(static_cast<int>(HandleToULong(pDC->GetSafeHdc()))), QV_CVariant(clip.left),
                       QV_CVariant(clip.top), QV_CVariant(clip.right), QV_CVariant(clip.bottom)});
  if (ShouldStop(pThread)) return;
  DrawingPass drawing(m_bDrawing);
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (pElement->IsVisible()) {
      CRect rect = DrawingRect(*pElement);
      // The clip rectangle is in the view's zoomed coordinates, so the element's rectangle must be
      // zoomed before the two are compared.
      if (m_pView != nullptr) m_pView->ZoomRect(rect);
      if (pElement->IsShownAtZoom() && Meets(rect, clip)) pElement->DoDraw(pDC, FALSE, 0);
    }
    if (ShouldStop(pThread)) return;
  }
  if (m_pView != nullptr) m_pView->DrawOverlay(pThread, pDC);
}

void CBildDoc::DrawChanged(QV_CThread* pThread, CDC* pDC) {
  {
    // This first look needs only the update lock, so a call with nothing to do does not wait for a
    // running pass. The lock is released before m_csDraw is requested, which keeps the lock order.
    CSingleLock updateLock(&m_csUpdate, TRUE);
    if (m_UpdateRects.IsEmpty() && m_ChangedEle.IsEmpty()) return;
  }
  CSingleLock drawLock(&m_csDraw, TRUE);
  DrawingPass drawing(m_bDrawing);
  // A stop during the elements returns here, and the update rectangles stay queued for a later
  // call.
  if (!DrawChangedElements(pThread, pDC)) return;
  if (!ShouldStop(pThread)) DrawUpdateAreas(pThread, pDC);
}

// Empties the map one element at a time and draws straight to the target. Returns FALSE only when
// told to stop, in which case the remaining entries stay in the map; TRUE does not mean that
// something was drawn.
BOOL CBildDoc::DrawChangedElements(QV_CThread* pThread, CDC* pDC) {
  BOOL bDrewAny = FALSE;
  for (;;) {
    CEleObj* pElement = nullptr;
    {
      // The entry is removed before its element is drawn, and the lock is gone by then. A change
      // reported during DoDraw thus makes a new entry and is drawn in a later round instead of
      // being lost.
      CSingleLock updateLock(&m_csUpdate, TRUE);
      POSITION pos = m_ChangedEle.GetStartPosition();
      if (pos == nullptr) break;
      void* pKey = nullptr;
      void* pValue = nullptr;
      m_ChangedEle.GetNextAssoc(pos, pKey, pValue);
      m_ChangedEle.RemoveKey(pKey);
      pElement = static_cast<CEleObj*>(pKey);
    }
    if (IsDrawable(*pElement)) {
      pElement->DoDraw(pDC, TRUE, 0);
      bDrewAny = TRUE;
    }
    if (ShouldStop(pThread)) return FALSE;
  }
  // The elements were painted directly over whatever the overlay showed there, so it has to be
  // drawn again on top.
  if (bDrewAny && m_pView != nullptr) m_pView->DrawOverlay(pThread, pDC);
  return TRUE;
}

// Gives the part of the view that its parent window shows, in unzoomed coordinates. With a parent
// area of 800 x 600, a view shifted to -100,-50 and zoom 2, the mapped area 100,50,900,650 becomes
// 50,25,450,325. Without a view window the result is empty.
CRect CBildDoc::VisibleArea() const {
  CRect visible(0, 0, 0, 0);
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return visible;
  CWnd* pParent = m_pView->GetParent();
  if (pParent == nullptr) {
    m_pView->GetClientRect(&visible);
  } else {
    pParent->GetClientRect(&visible);
    pParent->MapWindowPoints(m_pView, &visible);
  }
  float fX = 1.0F;
  float fY = 1.0F;
  if (m_pView->GetZoom(fX, fY)) visible = Scaled(visible, fX, fY, true);
  return visible;
}

// Empties the whole queue under one lock and deletes each rectangle. Parts outside the visible
// area are dropped; the rest is returned, with its bounding rectangle in total.
std::vector<CRect> CBildDoc::TakeUpdateAreas(const CRect& visible, CRect& total) {
  std::vector<CRect> areas;
  total.SetRectEmpty();
  CSingleLock updateLock(&m_csUpdate, TRUE);
  while (CRect* pRect = m_UpdateRects.RemoveHeadRect()) {
    CRect clipped;
    if (clipped.IntersectRect(*pRect, visible)) {
      areas.push_back(clipped);
      // UnionRect ignores an empty operand, so the first clipped area simply becomes the total.
      total.UnionRect(total, clipped);
    }
    delete pRect;
  }
  m_UpdateRects.ResetMerged();
  return areas;
}

void CBildDoc::DrawUpdateAreas(QV_CThread* pThread, CDC* pDC) {
  {
    CSingleLock updateLock(&m_csUpdate, TRUE);
    if (m_UpdateRects.IsEmpty()) return;
  }
  // Two coordinate systems run side by side from here: area and areas are unzoomed and select the
  // elements, while drawing and targets are zoomed and serve the bitmap and the copy.
  const CRect visible = VisibleArea();
  CRect total;
  std::vector<CRect> areas = TakeUpdateAreas(visible, total);
  CRect area;
  // Without a view the visible area is empty and so is the list, so this return also guarantees
  // that m_pView is not null further down.
  if (areas.empty() || !area.IntersectRect(visible, total)) return;
  float fX = 1.0F;
  float fY = 1.0F;
  const bool bZoomed = m_pView->GetZoom(fX, fY) != FALSE;
  // For example, an area of 10,10,60,30 at zoom 2 gives 20,20,120,60 and thus a bitmap of 100 x
  // 40.
  const CRect drawing = bZoomed ? Scaled(area, fX, fY, false) : area;
  std::vector<CRect> targets;
  for (const CRect& rect : areas) targets.push_back(bZoomed ? Scaled(rect, fX, fY, false) : rect);

  CDC memory;
  CBitmap bitmap;
  CBrush brush;
  // The bitmap must be made compatible with the target, not with the new memory context, which
  // starts with a monochrome bitmap selected.
  if (!memory.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, drawing.Width(), drawing.Height()) ||
      !brush.CreateSolidBrush(GetRGBValue(GetProjekt(), m_ScreenRecord.backgroundColor))) {
    // Nothing is lost: the window's paint request repaints the areas through the full path.
    for (const CRect& rect : targets) m_pView->InvalidateRect(&rect, TRUE);
    return;
  }
  // The bitmap covers only the changed rectangle. Shifting the origin puts view point 20,20 at
  // bitmap point 0,0, so drawing and copying can both use view coordinates.
  memory.SetViewportOrg(-drawing.left, -drawing.top);
  CBitmap* pOld = memory.SelectObject(&bitmap);
  if (!m_pView->DrawBackground(pThread, &memory)) {
    for (const CRect& rect : targets) memory.FillRect(&rect, &brush);
    DrawBackgroundPicture(&memory);
  }
  const bool bDone = DrawElementsInto(pThread, memory, area, areas);
  // A stopped pass copies nothing, so no half-drawn image reaches the window.
  if (bDone) {
    m_pView->DrawOverlay(pThread, &memory);
    for (const CRect& rect : targets)
      pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, rect.left, rect.top, SRCCOPY);
  }
  // The old bitmap goes back in first, because bitmap is destroyed before memory and GDI cannot
  // delete a bitmap that is still selected.
  memory.SelectObject(pOld);
}

bool CBildDoc::DrawElementsInto(QV_CThread* pThread, CDC& memory, const CRect& area, const std::vector<CRect>& areas) {
  // Read once, so that all elements of this pass are drawn for the same blink phase.
  const bool bOffPhase = GetViewBlinkPhase() == 0;
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    const CRect rect = DrawingRect(*pElement);
    // The bounding rectangle is a cheap first test; it also covers gaps between the areas, so the
    // single areas are still checked.
    if (Meets(rect, area)) {
      for (const CRect& local : areas) {
        if (!Meets(rect, local)) continue;
        // A blinking element stays away in the off phase.
        if (IsDrawable(*pElement) && !(bOffPhase && pElement->IsBlinkHidden())) pElement->DoDraw(&memory, FALSE, 0);
        // One hit is enough: the element is drawn whole, and a second area would only draw it
        // again.
        break;
      }
    }
    if (ShouldStop(pThread)) return false;
  }
  return true;
}

void CBildDoc::DrawBackgroundPicture(CDC* pDC) {
  if (m_pBackImage == nullptr || m_pView == nullptr) return;
  CRect client;
  m_pView->GetClientRect(&client);
  // Stretching takes precedence over tiling, and both over centring; with none of them set the
  // picture sits at the top left.
  if (m_bPictureStretch) {
    m_pBackImage->Draw(pDC, client, 0, SRCCOPY);
    return;
  }
  if (m_bPictureTile) {
    m_pBackImage->DrawTiled(pDC, client, 0, SRCCOPY);
    return;
  }
  const int nWidth = static_cast<int>(m_pBackImage->GetWidth());
  const int nHeight = static_cast<int>(m_pBackImage->GetHeight());
  CPoint at = client.TopLeft();
  if (m_bPictureCenter) {
    // A 200 wide picture in an 800 wide client area starts at 300. For one 1000 wide the formula
    // gives -100, and the maximum holds it at the left edge.
    at.x = std::max(client.left, client.left + (client.Width() - nWidth) / 2);
    at.y = std::max(client.top, client.top + (client.Height() - nHeight) / 2);
  }
  if (nWidth <= client.Width() && nHeight <= client.Height()) {
    m_pBackImage->Draw(pDC, at.x, at.y, nWidth, nHeight, 0, SRCCOPY);
    return;
  }
  // A picture too large in either direction is cut at its right and bottom: 1000 x 300 in 800 x
  // 600 shows its left 800 x 300.
  const int nCutW = std::min(nWidth, client.Width());
  const int nCutH = std::min(nHeight, client.Height());
  m_pBackImage->DrawSection(pDC, at.x, at.y, nCutW, nCutH, 0, 0, nCutW, nCutH);
}

void CBildDoc::ReloadBackgroundPicture() {
  // The drawing thread draws the picture under the draw lock: the new one is loaded first, the
  // two are swapped under the lock, and the old one is released once no pass can hold it.
  QV_CImage* pNew = nullptr;
  // An empty name leaves pNew null, so the swap below removes the picture.
  if (!m_strPicture.IsEmpty())
    pNew = GetGrafikCache().GetImage(m_pView != nullptr ? m_pView->GetProjekt() : GetProjekt(), m_strPicture);
  QV_CImage* pOld = nullptr;
  {
    CSingleLock drawLock(&m_csDraw, TRUE);
    pOld = m_pBackImage;
    m_pBackImage = pNew;
  }
  if (pOld != nullptr) GetGrafikCache().ReleaseImage(GetProjekt(), pOld);
}

void CBildDoc::OnBlinkPhase(QV_CThread*) {
  CSingleLock drawLock(&m_csDraw, TRUE);
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    // Hidden elements are not told of the phase change, whereas the script event below fires in
    // any case.
    if (pElement->IsVisible()) pElement->OnBlinkPhase();
  }
  FireAutomationEvent(DISPID_DYNPICTUREEVENT_TIMER);
}

void CBildDoc::OnCycle() {
  CSingleLock drawLock(&m_csDraw, TRUE);
  // All dynamic elements get the tick, hidden ones too, and the draw lock keeps their changes out
  // of a running pass.
  for (POSITION pos = m_DynEleList.GetHeadPosition(); pos != nullptr;) m_DynEleList.GetNext(pos)->OnTimer();
}
