// The notepad screen's two small dialogs: CSaveAsTxtDlg confirms or changes the name under which
// the window's text is saved as a ".TXT" file of a folder, CListenFilterPage edits the notepad
// filter (its list file and whether it is shown read-only).
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/Listen/ListenFilter.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

class CSaveAsTxtDlg : public CVynDlg {
 public:
  explicit CSaveAsTxtDlg(CWnd* pOwner, CProjekt* pProjekt = nullptr);

  void SetFolder(const CString& strFolder) { m_strFolder = strFolder; }
  void SetProposedName(const CString& strName) { m_strProposed = strName; }
  // The result after OK: folder, base name and ".TXT".
  const CString& GetFullPath() const { return m_strFullPath; }
  const CString& GetBaseName() const { return m_strBaseName; }

  BOOL OnInitDialog() override;
  // Asks before an existing file is replaced; a base name that would leave the folder is
  // refused and the dialog stays.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnChangeFileName();
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pOwner;
  CProjekt* m_pProjekt;
  CString m_strFullPath;
  CString m_strBaseName;
  CString m_strFolder;
  CString m_strProposed;
};

class CListenFilterPage : public CvynOrPage {
 public:
  CListenFilterPage(CProjekt* pProjekt, CListenFilter* pFilter);

  // The filter takes the file name and the read-only flag.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjektPtr m_projekt;
  CListenFilter* m_pFilter;
  CString m_strFileName;
  BOOL m_bReadOnly = FALSE;
};
