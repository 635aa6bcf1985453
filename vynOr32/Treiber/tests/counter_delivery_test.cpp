// A counter group's member: the connection list checks its meter readings before it stores them.
#include <gtest/gtest.h>

#include "VerbindungTesting.h"
#include "vynor/Zaehler/ZWRema.h"

using namespace treiber_test;

namespace {

constexpr ULONGLONG kBit17 = 0x20000;
constexpr ULONGLONG kBit18 = 0x40000;

class CounterDelivery : public ConnectionTest {
 protected:
  CVariableRT* Advised(DWORD dwId, DWORD dwGroup) {
    CVariableRT* pVariable = AddVariable(dwId);
    pVariable->SetCounterGroup(dwGroup);
    pVariable->SetMaxGradient(10);
    Vars one{pVariable};
    EXPECT_TRUE(pGeneral->Advise(&one, TRUE));
    return pVariable;
  }
  void Deliver(DWORD dwId, double dValue, ULONGLONG ullStatus) {
    std::unique_ptr<SL> pValues = List({Value(dwId, dValue, 1000, ullStatus)});
    EXPECT_TRUE(liste->DeliverValues(pValues.get(), TRUE));
  }
  static double Stored(const CVariableRT* pVariable) { return pVariable->GetStoredValue().COleVariantToDouble(); }

  CVerbindung* pGeneral = nullptr;
};

}  // namespace

TEST_F(CounterDelivery, AMembersReadingIsCheckedBeforeItIsStored) {
  pGeneral = Make(VERB_KIND_GENERAL, u"Watch");
  CZWRemaMap* pGroups = verw->GetCounterGroups();
  ASSERT_NE(pGroups, nullptr);
  auto* pGroup = new CZWRema(projekt.get());
  pGroup->GetData().m_dwNumber = 3;
  ASSERT_TRUE(pGroups->AddGroup(pGroup));
  CVariableRT* pMeter = Advised(1, 3);
  CVariableRT* pPlain = Advised(2, 0);

  // Outside the window a reading changes nothing; any other value is stored.
  Deliver(1, 5, kBit17);
  EXPECT_EQ(Stored(pMeter), 0.0);
  Deliver(1, 6, 0);
  EXPECT_EQ(Stored(pMeter), 6.0);
  Deliver(2, 50, kBit17);
  EXPECT_EQ(Stored(pPlain), 50.0);

  pGroup->SetQueryActive(TRUE);
  Deliver(1, 9, kBit17);
  EXPECT_EQ(Stored(pMeter), 9.0);
  EXPECT_EQ(pMeter->GetStoredValue().GetStatus(), kBit17);
  // An increment above MaxGradient is stored marked.
  Deliver(1, 11, kBit17);
  EXPECT_EQ(Stored(pMeter), 11.0);
  EXPECT_EQ(pMeter->GetStoredValue().GetStatus(), kBit18);
}
