// A running project of the connection tests: its variable manager and connection list set by
// hand, a driver on the recording test plug-in and variables of it, value lists built as the
// drivers send them, and a connection callback that counts what it hears.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"

namespace treiber_test {

// What a connection's callback heard: the variables in order (null for an end of list).
struct Heard {
  std::vector<CVariableRT*> variables;
  static void Callback(DWORD_PTR dwContext, CVariableRT* pVariable) {
    reinterpret_cast<Heard*>(dwContext)->variables.push_back(pVariable);
  }
  DWORD_PTR Context() { return reinterpret_cast<DWORD_PTR>(this); }
};

// A value of a channel, with a time stamp unless told.
inline WS* Value(DWORD dwKanal, double dValue, DWORD dwSeconds = 1000, ULONGLONG ullStatus = 0) {
  auto* pValue = new WS(QV_TYPE_LREAL, dwKanal, nullptr, 0, dValue, 1);
  pValue->SetTimeSek(dwSeconds);
  pValue->SetStatus(ullStatus);
  return pValue;
}

inline std::unique_ptr<SL> List(std::initializer_list<WS*> values) {
  auto pList = std::make_unique<SL>();
  for (WS* pValue : values) pList->AddTail(pValue);
  return pList;
}

// Takes the connection list and the variable manager a test gave the project away again and
// deletes them, the list first (its connections unadvise the manager's variables).
inline void ReleaseSlots(CProjektRT& projekt, CVerbindungsListe*& pListe, std::unique_ptr<CVarVerw>& pVerw) {
  projekt.SetVerbindungsListe(nullptr);
  delete pListe;
  pListe = nullptr;
  projekt.SetVarVerw(nullptr);
  pVerw.reset();
}

// An array of variables written in place.
struct Vars : CVarRTArray {
  Vars(std::initializer_list<CVariableRT*> variables) {
    for (CVariableRT* p : variables) Add(p);
  }
};

class ConnectionTest : public RecDrvProjectTest {
 protected:
  std::unique_ptr<CVarVerw> verw = std::make_unique<CVarVerw>(projekt.get());
  CVerbindungsListe* liste = new CVerbindungsListe(projekt.get());
  CTrb* driver = nullptr;

  void SetUp() override {
    projekt->SetVarVerw(verw.get());
    projekt->SetVerbindungsListe(liste);
    driver = AddDriver(1, u"recdrv", u"Line 1");
    ASSERT_TRUE(driver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
    plugin.record().codes.clear();
  }
  void TearDown() override { ReleaseSlots(*projekt, liste, verw); }

  CTrb* AddDriver(DWORD dwId, LPCWSTR pszFile, LPCWSTR pszName) {
    auto* pTrb = new CTrb(projekt.get(), pszFile, pszName);
    pTrb->SetDriverId(dwId);
    EXPECT_EQ(verw->AddTrb(pTrb), dwId);
    return pTrb;
  }
  CVariableRT* AddVariable(DWORD dwId, DWORD dwTrbId = 1) {
    auto* pVariable = new CVariableRT(projekt.get(), dwId, nullptr, dwTrbId, 0);
    CString name;
    name.Format(u"V%u", dwId);
    pVariable->SetName(name);
    verw->AddVariable(pVariable);
    return pVariable;
  }
  CVerbindung* Make(BYTE byKind, LPCWSTR pszName, Heard* pHeard = nullptr) {
    return CVerbindung::CreateVerbindung(liste, byKind, pszName, pHeard ? pHeard->Context() : 0,
                                         pHeard ? &Heard::Callback : nullptr, nullptr);
  }
};

}  // namespace treiber_test
