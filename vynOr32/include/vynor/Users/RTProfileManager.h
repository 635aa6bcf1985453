// CRTProfileManager: the runtime profiles of a running project, named snapshots of the open
// screens per user in "<project>\vynor\system\rt_profiles\<user>\<name>.rtp". It captures and
// restores the screens, keeps the files, and switches profiles when the active user changes:
// the old user's layout is kept as "LAST", the new one gets "DEFAULT" or "LAST" as his user
// record asks. A project that depends on a server sends every file operation to the server and
// waits for its answer; a redundant server passes its changes on to the standby.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Users/PictureData.h"

class CLstFileStatus;
class CProjektRT;
class CRTProfileDlg;
class QV_CRTPAnswer;
class QV_CRTPRequest;

inline constexpr int RTP_LEVEL_NONE = -1;
inline constexpr int RTP_LEVEL_SYSTEM = 0;
inline constexpr int RTP_LEVEL_USER = 1;
inline constexpr int RTP_LEVEL_ADMIN = 2;

class CRTProfileManager {
 public:
  explicit CRTProfileManager(CProjektRT* pProjekt);
  CRTProfileManager(const CRTProfileManager&) = delete;
  CRTProfileManager& operator=(const CRTProfileManager&) = delete;
  // Ends the administration dialog.
  ~CRTProfileManager();

  // The administration dialog, made on first use as a modeless child of the main window, shown
  // with the focus.
  void ShowDialog();
  // Refills the dialog, when it exists, for the active user.
  void RefreshDialog();
  CRTProfileDlg* GetDialog() const { return m_pDlg.get(); }

  // Keeps the old user's layout as "LAST" (not for "0000"), then loads the new user's profile:
  // "DEFAULT" of "0000" for the system user, else what his LoginRTP names.
  void OnUserChanged(LPCWSTR pszUser);
  const CString& GetActiveUser() const { return m_strActiveUser; }

  // Reads the profile and puts its screens in place of the open ones; FALSE, and the screens
  // stay, when it cannot be read.
  BOOL LoadProfile(const CString& user, const CString& name);
  // Appends the profile's records to the list; FALSE for a missing or damaged file (logged),
  // the list then as it was.
  BOOL ReadProfile(const CString& user, const CString& name, CPictureDataList& list);
  // Writes the list (which is emptied), or without one the open screens, safely over the old
  // file. bLocal: the files here, even on a project that would ask the server (the standby's
  // part of a server's change).
  BOOL SaveProfile(const CString& user, const CString& name, CPictureDataList* pList, BOOL bLocal = FALSE);
  // The user folders the user may see (an administrator all, another user his own and "0000")
  // and his access level.
  void GetProfileUsers(const CString& user, CStringList& users, int& nLevel);
  // The user's profile files with their status.
  void GetProfiles(const CString& user, CLstFileStatus& files);
  BOOL RenameProfile(const CString& user, const CString& oldName, const CString& newName, BOOL bLocal = FALSE);
  BOOL DeleteProfile(const CString& user, const CString& name, BOOL bLocal = FALSE);
  // The user's profile into the system user's folder under the new name, over an existing one.
  BOOL CopyProfileToSystem(const CString& user, const CString& name, const CString& newName, BOOL bLocal = FALSE);
  // 0 for "0000", -1 for a user not in the list or not active, 2 for an administrator, else 1.
  int GetAccessLevel(const CString& user) const;

  // The open screens, topmost first.
  void CollectScreens(CPictureDataList& list) const;
  // The profile's file; empty, with a log line, when the user or the name is not one plain
  // folder or file name.
  CString ProfilePath(const CString& user, const CString& name) const;
  CString RootFolder() const;

  // Set while an operation waits for the server's answer.
  BOOL IsWaiting() const { return m_byWaiting != 0; }
  // The server's answer to the waiting operation: its results move to the waiting caller and
  // the wait ends. Ignored while nothing waits.
  void TakeAnswer(QV_CRTPAnswer& answer);

 private:
  // Where the waiting operation wants the answer's parts.
  struct Targets {
    BOOL* pResult = nullptr;
    int* pLevel = nullptr;
    CStringList* pUsers = nullptr;
    CPictureDataList* pProfile = nullptr;
    CLstFileStatus* pFiles = nullptr;
  };

  // The project depends on a server and the operation is not to run here.
  BOOL GoesToServer(BOOL bLocal) const;
  // Sends the request to the server and waits for the answer, which fills the targets; FALSE
  // without a ready network, on a project older than 6500, while another operation waits, or
  // when no answer came within the network module time-out.
  BOOL AskServer(QV_CRTPRequest& request, const Targets& targets);
  // A redundant server's local change: the standby gets the request to run on its own files.
  void ForwardToPartner(QV_CRTPRequest& request);
  void ResetWait();
  void NoteNotSent(LPCWSTR pszOperation) const;
  BOOL WriteProfile(const CString& path, const CString& user, CPictureDataList& content);

  CDeleteWatch m_deleteWatch;
  BYTE m_byWaiting = 0;
  Targets m_targets;
  CProjektRT* m_pProjekt;
  std::unique_ptr<CRTProfileDlg> m_pDlg;
  CString m_strActiveUser{u"0000"};
};
