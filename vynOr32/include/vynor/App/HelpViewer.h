// CHelpViewer: the help of a running project, shown from its help files (".chm" in the help
// folder) by page or by context id. CChmHelp, its engine, unpacks a help file on a thread of
// its own into the project's folder below "\Temp\vynOr Help\" and shows the page on the
// user-interface thread: the thread posts its result and never waits for that thread.
#pragma once

#include "platform/afx_map.h"
#include "platform/afx_wnd.h"
#include "platform/framework.h"
#include "qvtools/QV_Thread.h"

class CEleDyn;
class CProjektRT;

// The project screen in which help pages show, when the project has one.
inline constexpr char16_t kHtmlHelpScreen[] = u"HTML-Help";

class CChmHelp {
 public:
  explicit CChmHelp(CProjektRT* pProjekt);
  virtual ~CChmHelp();
  CChmHelp(const CChmHelp&) = delete;
  CChmHelp& operator=(const CChmHelp&) = delete;

  // Closes what an earlier call showed, then shows the page of the help file (unpacked first)
  // or, without a page, the page of the context id; a missing ".chm" or ".htm" is added.
  BOOL ShowHelp(LPCWSTR pszFile, LPCWSTR pszPage, int nContext);
  // Shows the current page in the project's "HTML-Help" screen, or closes the help windows.
  BOOL Show(BOOL bShow);
  BOOL IsHtmlHelpScreen();

  // The page last shown (its full address), the help file's unpack folder.
  const CString& GetPage() const { return m_strPage; }
  const CString& GetUnpackFolder() const { return m_strFolder; }
  // From the start of an unpack until its page has reached the user-interface thread.
  BOOL IsUnpacking() const { return m_bUnpacking; }
  // The result of the last unpack: -1 stopped, -2 failed, else that of showing its page.
  int GetUnpackResult() const { return m_nUnpackResult; }

 private:
  class CPageTarget;
  static UINT UnpackProc(LPVOID pParam);
  int Unpack(QV_CThread& thread);
  // The unpack thread's page, on the user-interface thread.
  void ShowUnpackedPage(const CString& page, int nResult);
  // Deletes the project's folder below the help root and makes it again.
  void EmptyProjectFolder();

  CProjektRT* m_pProjekt;
  CMapStringToString m_contexts{10};
  QV_CThread m_thread;
  CString m_strFile;
  CString m_strPage;
  CString m_strFolder;
  CString m_strProjectFolder;
  int m_nContext = -1;
  int m_nUnpackResult = 0;
  BOOL m_bUnpacking = FALSE;
  CPageTarget* m_pTarget;
};

class CVynMenuItemBase;

class CHelpViewer : public CObject {
  DECLARE_DYNAMIC(CHelpViewer)

 public:
  explicit CHelpViewer(CProjektRT* pProjekt) : m_help(pProjekt), m_pProjekt(pProjekt) {}

  // The help file lies in the help folder; both answer TRUE.
  BOOL ShowPage(CString file, CString page);
  BOOL ShowContext(CString file, int nContext);
  // The help an element names: its help file and, when its topic is a number, that context
  // id, else the topic as page. FALSE for no element or an element without a help file.
  BOOL ShowObjectHelp(CEleDyn* pObject);
  // The same for a menu entry's help file and topic.
  BOOL ShowMenuItemHelp(CVynMenuItemBase* pItem);
  // "\vynor\custom\help", or its language sub-folder.
  CString GetHelpFolder() const;
  void SetSubFolder(const CString& folder) { m_strSubFolder = folder; }
  const CString& GetSubFolder() const { return m_strSubFolder; }
  CChmHelp& GetEngine() { return m_help; }

 private:
  CChmHelp m_help;
  CProjektRT* m_pProjekt;
  CString m_strSubFolder;
};
