// The run-time variable's value members and script writes: what reaches the driver road.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/safearray.h"
#include "VariablenTesting.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

class VariableWriteTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  variablen_test::RecordingVarVerw verw{plant.get()};
  CVariableRT* pScalar = nullptr;
  CVariableRT* pArray = nullptr;

  void SetUp() override {
    plant->SetVarVerw(&verw);
    pScalar = Make(1, 1, 1);
    pArray = Make(2, 5, 3);
  }
  void TearDown() override {
    plant->SetVarVerw(nullptr);
    GetInterlockSwitch() = 1;
  }
  // 0..100 over 0..1000.
  CVariableRT* Make(DWORD dwId, BYTE byCode, DWORD dwElements) {
    auto* pVariable = new CVariableRT(plant.get(), dwId, nullptr, 0, 0);
    pVariable->SetDataType(byCode);
    pVariable->SetRangeMax(100);
    pVariable->SetSignalMax(1000);
    pVariable->SetArraySizeOld(dwElements);
    verw.AddVariable(pVariable);
    return pVariable;
  }
  static VARIANT Number(double d) {
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
  }
  static VARIANT Missing() {
    VARIANT v;
    v.vt = VT_ERROR;
    v.scode = static_cast<SCODE>(0x80020004);
    return v;
  }
};

}  // namespace

TEST_F(VariableWriteTest, ValueReadsAsPendingUntilAdvisedAndValued) {
  QV_CVariant out;
  pScalar->GetAutomationValue(out, Missing());
  EXPECT_EQ(out.vt, VT_ERROR);
  EXPECT_EQ(static_cast<DWORD>(out.scode), 0x8000000Au);
  auto* pAdvise = new QV_CObListSync;
  pAdvise->AddTail(pScalar);
  pScalar->SetAdviseList(pAdvise);
  W raw(1);
  raw.SetWert(300.0, false, 0);
  raw.SetTimeSek(3);
  raw.SetStatus(0x0000000500000007ull);
  pScalar->SetValueW(&raw);
  EXPECT_TRUE(pScalar->IsOnline());
  pScalar->GetAutomationValue(out, Missing());
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 30.0);
  EXPECT_EQ(pScalar->GetStatusValue(), 7u);
  EXPECT_EQ(pScalar->GetStatusExtValue(), 5u);

  VARIANT textIndex;
  textIndex.vt = VT_BSTR;
  textIndex.bstrVal = SysAllocString(u"1");
  pArray->GetValueVariant(out, textIndex);
  EXPECT_EQ(static_cast<DWORD>(out.scode), static_cast<DWORD>(E_INVALIDARG));
  VariantClear(&textIndex);
  verw.bAnswers = false;
  pArray->GetValueVariant(out, Number(0));
  EXPECT_EQ(static_cast<DWORD>(out.scode), static_cast<DWORD>(E_FAIL));
}

TEST_F(VariableWriteTest, ScalarWritesGoAsTextAndNeedTheSwitchAndInOut) {
  QV_CVariant typed(CString(u"42.5"));
  pScalar->PutValue(Missing(), typed);
  ASSERT_EQ(verw.texts.size(), 1u);
  EXPECT_EQ(verw.texts[0].nKind, 1);
  EXPECT_EQ(verw.texts[0].text, CString(u"42.5"));
  pScalar->PutValueWithStatus(Number(7), 0xFFFFFFFF80000001ull, 99, 5);
  ASSERT_EQ(verw.texts.size(), 2u);
  EXPECT_EQ(verw.texts[1].ullStatus, 0xFFFFFFFF80000001ull);
  EXPECT_EQ(verw.texts[1].dwSeconds, 99u);
  EXPECT_TRUE(verw.texts[1].bWithStatus);
  pScalar->PutStatusText(u"INVALID");
  EXPECT_EQ(verw.texts.back().nKind, 3);

  GetInterlockSwitch() = 0;
  pScalar->PutValue(Missing(), Number(1));
  pScalar->PutStatusText(u"OFF");
  GetInterlockSwitch() = 1;
  pScalar->SetFlag(VARPAR_IN_OUT, FALSE);
  pScalar->PutValue(Missing(), Number(1));
  pScalar->PutValueWithStatus(Number(1), 0, 0, 0);
  pScalar->PutStatusText(u"OFF");  // a status text is a set value too
  EXPECT_EQ(verw.texts.size(), 3u);
}

TEST_F(VariableWriteTest, ArrayWritesCheckEveryElementAgainstTheRange) {
  pArray->PutValue(Number(1), Number(50));
  ASSERT_EQ(verw.requests.size(), 1u);
  EXPECT_EQ(verw.requests[0].dwChannel, 2u);
  EXPECT_EQ(verw.requests[0].elements,
            (std::vector<std::optional<double>>{std::nullopt, 500.0, std::nullopt}));
  pArray->PutValue(Number(2), Number(150));  // outside the range: nothing
  pArray->WriteElement(0, Number(-1));
  EXPECT_EQ(verw.requests.size(), 1u);

  SAFEARRAYBOUND bound{3, 0};
  SAFEARRAY* pValues = SafeArrayCreate(VT_VARIANT, 1, &bound);
  const double values[] = {10, 200, 30};
  for (LONG n = 0; n < 3; ++n) {
    VARIANT element = Number(values[n]);
    SafeArrayPutElement(pValues, &n, &element);
  }
  VARIANT whole;
  whole.vt = VT_ARRAY | VT_VARIANT;
  whole.parray = pValues;
  pArray->PutValue(Number(-1), whole);
  ASSERT_EQ(verw.requests.size(), 2u);
  EXPECT_EQ(verw.requests[1].elements, (std::vector<std::optional<double>>{100.0, std::nullopt, 300.0}));
  pArray->PutValue(Number(-1), Number(5));  // not an array: nothing
  VARIANT textIndex;
  textIndex.vt = VT_BSTR;
  textIndex.bstrVal = SysAllocString(u"0");
  pArray->PutValue(textIndex, Number(5));
  VariantClear(&textIndex);
  pArray->SetFlag(VARPAR_IN_OUT, FALSE);
  pArray->WriteArray(whole);
  EXPECT_EQ(verw.requests.size(), 2u);
  SafeArrayDestroy(pValues);

  CVariableRT* pBit = Make(3, 8, 2);
  pBit->SetRangeMax(1);
  pBit->SetSignalMax(1);
  pBit->WriteElement(0, Number(1.5));
  EXPECT_EQ(verw.requests.size(), 2u);
  pBit->WriteElement(1, Number(1));
  ASSERT_EQ(verw.requests.size(), 3u);
  EXPECT_EQ(verw.requests[2].elements[1], 1.0);
}
