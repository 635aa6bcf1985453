/*
 * Gathers helpers that elements share: version records in the archive, waiting with message
 * handling, writing set values, running functions with the user's rights, fonts and pictures.
 * CEleStateRects sizes an element by its two pictures: Fit computes a rectangle per state and
 * their union, and Switch later changes between them. Pictures come from a shared cache, so a
 * loaded one has to go back through ReleaseElementPicture.
 */
#include "vynor/Dynele32/EleProcess.h"

#include <cmath>
#include <limits>

#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/Schrift.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sollwert/ElementSetValueInput.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

namespace {

// A static inside the function is built on first use, so SetElePump works however early it is
// called.
ElePumpFunction& Pump() {
  static ElePumpFunction pump;
  return pump;
}

CBildView* ViewOf(const CEleObj& element) {
  return element.GetDocument() != nullptr ? element.GetDocument()->GetView() : nullptr;
}

}  // namespace

const QV_ViewWorld* ContextMapping(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const auto* pDoc = pContext != nullptr ? dynamic_cast<const CBildDoc*>(pContext->GetDocument()) : nullptr;
  return pDoc != nullptr ? pDoc->GetMapping() : nullptr;
}

// Writes or reads an element class's own version record, which must come before the fields that
// depend on it; returns the version in effect, when loading that of the archive.
QV_CVersion SerializeEleVersion(CArchive& ar, CEleObj& element, WORD wSubVersion) {
  CProjekt* pProjekt = element.GetProjekt();
  QV_CVersion version(wSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  return version;
}

// Converts without undefined casts. NaN has to be tested by itself, as comparisons with it are
// false. -5 gives 0, 3.9 gives 3 and 5e9 gives 4294967295.
DWORD EleToDword(double dValue) {
  if (std::isnan(dValue) || dValue <= 0.0) return 0;
  if (dValue >= static_cast<double>(std::numeric_limits<DWORD>::max())) return std::numeric_limits<DWORD>::max();
  return static_cast<DWORD>(dValue);
}

DWORD EleVariableDword(CVariableRT* pVariable) {
  double dValue = 0.0;
  if (pVariable == nullptr) return 0;
  pVariable->GetValue(dValue, 0);
  return EleToDword(dValue);
}

// The signed difference survives the wrap of the tick counter: now 5 and deadline 0xFFFFFFFB
// differ by 10, so the deadline is reached. It holds for spans below 2^31 milliseconds, about 24
// days.
BOOL EleTickReached(DWORD dwNow, DWORD dwDeadline) { return static_cast<LONG>(dwNow - dwDeadline) >= 0; }

void SetElePump(ElePumpFunction pump) { Pump() = std::move(pump); }

// Handles messages until the deadline. These may destroy the element, so after FALSE the caller
// must not touch it any more; FALSE also means that the pump asked to stop.
BOOL EleWaitUntil(CEleObj& element, CDeleteWatch& watch, DWORD dwDeadline) {
  CDeleteBool deleted(&watch, &element);
  // The view is fetched before the loop, because the element can no longer be asked for it once it
  // is gone.
  CBildView* pView = ViewOf(element);
  if (pView != nullptr) pView->AddBusy();
  BOOL bGoOn = TRUE;
  while (!EleTickReached(GetTickCount(), dwDeadline)) {
    bGoOn = Pump() ? Pump()() : c_qvtoolsMultitasking(0, 0);
    if (!bGoOn || deleted) break;
    Sleep(1);
  }
  // The view outlives the element: its destruction waits for this hold to end.
  if (pView != nullptr) pView->ReleaseBusy();
  return bGoOn && !deleted;
}

CEleObj* EleTopmostAt(CEleObj& element, CPoint point) {
  CBildDoc* pDoc = element.GetDocument();
  if (pDoc == nullptr) return nullptr;
  // The search runs from the tail, treating later entries as lying on top. What HitTest returns is
  // passed on.
  for (POSITION pos = pDoc->m_EleList.GetTailPosition(); pos != nullptr;) {
    CEleObj* pCandidate = pDoc->m_EleList.GetPrev(pos);
    if (pCandidate == nullptr || !pCandidate->IsVisible()) continue;
    if (CEleObj* pHit = pCandidate->HitTest(point, 0)) return pHit;
  }
  return nullptr;
}

BOOL EleWriteSetValue(CEleDyn& element, double dValue, const CPoint* pPoint) {
  // The value goes into the link first, since the write below is given the element but no value.
  if (CDynEleVar* pLink = element.GetDynEleVar(0)) pLink->SetValue(dValue);
  // Without a point no position is passed on, as when a switch is released without a mouse
  // position.
  if (pPoint == nullptr) return StartSetValueWrite(element.GetView(), &element, nullptr, nullptr);
  CPoint point = *pPoint;
  CRect rect;
  element.ToScreenPosition(point, rect);
  return StartSetValueWrite(element.GetView(), &element, &point, &rect);
}

// Sends the element's command to the view, then runs the function if the operating token permits.
// The temporary login is cleared at the end in either case, so it does not carry over to the next
// operation.
void EleRunAuthorized(CEleDyn& element, CProjektFunktion& function, CPoint point) {
  CBildView* pView = element.GetView();
  CFktBase* pFunction = function.GetFunction();
  const SHORT nMonitor = pView != nullptr ? pView->GetMonitor() : 0;
  if (element.m_dwControlId != 0 && pView != nullptr) pView->SendMessage(WM_COMMAND, element.m_dwControlId, 0);
  // The project's operating token decides, as for every other operation of this computer.
  if (pFunction != nullptr && pFunction->CheckExecToken(0)) {
    CRect rect;
    // Changes point to screen coordinates and fills rect; both are handed to the function below.
    element.ToScreenPosition(point, rect);
    CProjekt* pLinked = function.GetLinkedProjekt();
    const CString strScreen = element.GetDocument() != nullptr ? element.GetDocument()->GetBildName() : CString();
    const std::unique_ptr<CTempLogin> pLogin = CurrentTempLogin(element.GetProjekt(), element.m_strSignature);
    FktAusfuehren(pLinked != nullptr ? pLinked->GetFktListe() : nullptr, static_cast<DWORD>(pFunction->GetID()),
                  nMonitor, &point, &rect, 0, strScreen.GetString(), 0, 0, pLogin.get());
  }
  CUserRights::Get().ClearTemporaryLogin(element.GetProjekt());
}

// Converts the element's raw limits so that they stand for the same real values under the new
// variable. With equal signal ranges, or one variable missing, they stay as they are.
void EleKeepRawRange(CEleDyn& element, CVariableRT* pPrevious, CVariableRT* pNew) {
  if (pPrevious == nullptr || pNew == nullptr) return;
  if (pNew->GetSignalMin() == pPrevious->GetSignalMin() && pNew->GetSignalMax() == pPrevious->GetSignalMax()) return;
  element.m_dRawMin = pNew->ValueToRaw(pPrevious->RawToValue(element.m_dRawMin));
  element.m_dRawMax = pNew->ValueToRaw(pPrevious->RawToValue(element.m_dRawMax));
}

BOOL EleTokenAllows(CEleDyn& element, CVariableRT* pVariable) {
  // A variable with this flag passes without asking for the token, as does an element whose
  // project is not a CProjektRT.
  if (pVariable != nullptr && pVariable->GetRunFlag7()) return TRUE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(element.GetProjekt());
  return pProjekt == nullptr || pProjekt->CheckToken(0);
}

COLORREF EleInputBackColor(CEleDyn& element) {
  if ((element.m_wFlags & ELEDYN_NO_BACKGROUND) == 0) return element.GetBackColor();
  const CBildDoc* pDoc = element.GetDocument();
  return pDoc != nullptr ? pDoc->m_ScreenRecord.backgroundColor : RGB(192, 192, 192);
}

// Returns the project's font, or under zoom a scaled copy that belongs to the caller through
// pZoomed. pZoomed must be null or a font made here, because it is deleted before a new one is
// stored; a handle returned earlier is then invalid.
HFONT EleInputFont(CEleDyn& element, CFont*& pZoomed) {
  CProjekt* pProjekt = element.GetProjekt();
  const int nNumber = element.GetFontNumber();
  CSchriften* pFonts = pProjekt != nullptr && nNumber != 0 ? pProjekt->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(nNumber)) : nullptr;
  CBildView* pView = element.GetView();
  float fX = 1.0f, fY = 1.0f;
  if (hFont == nullptr || pView == nullptr || !pView->GetZoom(fX, fY)) return hFont;
  LOGFONT log{};
  ::GetObject(hFont, sizeof(LOGFONT), &log);
  // Only the height is scaled: -16 at a zoom of 1.5 becomes -24. If the copy cannot be created,
  // the unscaled font is returned.
  log.lfHeight = static_cast<LONG>(log.lfHeight * fY);
  delete pZoomed;
  pZoomed = new CFont;
  return pZoomed->CreateFontIndirect(&log) ? static_cast<HFONT>(pZoomed->GetSafeHandle()) : hFont;
}

// Selects the element's font for the lifetime of the scope. With font number 0, or no project or
// font, the context keeps the one it has. The context must outlive the scope.
CEleFontScope::CEleFontScope(CDC* pDC, CEleObj& element) : m_pDC(pDC) {
  CProjekt* pProjekt = element.GetProjekt();
  const int nNumber = element.GetFontNumber();
  CSchriften* pFonts = pProjekt != nullptr && nNumber != 0 ? pProjekt->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(nNumber)) : nullptr;
  if (hFont != nullptr) m_hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
}

CEleFontScope::~CEleFontScope() {
  if (m_hOldFont != nullptr) ::SelectObject(m_pDC->GetSafeHdc(), m_hOldFont);
}

BOOL IsWmfFile(const CString& name) {
  CString tail = name.Right(4);
  tail.MakeUpper();
  return tail == u".WMF";
}

// Returns null for an empty name and for WMF files, so callers must be ready to go without a
// picture.
QV_CImage* LoadElementPicture(CProjekt* pProjekt, const CString& name) {
  if (name.IsEmpty() || IsWmfFile(name)) return nullptr;
  return GetGrafikCache().GetImage(pProjekt, name);
}

void RefreshElementPicture(CProjekt* pProjekt, QV_CImage*& pImage, const CString& name) {
  if (name.IsEmpty() || name.Right(4) == u".WMF") return;
  if (pImage == nullptr) {
    pImage = GetGrafikCache().GetImage(pProjekt, name);
  } else if (pImage->GetWidth() == 0 || pImage->GetHeight() == 0) {
    // Only gives the empty picture back; the next refresh finds null and asks the cache again.
    ReleaseElementPicture(pProjekt, pImage);
  }
}

// Clears the caller's pointer as well, so a second call does nothing.
void ReleaseElementPicture(CProjekt* pProjekt, QV_CImage*& pImage) {
  if (pImage != nullptr) GetGrafikCache().ReleaseImage(pProjekt, pImage);
  pImage = nullptr;
}

CSize PictureSize(QV_CImage* pImage) {
  if (pImage == nullptr) return CSize(0, 0);
  return CSize(static_cast<int>(pImage->GetWidth()), static_cast<int>(pImage->GetHeight()));
}

// Two pictures of different size give each state its own rectangle; otherwise one rectangle takes
// the larger width and height. From left 10, widths 30 and 50 give right edges 41 and 61. A
// missing picture counts as 0 by 0, and where both sizes are 0 the edge stays.
void CEleStateRects::Fit(CEleDyn& element, QV_CImage* pFirst, QV_CImage* pSecond, int nShown) {
  const CSize s0 = PictureSize(pFirst), s1 = PictureSize(pSecond);
  CRect& rect = element.m_rect;
  if (pFirst != nullptr && pSecond != nullptr && s0 != s1) {
    m_bStates = TRUE;
    const CSize sizes[2] = {s0, s1};
    for (int i = 0; i < 2; ++i) {
      m_rects[i] = rect;
      m_rects[i].right = rect.left + sizes[i].cx + 1;
      m_rects[i].bottom = rect.top + sizes[i].cy + 1;
    }
    rect = GetState(nShown);
    m_union.UnionRect(m_rects[0], m_rects[1]);
  } else {
    m_bStates = FALSE;
    if (s0.cx != 0 || s1.cx != 0) rect.right = rect.left + std::max(s0.cx, s1.cx) + 1;
    if (s0.cy != 0 || s1.cy != 0) rect.bottom = rect.top + std::max(s0.cy, s1.cy) + 1;
    m_union = rect;
  }
  m_union.NormalizeRect();
  const int nMargin = element.GetInvalidateMargin();
  // The margin makes the union cover frames too, so repainting it clears the traces of either
  // state.
  m_union.InflateRect(nMargin, nMargin);
}

// Neighbours are notified with the old rectangle before the change and with the new one after it,
// so the order around the assignment matters. The parent comes last because its extent may depend
// on this member.
void CEleStateRects::Switch(CEleDyn& element, int nState) {
  CBildDoc* pDoc = element.GetDocument();
  if (pDoc != nullptr) {
    pDoc->AddUpdateRect(m_union);
    pDoc->NotifyOverlapping(&element, element.m_rect, FALSE);
  }
  element.m_rect = GetState(nState);
  if (pDoc != nullptr) pDoc->NotifyOverlapping(&element, element.m_rect, TRUE);
  if (CEleObj* pParent = element.GetParentElement()) pParent->FixEmptyRect();
}
