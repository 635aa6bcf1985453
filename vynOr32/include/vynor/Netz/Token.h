// The operating token of a networked project: at most one computer at a time may operate the
// process. The server keeps the holder and tells the clients; a computer gets the token
// through the server, which first asks the holder's operator; a holder that stops
// acknowledging loses it. The messages that carry it travel on network module 8.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Netz/NetSys.h"

class CProjektRT;
class CWnd;

// The quit thread of the server or the token thread of a client holder.
class QV_CTokenThread : public QV_CThread {};

class QV_CToken {
 public:
  // A client asks the server who holds the token; the server starts its quit thread.
  explicit QV_CToken(CProjektRT* pProjekt);
  ~QV_CToken();
  QV_CToken(const QV_CToken&) = delete;
  QV_CToken& operator=(const QV_CToken&) = delete;

  // The holder becomes the name (empty: nobody); the server asks a holder first and answers
  // FALSE then.
  BOOL SetToken(const CString& name);
  // The holder is the name, or this computer without one.
  BOOL IsHolder(LPCWSTR pszName = nullptr) const;
  // On the server: the holder acknowledges; anyone else is told the real holder.
  void Acknowledge(const CString& name);
  // Ends the thread; a client holder gives the token back to the server.
  void Release();
  // After a role switch the thread follows the role: a new server watches the holder, who has
  // QUIT_TIMEOUT from now to acknowledge; a former server that holds the token acknowledges.
  void FollowRole();
  CString GetHolder() const;
  DWORD GetAcknowledgementTime() const;

  // This computer asks for the token or gives it back (a beep when it does not hold it).
  void Request();
  void GiveBack();

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  // A holder acknowledges every half of [TOKEN] QUIT_TIMEOUT (whole seconds) and loses the
  // token once more than QUIT_TIMEOUT seconds have passed since its last acknowledgement.
  static DWORD AcknowledgeCycleMs(DWORD dwQuitTimeout) { return dwQuitTimeout / 2 * 1000; }
  static BOOL IsOverdue(DWORD dwNow, DWORD dwAcknowledged, DWORD dwQuitTimeout) {
    return dwNow - dwAcknowledged > dwQuitTimeout;
  }
  static CString OwnName();
  // Seconds of the steady clock, which setting the time does not move: acknowledgements and
  // questions last as long however the clock is set meanwhile.
  static DWORD Now();

 private:
  BOOL IsServer() const;
  void StartThread(QV_CThread::ThreadProc pfnProc, LPCWSTR pszName);
  void EndThread();
  void SetSystemValues(BOOL bServer, const CString& holder);
  static UINT QuitThread(LPVOID pThread);
  static UINT TokenThread(LPVOID pThread);

  CProjektRT* m_pProjekt;
  // The holder and the acknowledgement time are shared with the quit thread.
  mutable CCriticalSection m_lock;
  CString m_strHolder;
  DWORD m_dwAcknowledged = 0;
  std::unique_ptr<QV_CTokenThread> m_pThread;
};

// The project's token: present only while [TOKEN] ACTIVE is set.
class QV_CTokenManager {
 public:
  // The token object, or null when the feature is off.
  static QV_CToken* Create(CProjektRT& projekt);
  // TRUE without a token or while this computer holds it; otherwise, with a window, a beep
  // and a box saying where the token is.
  static BOOL CheckToken(const QV_CToken* pToken, CWnd* pParent);
};

// The token messages: no version tag, strings in the archive's string form.
class QV_CNetTokenSetzen : public QV_CNetSys {
  DECLARE_SERIAL(QV_CNetTokenSetzen)

 public:
  QV_CNetTokenSetzen() = default;
  QV_CNetTokenSetzen(CProjekt* pProjekt, const CString& holder) : QV_CNetSys(pProjekt), m_strHolder(holder) {}
  void Serialize(CArchive& ar) override;
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strHolder;
};

class QV_CNetTokenQuit : public QV_CNetSys {
  DECLARE_SERIAL(QV_CNetTokenQuit)

 public:
  QV_CNetTokenQuit() = default;
  QV_CNetTokenQuit(CProjekt* pProjekt, const CString& computer) : QV_CNetSys(pProjekt), m_strComputer(computer) {}
  void Serialize(CArchive& ar) override;
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strComputer;
};

class QV_CTokenInfoAnfordern : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTokenInfoAnfordern)

 public:
  // The requester is this computer.
  explicit QV_CTokenInfoAnfordern(CProjekt* pProjekt = nullptr);
  void Serialize(CArchive& ar) override;
  // Answers the requester with the holder.
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strRequester;
};

class QV_CTokenInfoSchicken : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTokenInfoSchicken)

 public:
  QV_CTokenInfoSchicken() = default;
  QV_CTokenInfoSchicken(CProjekt* pProjekt, const CString& holder) : QV_CNetSys(pProjekt), m_strHolder(holder) {}
  void Serialize(CArchive& ar) override;
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strHolder;
};

// The server asks the holder's operator whether the requester may have the token.
class QV_CTokenAbfrage : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTokenAbfrage)

 public:
  QV_CTokenAbfrage() = default;
  QV_CTokenAbfrage(CProjekt* pProjekt, const CString& requester) : QV_CNetSys(pProjekt), m_strRequester(requester) {}
  void Serialize(CArchive& ar) override;
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strRequester;
};

class QV_CTokenAntwort : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTokenAntwort)

 public:
  QV_CTokenAntwort() = default;
  QV_CTokenAntwort(CProjekt* pProjekt, const CString& requester, DWORD dwAnswer)
      : QV_CNetSys(pProjekt), m_strRequester(requester), m_dwAnswer(dwAnswer) {}
  void Serialize(CArchive& ar) override;
  // On the server: a refusal tells the requester, a grant hands the token over.
  BOOL Execute(CProjektRT* pProjekt) override;
  CString m_strRequester;
  DWORD m_dwAnswer = 0;
};

class QV_CTokenAbsage : public QV_CNetSys {
  DECLARE_SERIAL(QV_CTokenAbsage)

 public:
  explicit QV_CTokenAbsage(CProjekt* pProjekt = nullptr) : QV_CNetSys(pProjekt) {}
  void Serialize(CArchive&) override {}
  // Pulses system variable 75.
  BOOL Execute(CProjektRT* pProjekt) override;
};
