// The combo and list box element's record: the entries in the new form and in the older form,
// both ways, and the older layouts without pending text, keep flag and selection colours.
#include "vynor/Dynele32/EleComboList.h"

#include <gtest/gtest.h>

#include "ProcessTesting.h"
#include "platform/ui_display.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// The function link's record of an empty link, as the entries hold it.
Bytes EmptyFunction() {
  return Stored([](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    CDynEleFkt().Serialize(ar);
  });
}

// A list of two objects of one class with the framework's class record: the count, then the
// new-class tag, schema and name before the first object and the class reference before the
// second.
Bytes TwoObjects(const char* pszClass, const Bytes& first, const Bytes& second) {
  const std::string name(pszClass);
  Bytes bytes = Word(2) + Word(0xFFFF) + Word(0) + Word(static_cast<int>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return bytes + first + Word(0x8001) + second;
}

Bytes NewEntry(const std::u16string& text, const std::u16string& value, BYTE bySetValue) {
  return EmptyFunction() + Wide(text) + Wide(value) + Bytes{bySetValue};
}

void ExpectEntries(const CEleComboList& element, BOOL bSecondSetsValue) {
  ASSERT_EQ(element.GetEntryCount(), 2);
  EXPECT_EQ(element.GetEntry(0)->m_strText, CString(u"Off"));
  EXPECT_EQ(element.GetEntry(0)->m_strValue, CString(u"0"));
  EXPECT_EQ(element.GetEntry(1)->m_strText, CString(u"Fast"));
  EXPECT_EQ(element.GetEntry(1)->m_strValue, CString(u"2.5"));
  EXPECT_EQ(element.GetEntry(1)->m_bSetValue, bSecondSetsValue);
  EXPECT_TRUE(element.GetEntry(1)->m_Function.GetName().IsEmpty());
}

}  // namespace

TEST(EleComboListRecord, NewEntriesFrom6220Point4AndTheSelectionColoursFrom6500Point5) {
  const Bytes entries = TwoObjects("CComboListEntryNew", NewEntry(u"Off", u"0", 1), NewEntry(u"Fast", u"2.5", 0));
  const Bytes record = Word(6500) + Word(5) + DynBaseRecord(6500) + Dword(1) + entries + Wide(u"2.5") + Dword(0) +
                       Dword(0x0000FF) + Dword(0x00FF00);
  CEleComboList element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.m_nControlKind, 1);
  ExpectEntries(element, FALSE);
  EXPECT_EQ(element.m_strPendingValueText, CString(u"2.5"));
  EXPECT_EQ(element.m_bKeepSelection, 0);
  EXPECT_EQ(element.m_selTextColor, 0x0000FFu);
  EXPECT_EQ(element.m_selBackColor, 0x00FF00u);
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleComboList>(record, 6500);
}

TEST(EleComboListRecord, OlderRecordsHoldTextAndValueOnlyAndLackTheLaterFields) {
  const Bytes older = TwoObjects("CComboListEntry", Wide(u"Off") + Wide(u"0"), Wide(u"Fast") + Wide(u"2.5"));
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    const char16_t* pszPending;
    LONG bKeep;
  } cases[] = {
      {"before 6220/4", 6210, 3, Wide(u"x") + Dword(0), u"x", 0},
      {"before 6210/3", 6200, 2, Wide(u"x"), u"x", 1},
      {"before 6200/2", 6100, 5, Bytes{}, u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes body = DynBaseRecord(c.wVersion, [](CEleDyn& base) { base.m_foreColor = 0x123456; }) + Dword(0) + older + c.tail;
    CEleComboList element;
    element.m_selTextColor = element.m_selBackColor = 1;
    LoadRecord(element, Word(c.wVersion) + Word(c.wSub) + body, c.wVersion);
    ExpectEntries(element, TRUE);
    EXPECT_EQ(element.m_strPendingValueText, CString(c.pszPending));
    EXPECT_EQ(element.m_bKeepSelection, c.bKeep);
    EXPECT_EQ(element.m_selTextColor, 0x123456u);
    EXPECT_EQ(element.m_selBackColor, GetSysColor(COLOR_HIGHLIGHT));
    // Stored for that version (with the current sub-version), the entries take the older form again.
    EXPECT_EQ(StoreRecord(element, c.wVersion), Word(c.wVersion) + Word(ELE_COMBOLIST_SUBVERSION) + body);
  }
}

TEST(EleComboListRecord, ANewElementSelectsInTheSystemHighlightColours) {
  const CEleComboList element;
  EXPECT_EQ(element.m_selTextColor, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(element.m_selBackColor, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(element.m_bKeepSelection, 1);
}

namespace {

class EleComboListTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pSpeed = &Scaled(1, u"Speed", QV_TYPE_REAL);
    pMode = &Scaled(2, u"Mode", QV_TYPE_STRING);
    for (const char16_t* pszValue : {u"slow", u"2,5", u"2.5", u"Fast", u"-1e-300"}) {
      auto* pEntry = new CComboListEntryNew(plant.get());
      pEntry->m_strValue = pszValue;
      pEntry->m_strText = pszValue;
      element.AddEntry(pEntry);
    }
  }
  CEleComboList element;
  CVariableRT* pSpeed = nullptr;
  CVariableRT* pMode = nullptr;
};

}  // namespace

TEST_F(EleComboListTest, TheFirstEntryMatchingTheValueIsSelected) {
  // "slow" reads as 0; "2,5" reads with the comma as the decimal point.
  for (const auto& [dValue, nIndex] : {std::pair{0.0, 0}, {2.5, 1}, {2.5 + 4.5e-16, 1}, {2.5 + 2e-15, -1}, {-1e-300, 0}}) {
    SetValue(*pSpeed, dValue);
    EXPECT_EQ(element.FindEntryFor(pSpeed), nIndex) << dValue;
  }
  // A text compares exactly.
  for (const auto& [pszText, nIndex] : {std::pair{u"Fast", 3}, {u"fast", -1}, {u"2.5", 2}}) {
    W value(QV_TYPE_STRING, pszText);
    value.SetTimeSek(1000);
    ASSERT_TRUE(pMode->SetValueW(&value));
    EXPECT_EQ(element.FindEntryFor(pMode), nIndex) << CStringA(pszText).GetString();
  }
  EXPECT_EQ(element.FindEntryFor(nullptr), -1);
}
