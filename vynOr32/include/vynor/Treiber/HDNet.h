// The value history on the runtime network (network module 4): the standby asks the server for
// the current block of every history entry (QV_CHDBloeckeAnfordernSB) and takes over what comes
// back (QV_CHDBloeckeSchickenSB, one QV_CHDVarSB per entry); a client or the standby asks the
// server for one variable's values of a time range (QV_CEintragHDAnfordern) and hands the answer
// (QV_CEintragHDSchicken) to the listener that asked. Each message is executed with the
// receiving project's variable manager.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/SWert.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektListener.h"

class CProjekt;
class CProjektRT;
class CVarVerw;
class CVariableRT;
class QV_CNetStatus;

// The base of the module's messages: the receiving project, taken from the archive's context.
class QV_CNetVar : public CObject {
  DECLARE_SERIAL(QV_CNetVar)

 public:
  explicit QV_CNetVar(CProjekt* pProjekt = nullptr);
  ~QV_CNetVar() override = default;

  // Writes nothing.
  void Serialize(CArchive& ar) override;
  // The receiver's action; the base does nothing and answers TRUE.
  virtual BOOL Execute(CVarVerw& verw);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  CProjektRT* GetProjektRT() const;
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

 private:
  CProjektPtr m_projekt;
};

// One variable's history state for the standby: its ring, its last time and its block in
// memory. Built on the server, the item refers to the variable's own block; read on the standby,
// it owns the block until a variable takes it.
class QV_CHDVarSB : public CObject {
  DECLARE_SERIAL(QV_CHDVarSB)

 public:
  QV_CHDVarSB() = default;
  // The state of the variable's history entry, with the last time of its recording.
  QV_CHDVarSB(const CVariableRT& variable, DWORD dwLastSek, WORD wLastMs);
  ~QV_CHDVarSB() override;
  QV_CHDVarSB(const QV_CHDVarSB&) = delete;
  QV_CHDVarSB& operator=(const QV_CHDVarSB&) = delete;

  // Id, ring position, number of values, last seconds, block size, last milliseconds, then the
  // block's entries of 40 bytes each.
  void Serialize(CArchive& ar) override;

  // The standby's variable takes the state and the block; FALSE, with the block dropped, when
  // the ring cannot hold what the item says (no block, a position past the ring).
  BOOL HandTo(CVariableRT& variable);

  DWORD GetVariablenId() const { return m_dwVarId; }
  DWORD GetPosition() const { return m_dwPosition; }
  DWORD GetAnzahlWerte() const { return m_dwAnzahlWerte; }
  WORD GetBlockSize() const { return m_wBlockSize; }
  DWORD GetLastSek() const { return m_dwLastSek; }
  WORD GetLastMs() const { return m_wLastMs; }
  const _SWERT* GetBlock() const { return m_pBlock; }

 private:
  void ReleaseBlock();

  DWORD m_dwVarId = 0;
  DWORD m_dwPosition = 0;
  DWORD m_dwAnzahlWerte = 0;
  DWORD m_dwLastSek = 0;
  WORD m_wBlockSize = 0;
  WORD m_wLastMs = 0;
  _SWERT* m_pBlock = nullptr;
  bool m_bOwnsBlock = false;
};

// The standby's request for the server's history blocks, with the standby's computer name.
class QV_CHDBloeckeAnfordernSB : public QV_CNetVar {
  DECLARE_SERIAL(QV_CHDBloeckeAnfordernSB)

 public:
  // The computer is this computer's own name.
  explicit QV_CHDBloeckeAnfordernSB(CProjekt* pProjekt = nullptr);

  void Serialize(CArchive& ar) override;
  // On the server: answers the computer with the state of every history entry.
  BOOL Execute(CVarVerw& verw) override;

  const CString& GetComputer() const { return m_strComputer; }

 private:
  CString m_strComputer;
};

// The server's history entries and its active flag, for the standby.
class QV_CHDBloeckeSchickenSB : public QV_CNetVar {
  DECLARE_SERIAL(QV_CHDBloeckeSchickenSB)

 public:
  explicit QV_CHDBloeckeSchickenSB(CProjekt* pProjekt = nullptr);

  // The list of QV_CHDVarSB, then the active flag.
  void Serialize(CArchive& ar) override;
  // On the standby: the variables take the server's blocks; an empty list drops the store.
  BOOL Execute(CVarVerw& verw) override;

  // One item for every entry of the store, taken under its lock, and its active flag.
  void FillFrom(const CVarVerw& verw);
  QV_CObList& GetEintraege() { return m_eintraege; }
  BOOL GetAktiv() const { return m_bAktiv; }

 private:
  QV_CObList m_eintraege{10};
  BOOL m_bAktiv = FALSE;
};

// A request for one variable's history values of a time range, answered to the computer that
// asked under the listener's registration there. On the server it is itself the listener that
// the history query answers.
class QV_CEintragHDAnfordern : public QV_CNetVar, public CProjektListener {
  DECLARE_SERIAL(QV_CEintragHDAnfordern)

 public:
  QV_CEintragHDAnfordern();
  // The computer is this computer's own name.
  QV_CEintragHDAnfordern(CProjekt* pProjekt, WORD wAnfrage, DWORD dwVarId, DWORD dwVon, DWORD dwBis);

  // Request id, variable id, from, to, computer.
  void Serialize(CArchive& ar) override;
  // On the server: FALSE for an unknown variable; else the history query answers through
  // OnHistoryValues.
  BOOL Execute(CVarVerw& verw) override;
  // Sends the values to the computer that asked; TRUE.
  BOOL OnHistoryValues(CHistoryValues& values, DWORD dwVariableId) override;

  WORD GetAnfrage() const { return m_wAnfrage; }
  DWORD GetVariablenId() const { return m_dwVarId; }
  DWORD GetVon() const { return m_dwVon; }
  DWORD GetBis() const { return m_dwBis; }
  const CString& GetComputer() const { return m_strComputer; }

 private:
  WORD m_wAnfrage = 0;
  DWORD m_dwVarId = 0;
  DWORD m_dwVon = 0;
  DWORD m_dwBis = 0;
  CString m_strComputer;
};

// The server's answer: the values found for the request's variable.
class QV_CEintragHDSchicken : public QV_CNetVar {
  DECLARE_SERIAL(QV_CEintragHDSchicken)

 public:
  // Reads an array of its own.
  QV_CEintragHDSchicken();
  // Refers to the values, which stay the caller's.
  QV_CEintragHDSchicken(CProjekt* pProjekt, WORD wAnfrage, DWORD dwVarId, CHistoryValues& values);
  ~QV_CEintragHDSchicken() override;

  // Request id, variable id, the value array.
  void Serialize(CArchive& ar) override;
  // On the asking computer: the listener registered under the request id gets the values and
  // leaves the registry; FALSE when none is registered. The values stay with the message: a
  // listener copies what it keeps.
  BOOL Execute(CVarVerw& verw) override;

  WORD GetAnfrage() const { return m_wAnfrage; }
  DWORD GetVariablenId() const { return m_dwVarId; }
  CHistoryValues& GetValues() { return *m_pValues; }

 private:
  WORD m_wAnfrage = 0;
  DWORD m_dwVarId = 0;
  std::unique_ptr<CHistoryValues> m_pOwned;
  CHistoryValues* m_pValues;
};

// A value record that nothing sends; accepted and ignored.
class QV_CHDWert : public QV_CNetVar {
  DECLARE_SERIAL(QV_CHDWert)

 public:
  QV_CHDWert() = default;

  void Serialize(CArchive& ar) override;

  DWORD m_dwErstes = 0;
  DWORD m_dwZweites = 0;
  WORD m_wDrittes = 0;
};

namespace hd_net {

// The module's handlers and its registration with the project's network; the manager is the
// owner. RegisterModule answers whether the module was registered (only on a networked project).
bool RegisterModule(CVarVerw& verw);
void UnregisterModule(CVarVerw& verw);
int OnNetMessageServer(void* pOwner, CObject* pMessage, int& bDelete);
int OnNetMessageClient(void* pOwner, CObject* pMessage, int& bDelete);
int OnNetStatusSB(void* pOwner, QV_CNetStatus& status);

// The standby's folder of the files compared with the server: "%COMPUTERNAME%\" and the project
// name, below the project's run-time folder when one is set.
CString ComparisonFolder(CProjektRT& projekt);

}  // namespace hd_net
