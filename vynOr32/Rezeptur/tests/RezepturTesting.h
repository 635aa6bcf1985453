// The fixture of the recipe tests: running projects in a temporary device root, each with its
// own variable manager, and variables made in them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace rezeptur_test {

using archive_bytes::Lay;

class RezepturTest : public ::testing::Test {
 protected:
  using Running = std::unique_ptr<CProjektRT, projekt_test::ProjektRoot::Entered>;

  ~RezepturTest() override { DropProjekte(); }

  // Unloads the projects and their variables (before a network double goes).
  void DropProjekte() {
    for (auto& [name, projekt] : m_projekte) projekt->SetVarVerw(nullptr);
    m_verws.clear();
    m_projekte.clear();
  }

  // A running project of that version with a variable manager; made once per name.
  CProjektRT& Projekt(const std::string& name = "Plant", WORD wVersion = 6500, const std::string& extraIni = "") {
    auto found = m_projekte.find(name);
    if (found != m_projekte.end()) return *found->second;
    root.write(projekt_test::IniPathOf(name), projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion) + extraIni);
    const std::u16string wideName = vyn::Utf8ToUtf16(name), path = u"\\" + wideName + u"\\";
    Running projekt(new CProjektRT(wideName.c_str(), path.c_str(), FALSE));
    BOOL out = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, out));
    CProjektListe::Get().AddProjekt(projekt.get());
    auto verw = std::make_unique<CVarVerw>(projekt.get());
    for (BYTE byType : {QV_TYPE_DINT, QV_TYPE_BOOL, QV_TYPE_STRING, QV_TYPE_REAL})
      verw->AddType(new CSimpleType(projekt.get(), byType, TypeName(byType), byType, TRUE));
    projekt->SetVarVerw(verw.get());
    CProjektRT& result = *projekt;
    m_verws[name] = std::move(verw);
    m_projekte[name] = std::move(projekt);
    return result;
  }

  // A writable variable with the measuring range and decimals, kept by the project's manager.
  CVariableRT& Variable(CProjektRT& projekt, DWORD dwId, const char16_t* pszName, double dMin = 0.0,
                        double dMax = 100.0, BYTE byType = QV_TYPE_REAL, WORD wDigits = 2) {
    CVarVerw* pVerw = projekt.GetVarVerw();
    auto* pVariable = new CVariableRT(&projekt, dwId, static_cast<CSimpleType*>(pVerw->GetType(byType)), 0, 0);
    pVariable->SetDataType(byType);
    pVariable->SetName(pszName);
    pVariable->SetRangeMin(dMin);
    pVariable->SetRangeMax(dMax);
    pVariable->SetSignalMin(dMin);
    pVariable->SetSignalMax(dMax);
    pVariable->SetDigits(wDigits);
    pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
    pVerw->AddVariable(pVariable);
    return *pVariable;
  }

  // A recipe of the project with one value per variable, raw values as given.
  static CRezeptur* Recipe(CProjektRT& projekt, const char16_t* pszName,
                           std::initializer_list<std::pair<CVariableRT*, double>> values) {
    auto* pRezeptur = new CRezeptur(&projekt, pszName);
    for (const auto& [pVariable, dRaw] : values) {
      CRezeptSW* pValue = pRezeptur->CreateValue(pVariable);
      pValue->SetRawValue(dRaw);
      pRezeptur->AddValue(pValue, FALSE);
    }
    return pRezeptur;
  }

  projekt_test::ProjektRoot root;

 private:
  static const char16_t* TypeName(BYTE byType) {
    switch (byType) {
      case QV_TYPE_BOOL: return u"BOOL";
      case QV_TYPE_STRING: return u"STRING";
      case QV_TYPE_REAL: return u"REAL";
      default: return u"DINT";
    }
  }

  // The managers go before their projects.
  std::map<std::string, Running> m_projekte;
  std::map<std::string, std::unique_ptr<CVarVerw>> m_verws;
};

// Automation arguments: a number, and a text that frees itself.
inline VARIANT Number(double d) {
  VARIANT v;
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}
struct Text {
  explicit Text(const char16_t* psz) {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(psz);
  }
  ~Text() { VariantClear(&v); }
  VARIANT v;
};

}  // namespace rezeptur_test
