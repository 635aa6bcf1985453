// The messages by which runtimes on a network keep their variable connections alike (network
// module 1): a client's advise and unadvise of its connection's variables at the server
// (QV_CAdviseCli), the server's new values for one client computer (QV_CVariablenWerte) and the
// standby's values of its Standby variables for the server (QV_CVariablenSBWerte). Each is
// executed with the receiving project's connection list.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;
class CVerbindungsListe;
class SL;
class WS;

class QV_CVerbindNet : public CObject {
  DECLARE_SERIAL(QV_CVerbindNet)

 public:
  explicit QV_CVerbindNet(CProjekt* pProjekt = nullptr);
  ~QV_CVerbindNet() override = default;

  // Writes nothing; loading takes the project of the archive's context.
  void Serialize(CArchive& ar) override;
  // The receiver's action on its connection list; the base does nothing.
  virtual BOOL Execute(CVerbindungsListe& liste);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

 private:
  CProjektPtr m_projekt;
};

using CProjektVariableArray = QV_CArray<CProjektVariable*, CProjektVariable*, CProjektVariable>;

class QV_CAdviseCli : public QV_CVerbindNet {
  DECLARE_SERIAL(QV_CAdviseCli)

 public:
  enum Command : BYTE { CMD_ADVISE = 1, CMD_UNADVISE = 2 };

  QV_CAdviseCli();
  // The computer is this computer's network name; the key is that name and the connection's.
  QV_CAdviseCli(BYTE byCommand, BYTE byKind, LPCWSTR pszName, CProjekt* pProjekt);
  ~QV_CAdviseCli() override = default;

  // Version tag 1, the variable links, kind, key, computer, command.
  void Serialize(CArchive& ar) override;
  // Advises or unadvises the variables for the sender's connection on this computer.
  BOOL Execute(CVerbindungsListe& liste) override;

  void AddVariable(CProjektVariable* pLink) { m_variables.Add(pLink); }
  const CProjektVariableArray& GetVariables() const { return m_variables; }
  BYTE GetCommand() const { return m_byCommand; }
  BYTE GetKind() const { return m_byKind; }
  const CString& GetKey() const { return m_strKey; }
  const CString& GetComputer() const { return m_strComputer; }
  // The name under which this computer is known on the network.
  static CString OwnComputerName();

 private:
  CProjektVariableArray m_variables{true, RUNTIME_CLASS(CProjektVariable)};
  BYTE m_byKind = 0;
  CString m_strKey;
  CString m_strComputer;
  BYTE m_byCommand = CMD_ADVISE;
};

class QV_CVariablenWerte : public QV_CVerbindNet {
  DECLARE_SERIAL(QV_CVariablenWerte)

 public:
  // Owns a list of its own (as when received).
  QV_CVariablenWerte();
  // Borrows the list: its values are deleted with the message and the list is left empty.
  QV_CVariablenWerte(SL* pValues, CProjekt* pProjekt);
  ~QV_CVariablenWerte() override;

  // The value list; no version tag.
  void Serialize(CArchive& ar) override;
  // Delivers the values to this project's variables.
  BOOL Execute(CVerbindungsListe& liste) override;

  SL& GetValues() { return *m_pValues; }

 private:
  std::unique_ptr<SL> m_pOwned;
  SL* m_pValues;
};

class QV_CVariablenSBWerte : public QV_CVerbindNet {
  DECLARE_SERIAL(QV_CVariablenSBWerte)

 public:
  explicit QV_CVariablenSBWerte(CProjekt* pProjekt = nullptr);
  ~QV_CVariablenSBWerte() override;

  void Serialize(CArchive& ar) override;
  // Delivers the standby's values on the server and tells the connections.
  BOOL Execute(CVerbindungsListe& liste) override;

  void AddValue(WS* pValue);
  void RemoveAllValues();
  SL& GetValues() { return *m_pValues; }

 private:
  std::unique_ptr<SL> m_pValues;
};
