// Helpers of the system-driver tests: a running project in a temporary device root with a
// variable manager holding a system and an internal driver, variables made on them, and a value
// road that records what the system driver delivers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "QvTempFolder.h"
#include "platform/kernel_time.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace sysmath_test {

// The process's time zone for the test's life.
class ZoneScope {
 public:
  explicit ZoneScope(const char* pszZone) {
    if (const char* pszOld = std::getenv("TZ")) m_old = pszOld;
    setenv("TZ", pszZone, 1);
    vyn::ReloadTimeZone();
  }
  ~ZoneScope() {
    if (m_old)
      setenv("TZ", m_old->c_str(), 1);
    else
      unsetenv("TZ");
    vyn::ReloadTimeZone();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<std::string> m_old;
};

// The layer's clock set to a moment, put back at the end.
class ClockScope {
 public:
  explicit ClockScope(LONGLONG moment) { Set(moment); }
  ~ClockScope() { vyn::ResetClockOffset(); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
  static void Set(LONGLONG moment) {
    SYSTEMTIME st{};
    const FILETIME ft = vyn::UInt64ToFileTime(static_cast<ULONGLONG>(moment) * 10000000ull + 116444736000000000ull);
    FileTimeToSystemTime(&ft, &st);
    ASSERT_TRUE(SetSystemTime(&st));
  }
};

// A delivered value as the variable would receive it.
struct Delivered {
  DWORD dwChannel;
  std::u16string text;  // the value as text
  double dValue;        // and as number
  ULONGLONG ullStatus;
  WORD wTelegram;
  DWORD dwSeconds;
};

inline std::vector<Delivered>& Road() {
  static std::vector<Delivered> road;
  return road;
}

// The road of the system driver under test: every value of both lists, in order.
inline void RecordRoad(CProjektRT&, SL& normal, SL& standby) {
  for (SL* pList : {&normal, &standby})
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      const auto* pValue = static_cast<const WS*>(pList->GetNext(pos));
      CString text;
      pValue->COleVariantToCString(text);
      Road().push_back({pValue->GetKanalNummer(), std::u16string(text.GetString()), pValue->COleVariantToDouble(),
                        pValue->GetStatus(),
                        pValue->GetTelegrNr(), pValue->GetTimeSek()});
    }
}

// The running project "P" in \P\ with a system driver and an internal driver. Settings of
// project.ini may be given before the project is made.
class Plant {
 public:
  // pfnMakeVerw makes the variable manager (default a plain one).
  explicit Plant(const std::string& ini = "", CVarVerw* (*pfnMakeVerw)(CProjekt*) = nullptr) {
    m_root.write("P/.keep", "");
    if (!ini.empty()) m_root.write("P/RT/FILES/vynor/system/project.ini", ini);
    m_pProjekt = std::make_unique<CProjektRT>(u"P", u"\\P\\", FALSE);
    m_pProjekt->ReadSettings(TRUE);
    CProjektListe::Get().AddProjekt(m_pProjekt.get());
    m_pVerw = pfnMakeVerw ? pfnMakeVerw(m_pProjekt.get()) : new CVarVerw(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw);
    m_dwSystem = AddTrb(u"SYSDRV.DLL", u"System", 1);
    m_dwIntern = AddTrb(u"INTERN.DLL", u"Intern", 2);
    Road().clear();
  }
  ~Plant() {
    CProjektListe::Get().RemoveProjekt(m_pProjekt.get());
    m_pProjekt->SetVarVerw(nullptr);
    delete m_pVerw;
  }
  Plant(const Plant&) = delete;
  Plant& operator=(const Plant&) = delete;

  CProjektRT& projekt() { return *m_pProjekt; }
  CVarVerw& verw() { return *m_pVerw; }
  QvTempFolder& root() { return m_root; }

  // A variable of the system driver showing the type.
  CVariableRT* System(DWORD dwId, WORD wTyp, BYTE byDataType) {
    return Add(new CVariableRT(m_pProjekt.get(), dwId, nullptr, m_dwSystem, 0), wTyp, byDataType);
  }
  // A variable of the internal driver.
  CInterneVariableRT* Intern(DWORD dwId, BYTE byDataType, bool bLocal, BYTE byMode, LONGLONG llNumber,
                             const CString& text = CString()) {
    auto* pVariable = new CInterneVariableRT(m_pProjekt.get(), dwId, nullptr, m_dwIntern, 0);
    pVariable->SetLocal(bLocal);
    pVariable->SetMode(byMode);
    pVariable->SetNumber(llNumber);
    pVariable->SetText(text);
    Add(pVariable, 0, byDataType);
    return pVariable;
  }

 private:
  DWORD AddTrb(LPCWSTR pszFile, LPCWSTR pszName, DWORD dwId) {
    auto* pTrb = new CTrb(m_pProjekt.get(), pszFile, pszName);
    pTrb->SetDriverId(dwId);
    return m_pVerw->AddTrb(pTrb);
  }
  template <class V>
  V* Add(V* pVariable, WORD wTyp, BYTE byDataType) {
    pVariable->SetDataType(byDataType);
    CString name;
    name.Format(u"V%u", pVariable->GetId());
    pVariable->SetName(name);
    CAddressInfo address;
    address.SetOffset(wTyp);
    pVariable->SetAddressInfo(&address);
    m_pVerw->AddVariable(pVariable);
    return pVariable;
  }

  QvTempFolder m_root;
  std::unique_ptr<CProjektRT> m_pProjekt;
  CVarVerw* m_pVerw;
  DWORD m_dwSystem = 0;
  DWORD m_dwIntern = 0;
};

}  // namespace sysmath_test
