/*
 * An owner-drawn button that steps through a range of states and shows each as a picture beside
 * its text. Clicks, SetCheck and SetRange change the state within its limits and invalidate just
 * the picture box, which DrawItem paints again through DrawBox. A separate flag marks the value as
 * not equal and gives the picture its own background. The pictures come from one image list shared
 * by the buttons and loaded by the constructor.
 */
#include "vynor/MainFrame/5StateButt.h"

#include <algorithm>

#include "platform/ui.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kPressed = 0xC0C0C0;
constexpr COLORREF kUnequal = 0xA0A0FF;
constexpr COLORREF kGreyText = 0x7F7F7F;
constexpr int kImageWidth = 16;
constexpr int kTextChars = 100;

QV_CImageList& SharedImages() {
  static QV_CImageList images;
  return images;
}

}  // namespace

BEGIN_MESSAGE_MAP(C5StateButt, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_CONTROL_REFLECT_EX(BN_DOUBLECLICKED, OnDoubleClicked)
END_MESSAGE_MAP()

C5StateButt::C5StateButt() {
  QV_CImageList& images = SharedImages();
  // As long as the list has no handle, each new button tries to load it; later buttons find it
  // ready.
  if (images.GetSafeHandle() == nullptr &&
      images.Create(u"IDB_5STATEBUT", kImageWidth, 16, kWhite, ILC_MASK))
    images.SetBkColor(0x00FF00);
}

QV_CImageList* C5StateButt::GetImageList() { return &SharedImages(); }

void C5StateButt::PreSubclassWindow() {
  // With the owner-draw style Windows asks for painting through DrawItem.
  ModifyStyle(0, BS_OWNERDRAW, 0);
  CButton::PreSubclassWindow();
}

// Raises a negative minimum to 0 and the maximum to at least the minimum; a state of -1 keeps the
// current one, clamped. SetRange(-2, 1, 5) gives the range 0 to 1 and state 1.
void C5StateButt::SetRange(int nMin, int nMax, int nState) {
  m_nMin = std::max(nMin, 0);
  m_nMax = std::max(m_nMin, nMax);
  if (nState != -1) m_nState = nState;
  m_nState = std::clamp(m_nState, m_nMin, m_nMax);
  InvalidateBox();
}

void C5StateButt::SetCheck(int nState) {
  m_nState = std::clamp(nState, m_nMin, m_nMax);
  InvalidateBox();
}

void C5StateButt::SetEqual(bool bEqual) {
  m_bEqual = bEqual;
  InvalidateBox();
}

void C5StateButt::InvalidateBox() {
  if (GetSafeHwnd() == nullptr) return;
  CRect box(0, 0, 15, 15);
  InvalidateRect(&box, FALSE);
}

// Steps on and wraps at the maximum: with the range 0 to 2, state 2 goes to 0. FALSE lets the
// parent get the notification too.
BOOL C5StateButt::OnClicked() {
  m_bEqual = TRUE;
  m_nState = m_nState + 1 > m_nMax ? m_nMin : m_nState + 1;
  InvalidateBox();
  return FALSE;
}

// The second press of a fast pair arrives as a double click. It is sent to the parent again as a
// plain click, which is reflected to OnClicked, so quick clicking doesn't lose steps.
BOOL C5StateButt::OnDoubleClicked() {
  if (CWnd* pParent = GetParent())
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(GetSafeHwnd()));
  return TRUE;
}

void C5StateButt::DrawBox(CDC* pDC, UINT nItemState) {
  QV_CImageList* pImages = GetImageList();
  if (pImages == nullptr || pImages->GetSafeHandle() == nullptr) return;
  // The pictures lie in pairs, normal then disabled: state 2 uses picture 4, or 5 when disabled.
  int nImage = 2 * m_nState;
  COLORREF back = kWhite;
  if (!m_bEqual)
    back = kUnequal;
  else if ((nItemState & ODS_SELECTED) != 0)
    back = kPressed;
  else if ((nItemState & ODS_DISABLED) != 0)
    ++nImage;
  // The list is shared, so the background another button left in it has to be replaced before
  // drawing.
  pImages->SetBkColor(back);
  pImages->Draw(pDC, nImage, CPoint(0, 0), ILD_NORMAL);
}

void C5StateButt::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  CString text;
  GetWindowText(text);
  text = text.Left(kTextChars - 1);
  const CSize extent = pDC->GetTextExtent(text);
  const CRect textRect(18, 1, 18 + extent.cx + 2, 1 + extent.cy + 2);
  const UINT nState = lpDrawItemStruct->itemState;
  switch (lpDrawItemStruct->itemAction) {
    case ODA_DRAWENTIRE: {
      const COLORREF old = pDC->SetTextColor((nState & ODS_DISABLED) != 0 ? kGreyText : 0x000000);
      pDC->ExtTextOut(19, 2, 0, nullptr, text, nullptr);
      if ((nState & ODS_FOCUS) != 0) pDC->DrawFocusRect(&textRect);
      pDC->SetTextColor(old);
      DrawBox(pDC, nState);
      break;
    }
    case ODA_SELECT:
      DrawBox(pDC, nState);
      break;
    case ODA_FOCUS:
      // DrawFocusRect works by XOR, so a second call with the same rectangle removes the focus
      // frame.
      pDC->DrawFocusRect(&textRect);
      break;
    default:
      break;
  }
}
