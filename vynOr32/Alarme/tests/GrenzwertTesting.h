// Shared by the tests of coming entries and their texts: a running project with its alarm and
// event modules (daily files), its entry file store and a variable manager holding the
// variable "V" with two limits: 10 (alarm, blinking, group 3, class 4, colour 0x123456, text
// "Low") and 900 ("High"), in the measuring range 0..1000 of the signal range 0..100.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "EintragTesting.h"
#include "QvTempFolder.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"

namespace eintrag_test {

inline constexpr WORD kReal = 5;

// An alarm module that records the state of every entry it is told about, and counts what it
// is told on another thread than the main thread.
class MerkendesAlarmModul : public CDlgAlarm {
 public:
  using CDlgAlarm::CDlgAlarm;
  BOOL EintragGeaendert(CEintrag* pEintrag) override {
    if (AfxGetApp() != nullptr && !IsMainThread(nullptr)) ++m_nNebenThread;
    if (pEintrag != nullptr) m_zustaende.push_back(pEintrag->GetZustand());
    return CDlgAlarm::EintragGeaendert(pEintrag);
  }
  std::vector<BYTE> m_zustaende;
  std::atomic<int> m_nNebenThread{0};
};

// What the system variables were given: "<number>=<value>"; what the system driver was
// poked: "<variable id>=<value>".
inline std::vector<std::string>& SystemWerte() {
  static std::vector<std::string> werte;
  return werte;
}
inline std::vector<std::string>& SystemPokes() {
  static std::vector<std::string> pokes;
  return pokes;
}

// While it lives, the project has a system driver that records what the system variables are
// given and what its variables are written; the process's module registry is given back at
// the end.
class SystemTreiberAttrappe {
 public:
  explicit SystemTreiberAttrappe(CProjektRT& projekt) : m_projekt(projekt), m_gesichert(GetProjektModules()) {
    CSysMathEntry& eintrag = GetProjektModules().sysMath;
    eintrag = CSysMathEntry{};
    eintrag.pfnCreate = [](CProjektRT&) { return reinterpret_cast<CSysMathGlobal*>(&Attrappe()); };
    eintrag.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
      SystemWerte().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
      return TRUE;
    };
    eintrag.pfnPokeForSy = [](CSysMathGlobal&, CDrvCmdPokeValue& cmd) -> BOOL {
      for (INT_PTR i = 0; i < cmd.GetData().GetSize(); ++i) {
        const WP& wert = *cmd.GetData().GetAt(i);
        SystemPokes().push_back(std::to_string(wert.GetKanalNummer()) + "=" +
                                std::to_string(static_cast<int>(wert.COleVariantToDouble())));
      }
      return TRUE;
    };
    m_projekt.CreateSysMath(FALSE);
    SystemWerte().clear();
    SystemPokes().clear();
  }
  ~SystemTreiberAttrappe() {
    m_projekt.DeleteSysMath(FALSE);
    GetProjektModules() = m_gesichert;
  }
  SystemTreiberAttrappe(const SystemTreiberAttrappe&) = delete;
  SystemTreiberAttrappe& operator=(const SystemTreiberAttrappe&) = delete;

 private:
  static int& Attrappe() {
    static int n = 0;
    return n;
  }
  CProjektRT& m_projekt;
  CProjektModules m_gesichert;
};

class GrenzwertTest : public testing::Test {
 protected:
  void SetUp() override { Baue(); }
  // The project and its parts, made anew from the project's folder.
  void Baue() {
    m_pProjekt = MacheProjekt<CProjektRT>(m_temp, 50, Einstellungen());
    m_pVerw = std::make_unique<CVarVerw>(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw.get());
    m_pVariable = &Variable(7, u"V", kReal);
    m_pVariable->SetRangeMax(1000);
    m_pVariable->SetSignalMax(100);
    CVarGrenze& low = AddLimit(10, FALSE);
    low.SetAlarm(TRUE);
    low.SetAlarmAcknowledge(TRUE);
    low.SetBlinking(TRUE);
    low.SetGroup(3);
    low.SetClass(4);
    low.SetColor(0x123456);
    low.SetText(u"Low");
    AddLimit(900, TRUE).SetText(u"High");
    Bind();
    m_pAlarm = std::make_unique<MerkendesAlarmModul>(m_pProjekt.get());
    m_pCel = std::make_unique<CDlgCel>(m_pProjekt.get());
    m_pAlarm->LadeRingDatei();
    m_pCel->LadeRingDatei();
    m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
    m_pProjekt->SetEintragSpeicher(std::make_unique<CEintragSpeicher>(m_pProjekt.get()));
  }
  // Ends the project and everything it holds.
  void Beende() {
    // A client that lost its server holds no lists.
    if (m_pAlarm->GetListe() != nullptr) Alarme().Freigeben();
    if (m_pCel->GetListe() != nullptr) Events().Freigeben();
    m_pProjekt->SetAlarmModules(nullptr, nullptr);
    m_pProjekt->SetVarVerw(nullptr);
    m_pAlarm.reset();
    m_pCel.reset();
    m_pVerw.reset();
    m_pProjekt.reset();
  }
  // Further settings of the project's project.ini.
  virtual std::string Einstellungen() const { return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\n[BTB]\r\nSAVE_ONLY_STACK=0\r\n"; }
  void TearDown() override { Beende(); }

  // A variable of the manager with the data type, measuring and signal range 0..100.
  CVariableRT& Variable(DWORD dwId, const CString& strName, BYTE byTyp) {
    auto* pVariable = new CVariableRT(m_pProjekt.get(), dwId, nullptr, 0, 0);
    pVariable->SetName(strName);
    pVariable->SetDataType(byTyp);
    pVariable->SetRangeMax(100);
    pVariable->SetSignalMax(100);
    m_pVerw->AddVariable(pVariable);
    return *pVariable;
  }
  CVarGrenze& AddLimit(double dLimit, BOOL bMax) {
    auto* pLimit = new CVarGrenze(m_pProjekt.get(), m_pVariable->GetId(), m_pVariable, 0);
    pLimit->SetActive(TRUE);
    pLimit->SetLimitValue(dLimit);
    pLimit->SetIsMax(bMax);
    m_pVariable->AddLimit(pLimit);
    return *pLimit;
  }
  // A new matrix holder for the variable's limits as they are now.
  void Bind() { m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable)); }
  // The variable takes the value (signal range) at the time, and its holder the limit it
  // violates.
  void Deliver(double dValue, DWORD dwSek, ULONGLONG qwStatus = 0) {
    W wert(kReal, dValue);
    wert.SetTimeSek(dwSek);
    wert.SetTimeMilliSek(250);
    wert.SetStatus(qwStatus);
    *m_pVariable->GetWert() = wert;
    m_pVariable->GetMatrixState()->Evaluate(wert, 0);
  }
  CEintragListe& Alarme() const { return static_cast<CEintragListe&>(*m_pAlarm->GetListe()); }
  CEintragListeCel& Events() const { return static_cast<CEintragListeCel&>(*m_pCel->GetListe()); }
  CAlarm* LetzterAlarm() const { return static_cast<CAlarm*>(Alarme().GetTail()); }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<CVarVerw> m_pVerw;
  std::unique_ptr<MerkendesAlarmModul> m_pAlarm;
  std::unique_ptr<CDlgCel> m_pCel;
  CVariableRT* m_pVariable = nullptr;
};

}  // namespace eintrag_test
