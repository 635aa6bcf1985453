// CSysMathGlobal: the one object per running project that holds the math driver, the system
// driver and the internal variable manager, and the only door through which the rest of the
// runtime reaches them: advises, writes, sets by type number, value delivery in the main thread.
// Its worker, the "Sysmath Thread", runs one math pass and one system-driver pass every 100 ms
// and has the project check its data path on the first and every 100th pass.
#pragma once

#include <atomic>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Projekt/ProjektBase.h"

class CDrvCmdPokeValue;
class CFormelListe;
class CInternVarVerw;
class QV_CNetStatus;
class CProjekt;
class CProjektRT;
class CReLoadSysMath;
class CSysMathGlobal;
class CSystemTreiber;
class CVariableRT;
class CWinThread;
struct CReloadedVariables;

// The math driver as the global drives it. The math driver registers its maker with
// SetMatheTreiberFactory; without one the global runs without math driver.
class CSysMathMathe {
 public:
  virtual ~CSysMathMathe() = default;
  virtual void Initialisieren() = 0;
  // The global sets its math-active flag after Starten and clears it before Stoppen.
  virtual void Starten() = 0;
  virtual void Stoppen() = 0;
  // One math pass of the "Sysmath Thread".
  virtual void Zyklus() = 0;
  // Hands the computed values to the variables; main thread.
  virtual void LiefereWerte() = 0;
  virtual void Poke(CDrvCmdPokeValue& cmd) = 0;
  // A connection advises (on) or unadvises a math variable.
  virtual void Advise(CVariableRT& variable, bool bOn) = 0;
  // Saves the formula state into the folder (none: its default place).
  virtual int ZustandSpeichern(LPCWSTR pszFolder) = 0;
  // The formula state that a standby takes over from its server; none without one.
  virtual CFormelListe* GetFormelListe() { return nullptr; }
  // Every math variable is computed anew (a standby that took over).
  virtual void AllesNeuBerechnen() {}
};

using MatheTreiberFactory = std::unique_ptr<CSysMathMathe> (*)(CSysMathGlobal& global);
// The maker of the math driver of every global built from then on.
void SetMatheTreiberFactory(MatheTreiberFactory pfnFactory);

class CSysMathGlobal {
 public:
  static constexpr DWORD kPassSleepMs = 100;
  static constexpr DWORD kDataPathPasses = 100;

  // Builds the math driver, the system driver and the internal variable manager.
  explicit CSysMathGlobal(CProjekt* pProjekt);
  CSysMathGlobal(const CSysMathGlobal&) = delete;
  CSysMathGlobal& operator=(const CSysMathGlobal&) = delete;
  // The owner calls StopAll first.
  ~CSysMathGlobal();

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  CProjekt* GetProjektI() const { return m_projekt.GetProjektI(); }
  CProjektRT* GetProjektRT() const;
  CProjektRT* GetProjektRTI() const { return GetProjektRT(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  BOOL IsMitProjekt() const { return m_projekt.IsMitProjekt(); }

  // Always 1. With a network object, network module 9 registers itself and a client or standby
  // asks its server for the initial values (a standby also for the formula state).
  int Initialisieren();
  bool SystemAdvise(CVariableRT* pVariable, bool bAdvise);
  bool InternAdvise(CVariableRT* pVariable, bool bAdvise);
  // Begins the thread once and starts the math driver where this computer computes.
  void Go();
  // Stops the math driver and ends the thread (waiting for it unless it ended on its own).
  void StopAll();
  void LiefereWerte();
  int ZustandSpeichern(LPCWSTR pszFolder);
  // Writes addressed to the three drivers; 0 from IsPokeForMa sends the command the ordinary way.
  int IsPokeForMa(CDrvCmdPokeValue& cmd);
  bool PokeForSy(CDrvCmdPokeValue& cmd);
  int IsPokeForIn(CDrvCmdPokeValue& cmd);
  int SystemWertSetzen(WORD wTypNr, const QV_CVariant* pValue, bool bForward);
  // 1, then 0 at once: a pulse. Always 1.
  int SystemWischer(WORD wTypNr, bool bForward);

  // A variable reload: the old global, stopped, hands its system and internal states to the
  // container; the new one, initialised from the reloaded variables, takes them back driver by
  // driver with what the reload added, changed and removed there.
  void BeforeSyMaReload(CReLoadSysMath& reload);
  void AfterSyMaReload(CReLoadSysMath& reload, const CReloadedVariables& variables);

  CSystemTreiber& GetSystemTreiber() const { return *m_pSystem; }
  CInternVarVerw& GetInternVarVerw() const { return *m_pIntern; }
  CSysMathMathe* GetMathe() const { return m_pMathe.get(); }
  bool IsMatheAktiv() const { return m_dwMatheAktiv != 0; }
  bool IsThreadBeendet() const { return m_dwThreadBeendet != 0; }
  bool HasThread() const { return m_pThread != nullptr; }

  // One pass of the "Sysmath Thread" (counted from 0): the data-path check on every 100th pass
  // from the first, the math pass while the math driver is active, then, unless a stop was
  // asked meanwhile, the system-driver pass. False when the stop request stopped it.
  bool Durchlauf(DWORD dwPass, bool bFirst);

  // Network module 9: the received messages (any role) and the status callbacks of a client
  // and a standby; the answer of the formula state ends the standby's wait.
  static int Net_Srv(void* pGlobal, CObject* pMessage, int& bDelete);
  static int Net_Cli(void* pGlobal, CObject* pMessage, int& bDelete);
  static int Net_Status_Cli(void* pGlobal, QV_CNetStatus& status);
  static int Net_Status_SB(void* pGlobal, QV_CNetStatus& status);
  void SetSBTimeOut() { m_dwSBTimeOut = 0; }

 private:
  int ThreadStarten();
  static UINT SysmathThreadProc(LPVOID pParam);
  void ThreadLoop();
  void MatheStarten();
  void MatheStoppen();
  void RegisterNetModule();
  // Sends a module-9 request to the server (with the network-state check).
  void SendeAnforderung(CObject& request);
  // Asks the server for the formula state and waits for it at most the module time-out.
  int HoleFormelnSB();

  CProjektPtr m_projekt;
  std::unique_ptr<CSysMathMathe> m_pMathe;
  std::unique_ptr<CSystemTreiber> m_pSystem;
  std::unique_ptr<CInternVarVerw> m_pIntern;
  // Written by the main thread (math active, stop request) and by the thread (ended).
  std::atomic<DWORD> m_dwMatheAktiv{0};
  std::atomic<DWORD> m_dwStopAnforderung{0};
  std::atomic<DWORD> m_dwThreadBeendet{0};
  CWinThread* m_pThread = nullptr;
  // Seconds since 1970 until which a standby waits for its formula state; 0: not waiting.
  std::atomic<DWORD> m_dwSBTimeOut{0};
};
