// The connections of a project on the runtime network. A client or standby advises its
// variables at the server (CCliVerbindung); the server keeps one connection per client
// connection (CNetVerbindung), advised at its own drivers, and sends that client the new values
// of its variables at the end of each delivered list; the active server of a redundant
// data-server pair advises locally and at its partner (CDsVerbindung, CDsNetVerbindung).
// Variables of the system and internal drivers with the local flag and without the Standby
// option stay on this computer whatever its role.
#pragma once

#include <memory>

#include "vynor/Treiber/Verbindung.h"

class QV_CAdviseCli;

// TRUE when the variable is handled on this computer, never through the server.
BOOL IsLocalNetVariable(const CVariableRT& variable);

class CCliVerbindung : public CVerbindung {
  DECLARE_DYNAMIC(CCliVerbindung)

 public:
  CCliVerbindung(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
                 VERBINDUNG_CALLBACK pfnCallback, HWND hWnd);
  CCliVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback, HWND hWnd);
  // Unadvises everything for good at the server.
  ~CCliVerbindung() override;

  int GetType() const override { return VERB_TYPE_CLIENT; }
  // On the server or with the network flag: locally. Else at the server, the local variables
  // at their local drivers.
  BOOL Advise(const CVarRTArray* pVariables, BOOL bFlag) override;
  BOOL UnAdvise(const CVarRTArray* pVariables, BOOL bForGood) override;

  // The server is lost: every network-side advised variable shows "no server".
  void MarkNoServer();
  // As MarkNoServer, and a kind-6 connection's variables still waiting too.
  void MarkNoServerAll();
  // The server is back: the network-side advised variables are advised there again.
  void ReAdvise();

 protected:
  // Sends the message to the server, logging what could not go out.
  void SendToServer(QV_CAdviseCli& message, LPCWSTR pszFailure, BOOL bLogFailure);
  // Shows the variable as without server and tells its readers.
  void MarkVariableNoServer(CVariableRT& variable);
  BOOL IsAdvisedLocally() const { return m_bAdvisedLocally; }

 private:
  BOOL m_bAdvisedLocally = FALSE;
};

// The server's connection for one connection of a client computer.
class CNetVerbindung : public CVerbindung {
  DECLARE_DYNAMIC(CNetVerbindung)

 public:
  CNetVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer);
  ~CNetVerbindung() override;

  int GetType() const override { return VERB_TYPE_NET; }
  // With a variable: its value joins the pending list. Without: the pending values go out.
  BOOL OnNewValue(CVariableRT* pVariable) override;
  BOOL IsForClient(LPCWSTR pszComputer) const override { return m_strComputer.CompareNoCase(pszComputer) == 0; }
  const CString& GetComputer() const { return m_strComputer; }
  SL& GetPending() { return *m_pPending; }

 private:
  CString m_strComputer;
  std::unique_ptr<SL> m_pPending;
};

// The active server of a redundant data-server pair: advises locally and at the partner.
class CDsVerbindung : public CCliVerbindung {
 public:
  using CCliVerbindung::CCliVerbindung;
  ~CDsVerbindung() override;

  BOOL Advise(const CVarRTArray* pVariables, BOOL bFlag) override;
  BOOL UnAdvise(const CVarRTArray* pVariables, BOOL bForGood) override;

 private:
  void ShowPartnerLost(CVariableRT& variable);
};

// The data-server variant of CNetVerbindung.
class CDsNetVerbindung : public CDsVerbindung {
 public:
  CDsNetVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer);
  ~CDsNetVerbindung() override;

  BOOL OnNewValue(CVariableRT* pVariable) override;
  BOOL IsForClient(LPCWSTR pszComputer) const override { return m_strComputer.CompareNoCase(pszComputer) == 0; }

 private:
  CString m_strComputer;
  std::unique_ptr<SL> m_pPending;
};
