/*
 * Shows help for a project, from the request of an object or menu item to the page on screen.
 * CHelpViewer turns the request into a file path with a page or context number and passes it to
 * CChmHelp, which unpacks the file on a worker thread. The thread posts the page to a hidden
 * window, and from there the user-interface thread shows it in the project's help screen or in a
 * CExploreWnd. The request members are shared without a lock, so ShowHelp ends a running thread
 * before it changes them.
 */
#include "vynor/App/HelpViewer.h"

#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/App/ChmHelp.h"
#include "vynor/App/ExploreWnd.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/VynMenus/VynMenuItemBase.h"

IMPLEMENT_DYNAMIC(CHelpViewer, CObject)

namespace {

// The unpack thread's page, posted to the engine's window: lParam owns a CString.
constexpr UINT kPageReady = WM_USER + 1;

// Whether the platform is a Pocket PC, whose browser windows are not closed: -1 until the first
// help engine asks the platform.
int s_nPocketPC = -1;

void FindPlatformType() {
  if (s_nPocketPC != -1) return;
  char16_t type[128] = {};
  // Only a successful query is remembered; after a failure the value stays -1, the next engine
  // asks again, and Show treats the platform as no Pocket PC.
  if (::SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof type, type, 0))
    s_nPocketPC = CString(type) == u"PocketPC" ? 1 : 0;
}

bool EndsWithNoCase(const CString& text, LPCWSTR pszEnd) {
  const CString end(pszEnd);
  return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CHelpViewerEntry& viewer = modules.helpViewer;
  // The viewer is handed out as a plain pointer and has to come back through pfnDelete.
  viewer.pfnCreate = [](CProjektRT& projekt) { return new CHelpViewer(&projekt); };
  viewer.pfnDelete = [](CHelpViewer* pViewer) { delete pViewer; };
  viewer.pfnFolder = [](CHelpViewer& helpViewer) { return helpViewer.GetHelpFolder(); };
});

}  // namespace

// A hidden window of the user-interface thread that takes the unpack thread's pages.
class CChmHelp::CPageTarget : public CWnd {
 public:
  explicit CPageTarget(CChmHelp* pHelp) : m_pHelp(pHelp) {
    // Messages are delivered on the thread that creates the window, so this must run on the
    // user-interface thread.
    CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  }
  ~CPageTarget() override {
    // Pages posted and not taken go with the window.
    MSG msg;
    while (m_hWnd != nullptr && ::PeekMessage(&msg, m_hWnd, kPageReady, kPageReady, PM_REMOVE))
      delete reinterpret_cast<CString*>(msg.lParam);
    if (m_hWnd != nullptr) DestroyWindow();
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kPageReady) return CWnd::WindowProc(message, wParam, lParam);
    // Takes over the posted copy at once, so it is freed on every way out.
    std::unique_ptr<CString> pPage(reinterpret_cast<CString*>(lParam));
    m_pHelp->ShowUnpackedPage(*pPage, static_cast<int>(wParam));
    return 0;
  }

 private:
  CChmHelp* m_pHelp;
};

CChmHelp::CChmHelp(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt),
      m_strProjectFolder(ChmProjectFolder(pProjekt != nullptr ? pProjekt->GetName() : nullptr)),
      m_pTarget(new CPageTarget(this)) {
  m_thread.SetThreadName(u"CChmHelp.Unpack");
  // Removes what an earlier run left on the disk; Unpack would otherwise take such a folder as
  // already unpacked while the contexts are empty.
  EmptyProjectFolder();
  FindPlatformType();
}

CChmHelp::~CChmHelp() {
  // The order matters: the thread uses the target, the contexts and the folder, so it ends first.
  // The windows are closed before the pages they show are deleted, and deleting the target
  // discards a page that was posted but not shown.
  m_thread.EndThread(INFINITE);
  CExploreWnd::CloseAll(m_pProjekt);
  delete m_pTarget;
  m_contexts.RemoveAll();
  QV_FileSystem::DeleteDirectory(m_strProjectFolder, TRUE);
}

void CChmHelp::EmptyProjectFolder() {
  // Contexts and folder are emptied together, because Unpack takes an existing folder as proof
  // that the contexts belong to it.
  m_contexts.RemoveAll();
  QV_FileSystem::DeleteDirectory(m_strProjectFolder, TRUE);
  QV_FileSystem::MakePath(m_strProjectFolder);
}

BOOL CChmHelp::IsHtmlHelpScreen() {
  CPictureInfosRT* pInfos = m_pProjekt != nullptr ? m_pProjekt->GetPictureInfos() : nullptr;
  CPictureInfo* pInfo = nullptr;
  CVynor* pApp = CVynor::Get();
  return pInfos != nullptr && pInfos->GetInfos().Lookup(kHtmlHelpScreen, pInfo) && pApp != nullptr &&
         pApp->GetBildTypMap() != nullptr && pApp->GetBildTypMap()->Lookup(static_cast<WORD>(BILD_TYPE_HTML)) != nullptr;
}

// Starts a request and replaces the previous one. With a file, TRUE means only that the thread has
// started; the outcome follows in m_nUnpackResult. Without a file the page is shown directly.
BOOL CChmHelp::ShowHelp(LPCWSTR pszFile, LPCWSTR pszPage, int nContext) {
  // The thread only posts to this thread, so waiting for it cannot block it.
  m_thread.EndThread(INFINITE);
  m_bUnpacking = FALSE;
  Show(FALSE);
  // -1 stands for no context number; with no page either, the call merely hides the current help.
  if (pszPage == nullptr && nContext == -1) return FALSE;
  m_nContext = nContext;
  m_strFile = pszFile != nullptr ? pszFile : u"";
  m_strPage = pszPage != nullptr ? pszPage : u"";
  m_strFolder.Empty();
  // Missing extensions are added: "guide" becomes "guide.chm" and the page "intro" becomes
  // "intro.htm", while "intro.html" stays.
  if (!m_strFile.IsEmpty() && !EndsWithNoCase(m_strFile, u".chm")) m_strFile += u".chm";
  if (!m_strPage.IsEmpty() && !EndsWithNoCase(m_strPage, u".htm") && !EndsWithNoCase(m_strPage, u".html"))
    m_strPage += u".htm";
  if (m_strFile.IsEmpty()) return Show(TRUE);
  m_nUnpackResult = 0;
  m_bUnpacking = m_thread.BeginThread(&CChmHelp::UnpackProc, 1, this);
  return m_bUnpacking;
}

UINT CChmHelp::UnpackProc(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pHelp = static_cast<CChmHelp*>(pThread->m_pUserParam);
  const int nResult = pHelp->Unpack(*pThread);
  // The page goes to the user-interface thread as a copy of its own.
  auto* pPage = new CString(pHelp->m_strPage);
  // A page that was posted belongs to the window; if there is no window or posting fails, it is
  // deleted here.
  if (!pHelp->m_pTarget->GetSafeHwnd() ||
      !::PostMessage(pHelp->m_pTarget->GetSafeHwnd(), kPageReady, static_cast<WPARAM>(nResult),
                     reinterpret_cast<LPARAM>(pPage)))
    delete pPage;
  return 0;
}

// Returns 0 with folder and page set, -2 when the file cannot be unpacked or the context has no
// page, and -1 when one of the GetThreadAutoDelete checks yields false.
int CChmHelp::Unpack(QV_CThread& thread) {
  const volatile bool bStop = false;
  if (!thread.GetThreadAutoDelete()) return -1;
  const int nDot = m_strFile.ReverseFind(u'.');
  const int nSlash = std::max(m_strFile.ReverseFind(u'\\'), m_strFile.ReverseFind(u'/'));
  // The name without folder and extension: "C:\help\guide.chm" has its slash at 7 and its dot at
  // 13, so 5 characters remain, "guide". A dot before the last slash is not taken for the
  // extension.
  const CString title = m_strFile.Mid(nSlash + 1, (nDot > nSlash ? nDot : m_strFile.GetLength()) - nSlash - 1);
  const CString folder = m_strProjectFolder + title + u"\\";
  // An existing folder is reused. Otherwise the previous help file is removed first, so one
  // unpacked file per project is kept.
  if (!QV_FileSystem::DirectoryExists(folder)) {
    EmptyProjectFolder();
    if (!thread.GetThreadAutoDelete()) return -1;
    if (!UnpackChmFile(m_strFile, folder, m_contexts, &bStop) || !thread.GetThreadAutoDelete()) {
      // A partly unpacked folder must not remain, or the next request would take it for complete.
      EmptyProjectFolder();
      return thread.GetThreadAutoDelete() ? -2 : -1;
    }
  }
  m_strFolder = folder;
  // A given page takes precedence; the context number is looked up only without one.
  if (m_strPage.IsEmpty()) {
    CString key, page;
    key.Format(u"%u", static_cast<DWORD>(m_nContext));
    if (!m_contexts.Lookup(key, page) || page.IsEmpty()) return -2;
    m_strPage = page;
  }
  return 0;
}

void CChmHelp::ShowUnpackedPage(const CString& page, int nResult) {
  m_bUnpacking = FALSE;
  m_strPage = page;
  // Keeps the negative error, or else what Show returned.
  m_nUnpackResult = nResult < 0 ? nResult : Show(TRUE);
}

BOOL CChmHelp::Show(BOOL bShow) {
  if (IsHtmlHelpScreen()) {
    if (!bShow) return TRUE;
    // Changes the member itself, so Show(TRUE) may run only once per request; a second call would
    // put the folder in front again.
    m_strPage = m_strFolder + m_strPage;
    CWnd* pMain = AfxGetMainWnd();
    // SendMessage returns after the main window has handled the page, so the pointer into
    // m_strPage stays valid for the call.
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
      pMain->SendMessage(WM_MAINFRM_SHOW_HELP_PAGE, reinterpret_cast<WPARAM>(m_pProjekt),
                         reinterpret_cast<LPARAM>(m_strPage.GetString()));
    return TRUE;
  }
  if (bShow) {
    m_strPage = m_strFolder + m_strPage;
    return CExploreWnd::Open(m_pProjekt, m_strPage);
  }
  if (s_nPocketPC != 1) CExploreWnd::CloseAll();
  return TRUE;
}

BOOL CHelpViewer::ShowPage(CString file, CString page) {
  CString path;
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePathNoRT(path, GetHelpFolder(), file);
  // The result is not passed on: TRUE says that the request was made, not that a page appeared.
  // Without a project the path stays empty and the page is shown directly.
  m_help.ShowHelp(path, page, -1);
  return TRUE;
}

BOOL CHelpViewer::ShowContext(CString file, int nContext) {
  CString path;
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePathNoRT(path, GetHelpFolder(), file);
  m_help.ShowHelp(path, nullptr, nContext);
  return TRUE;
}

BOOL CHelpViewer::ShowObjectHelp(CEleDyn* pObject) {
  if (pObject == nullptr) return FALSE;
  CString file, page;
  pObject->GetHelpFile(file);
  if (file.IsEmpty()) return FALSE;
  const int nContext = pObject->GetHelpContextId();
  // A context number takes precedence over the page name, as it does for menu items.
  if (nContext != -1) return ShowContext(file, nContext);
  pObject->GetHelpCapture(page);
  return ShowPage(file, page);
}

BOOL CHelpViewer::ShowMenuItemHelp(CVynMenuItemBase* pItem) {
  if (pItem == nullptr || pItem->GetHelpFile().IsEmpty()) return FALSE;
  const int nContext = pItem->GetHelpTopicNumber();
  if (nContext != -1) return ShowContext(pItem->GetHelpFile(), nContext);
  return ShowPage(pItem->GetHelpFile(), pItem->GetHelpTopic());
}

CString CHelpViewer::GetHelpFolder() const {
  if (m_strSubFolder.IsEmpty()) return CString(u"\\vynor\\custom\\help");
  return QV_FileSystem::GetAbsolutPath(u"\\vynor\\custom\\help", m_strSubFolder);
}
