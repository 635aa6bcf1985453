/*
 * Holds owner-drawn buttons with raised and sunken frames, a button that shows a sample of a font,
 * the fields of a time difference and the sort picture of a list header. CButtonQV follows a press
 * by space key or mouse in its own flags, paints from them and calls Einstellung when the press is
 * completed; CFontButton draws its sample on top of that. QV_CZeitDiff ties its edit, spin and
 * label controls to dialog ids and splits a number of seconds over them.
 */
#include "vynor/MainFrame/ButtonQV.h"

namespace {

constexpr COLORREF kGrau = RGB(129, 129, 129);
constexpr COLORREF kWeiss = RGB(255, 255, 255);
const char16_t kSchriftProbe[] = u"AaBbCcDdEeFfGg";

// The three lines of a frame around L, T, R, B.
struct Rahmen {
  POINT unten[3];
  POINT oben[3];
  POINT innen[3];
};

// The lines lie up to two pixels outside r, which is why the callers shrink their rectangle by 2
// first. An item from 0 to 12 becomes 2 to 10, and its lines then run at 0 and 11, the first and
// last pixel of the item.
Rahmen RahmenUm(const CRect& r) {
  const LONG L = r.left, T = r.top, R = r.right, B = r.bottom;
  return {{{R + 1, T - 1}, {R + 1, B + 1}, {L - 1, B + 1}},
          {{L - 2, B + 1}, {L - 2, T - 2}, {R + 1, T - 2}},
          {{L - 1, B}, {L - 1, T - 1}, {R, T - 1}}};
}

// Draws the three-point line with the pen; a null pen draws with the context's pen of before.
void Linie(CDC* pDC, const POINT (&punkte)[3], CPen* pPen) {
  CPen* pAlt = pPen != nullptr ? pDC->SelectObject(pPen) : nullptr;
  pDC->Polyline(punkte, 3);
  // The caller's pen is a local object, so it has to leave the context before it is destroyed.
  if (pAlt != nullptr) pDC->SelectObject(pAlt);
}

// The sunken frame: white right and bottom, thin grey left and top, the inner line in the
// context's pen.
void ZeichneVertieft(CDC* pDC, const CRect& rect) {
  const Rahmen rahmen = RahmenUm(rect);
  CPen weiss(PS_SOLID, 1, kWeiss), grau(PS_SOLID, 1, kGrau);
  Linie(pDC, rahmen.unten, &weiss);
  Linie(pDC, rahmen.oben, &grau);
  Linie(pDC, rahmen.innen, nullptr);
}

struct Bereich {
  UINT nMin, nMax;
};
// The keyboard style of the time-difference fields.
constexpr DWORD kZeitKbdStyle = 0x2001;
// One row per field in the order days, hours, minutes, seconds, milliseconds. The spin controls
// and the validation both use it.
constexpr Bereich kBereiche[QV_CZeitDiff::FELDER] = {{0, 1000}, {0, 23}, {0, 59}, {0, 59}, {0, 999}};

}  // namespace

void DrawSunkenFrame(CDC* pDC, const CRect& rect) { ZeichneVertieft(pDC, rect); }

// ---- CButtonQV ----

BEGIN_MESSAGE_MAP(CButtonQV, CButton)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CButtonQV::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // Attaching to a window resets the state, including the display-only flag, so SetNurAnzeige has
  // to come after it to last.
  m_bGedrueckt = FALSE;
  m_bAufObjekt = FALSE;
  m_bErhaben = TRUE;
  m_bNurAnzeige = FALSE;
}

void CButtonQV::SetNurAnzeige() {
  m_bNurAnzeige = TRUE;
  if (m_hWnd != nullptr) ModifyStyle(WS_TABSTOP, 0);
}

void CButtonQV::SetEqual(bool bEqual) {
  m_bEqual = bEqual ? 1 : 0;
  if (m_hWnd != nullptr) Invalidate();
}

// A press completed by space key or mouse ends here: the button now stands for one definite value,
// so the mark for unequal values goes.
int CButtonQV::Einstellung() {
  m_bEqual = 1;
  return TRUE;
}

bool CButtonQV::IsAufObjekt(CPoint point) {
  if (m_bNurAnzeige) return false;
  CRect client;
  GetClientRect(&client);
  return client.PtInRect(point) != FALSE;
}

// The common start of a press by key or mouse. It refuses while a press is running, so the
// repeated key-down messages of a held space key don't start another.
bool CButtonQV::BeginPress() {
  if (m_bNurAnzeige || !IsWindowEnabled() || m_bGedrueckt) return false;
  m_bGedrueckt = TRUE;
  m_bAufObjekt = TRUE;
  return true;
}

// A display-only button does not see the press at all, so it neither tracks nor notifies one.
void CButtonQV::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bNurAnzeige && nChar == VK_SPACE) return;
  CButton::OnKeyDown(nChar, nRepCnt, nFlags);
  if (nChar == VK_SPACE && BeginPress()) Invalidate();
}

void CButtonQV::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bNurAnzeige && nChar == VK_SPACE) return;
  CButton::OnKeyUp(nChar, nRepCnt, nFlags);
  // The release of any key ends a running press, but just the space key completes it.
  if (!m_bGedrueckt) return;
  m_bGedrueckt = FALSE;
  Invalidate();
  if (nChar == VK_SPACE) Einstellung();
}

void CButtonQV::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bNurAnzeige) return;
  CButton::OnLButtonDown(nFlags, point);
  // With the capture, moves and the release still arrive when the pointer has left the button.
  if (BeginPress()) SetCapture();
}

void CButtonQV::OnMouseMove(UINT nFlags, CPoint point) {
  CButton::OnMouseMove(nFlags, point);
  if (!m_bGedrueckt) return;
  const BOOL bAufObjekt = IsAufObjekt(point) ? TRUE : FALSE;
  // Repaints when the pointer crosses the edge, not on each move.
  if (bAufObjekt == m_bAufObjekt) return;
  m_bAufObjekt = bAufObjekt;
  Invalidate();
}

void CButtonQV::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bNurAnzeige) return;
  // The base class handles the release first and notifies the parent, so a click handler runs
  // before Einstellung.
  CButton::OnLButtonUp(nFlags, point);
  if (!m_bGedrueckt) return;
  ReleaseCapture();
  m_bGedrueckt = FALSE;
  Invalidate();
  if (IsAufObjekt(point)) Einstellung();
}

void CButtonQV::OnDestroy() {
  CButton::OnDestroy();
  // The click sent from the base class's release handling may destroy the window. With the flag
  // cleared, OnLButtonUp then stops before it touches capture and painting.
  m_bGedrueckt = FALSE;
}

void CButtonQV::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect item(lpDrawItemStruct->rcItem);
  CRect rect = item;
  if (m_bEqual == 0) {
    CBrush anders(MULTISEL_DIFFERENT_COLOR);
    pDC->FillRect(&rect, &anders);
  }
  if (m_bNurAnzeige) {
    UmrandungEnable(pDC, rect);
    return;
  }
  // The button looks pressed just while the pointer is on it, so dragging off the button raises it
  // again.
  if (m_bErhaben && !(m_bGedrueckt && m_bAufObjekt))
    UmrandungOben(pDC, rect);
  else
    UmrandungUnten(pDC, rect);
  if (GetFocus() == this) {
    // Starts from the item again, because the frame functions have shrunk rect.
    CRect fokus = item;
    fokus.DeflateRect(1, 1);
    pDC->DrawFocusRect(&fokus);
  }
}

void CButtonQV::UmrandungOben(CDC* pDC, CRect& rect) {
  rect.DeflateRect(2, 2);
  const Rahmen rahmen = RahmenUm(rect);
  CPen grau(PS_SOLID, 2, kGrau), weiss(PS_SOLID, 1, kWeiss);
  Linie(pDC, rahmen.unten, &grau);
  Linie(pDC, rahmen.oben, &weiss);
  Linie(pDC, rahmen.innen, &weiss);
}

void CButtonQV::UmrandungUnten(CDC* pDC, CRect& rect) {
  rect.DeflateRect(2, 2);
  ZeichneVertieft(pDC, rect);
}

// The sunken frame without its inner line, which makes a display-only button look flatter.
void CButtonQV::UmrandungEnable(CDC* pDC, CRect& rect) {
  rect.DeflateRect(2, 2);
  const Rahmen rahmen = RahmenUm(rect);
  CPen weiss(PS_SOLID, 1, kWeiss), grau(PS_SOLID, 1, kGrau);
  Linie(pDC, rahmen.unten, &weiss);
  Linie(pDC, rahmen.oben, &grau);
}

// ---- CFontButton ----

BOOL CFontButton::SetLogFont(const LOGFONT& logFont) {
  m_logFont = logFont;
  m_bFontSet = TRUE;
  if (m_hWnd != nullptr) Invalidate();
  return TRUE;
}

// When saving, a button that was never given a font leaves the caller's structure as it was.
void CFontButton::DDX_Font(CDataExchange* pDX, LOGFONT& logFont) {
  if (!pDX->m_bSaveAndValidate)
    SetLogFont(logFont);
  else if (m_bFontSet)
    logFont = m_logFont;
}

void CFontButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect item(lpDrawItemStruct->rcItem);
  // The base class fills the background just for unequal values, so the grey has to be laid first;
  // the colour for unequal values then covers it.
  pDC->FillRect(&item, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))));
  CButtonQV::DrawItem(lpDrawItemStruct);
  CFont schrift;
  CFont* pAlt = nullptr;
  // If no font is set or it can't be created, the sample appears in the context's current font.
  if (m_bFontSet && schrift.CreateFontIndirect(&m_logFont)) pAlt = pDC->SelectObject(&schrift);
  const CString probe(kSchriftProbe);
  const CSize groesse = pDC->GetTextExtent(probe);
  // Centres the sample vertically: an item 30 high and a text 16 high leave 7 pixels above it.
  pDC->ExtTextOut(item.left, item.top + (item.Height() - groesse.cy) / 2, ETO_CLIPPED, &item, probe, nullptr);
  if (pAlt != nullptr) pDC->SelectObject(pAlt);
}

// ---- QV_CZeitDiff ----

QV_CZeitDiff::QV_CZeitDiff(CProjekt* pProjekt)
    : m_pProjekt(pProjekt),
      m_edits{{pProjekt, kZeitKbdStyle},
              {pProjekt, kZeitKbdStyle},
              {pProjekt, kZeitKbdStyle},
              {pProjekt, kZeitKbdStyle},
              {pProjekt, kZeitKbdStyle}} {}

void QV_CZeitDiff::DDX_ControlStatic(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden,
                                     int nMillis) {
  // In this and the next two methods an id of -1 means that the dialog lacks the control.
  const int ids[FELDER] = {nTage, nStunden, nMinuten, nSekunden, nMillis};
  for (int i = 0; i < FELDER; ++i)
    if (ids[i] != -1) ::DDX_Control(pDX, ids[i], m_labels[i]);
}

void QV_CZeitDiff::DDX_ControlEdit(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden,
                                   int nMillis) {
  const int ids[FELDER] = {nTage, nStunden, nMinuten, nSekunden, nMillis};
  for (int i = 0; i < FELDER; ++i) {
    if (ids[i] == -1) continue;
    ::DDX_Control(pDX, ids[i], m_edits[i]);
    // ExchangeFeld reads these ids to learn which fields exist, so DDX_ControlEdit has to run
    // before DDX_Differenz.
    m_ids[i] = ids[i];
  }
}

void QV_CZeitDiff::DDX_ControlSpin(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden,
                                   int nMillis) {
  const int ids[FELDER] = {nTage, nStunden, nMinuten, nSekunden, nMillis};
  for (int i = 0; i < FELDER; ++i) {
    if (ids[i] == -1) continue;
    ::DDX_Control(pDX, ids[i], m_spins[i]);
    m_spins[i].SetRange32(static_cast<int>(kBereiche[i].nMin), static_cast<int>(kBereiche[i].nMax));
  }
}

void QV_CZeitDiff::ExchangeFeld(CDataExchange* pDX, Feld feld, UINT& nWert) {
  // A field the dialog lacks counts as 0, so saving leaves its unit out of the total.
  if (m_ids[feld] == -1) {
    nWert = 0;
    return;
  }
  ::DDX_Text(pDX, m_ids[feld], nWert);
  ::DDV_MinMaxUInt(pDX, nWert, kBereiche[feld].nMin, kBereiche[feld].nMax);
}

// Splits from the smallest unit upwards when loading and puts the total together when saving.
// 93784 seconds give 4 seconds, 3 minutes, 2 hours and 1 day. The largest permitted input makes
// 86486399 seconds, which fits a DWORD.
void QV_CZeitDiff::DDX_Differenz(CDataExchange* pDX, DWORD& dwSekunden) {
  UINT werte[SEKUNDEN + 1] = {};
  if (!pDX->m_bSaveAndValidate) {
    DWORD dwRest = dwSekunden;
    werte[SEKUNDEN] = dwRest % 60;
    dwRest /= 60;
    werte[MINUTEN] = dwRest % 60;
    dwRest /= 60;
    werte[STUNDEN] = dwRest % 24;
    werte[TAGE] = dwRest / 24;
  }
  for (int i = TAGE; i <= SEKUNDEN; ++i) ExchangeFeld(pDX, static_cast<Feld>(i), werte[i]);
  if (pDX->m_bSaveAndValidate)
    dwSekunden = ((werte[TAGE] * 24 + werte[STUNDEN]) * 60 + werte[MINUTEN]) * 60 + werte[SEKUNDEN];
}

void QV_CZeitDiff::DDX_Differenz(CDataExchange* pDX, DWORD& dwSekunden, WORD& wMillis) {
  DDX_Differenz(pDX, dwSekunden);
  // Returning here keeps the caller's milliseconds; ExchangeFeld would turn them into 0 for a
  // missing field.
  if (m_ids[MILLISEKUNDEN] == -1) return;
  UINT nMillis = wMillis;
  ExchangeFeld(pDX, MILLISEKUNDEN, nMillis);
  if (pDX->m_bSaveAndValidate) wMillis = static_cast<WORD>(nMillis);
}

void QV_CZeitDiff::ShowWindow(int nCmdShow) {
  for (int i = 0; i < FELDER; ++i) {
    CWnd* controls[] = {&m_edits[i], &m_spins[i], &m_labels[i]};
    // Controls that were left out have no window and are passed over.
    for (CWnd* pControl : controls)
      if (pControl->m_hWnd != nullptr) pControl->ShowWindow(nCmdShow);
  }
}

// ---- CSortHeaderCtrl ----

void CSortHeaderCtrl::SetSortBitmap(int nColumn, BOOL bAufsteigend) {
  HDITEM item{};
  // The old column loses its picture first, so no two columns show one. Its other format bits are
  // read and written back unchanged.
  if (m_nSortColumn >= 0) {
    item.mask = HDI_FORMAT;
    if (GetItem(m_nSortColumn, &item)) {
      item.fmt &= ~HDF_BITMAP;
      SetItem(m_nSortColumn, &item);
    }
  }
  item = HDITEM{};
  // The present format is fetched before the picture bits are added, which keeps settings such as
  // the alignment.
  item.mask = HDI_FORMAT;
  if (!GetItem(nColumn, &item)) return;
  item.mask = HDI_FORMAT | HDI_BITMAP;
  item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
  item.hbm = bAufsteigend ? static_cast<HBITMAP>(m_aufsteigend) : static_cast<HBITMAP>(m_absteigend);
  SetItem(nColumn, &item);
  m_nSortColumn = nColumn;
}
