// The system command handler (message kind 0): executes the commands of remote tools
// (QV_CSysSystem_Data requests) and answers the requester.
//
// Authorisation: with a stored transport password, commands 2 to 10, 12 and 13 run only for a
// connection on which a command 1 checked or changed the password successfully; without one,
// only local partners (TCP from 127.0.0.0/8, the serial line) are authorised, and a remote
// partner cannot set the first password. Authorisation ends with its connection. Other
// requests of an unauthorised connection are dropped without an answer.
//
// Paths a request names (the folders listed by command 5, the targets of commands 8 and 9,
// the settings folder of command 6) must lie inside the device root or the program folder,
// symbolic links resolved; others are refused and logged.
#pragma once

#include <map>
#include <set>

#include "platform/framework.h"
#include "vynsysd/SysAdviseSink.h"
#include "vynsysd/TransPass.h"

class QV_CSysSystem_Data;

class CSysCmdSrv : public QV_CSysCliSrv {
 public:
  static constexpr DWORD kSystemKind = 0;
  static constexpr UINT kUpdateRequestMessage = WM_USER + 1;  // to the service's main window
  static constexpr UINT kReloadMessage = WM_USER + 242;         // to the runtime's main window

  // Registers for kind 0 with the sink. The program folder ends with a backslash; the
  // settings file is VYNOR6.INI in it. Command 13 posts to the main window (none: dropped).
  CSysCmdSrv(QV_CSysAdviseSink& sink, const CString& strProgramFolder, HWND hMainWnd);
  ~CSysCmdSrv() override;

  int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) override;
  // The transport closed the connection: its authorisation ends.
  void ConnectionClosed(QV_CTcpIpConnection* pConnection);

  const CString& GetProgramFolder() const { return m_strProgramFolder; }
  CString GetIniFile() const { return m_strProgramFolder + u"VYNOR6.INI"; }

 private:
  BOOL IsAuthorised(QV_CTcpIpConnection* pConnection);
  static BOOL IsLocal(QV_CTcpIpConnection* pConnection);
  void Authorise(QV_CTcpIpConnection* pConnection);
  void Answer(QV_CTcpIpConnection* pConnection, const QV_CSysSystem_Data& request, QV_CSysSystem_Data& answer);
  BOOL Refuse(const CString& strWhat, const CString& strPath) const;
  CString Setting(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszDefault) const;

  void CmdState(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdStartRuntime(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdCloseRuntime(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdReload(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdListFiles(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdSettings(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdReset(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdCheckList(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdRestore(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdEcho(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdDeviceInfo(QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void CmdUpdate();

  // The password check or change of command 1; whether it succeeded. After a failed one the
  // connection's next is answered a second later at the earliest.
  BOOL CheckPassword(const QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  BOOL CheckPasswordNow(const QV_CSysSystem_Data& request, QV_CTcpIpConnection* pConnection);
  void WaitAfterFailedLogin(QV_CTcpIpConnection* pConnection);
  void NoteLogin(QV_CTcpIpConnection* pConnection, BOOL bOk);
  void DeleteProjectData();
  // Whether the folder may be deleted by command 3: inside the device root or the program
  // folder and neither of them nor an ancestor of them.
  bool IsDeletableFolder(const CString& strFolder) const;

  CString m_strProgramFolder;
  HWND m_hMainWnd;
  CCriticalSection m_csPass;  // the password settings; commands run on several workers
  CTransPass m_transPass;
  CCriticalSection m_csAuthorised;
  std::set<QV_CTcpIpConnection*> m_authorised;  // null: the serial line
  std::map<QV_CTcpIpConnection*, DWORD> m_failedLogins;  // tick count of the last failed login
};
