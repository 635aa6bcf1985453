/*
 * Holds a screen: reads and writes its file, rebuilds the symbol tree, connects the elements to
 * their variables and closes the screen down again. SerializeFile opens the archive and Serialize
 * passes through header, frame, links and elements; InitAfterCreate must follow a load before the
 * dynamic elements receive values. m_EleList owns the elements, while the dynamic list, the
 * selection and the symbols' member lists hold plain pointers into it. m_csDraw guards element
 * state against the drawing thread, and m_csUpdate guards the collected changes. The destructor
 * writes the history that CBildHistoryEntry later replays.
 */
#include "vynor/Screens/BildDoc.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui_display.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/StatusWnd.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Dynele32/EleAktivX.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Dynele32/EleVect.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RiDira32/VBDynElements.h"
#include "vynor/RiDira32/VBDynPictures.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_DYNAMIC(CSerializeBild, CObject)
IMPLEMENT_SERIAL(CEleOrderArray, CObject, 0)
IMPLEMENT_SERIAL(CBildDoc, CDocument, 0)

namespace {

// The main window's message that opens a screen by name.
constexpr UINT WM_MAINFRM_OPEN_BILD = WM_USER + 249;
constexpr int kHistoryDefault = 10;
// The deepest nesting of symbols in a screen.
constexpr int kMaxSymbolNesting = 64;
// The set-value command with which the screen variable is set on opening and closing.
constexpr WORD kScreenVarCommand = 1;

CBildHistoryList* g_pHistory = nullptr;
BOOL g_bBackNavigation = FALSE;

bool IsRuntime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

// ZURUECK_ANZAHL of [FUNKTIONEN], read once per run; negative values count as the default.
int HistoryLimit(CProjekt* pProjekt) {
  // The static is set by the first call, so pProjekt of later calls has no effect. The start
  // project takes precedence over it. A setting of -5 gives 10, while 0 stays 0 and makes
  // RecordHistory keep entries without a limit.
  static const int nLimit = [pProjekt] {
    CProjekt* pMain = CProjektListe::Get().GetStartProjekt();
    if (pMain == nullptr) pMain = pProjekt;
    const int n = pMain != nullptr ? pMain->GetProfileInt(u"FUNKTIONEN", u"ZURUECK_ANZAHL", kHistoryDefault, FALSE)
                                   : kHistoryDefault;
    return n < 0 ? kHistoryDefault : n;
  }();
  return nLimit;
}

// Border allowances of a frame style: the caption and the border the frame window adds.
void BorderAllowance(DWORD dwStyle, int& dx, int& dy) {
  // A style without WS_BORDER gives 0 in both directions. With a caption and a thin border, dx is
  // SM_CXBORDER and dy is SM_CYCAPTION plus SM_CYBORDER.
  dx = dy = 0;
  if ((dwStyle & WS_BORDER) == 0) return;
  if ((dwStyle & WS_DLGFRAME) != 0) dy += GetSystemMetrics(SM_CYCAPTION);
  if ((dwStyle & WS_THICKFRAME) != 0) {
    dx += GetSystemMetrics(SM_CXDLGFRAME);
    dy += GetSystemMetrics(SM_CYDLGFRAME);
  } else {
    dx += GetSystemMetrics(SM_CXBORDER);
    dy += GetSystemMetrics(SM_CYBORDER);
  }
}

// The symbols that hold the element, up to one more than the deepest nesting.
int SymbolsAbove(CEleObj* pElement) {
  // The bound also ends the walk if the parents form a cycle. The largest result, 65, is enough
  // for MayJoinSymbol to refuse.
  int nDepth = 0;
  for (CEleObj* p = pElement->GetParentElement(); p != nullptr && nDepth <= kMaxSymbolNesting;
       p = p->GetParentElement())
    ++nDepth;
  return nDepth;
}

// The levels of symbols below the element: 0 for an element that holds no members.
int SymbolLevelsBelow(CEleObj* pElement, int nLimit) {
  // A symbol with only plain elements gives 1; a symbol that holds such a symbol gives 2. nLimit
  // shrinks with each level, so the recursion ends even on damaged data.
  auto* pSymbol = dynamic_cast<CEleSymb*>(pElement);
  if (pSymbol == nullptr || pSymbol->m_members.IsEmpty() || nLimit <= 0) return 0;
  int nLevels = 0;
  for (POSITION pos = pSymbol->m_members.GetHeadPosition(); pos != nullptr;)
    nLevels = std::max(nLevels, SymbolLevelsBelow(pSymbol->m_members.GetNext(pos), nLimit - 1));
  return nLevels + 1;
}

// Whether the element may join the symbol: not when the symbol lies inside the element (a
// cycle) or when the element's members would nest deeper than the screen allows.
bool MayJoinSymbol(CEleObj* pElement, CEleSymb* pSymbol) {
  for (CEleObj* p = pSymbol; p != nullptr; p = p->GetParentElement())
    if (p == pElement) return false;
  // Counts the symbols above the target, the target itself and the levels the element brings
  // along. A plain element may join a symbol with 63 others above it (63 + 1 + 0 = 64), but not
  // one with 64 above it.
  return SymbolsAbove(pSymbol) + 1 + SymbolLevelsBelow(pElement, kMaxSymbolNesting) <= kMaxSymbolNesting;
}

}  // namespace

// The format is a LONG count followed by 4-byte entries.
void CEleOrderArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(GetSize());
    for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
    return;
  }
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // The size is checked before SetSize allocates, so a damaged count is caught early. 1000 entries
  // ask for 4000 bytes; the 64-bit product cannot overflow for any LONG count.
  ar.RequireBytes(4ull * static_cast<ULONGLONG>(nCount));
  SetSize(nCount);
  for (LONG i = 0; i < nCount; ++i) ar >> ElementAt(i);
}

// Replays a history entry in one of two ways: with a function number through the project's
// function queue, otherwise by name through the main window. On the first way lArgument carries
// the window handle, and the call fails if the project has no runtime queue.
BOOL CBildHistoryEntry::Execute(LPARAM lArgument) {
  if (m_dwFktNr != 0) {
    // The screen-switch function runs again with all its parameters, at once.
    auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
    CFktQueue* pQueue = pProjekt != nullptr ? pProjekt->GetFktQueue() : nullptr;
    if (pQueue == nullptr) return FALSE;
    FKT_QUEUE_ENTRY entry;
    entry.ID = m_dwFktNr;
    entry.Window = reinterpret_cast<HWND>(lArgument);
    entry.Monitor = m_nMonitor;
    return pQueue->ExecuteEntry(&entry);
  }
  if (CWnd* pMain = AfxGetMainWnd()) {
    // The local copy may be passed by address because SendMessage returns only after the message
    // has been handled. A posted message would find the string gone.
    CString name = m_strBild;
    pMain->SendMessage(WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(m_pProjekt),
                       reinterpret_cast<LPARAM>(name.GetString()));
  }
  return TRUE;
}

CBildHistoryList::~CBildHistoryList() {
  // The list owns its entries; RecordHistory creates them and deletes the ones that drop out.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete static_cast<CBildHistoryEntry*>(GetNext(pos));
  RemoveAll();
}

CBildHistoryList* GetBildHistoryList() { return g_pHistory; }
void SetBildHistoryList(CBildHistoryList* pList) { g_pHistory = pList; }
BOOL IsBildBackNavigation() { return g_bBackNavigation; }
void SetBildBackNavigation(BOOL bOn) { g_bBackNavigation = bOn ? TRUE : FALSE; }

CBildDoc::CBildDoc() = default;

CBildDoc::CBildDoc(CProjekt* pProjekt, CBildView* pView, CFktBase* pFunction)
    : CDateiCompile(pProjekt, u""), m_pView(pView), m_FktOpen(pProjekt), m_FktClose(pProjekt), m_ScreenVar(pProjekt) {
  // The screen remembers the function that opened it: the history and the runtime profiles open
  // it again with that function (and its filter).
  if (pFunction != nullptr && IsRuntime()) {
    m_pSwitchProjekt = pFunction->GetProjekt();
    m_nSwitchFktNr = pFunction->GetFktNr();
  }
}

CBildDoc::~CBildDoc() {
  // Runs first so that scripts receive the close event while the elements still exist. The event
  // is fired only for a screen that had a window.
  DetachAutomation(m_pView != nullptr);
  CloseStatusWindow();
  DeleteContents();
  if (m_pBackImage != nullptr)
    GetGrafikCache().ReleaseImage(GetProjekt(), m_pBackImage);
  m_pBackImage = nullptr;
  // A screen shown in a window leaves its history entry, runs its close function and sets its
  // screen variable to 0.
  if (m_pView != nullptr && IsRuntime()) {
    RecordHistory(m_pView->GetMonitor());
    // A reload is not a real closing, so neither the close function nor the screen variable is
    // touched. RecordHistory makes the same test itself.
    if (!CProjektListe::Get().IsReloading()) {
      RunCloseFunction();
      PostScreenVarEvent(0.0);
    }
  }
  m_TempObjects.Freigeben();
}

void CBildDoc::AttachAutomation() {
  // Lets go of an earlier object without a close event, so that calling this twice does not leave
  // a reference behind.
  DetachAutomation(FALSE);
  auto* pProject = GetProjekt() != nullptr ? dynamic_cast<CVB_CProject*>(GetProjekt()->GetScriptProject()) : nullptr;
  CVB_CDynPicturesRT* pPictures = pProject != nullptr ? pProject->GetDynPicturesObject() : nullptr;
  m_pAutoScreen = pPictures != nullptr ? pPictures->GetPicture(GetBildName()) : nullptr;
  if (m_pAutoScreen == nullptr) return;
  // Balanced by ExternalRelease in DetachAutomation; the document holds one reference for as long
  // as m_pAutoScreen is set.
  m_pAutoScreen->ExternalAddRef();
  m_pAutoScreen->SetDocument(this);
}

void CBildDoc::DetachAutomation(BOOL bFireClose) {
  // The member is cleared before the close event runs, so a nested call from the event's handler
  // finds null and neither fires nor releases a second time.
  CVB_CDynPictureRT* pPicture = std::exchange(m_pAutoScreen, nullptr);
  if (pPicture == nullptr) return;
  if (bFireClose) pPicture->FireEvent(DISPID_DYNPICTUREEVENT_CLOSE, {});
  // The same screen open once more keeps the object.
  if (pPicture->GetDocument() == this) pPicture->SetDocument(nullptr);
  pPicture->ExternalRelease();
}

void CBildDoc::FireAutomationEvent(DISPID dispId, std::initializer_list<VARIANT> args) const {
  if (m_pAutoScreen != nullptr) m_pAutoScreen->FireEvent(dispId, args);
}

// Keeps a private copy of the opening switch's parameters, which InitAfterCreate uses later as
// substitution rules. The open and close functions and the screen variable are replaced at once,
// so it has to run after they are loaded and before they are used.
void CBildDoc::ApplySwitchParams(const QV_CBildumschaltung* pParams) {
  if (pParams == nullptr) return;
  m_pSwitchParams = std::make_unique<QV_CBildumschaltung>(pParams->GetProjekt());
  m_pSwitchParams->CopyFrom(*pParams);
  // Number 0 means that no function is linked and is left alone.
  for (CProjektFunktion* pLink : {&m_FktOpen, &m_FktClose})
    if (pLink->GetFktNr() != 0) pLink->SetFktNr(pParams->SubstituteFunction(pLink->GetFktNr()));
  CVariableRT* pVariable = m_ScreenVar.GetVariableRT();
  CVariableBase* pSubstitute = pVariable != nullptr ? pParams->SubstituteVariable(pVariable) : nullptr;
  // No substitute, or the same variable again, leaves the link as it was.
  if (pSubstitute != nullptr && pSubstitute != pVariable) m_ScreenVar.SetVariable(pSubstitute);
}

void CBildDoc::RunCloseFunction() {
  if (CFktBase* pClose = m_FktClose.GetFunction()) pClose->RunForWindow(m_pView->GetSafeHwnd(), m_pView->GetMonitor());
}

// Formats the old and the new value as texts, asks the interlocking and passes the change to the
// set-value module. Without a screen variable, with a refusal or without that module's function
// nothing happens. A variable that has no value yet gives an empty old text.
void CBildDoc::PostScreenVarEvent(double dValue) {
  CVariableRT* pVariable = m_ScreenVar.GetVariableRT();
  if (pVariable == nullptr) return;
  CString strOld;
  if (pVariable->HasValue()) pVariable->GetValueText(strOld, 0);
  CString strNew;
  pVariable->FormatValue(strNew, dValue);
  if (!CheckInterlocking(kScreenVarCommand, pVariable, dValue, strNew)) return;
  const CSetValuesEntry& setValues = GetProjektModules().setValues;
  if (setValues.pfnLogSetValueEvent != nullptr) setValues.pfnLogSetValueEvent(*pVariable, strOld, strNew, 1, 0, 1, 0);
}

void CBildDoc::DeleteContents() {
  // All elements are told before the first one is deleted, so an element can still reach its
  // neighbours while it prepares.
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) m_EleList.GetNext(pos)->PrepareClose();
  m_DynEleList.RemoveAll();
  m_Selection.RemoveAll();
  m_ChangedEle.RemoveAll();
  m_posFocus = nullptr;
  // From here on no list or pointer cleared above refers to an element. The loop below takes each
  // one out of the owning list before deleting it.
  m_pCapture = m_pRightCapture = nullptr;
  while (!m_EleList.IsEmpty()) delete m_EleList.RemoveHead();
}

void CBildDoc::OnProjectNotify(CProjekt* pProjekt) {
  if (pProjekt == nullptr || pProjekt != GetProjekt()) return;
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) m_EleList.GetNext(pos)->OnScreenDeactivate();
}

// The order of the blocks is the file format, shared by loading and storing. The version written
// at the front decides on loading which optional blocks are read, so a new block needs its own
// version test.
void CBildDoc::Serialize(CArchive& ar) {
  m_TempObjects.Freigeben();
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const WORD wVersion = GetProjekt() != nullptr ? GetProjekt()->GetVersion() : QV_CSerialize::ProjektVersion(ar);
  QV_CVersion version(BILD_DOC_SUBVERSION, wVersion);
  version.Serialize(ar);
  SerializeHeader(ar, version);
  double dScaleX = 1.0, dScaleY = 1.0;
  // Needs the frame name, the design rectangle and the keep-position flag, hence after the header.
  // The scales are kept until the elements exist. Only the runtime adapts; elsewhere the
  // coordinates stay as stored.
  const bool bScale = ar.IsLoading() && IsRuntime() && AdaptToFrame(ar, dScaleX, dScaleY);
  SerializeLinks(ar, version);
  if (version.IstVersion(6500, 13)) m_OwnedObjects.Serialize(ar);
  auto* pData = pContext != nullptr ? dynamic_cast<CSerializeBild*>(pContext->GetData()) : nullptr;
  // A header-only pass ends before the elements, and so the order arrays behind them are left out
  // too. Without a CSerializeBild in the context everything is processed.
  if (pData == nullptr || !pData->IsHeaderOnly()) {
    SerializeElements(ar);
    if (ar.IsLoading()) PostProcessElements(bScale, dScaleX, dScaleY);
    if (version.IstVersion(0, 2)) {
      m_OrderH.Serialize(ar);
      m_OrderV.Serialize(ar);
    }
  }
  m_TempObjects.Freigeben();
}

// Storing writes the full set of fields, while loading reads a field only if its version test
// passes. Where a test fails nothing is consumed from the archive and the member keeps the value
// it had. The flags are stored as LONG and therefore read through a LONG.
void CBildDoc::SerializeHeader(CArchive& ar, const QV_CVersion& version) {
  if (ar.IsStoring()) {
    StoreRecord(ar);
  } else {
    LoadRecord(ar, version);
  }
  if (ar.IsStoring() || version.IstVersion(0, 6)) {
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(m_bPictureStretch) << static_cast<LONG>(m_bPictureTile)
         << static_cast<LONG>(m_bPictureCenter) << m_strPicture;
    } else {
      LONG n = 0;
      ar >> n;
      m_bPictureStretch = n;
      ar >> n;
      m_bPictureTile = n;
      if (version.IstVersion(0, 7)) {
        ar >> n;
        m_bPictureCenter = n;
      }
      ar >> m_strPicture;
    }
  }
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_bKeepPosition) << m_rcDesign.left << m_rcDesign.top << m_rcDesign.right
       << m_rcDesign.bottom << m_strTitle;
    return;
  }
  if (version.IstVersion(0, 8)) {
    LONG n = 0;
    ar >> n;
    m_bKeepPosition = n;
  }
  if (version.IstVersion(0, 9)) ar >> m_rcDesign.left >> m_rcDesign.top >> m_rcDesign.right >> m_rcDesign.bottom;
  if (version.IstVersion(0, 10)) ar >> m_strTitle;
}

void CBildDoc::StoreRecord(CArchive& ar) {
  // The conversion from device coordinates is done on a copy, so the open document keeps its frame
  // rectangle in device coordinates.
  TemplateRecord stored = m_ScreenRecord;
  CRect rect(stored.rcFrame);
  CMonitorAdmin::FromDevice(GetProjekt(), rect);
  stored.rcFrame = rect;
  // The record goes out as raw bytes, and LoadRecord reads it the same way. A change to the layout
  // of TemplateRecord changes the file format.
  ar.Write(&stored, sizeof stored);
  // A screen written without a project (by a generator) keeps its style: there is no frame list.
  if (GetProjekt() == nullptr) return;
  m_ScreenRecord.dwStyle = FrameOfRecord(ar)->GetStyle();
}

void CBildDoc::LoadRecord(CArchive& ar, const QV_CVersion& version) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr) {
    CProjekt* pProjekt = pContext->GetProjekt();
    // The project is taken over before anything else is read, because the links loaded later and
    // the search for the frame depend on it.
    SetProjekt(pProjekt);
    m_FktOpen.SetProjekt(pProjekt);
    m_FktClose.SetProjekt(pProjekt);
    m_ScreenVar.SetProjekt(pProjekt);
    pContext->SetDocument(this);
  }
  // A file that fails this test cannot be read: the user is asked to rebuild, and the exception
  // ends the load in SerializeFile or LoadDocBinaer.
  if (!version.IstVersion(0, 4)) {
    CString text, format;
    format.LoadString(IDS_BILD_REBUILD);
    text.Format(format, GetProjekt() != nullptr ? GetProjekt()->GetName() : u"");
    QV_MessageBox(nullptr, text, MB_ICONINFORMATION);
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  }
  // Read into a local record first, so a file that ends too early leaves m_ScreenRecord unchanged.
  TemplateRecord record{};
  if (ar.Read(&record, sizeof record) != sizeof record)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  m_ScreenRecord = record;
  if (!version.IstVersion(0, 5)) m_ScreenRecord.wOptions |= BILD_OPTION_OLD_FILE;
  if (!version.IstVersion(0, 3)) m_FktClose.SetFktNr(0);
}

// Finds the frame whose name the record holds in szFourthName, or the default frame. It throws
// instead of returning null, so callers use the result unchecked.
CSchablonenPrototyp* CBildDoc::FrameOfRecord(CArchive& ar) const {
  CTemplateList* pFrames = GetProjekt() != nullptr ? GetProjekt()->GetTemplateList() : nullptr;
  CSchablonenPrototyp* pFrame =
      pFrames != nullptr ? pFrames->GetFrameOrDefault(RecordText(m_ScreenRecord.szFourthName)) : nullptr;
  if (pFrame == nullptr) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  return pFrame;
}

// Places the screen in its frame and works out how far the elements have to be zoomed. The frame's
// rectangle replaces the stored one unless the screen keeps its own position. The result is false,
// and nothing is zoomed, when the file carries no design rectangle.
bool CBildDoc::AdaptToFrame(CArchive& ar, double& dScaleX, double& dScaleY) {
  CSchablonenPrototyp* pFrame = FrameOfRecord(ar);
  CRect rect(m_ScreenRecord.rcFrame);
  if (!m_bKeepPosition) pFrame->GetDesignRect(rect);
  CMonitorAdmin::ToDevice(GetProjekt(), rect);
  m_ScreenRecord.rcFrame = rect;
  m_ScreenRecord.dwStyle = pFrame->GetStyle();
  // This writes into the frame object of the project's list, which other screens with the same
  // frame use as well.
  pFrame->m_record.dX0 = m_ScreenRecord.dX0;
  pFrame->m_record.dY0 = m_ScreenRecord.dY0;
  pFrame->m_record.dX1 = m_ScreenRecord.dX1;
  pFrame->m_record.dY1 = m_ScreenRecord.dY1;
  if (m_rcDesign.IsRectEmpty()) return false;
  int dx = 0, dy = 0;
  BorderAllowance(pFrame->GetStyle(), dx, dy);
  CRect inner = rect;
  inner.right -= dx;
  inner.bottom -= dy;
  CMonitorAdmin::FromDevice(GetProjekt(), inner);
  if (dx != 0 && m_rcDesign.Width() != 0)
    dScaleX = static_cast<double>(inner.Width()) / static_cast<double>(m_rcDesign.Width());
  if (dy != 0 && m_rcDesign.Height() != 0)
    dScaleY = static_cast<double>(inner.Height()) / static_cast<double>(m_rcDesign.Height());
  // The design rectangle is used up here; a further call would stop at the test above and not
  // scale again.
  m_rcDesign.SetRectEmpty();
  return true;
}

void CBildDoc::SerializeLinks(CArchive& ar, const QV_CVersion& version) {
  if (version.IstVersion(6200, 11)) {
    m_FktOpen.Serialize(ar);
    m_FktClose.Serialize(ar);
  }
  if (version.IstVersion(6200, 12)) m_ScreenVar.Serialize(ar);
  if (version.IstVersion(6500, 14)) {
    if (ar.IsStoring()) {
      ar << m_nOptionWord;
    } else {
      ar >> m_nOptionWord;
    }
  }
}

void CBildDoc::SerializeElements(CArchive& ar) {
  SerializeElementList(ar, m_EleList);
  m_ExtraObjects.Serialize(ar);
}

// Runs after the whole element list is loaded, because an element may name a symbol that stands
// behind it in the file. The first pass zooms, the second builds the symbol tree, so FixEmptyRect
// works on rectangles that are already scaled.
void CBildDoc::PostProcessElements(bool bScale, double dScaleX, double dScaleY) {
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (bScale) pElement->Zoom(0, 0, dScaleX, dScaleY);
    if (!m_bHasOverlapEle && pElement->HandlesOwnRedraw()) m_bHasOverlapEle = TRUE;
  }
  bool bRefused = false;
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    const WORD wSymbol = pElement->GetSymbolId();
    if (wSymbol == ELE_NO_SYMBOL || wSymbol == ELE_NO_SYMBOL2) continue;
    auto* pSymbol = dynamic_cast<CEleSymb*>(FindSymbolById(wSymbol));
    // A symbol can find itself under its own id; it must not become its own member.
    if (pSymbol == nullptr || pSymbol == pElement) continue;
    if (!MayJoinSymbol(pElement, pSymbol)) {
      bRefused = true;
      continue;
    }
    // The member also stays in m_EleList, which remains its owner. A refused element stays there
    // without a parent.
    pSymbol->m_members.AddTail(pElement);
    pSymbol->FixEmptyRect();
    pElement->SetParentElement(pSymbol);
  }
  if (bRefused) {
    const CString text = u"Screen " + GetBildName() +
                         u": members that would close a symbol cycle or nest deeper than 64 symbols stay outside";
    qv_ErrorLog(u"bild", __LINE__, text);
  }
}

// Common path for compiling and loading. The flag for the header goes through the context to
// Serialize. An archive that cannot be opened gives FALSE; an MFC exception is logged with
// pszReport and gives FALSE as well.
BOOL CBildDoc::SerializeFile(BOOL bStore, BOOL bHeaderOnly, LPCWSTR pszReport) {
  CProjekt* pProjekt = GetProjekt();
  CSerializeBild data(bHeaderOnly);
  QV_CSerialize context(pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        pProjekt != nullptr ? pProjekt->GetVersion() : 0, this, &data);
  CFile file;
  try {
    CFileAutoPtr archive(OpenArchive(&file, &context, bStore, BILD_PICTURES_DIR, TRUE, bHeaderOnly));
    if (!archive.Get()) return FALSE;
    // wWordC is 1 only while the record is being written, so the file holds 1 and the document in
    // memory 0. The inner catch restores it on failure and passes the exception on to the outer
    // one.
    if (bStore) m_ScreenRecord.wWordC = 1;
    try {
      Serialize(*archive.Get());
    } catch (...) {
      if (bStore) m_ScreenRecord.wWordC = 0;
      throw;
    }
    if (bStore) m_ScreenRecord.wWordC = 0;
    archive.Finish();
    return TRUE;
  } catch (CException* e) {
    CString text;
    text.Format(pszReport, GetFileName().GetString());
    qv_ReportException(e, text, FALSE);
    e->Delete();
    return FALSE;
  }
}

BOOL CBildDoc::Compile(BOOL bStore) { return SerializeFile(bStore, FALSE, u"Compile Bild:%s"); }

BOOL CBildDoc::LoadBild(BOOL bHeaderOnly) { return SerializeFile(FALSE, bHeaderOnly, u"Lade Bild:%s"); }

namespace {

// The rules of the screen switch that opened the screen, asked while its elements connect.
class CSwitchParamsSubstitution : public CScreenSubstitution {
 public:
  // Keeps only a reference, so the parameters must outlive the object. InitAfterCreate creates it
  // on the document's own copy and drops it before returning.
  explicit CSwitchParamsSubstitution(const QV_CBildumschaltung& params) : m_params(params) {}
  CVariableRT* SubstituteVariable(CVariableRT* pVariable) override {
    CVariableBase* pSubstitute = m_params.SubstituteVariable(pVariable);
    auto* pRT = dynamic_cast<CVariableRT*>(pSubstitute);
    // Without a substitute, or with one that is not a runtime variable, the element connects to
    // its original variable.
    return pRT != nullptr ? pRT : pVariable;
  }
  CString TranslateName(const CString& strName) override { return m_params.SubstituteALC(strName); }
  DWORD SubstituteFunction(DWORD dwFktNr, int /*nIndex*/) override { return m_params.SubstituteFunction(dwFktNr); }

 private:
  const QV_CBildumschaltung& m_params;
};

}  // namespace

// Connects the loaded elements and sorts out those that fail. While it runs, m_bBusy makes
// DeleteOrDefer postpone a deletion, which is then carried out on the last line. A caller must
// therefore not assume that the document still exists afterwards.
void CBildDoc::InitAfterCreate() {
  m_bBusy = TRUE;
  AttachAutomation();
  // Rules set by the caller win; otherwise the screen switch's own rules apply.
  std::unique_ptr<CSwitchParamsSubstitution> pSwitchRules;
  if (m_pSubstitution == nullptr && m_pSwitchParams != nullptr && m_pSwitchParams->HasSubstitution()) {
    pSwitchRules = std::make_unique<CSwitchParamsSubstitution>(*m_pSwitchParams);
    m_pSubstitution = pSwitchRules.get();
  }
  // On HTML screens the ActiveX controls move to the front and keep their order: X, A, Y, B with
  // controls A and B becomes A, B, X, Y. Walking the controls from the tail while adding at the
  // head preserves it.
  if (m_ScreenRecord.dwWordE == BILD_TYPE_HTML) {
    CEleList controls;
    for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      CEleObj* pElement = m_EleList.GetNext(pos);
      if (!pElement->IsKindOf(RUNTIME_CLASS(CEleAktivX))) continue;
      controls.AddTail(pElement);
      m_EleList.RemoveAt(at);
    }
    for (POSITION pos = controls.GetTailPosition(); pos != nullptr;) m_EleList.AddHead(controls.GetPrev(pos));
  }
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (m_pAutoScreen != nullptr) pElement->GetAutomationObject()->SetParent(m_pAutoScreen->GetElements());
    if (!pElement->ConnectVariables()) {
      // The element leaves the main list and its symbol's member list before it is deleted, so
      // neither keeps a pointer to freed memory.
      m_EleList.RemoveAt(at);
      const WORD wSymbol = pElement->GetSymbolId();
      if (wSymbol != ELE_NO_SYMBOL && wSymbol != ELE_NO_SYMBOL2)
        if (auto* pSymbol = dynamic_cast<CEleSymb*>(FindSymbolById(wSymbol)))
          if (POSITION member = pSymbol->m_members.Find(pElement)) pSymbol->m_members.RemoveAt(member);
      delete pElement;
      continue;
    }
    // Only symbols and dynamic elements go into the list that OnNewValue walks.
    if (pElement->IsKindOf(RUNTIME_CLASS(CEleSymb)) || pElement->IsKindOf(RUNTIME_CLASS(CEleDyn)))
      m_DynEleList.AddTail(pElement);
  }
  // Substitution applies only while the elements connect.
  m_pSubstitution = nullptr;
  m_bBusy = FALSE;
  // Must stay the last statement that concerns the document, since no member may be used after it.
  if (m_bDeletePending) delete this;
}

// Returns the project's lock object or, for a screen opened with substitution, a copy with
// replaced variables. Copies are cached by project and id and belong to the document, so callers
// must not delete them or keep them beyond it.
CVerrieg* CBildDoc::FindLockObject(CProjekt* pProjekt, DWORD dwId) {
  CVerrieg* pOwn = CVerriegVerw::FindLockObject(pProjekt, dwId);
  if (pOwn == nullptr) return nullptr;
  const auto key = std::make_pair(pProjekt, dwId);
  auto it = m_lockCopies.find(key);
  if (it == m_lockCopies.end()) {
    // Outside the connecting phase no new copies are made; those made earlier are still found in
    // the cache.
    if (m_pSubstitution == nullptr) return pOwn;
    auto pCopy = std::make_unique<CVerrieg>(*pOwn);
    // If the remapping returns false, null is cached. The lookup then yields the project's own
    // object and the copy is not tried again.
    if (!pCopy->RemapVariables(*m_pSubstitution)) pCopy.reset();
    it = m_lockCopies.emplace(key, std::move(pCopy)).first;
  }
  return it->second != nullptr ? it->second.get() : pOwn;
}

// TRUE means the document is gone; FALSE means that InitAfterCreate is still running and will
// delete it at its end.
BOOL CBildDoc::DeleteOrDefer() {
  if (IsBusy()) {
    m_bDeletePending = TRUE;
    return FALSE;
  }
  delete this;
  return TRUE;
}

CEleObj* CBildDoc::FindElementById(DWORD dwId) const {
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (pElement->GetId() == dwId) return pElement;
  }
  return nullptr;
}

CEleObj* CBildDoc::FindElementByName(LPCWSTR pszName) const {
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (pElement->m_strName == pszName) return pElement;
  }
  return nullptr;
}

// Compares m_dwId directly, whereas FindElementById asks GetId. *pPos is written only on a hit, so
// callers must test the result before using the position.
CEleObj* CBildDoc::FindElementByOrderId(LONG nOrderId, POSITION* pPos) const {
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    CEleObj* pElement = m_EleList.GetNext(pos);
    if (static_cast<LONG>(pElement->m_dwId) != nOrderId) continue;
    if (pPos != nullptr) *pPos = at;
    return pElement;
  }
  return nullptr;
}

CEleObj* CBildDoc::FindSymbolById(WORD wId) const {
  if (wId >= BILD_SYMBOL_ID_UNSEARCHED) return nullptr;
  // Searches from the tail, so among equal ids the element added last wins.
  for (POSITION pos = m_EleList.GetTailPosition(); pos != nullptr;)
    if (CEleObj* pFound = m_EleList.GetPrev(pos)->FindBySymbolId(wId)) return pFound;
  return nullptr;
}

CWnd* CBildDoc::ChildControl(DWORD dwId) const {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return nullptr;
  return m_pView->GetDlgItem(static_cast<int>(dwId));
}

// Bit 1 of nMask selects the first state and bit 2 the second; a state that is not selected keeps
// its value. With nMask 2 and TRUE, m_bEnabled stays and the second state becomes TRUE. A window
// control with the same id is enabled or disabled whatever the mask says.
void CBildDoc::SetElementState(DWORD dwId, UINT nMask, BOOL bValue) {
  if (CWnd* pControl = ChildControl(dwId)) pControl->EnableWindow(bValue != FALSE);
  CEleObj* pElement = FindElementById(dwId);
  if (pElement == nullptr) return;
  const BOOL bFirst = (nMask & 1) != 0 ? bValue : pElement->m_bEnabled;
  const BOOL bSecond = (nMask & 2) != 0 ? bValue : pElement->m_bSecondEnabled;
  pElement->SetStates(bFirst, bSecond);
}

void CBildDoc::ShowElementById(DWORD dwId, BOOL bShow) {
  if (CWnd* pControl = ChildControl(dwId)) pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  CEleObj* pElement = FindElementById(dwId);
  if (pElement == nullptr) return;
  {
    // The drawing thread reads the visibility under the draw lock.
    CSingleLock lock(&m_csDraw, TRUE);
    // The block ends the lock before Invalidate, which therefore runs without holding it.
    pElement->SetVisible(bShow);
  }
  pElement->Invalidate(bShow);
}

void CBildDoc::SetElementText(DWORD dwId, const CString& text) {
  if (CEleObj* pElement = FindElementById(dwId)) pElement->SetText(text);
}

void CBildDoc::NotifyElements(UINT nCode, LPARAM lFirst, LPARAM lSecond) {
  // The elements change their state under the draw lock, which the drawing thread draws under.
  CSingleLock lock(&m_csDraw, TRUE);
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;)
    m_EleList.GetNext(pos)->OnNotify(nCode, lFirst, lSecond);
}

// Changes the update lock of the elements that overlap the rectangle, leaving out the one that
// caused the call, those with a transparent frame and trend-like ones.
void CBildDoc::NotifyOverlapping(CEleObj* pSkipped, const CRect& rect, BOOL bUp) {
  for (POSITION pos = m_EleList.GetTailPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetPrev(pos);
    if (pElement == nullptr || pElement == pSkipped) continue;
    if (pElement->HasTransparentFrame() || pElement->IsTrendLike()) continue;
    CRect own, common;
    pElement->GetRect(own, FALSE, TRUE, TRUE);
    // An element drawn from right to left or from bottom to top has swapped edges, and
    // IntersectRect would miss it. Rectangles that merely touch do not count: 0 to 100 and 100 to
    // 200 have an empty intersection.
    own.NormalizeRect();
    if (common.IntersectRect(own, rect)) pElement->ChangeUpdateLock(bUp);
  }
}

BOOL CBildDoc::OnNewValue(CVariableRT* pVariable) {
  if (pVariable == nullptr) return TRUE;
  // The values arrive under the draw lock, so the drawing thread does not see an element half
  // changed.
  CSingleLock drawLock(&m_csDraw, TRUE);
  for (POSITION pos = m_DynEleList.GetHeadPosition(); pos != nullptr;) m_DynEleList.GetNext(pos)->OnNewValue(pVariable);
  return TRUE;
}

BOOL CBildDoc::IsElementLocked(CEleObj* pElement) const {
  // Only a screen window knows the locks of the current user; without one nothing is locked.
  return m_pView != nullptr && m_pView->IsElementLocked(pElement);
}

void CBildDoc::DeselectAll() {
  // The elements are told to give up the focus while the selection still holds them, and only then
  // is it emptied.
  for (POSITION pos = m_Selection.GetTailPosition(); pos != nullptr;) m_Selection.GetPrev(pos)->SetElementFocus(2);
  m_Selection.RemoveAll();
}

void CBildDoc::AddUpdateRect(const CRect& rect) {
  // A lock separate from m_csDraw, so a change can be noted without waiting for a drawing pass to
  // end.
  CSingleLock lock(&m_csUpdate, TRUE);
  m_UpdateRects.AddRect(rect);
}

void CBildDoc::AddChangedElement(CEleObj* pElement) {
  CSingleLock lock(&m_csUpdate, TRUE);
  // The element is its own key, so several changes before the next update leave a single entry.
  m_ChangedEle.SetAt(pElement, pElement);
}

void CBildDoc::RecordHistory(SHORT nMonitor) {
  CBildHistoryList* pHistory = GetBildHistoryList();
  // Going back must not record the screen being left, or the history would grow with each step
  // back; a reload is not recorded either.
  if (pHistory == nullptr || IsBildBackNavigation() || CProjektListe::Get().IsReloading()) return;
  const int nLimit = HistoryLimit(GetProjekt());
  if (RecordText(m_ScreenRecord.szFourthName).IsEmpty()) return;
  // A screen opened by a function is recorded with that function's number, so that going back runs
  // it with its parameters again. Otherwise the screen's name is recorded and the number is 0,
  // which is how CBildHistoryEntry::Execute tells the two apart.
  const bool bByFunction = m_nSwitchFktNr != 0 && m_pSwitchProjekt != nullptr;
  pHistory->AddTail(bByFunction ? new CBildHistoryEntry(m_pSwitchProjekt, m_nSwitchFktNr, u"", nMonitor)
                                : new CBildHistoryEntry(GetProjekt(), 0, GetBildName(), nMonitor));
  // One entry is added per call, so removing one is enough: with a limit of 10 the eleventh entry
  // pushes out the oldest.
  if (nLimit > 0 && pHistory->GetCount() > nLimit) delete static_cast<CBildHistoryEntry*>(pHistory->RemoveHead());
}
