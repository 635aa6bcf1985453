/*
 * Shows a picture as a pressable element, with an optional 3D frame and an optional fit of the
 * element to the picture size. The picture is loaded on connecting and released in PrepareClose,
 * and m_imageLock guards loading, drawing and release against each other. Drawing copes with a
 * missing picture and still paints frame and markers.
 */
#include "vynor/Dynele32/EleBit.h"

#include "qvtools/QV_Version.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CEleBit, CEleVer, 0)

void CEleBit::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BIT_SUBVERSION);
  CEleVer::Serialize(ar);
  vyn::SerializeValue(ar, m_nSizeToImage);
  vyn::SerializeValue(ar, m_strImageFile);
  // Storing writes the value whatever the version says; loading expects it from 6010, 7 on and
  // otherwise falls back to 1.
  if (ar.IsStoring() || version.IstVersion(6010, 7)) {
    vyn::SerializeValue(ar, m_nAnimate);
  } else {
    m_nAnimate = 1;
  }
}

BOOL CEleBit::ConnectVariables() {
  if (!CEleVer::ConnectVariables()) return FALSE;
  LoadPicture();
  return TRUE;
}

void CEleBit::LoadPicture() {
  CSingleLock lock(&m_imageLock, TRUE);
  if (m_pImage == nullptr) m_pImage = LoadElementPicture(GetProjekt(), m_strImageFile);
  if (m_pImage == nullptr || m_nSizeToImage == 0) return;
  // Left and top must be the true upper left corner before the size is added: left 10 and a
  // picture 64 wide give right 74.
  m_rect.NormalizeRect();
  const CSize size = PictureSize(m_pImage);
  m_rect.right = m_rect.left + size.cx;
  m_rect.bottom = m_rect.top + size.cy;
}

BOOL CEleBit::PrepareClose() {
  CSingleLock lock(&m_imageLock, TRUE);
  ReleaseElementPicture(GetProjekt(), m_pImage);
  return TRUE;
}

void CEleBit::Draw(CDC* pDC, BOOL bAlone) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  CRect picture = rect;
  // Only the picture moves when pressed; the frame below uses the unshifted rectangle.
  if ((m_wFlags & ELEDYN_FRAME_3D) != 0 && m_bPressed) picture.OffsetRect(1, 1);
  CEleDyn::Draw(pDC, bAlone);
  {
    // The block ends the lock before the frame and markers are drawn.
    CSingleLock lock(&m_imageLock, TRUE);
    if (m_pImage != nullptr)
      m_pImage->Draw(pDC, picture.left, picture.top, picture.Width(), picture.Height(), 0, SRCCOPY);
  }
  if ((m_wFlags & ELEDYN_FRAME_3D) != 0) {
    RECT border = rect;
    if (m_bPressed) {
      DrawBorder3D(0, pDC->GetSafeHdc(), &border, 1, 1);
    } else {
      DrawBorder3D(0, pDC->GetSafeHdc(), &border, 0, 3);
    }
  }
  DrawLockMarker(pDC, nullptr);
  DrawElementOutline(pDC);
  DrawFocusFrame(pDC);
}

void CEleBit::UpdateFromDynamics() {
  if (const auto* pAnimate = static_cast<CDynamicAnimate*>(FindDynamic(RUNTIME_CLASS(CDynamicAnimate))))
    m_nAnimate = pAnimate->m_nValue >= 1 ? 1 : 0;
}

void CEleBit::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bAuthorizing) return;
  // In variable mode the pressed flag is the held press: the pointer does not clear it, or the
  // release would find nothing pressed and never write the release value.
  if (IsVariableMode()) {
    CEleVer::OnMouseMove(nFlags, point);
    return;
  }
  const BOOL bOver = HitTest(point, 0) != nullptr;
  if (bOver && m_bPressed) return;
  if (m_bPressed != bOver) {
    m_bPressed = bOver;
    Invalidate(FALSE);
  }
}

void CEleBit::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  if (nCode == 0x473) {
    Invalidate(FALSE);
  } else if (nCode == 0x4EE && (lArgument & 2) != 0 && !m_strImageFile.IsEmpty()) {
    if (GetDocument() != nullptr) {
      // The old area is reported before LoadPicture, which can change m_rect. Afterwards the strip
      // uncovered by a smaller rectangle could no longer be worked out.
      CRect area;
      GetRect(area, TRUE, FALSE, TRUE);
      area.NormalizeRect();
      area.InflateRect(GetInvalidateMargin(), GetInvalidateMargin());
      GetDocument()->AddUpdateRect(area);
    }
    LoadPicture();
    Invalidate(FALSE);
  }
}
