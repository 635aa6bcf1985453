/*
 * Shows a text file in an edit field and lets the user reload, save, open and print it. Path and
 * read-only flag arrive in a filter message, even after the view's own open dialog, and LoadFile
 * then fills the field. Loading also records the encoding, which Save uses again. While a file is
 * being read or a name asked for, a busy hold keeps a second load out. User rights decide whether
 * saving and opening are available.
 */
#include "vynor/Listen/ListenWnd.h"

#include <algorithm>
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_String.h"
#include "vynor/App/Printing.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/ListenFilter.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Listen/SaveAsTxtDlg.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Users/UserListe.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr UINT kTextFeld = 10007;
constexpr UINT kOeffnen = 10001, kNeuLesen = 10002, kSpeichern = 10003, kDrucken = 10004, kSchliessen = 10006;
constexpr UINT kOhneWirkung = 10016, kSpeichernUnter = 53518;
constexpr UINT kBedienbar = 2;
// The user actions "Notepad: Save file" and "Notepad: open file".
constexpr int kAktionSpeichern = 6, kAktionOeffnen = 7;
constexpr char16_t kListenOrdner[] = u"\\vynor\\custom\\lists";
constexpr UINT WM_NOTIZ_TOKEN = WM_USER + 241;
constexpr char16_t kQuelle[] = u"..\\vynOr32\\LISTTMDI";
// Where a printed line begins, in device units.
constexpr int kLinkerRand = 10;

// The scroll commands: the message and the code they send to the text field.
struct Blaettern {
  UINT nId, nMessage, nCode;
};
// OnCommand looks up the message here and EnableControls switches the same ids, so a new row is
// covered by both.
constexpr Blaettern kBlaettern[] = {
    {53509, WM_VSCROLL, SB_LINEDOWN}, {53510, WM_VSCROLL, SB_LINEUP},   {53511, WM_VSCROLL, SB_PAGEDOWN},
    {53512, WM_VSCROLL, SB_PAGEUP},   {53513, WM_HSCROLL, SB_LINELEFT}, {53514, WM_HSCROLL, SB_LINERIGHT},
    {53515, WM_HSCROLL, SB_PAGELEFT}, {53516, WM_HSCROLL, SB_PAGERIGHT},
};

CString Text(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CListenWnd, CBildView)

BEGIN_MESSAGE_MAP(CListenWnd, CBildView)
ON_MESSAGE(WM_BILD_SET_FILTER, OnSetFilter)
ON_MESSAGE(WM_NOTIZ_TOKEN, OnTokenChanged)
END_MESSAGE_MAP()

CListenWnd::CListenWnd(CProjekt* pProjekt) : CBildView(pProjekt) {}

CListenWnd::~CListenWnd() { m_pText.reset(); }

// A view that could not be created is deleted and null is returned; otherwise the view is already
// visible.
CBildView* CreateNotizScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CListenWnd(pProjekt);
  if (!pView->CreateNotiz(pFrame, header, pFunction)) {
    delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}

BOOL CListenWnd::CreateNotiz(CWnd* pFrameWnd, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrameWnd, header, pFunction)) return FALSE;
  // Needs the elements, so it comes after the screen has been created.
  OnRightsChanged();
  return TRUE;
}

// The base class goes first, and only the text field is made here. If its window fails, m_pText is
// reset, so the null checks elsewhere keep their meaning.
CWnd* CListenWnd::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr || pElement->GetId() != kTextFeld) return nullptr;
  m_pText = std::make_unique<CVynorEdit>(GetProjekt(), pElement);
  CString text;
  pElement->GetWindowText(text);
  if (GetProjekt() != nullptr) text = GetProjekt()->Translate(text);
  const auto* pFenster = dynamic_cast<const CEleFenst*>(pElement);
  const DWORD dwStil = (pFenster != nullptr ? pFenster->m_dwWindowStyle : 0) | WS_CHILD | WS_CLIPSIBLINGS;
  const DWORD dwExStil = pFenster != nullptr ? pFenster->m_dwExStyle : 0;
  if (!m_pText->CreateEx(dwExStil, u"EDIT", text, dwStil, rect, this, kTextFeld)) {
    m_pText.reset();
    return nullptr;
  }
  // Zero lifts the limit to the most the control can hold. The default would stop typing in a long
  // text.
  m_pText->SendMessage(EM_LIMITTEXT, 0, 0);
  return m_pText.get();
}

// The counterpart of OnSetFilter: writes path and read-only flag into the function's new filter.
// The result is TRUE even if no filter could be made.
BOOL CListenWnd::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pBild = dynamic_cast<CFktBild*>(pFunction);
  if (pBild == nullptr || !pBild->CreateFilter(GetProjekt(), RUNTIME_CLASS(CListenFilter))) return TRUE;
  if (auto* pFilter = dynamic_cast<CListenFilter*>(pBild->GetFilter())) {
    pFilter->m_strFileName = m_strPath;
    pFilter->m_byIsReadOnly = m_bReadOnly ? 1 : 0;
  }
  return TRUE;
}

// With a list filter, path and flag are copied and the file is loaded, so the sender's object is
// not needed after the call. Without one the field is emptied, unless a load is running. A hidden
// window is shown in both cases.
LRESULT CListenWnd::OnSetFilter(WPARAM, LPARAM lParam) {
  if (const auto* pFilter = dynamic_cast<const CListenFilter*>(reinterpret_cast<CObject*>(lParam))) {
    m_strPath = pFilter->m_strFileName;
    m_bReadOnly = pFilter->m_byIsReadOnly != 0;
    LoadFile();
  } else if (m_pText != nullptr && !IsBusy()) {
    SetText(CString());
  }
  if (!IsWindowVisible()) {
    ShowWindow(SW_SHOW);
    UpdateWindow();
  }
  return 1;
}

void CListenWnd::SetText(const CString& text) {
  if (m_pText != nullptr) m_pText->SetWindowText(text);
}

// Builds the path from the lists folder, the project's own subfolder and the file name. Without a
// project it stays empty.
CString CListenWnd::ReadPath() const {
  CString unter;
  if (const auto* pRT = dynamic_cast<const CProjektRT*>(GetProjekt())) unter = pRT->GetListsFolder();
  // A lone backslash means no subfolder; keeping it would double the separator.
  if (unter == u"\\") unter.Empty();
  CString pfad;
  if (GetProjekt() != nullptr) GetProjekt()->MakeFilePathNoRT(pfad, CString(kListenOrdner) + u"\\" + unter, m_strPath);
  return pfad;
}

// Returns without doing anything if there is no field or the view is busy. Each way out after that
// releases the hold and enables the controls again.
BOOL CListenWnd::LoadFile() {
  if (m_pText == nullptr || IsBusy()) return FALSE;
  AddBusy();
  EnableControls(FALSE);
  m_pText->SendMessage(EM_SETREADONLY, m_bReadOnly, 0);
  SetText(Text(IDS_NOTIZ_LESE));
  CFile file;
  if (!file.Open(ReadPath(), CFile::modeRead | CFile::shareDenyNone)) {
    QV_MessageBox(GetProjekt(), IDS_PROJEKT_FILE_MISSING, MB_ICONINFORMATION);
    // The hold lasts until after the message box, because the box lets messages run and a filter
    // message could otherwise start a second load.
    ReleaseBusy();
    SetText(Text(IDS_PROJEKT_FILE_MISSING));
    EnableControls(TRUE);
    return FALSE;
  }
  ULONGLONG nLaenge = file.GetLength();
  if (nLaenge >= NOTIZ_MAX_BYTES) {
    QV_MessageBox(GetProjekt(), IDS_NOTIZ_ZU_GROSS, MB_OK);
    // A file that is too large is not refused; its beginning is shown.
    nLaenge = NOTIZ_MAX_BYTES;
  }
  // The two extra zero bytes end the text for the conversion below, even if the file has none.
  std::vector<BYTE> bytes(static_cast<size_t>(nLaenge) + 2, 0);
  const UINT nGelesen = file.Read(bytes.data(), static_cast<UINT>(nLaenge));
  // FF FE marks UTF-16 with the low byte first. Reading starts at byte 2, so 41 00 becomes 0041,
  // the letter A. A single byte left at the end is dropped.
  if (nGelesen >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string text;
    for (UINT i = 2; i + 1 < nGelesen; i += 2) text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    SetText(CString(text.c_str()));
    m_bUnicode = TRUE;
  } else {
    std::vector<char16_t> text(nGelesen + 1, 0);
    c_funktionA2T(text.data(), reinterpret_cast<const char*>(bytes.data()));
    SetText(CString(text.data()));
    m_bUnicode = FALSE;
  }
  ReleaseBusy();
  EnableControls(TRUE);
  return TRUE;
}

// Starts in the folder of the current file, or in the lists folder if the path has none, and
// proposes the last saved name before the current one. strPath is set only if the user confirms. A
// project must be present, which Save checks.
BOOL CListenWnd::AskSaveName(CString& strPath) {
  CSaveAsTxtDlg dialog(this, GetProjekt());
  CString ordner = QV_FileSystem::GetPath(m_strPath, 1);
  if (ordner.IsEmpty()) {
    GetProjekt()->MakeFilePath(ordner, kListenOrdner, u"");
    ordner += u"\\";
  }
  dialog.SetFolder(ordner);
  dialog.SetProposedName(!m_strLastSaveName.IsEmpty() ? m_strLastSaveName : QV_FileSystem::GetFileName(m_strPath));
  // While busy the window is only hidden when it closes; it goes when the hold ends.
  AddBusy();
  m_bInModal = TRUE;
  const BOOL bOk = dialog.DoModal() == IDOK;
  m_bInModal = FALSE;
  // Asked before the hold is released, since the view may go at that moment. After that no member
  // is touched if it was to be destroyed.
  const BOOL bGeht = IsDestroyPending();
  ReleaseBusy();
  if (bGeht || !bOk) return FALSE;
  strPath = dialog.GetFullPath();
  m_strLastSaveName = dialog.GetBaseName();
  return TRUE;
}

// Asks for a name if told to or if there is no path yet. Cancelling writes nothing.
BOOL CListenWnd::Save(BOOL bAskName) {
  if (m_pText == nullptr || GetProjekt() == nullptr) return FALSE;
  CString pfad;
  if (!bAskName && !m_strPath.IsEmpty())
    GetProjekt()->MakeFilePath(pfad, kListenOrdner, m_strPath);
  else if (!AskSaveName(pfad))
    return FALSE;
  CString text;
  m_pText->GetWindowText(text);
  const BOOL bUnicode = m_bUnicode;
  const BOOL bOk = SaveRemanentFile(pfad, [&](CArchive& ar) {
    // An empty text gives an empty file, without the two marker bytes.
    if (text.IsEmpty()) return;
    // Writes the form LoadFile recognises: the letter A becomes FF FE 41 00.
    if (bUnicode) {
      ar << BYTE{0xFF} << BYTE{0xFE};
      for (int i = 0; i < text.GetLength(); ++i) ar << static_cast<WORD>(text[i]);
      return;
    }
    std::vector<char> ansi(static_cast<size_t>(text.GetLength()) + 1, 0);
    c_funktionT2A(ansi.data(), text.GetString());
    ar.Write(ansi.data(), static_cast<UINT>(strlen(ansi.data())));
  });
  // Cleared only after success, so OnReload still asks about text that could not be saved.
  if (bOk) m_pText->SendMessage(EM_SETMODIFY, FALSE, 0);
  return bOk;
}

// Asks only if the field was edited. Answering no lets the file's content replace the edits.
void CListenWnd::OnReload() {
  if (m_pText == nullptr) return;
  if (m_pText->SendMessage(EM_GETMODIFY) != 0 &&
      QV_MessageBox(GetProjekt(), IDS_NOTIZ_GEAENDERT, MB_YESNO | MB_ICONQUESTION) == IDYES)
    Save(TRUE);
  LoadFile();
}

void CListenWnd::OnOpenFile() {
  if (GetProjekt() == nullptr) return;
  const CString name = QV_FileSystem::GetFileName(m_strPath);
  CString ordner = QV_FileSystem::GetPath(m_strPath, 1);
  if (ordner.IsEmpty()) GetProjekt()->MakeFilePath(ordner, kListenOrdner, u"");
  ordner.MakeUpper();
  CvynOrFileDialog dialog(GetProjekt(), TRUE, u"TXT", name, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT,
                          u"Text Files (*.txt)|*.txt|QRF Files (*.QRF)|*.QRF||", nullptr);
  // The structure keeps just the pointer, so ordner must stay alive and unchanged until the dialog
  // has closed.
  dialog.m_ofn.lpstrInitialDir = ordner.GetString();
  if (m_bReadOnly) dialog.m_ofn.Flags |= OFN_READONLY;
  if (dialog.DoModal() != IDOK) return;
  // The dialog returns its read-only box in the same flag that preset it.
  m_bReadOnly = (dialog.m_ofn.Flags & OFN_READONLY) != 0;
  m_strPath = dialog.GetPathName();
  m_strPath.MakeUpper();
  CListenFilter filter(GetProjekt());
  filter.m_byIsReadOnly = m_bReadOnly ? 1 : 0;
  filter.m_strFileName = m_strPath;
  // The message is handled before SendMessage returns, so a local filter is enough.
  SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
}

// Refuses to print when the job count has reached the limit: with the default of 90, the 89th
// waiting job still lets one through, the 90th does not.
void CListenWnd::OnPrint() {
  const int nMax = GetProjekt() != nullptr ? GetProjekt()->GetProfileInt(u"DRUCKER", u"MAXPJ", 90, FALSE) : 90;
  const auto* pApp = dynamic_cast<CVynor*>(AfxGetApp());
  const DWORD dwJobs = pApp != nullptr && pApp->GetAppInfo() != nullptr ? pApp->GetAppInfo()->dwPrintJobs : 0;
  // Widened to a signed type, so a negative limit is not taken for a huge unsigned one.
  if (static_cast<LONGLONG>(dwJobs) >= nMax) {
    qv_ErrorLog(kQuelle, 378, u"die Anzahl der möglichen Druckjobs ist überschritten");
    return;
  }
  HDC hDrucker = GetDefaultPrinterDC(u"ListDrucker", nullptr);
  if (hDrucker == nullptr) {
    qv_ErrorLog(kQuelle, 385, u"Listendrucker nicht gefunden oder kann nicht inititalisert werden.");
    return;
  }
  CString text;
  if (m_pText != nullptr) m_pText->GetWindowText(text);
  PrintText(hDrucker, text);
  DeleteDC(hDrucker);
}

// Prints line by line without wrapping. An empty text still gives one blank page, because the loop
// runs once for it.
void CListenWnd::PrintText(HDC hPrinter, const CString& text) {
  DOCINFO info{};
  info.cbSize = sizeof(info);
  const CString name = QV_FileSystem::GetFileName(m_strPath);
  info.lpszDocName = name.IsEmpty() ? u"Notepad" : name.GetString();
  if (::StartDoc(hPrinter, &info) < 1) return;
  TEXTMETRIC tm{};
  GetTextMetrics(hPrinter, &tm);
  const int nHoehe = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  // A line of room above and below the text of every page.
  const int nProSeite = std::max(1, GetDeviceCaps(hPrinter, VERTRES) / nHoehe - 2);
  int nZeile = 0;
  // The comparison includes the length so that the last line needs no line break. For a, CR, LF, b
  // the ends are 2 and 4, and the next start of 5 ends the loop.
  for (int nAnfang = 0; nAnfang <= text.GetLength();) {
    int nEnde = text.Find(u'\n', nAnfang);
    if (nEnde < 0) nEnde = text.GetLength();
    CString zeile = text.Mid(nAnfang, nEnde - nAnfang);
    zeile.TrimRight(u'\r');
    // A page is begun only when there is a line for it, so a full page does not bring an empty one
    // after it.
    if (nZeile == 0) ::StartPage(hPrinter);
    ++nZeile;
    if (!zeile.IsEmpty())
      ExtTextOut(hPrinter, kLinkerRand, nHoehe * nZeile, 0, nullptr, zeile, static_cast<UINT>(zeile.GetLength()), nullptr);
    if (nZeile >= nProSeite) {
      ::EndPage(hPrinter);
      nZeile = 0;
    }
    nAnfang = nEnde + 1;
  }
  // Closes the last page if it was not filled.
  if (nZeile != 0) ::EndPage(hPrinter);
  ::EndDoc(hPrinter);
}

// Applies only to the view's own project. Saving and opening need both a wParam of 1 and the
// user's right.
LRESULT CListenWnd::OnTokenChanged(WPARAM wParam, LPARAM lParam) {
  if (GetProjekt() == nullptr || GetDoc() == nullptr || reinterpret_cast<CProjekt*>(lParam) != GetProjekt()) return 0;
  GetDoc()->SetElementState(kSpeichern, kBedienbar, wParam == 1 && IsAllowed(kAktionSpeichern));
  GetDoc()->SetElementState(kOeffnen, kBedienbar, wParam == 1 && IsAllowed(kAktionOeffnen));
  return 0;
}

// Without a project or a user list there is nothing to check, and the action is allowed.
BOOL CListenWnd::IsAllowed(int nAction) const {
  CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  return pUsers == nullptr || pUsers->CheckActionAuthorization(nAction, FALSE);
}

// Enabling does not override the rights: saving and opening still depend on the user, while the
// other controls follow bEnable alone.
void CListenWnd::EnableControls(BOOL bEnable) {
  if (GetProjekt() == nullptr || GetDoc() == nullptr) return;
  CBildDoc& doc = *GetDoc();
  doc.SetElementState(kSpeichern, kBedienbar, bEnable && IsAllowed(kAktionSpeichern));
  doc.SetElementState(kOeffnen, kBedienbar, bEnable && IsAllowed(kAktionOeffnen));
  for (UINT nId : {kTextFeld, kNeuLesen, kDrucken}) doc.SetElementState(nId, kBedienbar, bEnable);
  for (const Blaettern& b : kBlaettern) doc.SetElementState(b.nId, kBedienbar, bEnable);
}

void CListenWnd::OnRightsChanged() {
  if (GetProjekt() == nullptr || GetDoc() == nullptr) return;
  GetDoc()->SetElementState(kSpeichern, kBedienbar, IsAllowed(kAktionSpeichern));
  GetDoc()->SetElementState(kOeffnen, kBedienbar, IsAllowed(kAktionOeffnen));
}

LRESULT CListenWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The buttons are brought up to date before the base class handles the user change.
  if (message == WM_BILD_USER_CHANGED) OnRightsChanged();
  return CBildView::WindowProc(message, wParam, lParam);
}

BOOL CListenWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Notifications from the edit field have a code in the high word and must not be taken for
  // clicks.
  if (HIWORD(wParam) != 0 && HIWORD(wParam) != BN_CLICKED) return CBildView::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kOeffnen:
      OnOpenFile();
      return TRUE;
    case kNeuLesen:
      OnReload();
      return TRUE;
    case kDrucken:
      OnPrint();
      return TRUE;
    case kSpeichern:
      Save(FALSE);
      return TRUE;
    case kSpeichernUnter:
      Save(TRUE);
      return TRUE;
    case kSchliessen:
      Close();
      return TRUE;
    // Reported as handled, so the base class does not see this command.
    case kOhneWirkung:
      return TRUE;
    default:
      break;
  }
  for (const Blaettern& b : kBlaettern) {
    if (b.nId != LOWORD(wParam)) continue;
    // Without a text field the command is still swallowed.
    if (m_pText != nullptr) m_pText->SendMessage(b.nMessage, b.nCode, 0);
    return TRUE;
  }
  return CBildView::OnCommand(wParam, lParam);
}
