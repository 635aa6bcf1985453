// Helpers of the math driver tests: a running project with a variable manager, a driver of
// source variables and the math driver, source and math variables made on them, and source
// values set as the driver delivers them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "QvTempFolder.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/MatheOb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace mathe_test {

inline constexpr DWORD kQuellTreiber = 3;
inline constexpr DWORD kMatheTreiber = 5;

// A parameter record built field by field.
class Param {
 public:
  explicit Param(size_t nSize = 96) : m_bytes(nSize, 0) {}
  template <class T>
  Param& Set(size_t nOffset, T value) {
    std::memcpy(m_bytes.data() + nOffset, &value, sizeof(T));
    return *this;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

// A time record.
inline _timeb At(DWORD dwSeconds, WORD wMsec = 0) {
  _timeb t{};
  t.time = dwSeconds;
  t.millitm = wMsec;
  return t;
}

// The running project "P" in \P\ with its variable manager, a source driver and the math
// driver.
class MatheProjekt : public testing::Test {
 protected:
  MatheProjekt() : m_netz(GetProjektModules().network), m_ini(m_temp), m_projekt(u"P", u"\\P\\", FALSE), m_verw(&m_projekt) {
    BOOL bOut = FALSE;
    EXPECT_TRUE(m_projekt.CheckVersion(FALSE, bOut));
    m_projekt.SetVarVerw(&m_verw);
    auto* pQuellen = new CTrb(&m_projekt, u"INTERN", u"Intern");
    pQuellen->SetDriverId(kQuellTreiber);
    m_verw.AddTrb(pQuellen);
    auto* pMathe = new CTrb(&m_projekt, u"MATHDR32", u"Mathe");
    pMathe->SetDriverId(kMatheTreiber);
    m_verw.AddTrb(pMathe);
  }
  ~MatheProjekt() override {
    m_projekt.SetVarVerw(nullptr);
    projekt_test::g_net = projekt_test::NetState();
  }

  // The project joins a network in which it has the role (client, server or standby).
  void Rolle(WORD wRole) {
    projekt_test::RecordNetwork();
    ASSERT_TRUE(m_projekt.CreateNetObjects(u"S1", u"", FALSE));
    projekt_test::g_net.role = wRole;
  }

  CProjektVariable Link(DWORD dwId) { return CProjektVariable(&m_projekt, dwId, nullptr); }

  static void Scale(CVariableBase& variable) {
    variable.SetSignalMin(0.0);
    variable.SetRangeMin(0.0);
    variable.SetSignalMax(1.0e9);
    variable.SetRangeMax(1.0e9);
  }

  CVariableRT* Quelle(DWORD dwId) {
    auto* pVariable = new CVariableRT(&m_projekt, dwId, nullptr, kQuellTreiber, 0);
    pVariable->SetName(CString(u"Q") + CString(std::to_string(dwId).c_str()));
    Scale(*pVariable);
    m_verw.AddVariable(pVariable);
    return pVariable;
  }

  // A math variable of the kind over the sources, with the formula text, parameter record
  // and release variable (0: none).
  CMathVariableRT* Mathe(DWORD dwId, WORD wKind, std::vector<DWORD> sources, LPCWSTR pszFormel = u"",
                         const Param* pParam = nullptr, DWORD dwFreigabe = 0) {
    auto* pVariable = new CMathVariableRT(&m_projekt, dwId, nullptr, kMatheTreiber, 0);
    pVariable->SetName(CString(u"M") + CString(std::to_string(dwId).c_str()));
    Scale(*pVariable);
    CMathInfo& info = pVariable->GetMathInfo();
    info.SetType(wKind);
    info.SetFormula(pszFormel);
    for (DWORD dwSource : sources) {
      info.GetIndexList().Add(static_cast<DWORD>(info.GetSourceVars().GetSize()));
      info.GetSourceVars().Add(new CProjektVariableProp(Link(dwSource)));
    }
    if (pParam != nullptr) info.SetOwnedBuffer(pParam->Bytes().data(), static_cast<DWORD>(pParam->Bytes().size()));
    if (dwFreigabe != 0) info.GetEnableCalc() = Link(dwFreigabe);
    m_verw.AddVariable(pVariable);
    return pVariable;
  }

  // The variable's value as a driver delivers it.
  static void Setze(CVariableRT* pVariable, double dWert, DWORD dwStatus, DWORD dwSeconds, WORD wMsec = 0,
                    WORD wTelNr = 0) {
    W value;
    value.SetDataType(4);
    value.SetWert(dWert);
    value.SetStatus(dwStatus);
    value.SetTimeSek(dwSeconds);
    value.SetTimeMilliSek(wMsec);
    value.SetTelegrNr(wTelNr);
    pVariable->SetValueW(&value);
  }

  static void Setze(SQDAT* pCache, double dWert, DWORD dwStatus, DWORD dwSeconds, WORD wMsec = 0) {
    pCache->m_dWert = dWert;
    pCache->m_dwStatus = dwStatus;
    pCache->m_dwZeit = dwSeconds;
    pCache->m_wMsec = wMsec;
    pCache->m_dwEmpfangen = 1;
  }

  ZS_S_RT_FORMEL* Entry(CMatheOb& ob, DWORD dwId) {
    ZS_S_RT_FORMEL* pEntry = nullptr;
    return ob.GetFormelListe().Lookup(Link(dwId), pEntry) ? pEntry : nullptr;
  }

  // The path below the temporary root of a file in the project's data folder, or (bProjekt)
  // in the project folder.
  std::string Relative(LPCWSTR pszFile, bool bProjekt = false) {
    CString strFolder = m_projekt.GetPath();
    if (!bProjekt) CProjektRT::GetDataPath(&m_projekt, FALSE, strFolder, FALSE);
    std::string relative = vyn::Utf16ToUtf8(std::u16string_view(strFolder + pszFile)).substr(1);
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }

  // The project's settings, written before the project reads them.
  struct Ini {
    explicit Ini(QvTempFolder& temp) {
      temp.write(projekt_test::IniPathOf("P"), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
    }
  };

  // The network entry as it was: the project, made after it, leaves its network first.
  struct NetzScope {
    explicit NetzScope(const CNetworkEntry& entry) : saved(entry) {}
    ~NetzScope() { GetProjektModules().network = saved; }
    CNetworkEntry saved;
  };

  QvTempFolder m_temp;
  NetzScope m_netz;
  Ini m_ini;
  CProjektRT m_projekt;
  CVarVerw m_verw;
};

}  // namespace mathe_test
