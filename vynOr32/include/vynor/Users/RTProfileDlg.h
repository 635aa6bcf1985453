// The runtime profile dialogs: CRTProfileDlg, the modeless administration of a user's profiles
// (save, load, rename, delete, copy to the system user), and CRTProfileNameDlg, which asks for a
// profile name and refuses the characters a file name must not hold.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_file.h"
#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "vynor/App/QV_TranslateDlg.h"
#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/ButtonQV.h"

class CRTProfileManager;

// The buttons' state: the selected row, or one of these.
inline constexpr int RTP_STATE_NO_ROW = -1;
inline constexpr int RTP_STATE_NO_CONNECTION = -2;

class CRTProfileNameDlg : public CVynDlg {
 public:
  // The name is proposed in the field and receives the name on OK.
  CRTProfileNameDlg(CProjekt* pProjekt, CString& name, CWnd* pParentWnd);

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;

 private:
  CString& m_name;
};

// The first character of the name that a profile name must not hold; -1 when there is none.
int FindInvalidProfileNameChar(const CString& name);

class CRTProfileDlg : public QV_CTranslateDlg {
 public:
  CRTProfileDlg(CProjekt* pProjekt, CRTProfileManager& manager);
  ~CRTProfileDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Shows the logged-in user and fills the selection with the users whose profiles he sees.
  void Refill(const CString& loggedUser);
  // The selected user's profiles, newest file listing first.
  void FillProfileList();
  void UpdateButtons(int nState);
  // Column 0: the file names without regard to case; column 1: the modification times, a later
  // one first. Equal entries compare equal, so that the sort keeps their order; bAscending
  // keeps the result, else it is turned round.
  static int CompareItems(const CFileStatus& first, const CFileStatus& second, int nColumn, BOOL bAscending);
  void SortByColumn(int nColumn);

  // The identification of the user chosen in the selection.
  CString GetSelectedUser() const;
  // The profile name of the row; empty outside the list.
  CString GetRowName(int nRow) const;
  int GetAccessLevel() const { return m_nAccessLevel; }

 protected:
  void OnCancel() override { ShowWindow(SW_HIDE); }
  void OnSave();
  void OnLoad();
  void OnRename();
  void OnDelete();
  void OnCopy();
  void OnClose() { ShowWindow(SW_HIDE); }
  void OnUserSelected() { FillProfileList(); }
  void OnItemChanged(NMHDR* pHeader, LRESULT* pResult);
  void OnDoubleClick(NMHDR*, LRESULT* pResult);
  void OnHeaderClick(NMHDR* pHeader, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CString UserText(const CString& identification) const;
  int FindRow(const CString& name) const;
  void SelectRow(int nRow);
  int SelectedRow() const;
  int Ask(UINT nText, const CString& name, UINT nType);
  // Runs the name dialog with the proposal; TRUE with OK.
  BOOL AskName(CString& name);

  CRTProfileManager& m_manager;
  CComboBox m_users;
  CListCtrl m_list;
  CImageList m_images;
  CSortHeaderCtrl m_header;
  CLstFileStatus m_files;
  int m_nAccessLevel = -1;
  BOOL m_bAscending[2] = {TRUE, FALSE};
};
