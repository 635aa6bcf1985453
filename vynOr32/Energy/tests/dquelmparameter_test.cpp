// The scripted command-input screen's parameter set: its record in the current form and in the
// two old forms, its copy, the project of its links and its parameter text.
#include "vynor/Energy/DQuelmParameter.h"

#include <gtest/gtest.h>

#include "../../Dynele32/tests/ProcessTesting.h"
#include "vynor/vynFunctions/FktBild.h"

using namespace dynele_test;
using archive_bytes::Lay;

namespace {

class DQuelmParameterTest : public LinkTest {
 protected:
  // A record of a link as the link writes itself in the plant's context.
  template <class T>
  Bytes LinkRecord(T link) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      link.Serialize(ar);
    });
  }
  Bytes StoredFor(CDQuelmParameter& set) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      set.Serialize(ar);
    });
  }
  void LoadFor(const Bytes& bytes, CDQuelmParameter& set) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      set.Serialize(ar);
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
  }
  // The parameters 1 to 10, command type 2 and the mask.
  static Lay Tail(bool bMask) {
    Lay lay;
    for (DWORD i = 1; i <= 10; ++i) lay.dw(i);
    lay.dw(2);
    if (bMask) lay.dw(0x4001);
    return lay;
  }
};

}  // namespace

TEST_F(DQuelmParameterTest, TheCurrentRecordHoldsTheBaseTheLinksAndTheNumbers) {
  Variable(41, u"Breaker", u"");
  Lay lay = Lay().w(6500).w(3).w(6500).w(1);
  for (int i = 0; i < DQUELM_VARIABLES; ++i)
    lay.bytes(LinkRecord(i == 3 ? CProjektVariable(plant.get(), 41, static_cast<const GUID*>(nullptr))
                                : CProjektVariable(plant.get())));
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) {
    CProjektFunktion link(plant.get());
    link.SetFktNr(i == 9 ? 12 : 0);
    lay.bytes(LinkRecord(link));
  }
  const Bytes bytes = lay.bytes(Tail(true));
  CDQuelmParameter loaded;
  LoadFor(bytes, loaded);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(loaded.m_variables[3].GetId(), 41u);
  EXPECT_TRUE(loaded.m_variables[4].IsEmpty());
  EXPECT_EQ(loaded.m_functions[9].GetFktNr(), 12u);
  EXPECT_EQ(loaded.m_params[0], 1u);
  EXPECT_EQ(loaded.m_params[9], 10u);
  EXPECT_EQ(loaded.m_nCommandType, 2);
  EXPECT_EQ(loaded.m_dwVariableMask, 0x4001u);
  EXPECT_EQ(StoredFor(loaded), bytes);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    CDQuelmParameter partial;
    ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + cut), partial); });
  }
}

TEST_F(DQuelmParameterTest, OldRecordsHoldIdsAndNumbersAndTheFirstKeepsItsMask) {
  struct Case {
    WORD wSub;
    bool bMask;
    DWORD dwMaskAfter;
  };
  for (const Case& c : {Case{1, false, 0x77u}, Case{2, true, 0x4001u}}) {
    SCOPED_TRACE(c.wSub);
    Lay lay = Lay().w(c.wSub);
    for (DWORD i = 0; i < DQUELM_VARIABLES; ++i) lay.dw(i == 0 ? 0 : 100 + i);
    for (DWORD i = 0; i < DQUELM_FUNCTIONS; ++i) lay.dw(200 + i);
    const Bytes bytes = lay.bytes(Tail(c.bMask));
    CDQuelmParameter loaded;
    loaded.m_dwVariableMask = 0x77;
    LoadFor(bytes, loaded);
    EXPECT_EQ(loaded.GetProjekt(), nullptr);
    EXPECT_TRUE(loaded.m_variables[0].IsEmpty());
    EXPECT_EQ(loaded.m_variables[14].GetId(), 114u);
    EXPECT_EQ(loaded.m_functions[0].GetFktNr(), 200u);
    EXPECT_EQ(loaded.m_functions[9].GetFktNr(), 209u);
    EXPECT_EQ(loaded.m_params[4], 5u);
    EXPECT_EQ(loaded.m_nCommandType, 2);
    EXPECT_EQ(loaded.m_dwVariableMask, c.dwMaskAfter);
  }
}

TEST_F(DQuelmParameterTest, ACopyTakesEverythingAndTheLinksFollowTheProject) {
  CDQuelmParameter source(plant.get());
  source.m_variables[14] = CProjektVariable(plant.get(), 9, static_cast<const GUID*>(nullptr));
  source.m_functions[2].SetFktNr(4);
  source.m_params[7] = 70;
  source.m_nCommandType = DQUELM_NO_TYPE;
  source.m_dwVariableMask = 3;
  CDQuelmParameter copy(other.get());
  copy.Assign(&source);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.m_variables[14].GetId(), 9u);
  EXPECT_EQ(copy.m_functions[2].GetFktNr(), 4u);
  EXPECT_EQ(copy.m_params[7], 70u);
  EXPECT_EQ(copy.m_nCommandType, DQUELM_NO_TYPE);
  EXPECT_EQ(copy.m_dwVariableMask, 3u);
  copy.SetProjekt(other.get());
  EXPECT_EQ(copy.m_variables[0].GetProjekt(), other.get());
  EXPECT_EQ(copy.m_functions[9].GetProjekt(), other.get());
}

TEST_F(DQuelmParameterTest, TheParameterTextListsTheFirstTenVariables) {
  for (DWORD i = 0; i < DQUELM_VARIABLES; ++i) {
    CString name;
    name.Format(u"V%u", i);
    Variable(300 + i, name.GetString(), u"");
  }
  CDQuelmParameter set(plant.get());
  for (int i = 0; i < DQUELM_VARIABLES; ++i)
    if (i != 1) set.m_variables[i] = CProjektVariable(plant.get(), 300 + i, static_cast<const GUID*>(nullptr));
  CFktBild withFilter(plant.get(), 3);
  withFilter.CreateFilter(plant.get(), RUNTIME_CLASS(CDQuelmParameter));
  CString text;
  EXPECT_TRUE(set.Parameter(text, &withFilter));
  EXPECT_EQ(text, CString(u" [V0, , V2, V3, V4, V5, V6, V7, V8, V9]"));
  CFktBild withoutFilter(plant.get(), 3);
  text.Empty();
  EXPECT_TRUE(set.Parameter(text, &withoutFilter));
  EXPECT_EQ(text, CString(u" [???]"));
}
