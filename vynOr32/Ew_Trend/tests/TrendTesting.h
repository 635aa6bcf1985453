// Helpers of the trend tests: a project with variables at a chosen version, records stored and
// read under its context, and the pieces of the trend records laid by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Variablen/VariableRT.h"

namespace trend_test {

using variablen_test::Lay;

// A project of that version with the variables V1 (range -5..95) and V2.
class TrendPlant {
 public:
  explicit TrendPlant(WORD wVersion = 6500, const std::string& settings = "")
      : m_plant(projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion) + settings) {
    m_pV1 = m_plant.System(1, 0, 8);
    m_pV1->SetRangeMin(-5.0);
    m_pV1->SetRangeMax(95.0);
    m_pV2 = m_plant.System(2, 0, 8);
    BOOL bOut = FALSE;
    m_plant.projekt().CheckVersion(FALSE, bOut);
  }
  CProjektRT* projekt() { return &m_plant.projekt(); }
  CVariableRT* v1() { return m_pV1; }
  CVariableRT* v2() { return m_pV2; }
  QvTempFolder& root() { return m_plant.root(); }

 private:
  sysmath_test::Plant m_plant;
  CVariableRT* m_pV1 = nullptr;
  CVariableRT* m_pV2 = nullptr;
};

// The record an object stores, or reads, under the project's context; nSchema is what the
// object learns as the schema it was stored under (none: a record read directly).
inline Bytes StoredFor(CProjekt* pProjekt, CObject& object) { return variablen_test::StoredFor(pProjekt, object); }
inline void LoadFor(CProjekt* pProjekt, CObject& object, const Bytes& bytes, UINT nSchema = static_cast<UINT>(-1)) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    ar.SetObjectSchema(nSchema);
    object.Serialize(ar);
  });
}

// A curve of the diagram on the variable of that number.
inline CKurve* AddCurve(CDiagram& diagram, DWORD dwVariable, const char16_t* pszName) {
  auto pKurve = std::make_unique<CKurve>(&diagram);
  auto pKanal = std::make_unique<CKanal>(diagram.GetProjekt());
  pKanal->m_ArchKanal.m_Variable = CProjektVariable(diagram.GetProjekt(), dwVariable, nullptr);
  // The name and range a channel takes from its variable when it is read.
  if (const CVariableBase* pVariable = pKanal->GetVariable()) {
    pKanal->m_strVarName = pVariable->GetName();
    pKanal->m_dVarMaxValue = pVariable->GetRangeMax();
    pKanal->m_dVarMinValue = pVariable->GetRangeMin();
  }
  pKurve->SetKanal(std::move(pKanal));
  pKurve->m_strGraphName = pszName;
  CKurve* p = pKurve.get();
  diagram.AddKurve(std::move(pKurve));
  return p;
}

// A block of the curve's buffer with the values of the variable of that number at their times.
inline void Block(CKurve& kurve, CProjekt* pProjekt, DWORD dwVariable,
                  const std::vector<std::pair<DWORD, double>>& values) {
  auto* pBlock = new CArchDat(dynamic_cast<CProjektRT*>(pProjekt), 0);
  pBlock->SetStartTime(values.front().first);
  pBlock->SetEndTime(values.back().first);
  CKnlRecord entry(pProjekt);
  entry.m_Variable = CProjektVariable(pProjekt, dwVariable, nullptr);
  auto* pChannel = new CKnlDat(pBlock, entry);
  for (const auto& [t, v] : values) pChannel->AddValue(CArchivRecord(v, 0, t, 0));
  pBlock->AddChannel(pChannel);
  kurve.GetYAchse()->GetArchivDaten()->AppendFile(pBlock);
}

// The version tag of a record: version and sub-version, one word each.
inline Lay& Tag(Lay& lay, WORD wVersion, WORD wSub) { return lay.w(wVersion).w(wSub); }

// Every prefix of the record raises the archive exception and leaks nothing.
template <class T>
void ExpectEveryCutRaises(CProjekt* pProjekt, const Bytes& full, UINT nSchema = static_cast<UINT>(-1)) {
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectArchiveException([&] {
      T cut;
      LoadFor(pProjekt, cut, Bytes(full.begin(), full.begin() + static_cast<long>(n)), nSchema);
    });
  }
}

}  // namespace trend_test
