// Soft-PLC project settings from "PlcWbDb.INI", and the running project's list of them.
#include "vynor/Kestrin/KestrinProject.h"

#include "qvtools/QV_MemFile.h"

#include "platform/kernel.h"
#include "platform/kernel_atom.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_module.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"
#include "platform/net.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Profile.h"
#include "vynor/App/AppTexts.h"
#include "vynor/Kestrin/KestrinTexts.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

// Holds the settings of one soft-PLC project, starts and stops the separate program that runs it,
// and keeps the running project's list of such projects. Load takes the names from the project's
// profile, creates an object for each name whose folder exists, reads its settings and then tries
// the automatic start, in that order because start type, area, host and ports come from the
// settings. The working folder ties the steps together: it locates the INI file, goes to the
// program on its command line, and identifies the program's window. The window handle found that
// way decides whether Start and Stop have anything to do.
constexpr WORD kFirstVersionWithCommandSection = 6210;
constexpr int kVMPortBase = 1200;
// Distance from a main port to its default bind port: 1200 gives 9000.
constexpr int kBindPortDistance = 7800;
constexpr DWORD kTextStep = 256, kTextLimit = 65536;
constexpr char16_t kWindowClass[] = u"DLGKESTRIN_VYN_MAINWND_CLASS";
constexpr UINT kRunsProjectMessage = WM_USER + 1, kEndMessage = WM_USER + 2;
// Start looks for the window up to 200 times with 50 ms between, so it can hold its caller for
// about ten seconds.
constexpr int kWindowWaitTries = 200;
constexpr DWORD kWindowWaitStep = 50;

CString Decimal(int nValue) {
  CString strText;
  strText.Format(u"%d", nValue);
  return strText;
}

}  // namespace

IMPLEMENT_SERIAL(QV_CKestrinProject, QV_VBABaseCmdTarget, 0)

QV_CKestrinProject::QV_CKestrinProject(CKestrinProjectList* pList, LPCWSTR pszName)
    : m_pProjekt(pList ? pList->GetProjekt() : nullptr),
      m_strName(pszName ? pszName : u""),
      m_failureFunction(m_pProjekt) {
  Init();
  m_strRelFolder.Format(u"%s\\%s", u"\\kestrin", m_strName.GetString());
  // Create builds the project before putting it into the list, so the count is still that of the
  // earlier ones: the first project gets port 1200 and bind port 9000, the second 1201 and 9001.
  const int nVMPort = kVMPortBase + (pList ? pList->GetCount() : 0);
  m_strVMPort = Decimal(nVMPort);
  // These command values stay in force for a newer project whose [CMD] section leaves a key empty;
  // they are not adjusted when SETONLINE later changes the VM host and port.
  m_strCMDHost = m_strVMHost;
  m_strCMDMainPort = m_strVMPort;
  m_strCMDBindPort = Decimal(nVMPort + kBindPortDistance);
}

QV_CKestrinProject::QV_CKestrinProject() : QV_CKestrinProject(nullptr, nullptr) {}

QV_CKestrinProject::QV_CKestrinProject(const QV_CKestrinProject& other)
    : QV_CKestrinProject(nullptr, nullptr) {
  // Assign does not carry over the window handle, so destroying a copy does not end the program
  // that the original started.
  Assign(&other);
}

// Destroying the object ends the program under the conditions of Stop, and can block until its
// process is gone.
QV_CKestrinProject::~QV_CKestrinProject() { Stop(); }

void QV_CKestrinProject::Init() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

void QV_CKestrinProject::Assign(const CPropBase* pOther) {
  const auto* pProject = dynamic_cast<const QV_CKestrinProject*>(pOther);
  // Another type, or the object itself, changes nothing, the base part included.
  if (pProject == nullptr || pProject == this) return;
  CPropBase::Assign(pOther);
  m_pProjekt = pProject->m_pProjekt;
  m_strName = pProject->m_strName;
  m_strRelFolder = pProject->m_strRelFolder;
  m_failureFunction = pProject->m_failureFunction;
  m_dwVmWdgTo = pProject->m_dwVmWdgTo;
  m_groups.CopyFrom(pProject->m_groups);
}

BOOL QV_CKestrinProject::WriteSystemModelGroups(QV_CMemFile& file, CPropParam* pParam) {
  // The links can be edited only while a global project is loaded; the block is written either
  // way.
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  return WriteLinkBlock(file, &m_groups, m_pProjekt);
}

BOOL QV_CKestrinProject::ReadSystemModelGroups(QV_CMemFile& file) {
  // The old links go before the read, so they are gone even when the read fails.
  m_groups.DeleteAll();
  return ReadLinkBlock(file, &m_groups, m_pProjekt);
}

CString QV_CKestrinProject::GetTypeText(BOOL bPlural) const {
  CString strProduct, strKind, strText;
  strProduct.LoadString(IDS_OEM_SOFTPLC);
  strKind.LoadString(bPlural ? IDS_KESTRIN_PROJECTS : IDS_KESTRIN_PROJECT);
  strText.Format(u"%s %s", strProduct.GetString(), strKind.GetString());
  return strText;
}

// Creates the common "\kestrin" folder if needed, but not the project's own folder below it.
// Without a running project the path is empty.
CString QV_CKestrinProject::GetWorkingFolder() const {
  if (!m_pProjekt) return CString();
  CString strKestrin;
  m_pProjekt->MakeFilePath(strKestrin, u"\\kestrin", nullptr);
  if (!QV_FileSystem::DirectoryExists(strKestrin)) CreateDirectory(strKestrin, nullptr);
  CString strFolder;
  m_pProjekt->MakeFilePath(strFolder, m_strRelFolder, nullptr);
  return strFolder;
}

CString QV_CKestrinProject::GetSettingsFilePath() const {
  return QV_FileSystem::AppendWildcard(GetWorkingFolder(), u"PlcWbDb.INI");
}

CString QV_CKestrinProject::BuildCommandLine(const CString& strProgram) const {
  CString strVynPath;
  if (m_pProjekt) m_pProjekt->MakeFilePath(strVynPath, u"\\vynor\\system", nullptr);
  const BOOL bRedundantNet = m_pProjekt && m_pProjekt->IsRedundant();
  CString strLine;
  // The program path is quoted because it may hold spaces; for the same reason each later argument
  // is quoted as a whole, name and value together.
  strLine.Format(u"\"%s\" PORT=%s", strProgram.GetString(), m_strCMDMainPort.GetString());
  strLine.AppendFormat(u" \"PORTTRACE=%s\"", m_strCMDBindPort.GetString());
  // The startup kind is kept one lower than in the INI file and on the command line: START 2 is
  // read as 1 and passed on as 2, and START 0 is read as 0 and passed on as 1.
  strLine.AppendFormat(u" \"START=%u\"", m_dwStartup + 1);
  strLine.AppendFormat(u" \"STEP=%d\"", m_bStep ? 1 : 0);
  // The sense turns round here: PRIO set gives LOWPRIORITY=0.
  strLine.AppendFormat(u" \"LOWPRIORITY=%d\"", m_bPrio ? 0 : 1);
  strLine.AppendFormat(u" \"REDENABLE=%d\"", m_bRedundancy ? 1 : 0);
  strLine.AppendFormat(u" \"REDVYNOR=%d\"", bRedundantNet ? 1 : 0);
  strLine.AppendFormat(u" \"PATH=%s\"", GetWorkingFolder().GetString());
  strLine.AppendFormat(u" \"VYNPATH=%s\"", strVynPath.GetString());
  strLine.AppendFormat(u" \"VYNPROJECT=%s\"", m_pProjekt ? m_pProjekt->GetName() : u"");
  return strLine;
}

namespace {

// The dotted IPv4 address that a host text holds, as the network functions take it.
ULONG AddressOf(const CString& strHost) {
  char szHost[256] = {};
  // The last byte is withheld and the buffer starts zeroed, so the text stays terminated even when
  // the host text is too long to convert.
  WideCharToMultiByte(CP_ACP, 0, strHost, -1, szHost, sizeof szHost - 1, nullptr, nullptr);
  return inet_addr(szHost);
}

}  // namespace

// Tests names first, then addresses, and asks the resolver only about an address that is neither
// the loopback nor the machine's own, since a lookup can take long. A host name that is not one of
// the local names converts to no address and counts as remote.
BOOL QV_CKestrinProject::IsLocalHost() const {
  if (m_strCMDHost.CompareNoCase(u"localhost") == 0) return TRUE;
  if (m_strCMDHost.CompareNoCase(c_toolsGetComputername()) == 0) return TRUE;
  const ULONG address = AddressOf(m_strCMDHost);
  if (address == INADDR_NONE) return FALSE;  // not an address: nothing to look up
  if (address == inet_addr("127.0.0.1") || address == AddressOf(c_toolsGetIAdresse())) return TRUE;
  // inet_addr already gives network byte order, which is the form this call takes its four bytes
  // in.
  const hostent* host = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
  if (!host || !host->h_name) return FALSE;
  const CString strName(host->h_name);
  return strName.CompareNoCase(u"localhost") == 0 || strName.CompareNoCase(c_toolsGetHostname(nullptr, FALSE)) == 0;
}

bool QV_CKestrinProject::AutoStart() {
  // The search comes before the checks so that a program already running is known even where none
  // may be started here; Stop can then end it.
  m_hRuntimeWnd = FindRuntimeWindow();
  if (!MayStartHere() || m_hRuntimeWnd || m_dwStartTyp == kNoStart) return false;
  return Start();
}

// The project runs on its own where it archives as the server.
bool QV_CKestrinProject::MayStartHere() const {
  // Without a project neither restricted area can be met, while every other value allows the
  // start.
  if (!m_pProjekt) return m_dwStartArea != kStartAutonomous && m_dwStartArea != kStartAutonomousOrStandby;
  const bool bAutonomous = m_pProjekt->IsArchivingServer() != FALSE;
  if (m_dwStartArea == kStartAutonomous) return bAutonomous;
  if (m_dwStartArea == kStartAutonomousOrStandby) return bAutonomous || m_pProjekt->IsNetStandby();
  return true;
}

bool QV_CKestrinProject::Start() {
  // Start does not search for a running program itself; it relies on the handle from an earlier
  // FindRuntimeWindow, as AutoStart does, to avoid creating a second one.
  if (m_hRuntimeWnd) return true;
  if (!IsLocalHost()) return false;
  char16_t szModule[MAX_PATH] = {};
  GetModuleFileName(nullptr, szModule, MAX_PATH);
  const CString strProgram = QV_FileSystem::GetPath(szModule, 1) + u"KESTRINRT.exe";
  CString strLine = BuildCommandLine(strProgram);
  STARTUPINFO startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcess may write into its command line, so it gets the string's own buffer and not a
  // constant text.
  if (!CreateProcess(strProgram, strLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    ReportStartFailure();
    return false;
  }
  for (int i = 0; i < kWindowWaitTries && !(m_hRuntimeWnd = FindRuntimeWindow()); ++i) Sleep(kWindowWaitStep);
  if (!m_hRuntimeWnd) ReportStartFailure();
  // Closing the handles does not end the process; Stop later finds it again through its window.
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

void QV_CKestrinProject::ReportStartFailure() const {
  CString strFormat, strProduct, strText;
  strFormat.LoadString(IDS_KESTRIN_START_FAILED);
  strProduct.LoadString(IDS_OEM_SOFTPLC);
  // The loaded text is itself the format, so the resource must keep exactly one placeholder for
  // the product name.
  strText.Format(strFormat, strProduct.GetString());
  QV_MessageBox(m_pProjekt, strText);
}

// Ends the program only if its window is known and the start type is kStartAndStop; otherwise it
// reports success and leaves the program running.
BOOL QV_CKestrinProject::Stop() {
  if (!m_hRuntimeWnd || m_dwStartTyp != kStartAndStop) return TRUE;
  DWORD dwProcessId = 0;
  GetWindowThreadProcessId(m_hRuntimeWnd, &dwProcessId);
  // The process is opened before the end message, because afterwards the window may be gone and
  // its process can no longer be looked up. Without a handle the wait is skipped.
  const HANDLE hProcess = dwProcessId ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, dwProcessId) : nullptr;
  SendMessage(m_hRuntimeWnd, kEndMessage, 0, 0);
  if (hProcess) {
    WaitForSingleObject(hProcess, INFINITE);
    CloseHandle(hProcess);
  }
  // Clearing the handle lets a later Stop, as from the destructor, return at once and lets Start
  // work again.
  m_hRuntimeWnd = nullptr;
  return TRUE;
}

HWND QV_CKestrinProject::FindRuntimeWindow() {
  // The folder path goes to the other process as a global atom, since a pointer would mean nothing
  // there. The atom must last until EnumWindows returns, because OfferWindow sends it while the
  // walk runs.
  m_atom = GlobalAddAtom(GetWorkingFolder());
  m_hFoundWnd = nullptr;
  if (m_atom) {
    EnumWindows(&QV_CKestrinProject::OfferWindow, reinterpret_cast<LPARAM>(this));  // ends early on a hit
    GlobalDeleteAtom(m_atom);
  }
  m_atom = 0;
  return m_hFoundWnd;
}

// Asks a program window whether it runs this soft-PLC project; the first that does ends the walk.
BOOL QV_CKestrinProject::OfferWindow(HWND hWnd, LPARAM lParam) {
  auto* pThis = reinterpret_cast<QV_CKestrinProject*>(lParam);
  char16_t szClass[64] = {};
  GetClassName(hWnd, szClass, 64);
  // The class is compared first because messages from WM_USER on have a different meaning in each
  // window class.
  if (wcscmp(szClass, kWindowClass) != 0) return TRUE;
  if (!SendMessage(hWnd, kRunsProjectMessage, 1, pThis->m_atom)) return TRUE;
  pThis->m_hFoundWnd = hWnd;
  return FALSE;
}

// A text of any length: the buffer grows while the value fills it.
CString QV_CKestrinProject::ReadText(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault) const {
  const CString strFile = GetSettingsFilePath();
  CString strValue;
  for (DWORD dwSize = kTextStep;; dwSize += kTextStep) {
    const DWORD dwLength =
        QV_GetPrivateProfileString(pszSection, pszKey, pszDefault, strValue.GetBuffer(static_cast<int>(dwSize)),
                                   dwSize, strFile);
    strValue.ReleaseBuffer();
    // A cut value comes back with a length of size minus one: 255 in a buffer of 256 leads to
    // another read with 512. Growth ends at 65280 characters, and what fits there is returned.
    if (dwLength != dwSize - 1 || dwSize + kTextStep >= kTextLimit) return strValue;
  }
}

INT QV_CKestrinProject::ReadInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault) const {
  return QV_GetPrivateProfileInt(pszSection, pszKey, nDefault, GetSettingsFilePath());
}

// Expects a fresh object, as Load provides: group links and recent entries are added to what is
// there.
BOOL QV_CKestrinProject::ReadSettings() {
  m_dwStartTyp = static_cast<DWORD>(ReadInt(u"XS", u"StartTyp", 0));
  m_dwStartArea = static_cast<DWORD>(ReadInt(u"XS", u"StartArea", 2));
  m_dwDriverId = static_cast<DWORD>(ReadInt(u"XS", u"DriverID", 0));
  m_dwUsePrefix = static_cast<DWORD>(ReadInt(u"XS", u"UsePrefix", 0));
  m_dwUseUDFBPrefix = static_cast<DWORD>(ReadInt(u"XS", u"UseUDFBPrefix", 0));
  ReadSystemModelGroupSettings();
  // Must run before ReadCommandSettings, which for older projects derives the command host and
  // ports from the values read here.
  ReadOnlineSetting();
  struct Recents {
    LPCWSTR pszSection;
    CStringArray& list;
  } recents[] = {{u"HOST_RECENTS", m_astrHostRecents},
                 {u"PORT_RECENTS", m_astrPortRecents},
                 {u"CMD_HOST_RECENTS", m_astrCmdHostRecents},
                 {u"CMD_MAIN_PORT_RECENTS", m_astrCmdMainPortRecents},
                 {u"CMD_BIND_PORT_RECENTS", m_astrCmdBindPortRecents}};
  for (int i = 0; i < 5; ++i) {
    CString strKey;
    strKey.Format(u"RECENT_%d", i);
    for (Recents& r : recents) {
      const CString strValue = ReadText(r.pszSection, strKey, u"");
      // Empty keys leave no gap: RECENT_0 and RECENT_2 become entries 0 and 1.
      if (!strValue.IsEmpty()) r.list.Add(strValue);
    }
  }
  ReadCommandSettings();
  return TRUE;
}

// [XS] EquipmentModelCount and Model0, Model1...: the GUID texts of the linked groups; a text
// that is no GUID links nothing.
void QV_CKestrinProject::ReadSystemModelGroupSettings() {
  const INT nCount = ReadInt(u"XS", u"EquipmentModelCount", 0);
  for (INT i = 0; i < nCount; ++i) {
    CString strKey;
    strKey.Format(u"Model%i", i);
    const CString strGuid = ReadText(u"XS", strKey, u"");
    CGuid guid;
    // SetFromString reports success as 0.
    if (!strGuid.IsEmpty() && guid.SetFromString(strGuid) == 0) m_groups.AddTail(new CSystemModelGroupLink(guid));
  }
}

// [SETTINGS] SETONLINE: "host:port" or "host:port(time-out)".
void QV_CKestrinProject::ReadOnlineSetting() {
  const CString strOnline = ReadText(u"SETTINGS", u"SETONLINE", u"");
  const int nColon = strOnline.Find(u':');
  // Without a colon the host, port and time-out all keep their earlier values.
  if (nColon < 0) return;
  m_strVMHost = strOnline.Left(nColon);
  const int nParen = strOnline.Find(u'(', nColon + 1);
  if (nParen < 0) {
    m_strVMPort = strOnline.Mid(nColon + 1);
    return;
  }
  // In "plc1:1200(30)" the colon is at 4 and the parenthesis at 9, so four characters from 5 give
  // the port "1200". The digits that follow give 30, and the closing parenthesis ends the loop.
  m_strVMPort = strOnline.Mid(nColon + 1, nParen - nColon - 1);
  DWORD dwTimeout = 0;
  for (int i = nParen + 1; i < strOnline.GetLength() && strOnline[i] >= u'0' && strOnline[i] <= u'9'; ++i)
    dwTimeout = dwTimeout * 10 + static_cast<DWORD>(strOnline[i] - u'0');
  m_dwTimeout = dwTimeout;
}

void QV_CKestrinProject::ReadCommandSettings() {
  // The version decides only about host and ports; START and the keys after it are read for every
  // project. An older project with VM port 1200 gets bind port 9000.
  if (m_pProjekt && m_pProjekt->GetVersion() < kFirstVersionWithCommandSection) {
    m_strCMDHost = m_strVMHost;
    m_strCMDMainPort = m_strVMPort;
    m_strCMDBindPort = Decimal(_wtoi(m_strVMPort) + kBindPortDistance);
  } else {
    struct Text {
      LPCWSTR pszKey;
      CString& field;
    } texts[] = {{u"HOST", m_strCMDHost}, {u"MAINPORT", m_strCMDMainPort}, {u"BINDPORT", m_strCMDBindPort}};
    for (Text& t : texts) {
      const CString strValue = ReadText(u"CMD", t.pszKey, u"");
      if (!strValue.IsEmpty()) t.field = strValue;
    }
  }
  const INT nStart = ReadInt(u"CMD", u"START", 0);
  m_dwStartup = nStart != 0 ? static_cast<DWORD>(nStart - 1) : 0;
  m_bStep = ReadInt(u"CMD", u"STEP", 0) != 0;
  m_bPrio = ReadInt(u"CMD", u"PRIO", 0) != 0;
  m_bRedundancy = ReadInt(u"CMD", u"REDUNDANCY", 0) != 0;
  // In seconds, as CheckWatchdog multiplies it by 1000; 0 sets no deadline.
  m_dwVmWdgTo = static_cast<DWORD>(ReadInt(u"CMD", u"VMWDGTO", 0));
  m_failureFunction = CProjektFunktion(m_pProjekt, ReadText(u"CMD", u"VMFKTTO", u""));
}

BOOL CKestrinProjectList::Load() {
  if (!m_pProjekt) return TRUE;
  const INT nCount = m_pProjekt->GetProfileInt(u"Kestrin", u"Count", 0, FALSE);
  for (INT i = 0; i < nCount; ++i) {
    CString strKey, strName;
    strKey.Format(u"%s%i", u"Project", i);
    m_pProjekt->GetProfileString(strName, u"Kestrin", strKey, u"", FALSE);
    if (strName.IsEmpty() || strName.FindOneOf(u"\\/") >= 0) continue;  // one folder name
    const CString strFolder = QV_FileSystem::AppendWildcard(m_pProjekt->MakeFilePath(u"\\kestrin", nullptr), strName);
    if (!QV_FileSystem::DirectoryExists(strFolder)) continue;
    // Create gives null for a name already in the list, so a repeated name is neither read nor
    // started twice.
    if (QV_CKestrinProject* pProject = Create(strName)) {
      pProject->ReadSettings();
      pProject->AutoStart();
    }
  }
  return TRUE;
}

QV_CKestrinProject* CKestrinProjectList::Find(LPCWSTR pszName) const {
  // Names are kept in upper case, so the search ignores case; a null name is treated as an empty
  // one.
  CString strKey(pszName ? pszName : u"");
  strKey.MakeUpper();
  auto it = m_projects.find(strKey);
  return it == m_projects.end() ? nullptr : it->second.get();
}

QV_CKestrinProject* CKestrinProjectList::Create(LPCWSTR pszName) {
  if (Find(pszName)) return nullptr;
  auto project = std::make_unique<QV_CKestrinProject>(this, pszName);
  CString strKey(pszName ? pszName : u"");
  strKey.MakeUpper();
  // Taken before the move, which empties the local pointer. The list owns the object, and callers
  // only borrow it.
  QV_CKestrinProject* pProject = project.get();
  m_projects.emplace(strKey, std::move(project));
  return pProject;
}
