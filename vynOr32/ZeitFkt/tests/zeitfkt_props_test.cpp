// A time function's properties: which entries are enabled for which type and switches, the
// refused writes of the run time, and the automation objects "TimeFunctions" and "TimeFunction".
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "platform/com_olevariant.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"

namespace {

// A call whose result replaces what the variant held.
HRESULT Call(IDispatch* pDispatch, DISPID id, WORD wFlags, std::vector<VARIANT> args, COleVariant* pResult) {
  VariantClear(pResult);
  return variablen_test::Call(pDispatch, id, wFlags, std::move(args), pResult);
}

bool IsEnabled(CZeitFkt& t, const char16_t* pszName) {
  CPropEntryBase* pEntry = t.FindPropByName(pszName);
  EXPECT_NE(pEntry, nullptr);
  if (pEntry == nullptr) return false;
  CPropParam state;
  pEntry->GetParam(&t, &state);
  return state.IsEnabled() != 0;
}

COleVariant Read(CZeitFkt& t, const char16_t* pszName) {
  COleVariant value;
  EXPECT_EQ(PropGetByName(&t, pszName, &value), PROP_OK);
  return value;
}

LONG Number(const COleVariant& value) {
  COleVariant number;
  EXPECT_TRUE(SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)));
  return number.lVal;
}

class ZeitFktPropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_projekt->SetTimeFunctionModule(&m_verw);
    for (const char16_t* pszName : {u"A", u"B", u"C"}) {
      auto* pTimeFunction = new CZeitFkt(m_projekt.get());
      pTimeFunction->SetName(pszName);
      pTimeFunction->SetID(static_cast<DWORD>(m_verw.GetCount() + 1));
      m_verw.Add(pTimeFunction);
    }
  }
  void TearDown() override { m_projekt->SetTimeFunctionModule(nullptr); }
  CZeitFkt& First() { return *m_verw.GetAt(0); }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  CZeitFktVerw m_verw{m_projekt.get()};
};

TEST_F(ZeitFktPropsTest, TheEntriesAreEnabledByTypeActiveAndTheCalendarSwitches) {
  const char16_t* const names[] = {u"Type", u"ExecuteDate", u"Interval", u"Monthly", u"Yearly", u"Monday", u"Sunday"};
  struct Fall {
    const char* pszName;
    LONG nType;
    WORD wExtra;
    bool bActive;
    bool enabled[7];
  };
  const Fall faelle[] = {
      {"daily", ZEITFKT_TYPE_DAILY, 0, true, {true, true, false, false, false, true, true}},
      {"once", ZEITFKT_TYPE_ONCE, 0, true, {true, true, false, false, false, false, false}},
      {"within the day", ZEITFKT_TYPE_WITHIN_DAY, 0, true, {true, true, true, true, true, false, false}},
      {"cyclic", ZEITFKT_TYPE_CYCLIC, 0, true, {true, true, true, true, true, true, true}},
      {"cyclic monthly", ZEITFKT_TYPE_CYCLIC, ZEITFKT_MONTHLY, true, {true, true, false, true, false, true, true}},
      {"cyclic yearly", ZEITFKT_TYPE_CYCLIC, ZEITFKT_YEARLY, true, {true, true, false, false, true, true, true}},
      {"inactive", ZEITFKT_TYPE_CYCLIC, 0, false, {false, false, false, false, false, false, false}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.pszName);
    CZeitFkt& t = First();
    t.SetFlags(static_cast<WORD>(ZEITFKT_ALL_DAYS | fall.wExtra | (fall.bActive ? ZEITFKT_ACTIVE : 0)));
    t.SetType(fall.nType);
    EXPECT_EQ(Number(Read(t, u"Type")), fall.nType);
    for (size_t n = 0; n < std::size(names); ++n) EXPECT_EQ(IsEnabled(t, names[n]), fall.enabled[n]) << n;
    EXPECT_TRUE(IsEnabled(t, u"Active"));
  }
}

TEST_F(ZeitFktPropsTest, WritingTheTypeOrAWeekdaySetsTheFlagBitsAndAnIntervalOfZeroShowsAs900) {
  CZeitFkt& t = First();
  ASSERT_EQ(PropSetByName(&t, u"Type", COleVariant(static_cast<LONG>(ZEITFKT_TYPE_WITHIN_DAY))), PROP_OK);
  EXPECT_EQ(t.GetFlags() & (ZEITFKT_SINGLE_DATE | ZEITFKT_CYCLED), ZEITFKT_SINGLE_DATE | ZEITFKT_CYCLED);
  EXPECT_EQ(t.GetFlags() & ZEITFKT_ALL_DAYS, ZEITFKT_ALL_DAYS);  // the weekdays stay
  EXPECT_EQ(PropSetByName(&t, u"Type", COleVariant(static_cast<LONG>(4711))), PROP_OK);
  EXPECT_EQ(t.GetType(), ZEITFKT_TYPE_WITHIN_DAY);
  EXPECT_EQ(Number(Read(t, u"Interval")), 900);
  EXPECT_EQ(t.GetInterval(), 0u);
  ASSERT_EQ(PropSetByName(&t, u"Type", COleVariant(static_cast<LONG>(ZEITFKT_TYPE_DAILY))), PROP_OK);
  ASSERT_EQ(PropSetByName(&t, u"Tuesday", COleVariant(static_cast<short>(VARIANT_FALSE), VT_BOOL)), PROP_OK);
  EXPECT_FALSE(t.IsDaySelected(1));
  EXPECT_TRUE(t.IsDaySelected(0));
}

TEST_F(ZeitFktPropsTest, TheRunTimeRefusesActiveAndANameThatIsTaken) {
  CZeitFkt& t = First();
  EXPECT_EQ(PropSetByName(&t, u"Active", COleVariant(static_cast<short>(VARIANT_FALSE), VT_BOOL)), 3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.SetPropertyByDispId(4, COleVariant(static_cast<short>(VARIANT_FALSE), VT_BOOL)), 3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(PropSetByName(&t, u"Name", COleVariant(u"B")), PROP_OUTOFLIMITS);
  EXPECT_EQ(PropSetByName(&t, u"Name", COleVariant(u"A")), PROP_OUTOFLIMITS);  // its own name counts
  EXPECT_EQ(PropSetByName(&t, u"Name", COleVariant(u"b")), PROP_OK);
  EXPECT_EQ(t.GetName(), CString(u"b"));

  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  EXPECT_EQ(PropSetByName(&t, u"Active", COleVariant(static_cast<short>(VARIANT_FALSE), VT_BOOL)), PROP_OK);
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(ZeitFktPropsTest, TheCollectionFindsByExactNameOrPositionAndCreatesNothing) {
  IDispatch* pList = m_verw.GetIDispatch(FALSE);
  COleVariant result;
  ASSERT_EQ(Call(pList, 2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 3);
  struct Fall {
    COleVariant index;
    CZeitFkt* pExpected;
  };
  const Fall faelle[] = {{COleVariant(u"B"), m_verw.GetAt(1)},
                         {COleVariant(u"b"), nullptr},
                         {COleVariant(static_cast<LONG>(2)), m_verw.GetAt(2)},
                         {COleVariant(static_cast<LONG>(3)), nullptr}};
  for (const Fall& fall : faelle) {
    COleVariant item;
    ASSERT_EQ(Call(pList, 3, DISPATCH_METHOD, {fall.index}, &item), S_OK);
    EXPECT_EQ(item.vt == VT_DISPATCH ? item.pdispVal : nullptr,
              fall.pExpected != nullptr ? fall.pExpected->GetIDispatch(FALSE) : nullptr);
  }
  COleVariant created;
  EXPECT_EQ(Call(pList, 4, DISPATCH_METHOD, {COleVariant(u"A"), COleVariant(static_cast<LONG>(1))}, &created),
            DISP_E_EXCEPTION);
  COleVariant none;
  EXPECT_EQ(Call(pList, 4, DISPATCH_METHOD, {COleVariant(u"New"), COleVariant(static_cast<LONG>(1))}, &none), S_OK);
  EXPECT_TRUE(none.vt == VT_EMPTY || (none.vt == VT_DISPATCH && none.pdispVal == nullptr));
  EXPECT_EQ(m_verw.GetCount(), 3);
  for (DISPID id : {5, 6, 7}) {
    COleVariant answer;
    ASSERT_EQ(Call(pList, id, DISPATCH_METHOD, {COleVariant(u"x")}, &answer), S_OK);
    EXPECT_EQ(answer.boolVal, VARIANT_FALSE);
  }
}

TEST_F(ZeitFktPropsTest, TheObjectServesItsIdWeekdaysCycledAndTheEntriesByAutomationId) {
  CZeitFkt& t = *m_verw.GetAt(1);
  IDispatch* p = t.GetIDispatch(FALSE);
  COleVariant value;
  ASSERT_EQ(Call(p, 2, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.lVal, 2);
  ASSERT_EQ(Call(p, 3, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(CString(value.bstrVal), CString(u"B"));
  ASSERT_EQ(Call(p, 12, DISPATCH_METHOD, {COleVariant(static_cast<short>(6)), COleVariant(static_cast<short>(1), VT_BOOL)},
                 &value),
            S_OK);
  EXPECT_FALSE(t.IsDaySelected(6));  // only true selects
  ASSERT_EQ(Call(p, 11, DISPATCH_METHOD, {COleVariant(static_cast<short>(0))}, &value), S_OK);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call(p, 5, DISPATCH_PROPERTYPUT, {COleVariant(static_cast<short>(VARIANT_TRUE), VT_BOOL)}, &value), S_OK);
  EXPECT_EQ(t.GetType(), ZEITFKT_TYPE_CYCLIC);
  ASSERT_EQ(Call(p, 7, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(Number(value), 900);
  ASSERT_EQ(Call(p, 8, DISPATCH_PROPERTYPUT, {COleVariant(static_cast<short>(VARIANT_TRUE), VT_BOOL)}, &value), S_OK);
  EXPECT_NE(t.GetFlags() & ZEITFKT_MONTHLY, 0);
  EXPECT_NE(Call(p, 9, DISPATCH_PROPERTYPUT, {COleVariant(static_cast<short>(VARIANT_TRUE), VT_BOOL)}, &value), S_OK);
  EXPECT_EQ(t.GetFlags() & ZEITFKT_YEARLY, 0);  // disabled while monthly
  EXPECT_NE(Call(p, 4, DISPATCH_PROPERTYPUT, {COleVariant(static_cast<short>(VARIANT_FALSE), VT_BOOL)}, &value), S_OK);
  EXPECT_TRUE(t.IsActive());
  ASSERT_EQ(Call(p, 10, DISPATCH_METHOD, {}, &value), S_OK);
  EXPECT_TRUE(value.vt == VT_EMPTY || (value.vt == VT_DISPATCH && value.pdispVal == nullptr));
}

TEST_F(ZeitFktPropsTest, TheDumpNamesTheFieldsAndAnUnresolvedFunctionAsError) {
  CZeitFkt& t = First();
  t.SetInterval(60);
  t.SetFlags(ZEITFKT_ACTIVE | ZEITFKT_CYCLED | ZEITFKT_MONTHLY | ZEITFKT_MONDAY);
  t.GetFunction().SetFktNr(4);
  CString text;
  t.Dump(text);
  EXPECT_EQ(text.Find(u"Name: A, Function: 4-ERROR, Active: 1, Type: Cyclic,Date-Time: "), 0);
  EXPECT_NE(text.Find(u", Intervall: 60, Monthly: 2048, Yearly: 0 Monday: 1Tuesday: 0"), -1);
  EXPECT_NE(text.Find(u"Sunday: 0"), -1);
  CString name;
  CZeitFkt::GetTypeName(name, TRUE);
  EXPECT_EQ(name, CString(u"Time functions"));
}

}  // namespace
