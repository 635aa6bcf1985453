#include "vynor/RiDira32/VbaMacroManager.h"

#include "qvtools/QV_Thread.h"
#include "qvtools/QV_ThreadSwitch.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VbaEngine.h"

IMPLEMENT_DYNAMIC(CVB_CDWndThreadSwitch, CWnd)
IMPLEMENT_SERIAL(CVB_CDVbaMacroManager, CObject, 0)

namespace {

constexpr DWORD kTableVersion = 1;
constexpr LPCTSTR kExchangeExtension = u"VBE";
constexpr LPCTSTR kExchangeFilter = u"Im-Export (*.VBE)|*.VBE||";
// Tells the main window that a project's windows detach (no project) and attach again.
constexpr UINT WM_PROJECT_WINDOWS_ATTACH = WM_USER + 235;
constexpr UINT kArchiveBuffer = 4096;

// The text after the first ".", or all of it.
CString ShortText(const CString& strText) {
  const int nPoint = strText.Find(u'.');
  return nPoint < 0 ? strText : strText.Mid(nPoint + 1);
}

}  // namespace

// ---- CVB_CDWndThreadSwitch ----

BEGIN_MESSAGE_MAP(CVB_CDWndThreadSwitch, CWnd)
ON_MESSAGE(QV_WM_THREADSWITCH, OnThreadSwitchRequest)
END_MESSAGE_MAP()

CVB_CDWndThreadSwitch::CVB_CDWndThreadSwitch(CVB_CDVbaMacroManager* pOwner) : m_pOwner(pOwner) {
  m_requests.InitHashTable(17, FALSE);
  m_results.InitHashTable(17, FALSE);
}

CVB_CDWndThreadSwitch::~CVB_CDWndThreadSwitch() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

DWORD CVB_CDWndThreadSwitch::AddRequest(DWORD dwRequest, DWORD dwResult) {
  CSingleLock lock(&m_lock, TRUE);
  const DWORD dwId = ++m_dwLastId;
  m_requests.SetAt(dwId, dwRequest);
  m_results.SetAt(dwId, dwResult);
  return dwId;
}

LRESULT CVB_CDWndThreadSwitch::RemoveRequest(DWORD dwId) {
  CSingleLock lock(&m_lock, TRUE);
  m_requests.RemoveKey(dwId);
  return 0;
}

LRESULT CVB_CDWndThreadSwitch::RemoveResult(DWORD dwId) {
  CSingleLock lock(&m_lock, TRUE);
  m_results.RemoveKey(dwId);
  return 0;
}

BOOL CVB_CDWndThreadSwitch::HasResult(DWORD dwId, VARIANT) {
  CSingleLock lock(&m_lock, TRUE);
  DWORD dwResult = 0;
  return m_results.Lookup(dwId, dwResult);
}

LRESULT CVB_CDWndThreadSwitch::OnThreadSwitchRequest(WPARAM, LPARAM) {
  return QV_CVBALockCounter::IsLocked() ? static_cast<LRESULT>(E_PENDING) : 0;
}

// ---- CVB_CDVbaMacroManager ----

CVB_CDVbaMacroManager::CVB_CDVbaMacroManager(CProjekt* pProjekt) : m_projekt(pProjekt) {}

CString CVB_CDVbaMacroManager::GetModuleName(DWORD dwKey, BOOL bFull) const {
  CString strText;
  if (!m_table.Lookup(dwKey, strText)) return CString();
  return bFull ? strText : ShortText(strText);
}

BOOL CVB_CDVbaMacroManager::GetModuleNames(LPCTSTR pszFilter, CMacroTable& target, BOOL bFull) const {
  for (auto* pPair = m_table.PGetFirstAssoc(); pPair != nullptr; pPair = m_table.PGetNextAssoc(pPair)) {
    if (pszFilter != nullptr && pPair->value.Find(pszFilter) < 0) continue;
    target.SetAt(pPair->key, bFull ? pPair->value : ShortText(pPair->value));
  }
  return TRUE;
}

void CVB_CDVbaMacroManager::RemoveModule(DWORD dwKey) {
  MarkMacroProjectModified();
  m_table.RemoveKey(dwKey);
}

BOOL CVB_CDVbaMacroManager::IsModuleKeyFree(DWORD dwKey) const {
  CString strText;
  return !m_table.Lookup(dwKey, strText);
}

DWORD CVB_CDVbaMacroManager::FindModuleKey(LPCTSTR pszName) const {
  for (auto* pPair = m_table.PGetFirstAssoc(); pPair != nullptr; pPair = m_table.PGetNextAssoc(pPair))
    if (pPair->value == pszName) return pPair->key;
  return kNoKey;
}

void CVB_CDVbaMacroManager::SerializeTable(CArchive& ar, CMacroTable& table) {
  if (ar.IsStoring()) {
    ar << kTableVersion;
  } else {
    table.RemoveAll();
    DWORD dwVersion = 0;
    ar >> dwVersion;
  }
  table.Serialize(ar);
}

void CVB_CDVbaMacroManager::Serialize(CArchive& ar) {
  SerializeTable(ar, m_table);
  FixModuleNames(ar.IsStoring());
}

void CVB_CDVbaMacroManager::FixModuleNames(BOOL bStoring) {
  if (bStoring) return;
  for (auto* pPair = m_table.PGetFirstAssoc(); pPair != nullptr; pPair = m_table.PGetNextAssoc(pPair)) {
    CString& strText = pPair->value;
    if (strText == u"Scheduler.") strText.Replace(u"Scheduler", u"ModuleScheduler");
    if (strText.Find(u"ModulElement.") >= 0) strText.Replace(u"ModulElement", u"ModuleElement");
  }
}

BOOL CVB_CDVbaMacroManager::ExportToFile(const CString& strPath) {
  CFile file;
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  CArchive ar(&file, CArchive::store, kArchiveBuffer);
  Serialize(ar);
  ar.Close();
  file.Close();
  return TRUE;
}

BOOL CVB_CDVbaMacroManager::ImportFromFile(const CString& strPath) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead)) return FALSE;
  // The file is read into a table of its own, so that a damaged file leaves the table as it was.
  CMacroTable read(10);
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    SerializeTable(ar, read);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  file.Close();
  m_table.RemoveAll();
  for (auto* pPair = read.PGetFirstAssoc(); pPair != nullptr; pPair = read.PGetNextAssoc(pPair))
    m_table.SetAt(pPair->key, pPair->value);
  FixModuleNames(FALSE);
  MarkMacroProjectModified();
  if (CWnd* pMainWnd = AfxGetMainWnd()) {
    pMainWnd->PostMessage(WM_PROJECT_WINDOWS_ATTACH, 0, 0);
    pMainWnd->PostMessage(WM_PROJECT_WINDOWS_ATTACH, 0, reinterpret_cast<LPARAM>(GetProjekt()));
  }
  return TRUE;
}

CString CVB_CDVbaMacroManager::AskFile(BOOL bOpen) const {
  CvynOrFileDialog dialog(GetProjekt(), bOpen, kExchangeExtension, nullptr, OFN_OVERWRITEPROMPT, kExchangeFilter,
                          AfxGetMainWnd());
  CString folder;
  if (GetProjekt() != nullptr) GetProjekt()->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  dialog.m_ofn.lpstrInitialDir = folder.GetString();
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

BOOL CVB_CDVbaMacroManager::ExportModules() {
  const CString strPath = AskFile(FALSE);
  return !strPath.IsEmpty() && ExportToFile(strPath);
}

BOOL CVB_CDVbaMacroManager::ImportModules() {
  const CString strPath = AskFile(TRUE);
  return !strPath.IsEmpty() && ImportFromFile(strPath);
}

void CVB_CDVbaMacroManager::MarkMacroProjectModified() const {
  CProjekt* pProjekt = GetProjekt();
  if (CMvbMfcProjectBase* pObject = pProjekt != nullptr ? pProjekt->GetScriptProject() : nullptr)
    pObject->SetCompanionFlag(TRUE);
}

BOOL CVB_CDVbaMacroManager::RenameVbaModule(CMvbMfcProjectBase* pObject, LPCTSTR pszOld, LPCTSTR pszNew) {
  IVbaEngineProject* pEngine = pObject != nullptr ? pObject->GetEngineProject() : nullptr;
  if (pEngine == nullptr) return FALSE;
  if (IVbaCodeModule* pModule = pEngine->FindModule(pszOld)) pModule->SetName(pszNew);
  return TRUE;
}
