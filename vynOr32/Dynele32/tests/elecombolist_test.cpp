// The combo and list box element's record: the entries in the new form and in the older form,
// both ways, and the older layouts without pending text, keep flag and selection colours; the
// selection rule, the window with its entries, the operator's choice and the item drawing, and
// the entries' properties.
#include "vynor/Dynele32/EleComboList.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "platform/ui_display.h"
#include "platform/com_olevariant.h"
#include "vynor/Prop/PropEntryBase.h"
#include "vynor/Screens/BildView.h"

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

namespace {

// The element in a screen window (a bare popup standing in for the screen), on "Speed", with
// the entries "Off" (0), "On" (1) and "Fault" (2.0).
class ComboListWindowTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    ASSERT_TRUE(view.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                           nullptr, nullptr)));
    pSpeed = &Scaled(1, u"Speed", QV_TYPE_REAL);
    element.SetDocument(&screen);
    element.GetLinks().Add(new CDynEleVar(plant.get(), pSpeed));
    element.m_rect = CRect(10, 20, 110, 90);
    element.m_dwControlId = 4712;
    for (const auto& [pszText, pszValue] : {std::pair{u"Off", u"0"}, {u"On", u"1"}, {u"Fault", u"2.0"}}) {
      auto* pEntry = new CComboListEntryNew(plant.get());
      pEntry->m_strText = pszText;
      pEntry->m_strValue = pszValue;
      element.AddEntry(pEntry);
    }
  }
  void TearDown() override {
    element.GetLinks().Freigeben();
    if (CWnd* pWnd = element.GetWindow()) pWnd->DestroyWindow();
    DestroyWindow(view.Detach());
    ProcessTest::TearDown();
  }
  HWND Window() { return element.GetWindow()->GetSafeHwnd(); }
  int Selection() { return static_cast<int>(SendMessage(Window(), element.m_nControlKind == 1 ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)); }

  CBildView view{plant.get()};
  CBildDoc screen{plant.get(), &view, nullptr};
  CEleComboList element;
  CVariableRT* pSpeed = nullptr;
};

}  // namespace

TEST_F(ComboListWindowTest, ConnectingMakesAnOwnerDrawnListOfTheEntriesThatFollowsTheVariable) {
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_NE(element.m_wFlags & 0x0100, 0);
  const HWND hWnd = Window();
  EXPECT_EQ(GetParent(hWnd), view.GetSafeHwnd());
  EXPECT_EQ(GetDlgCtrlID(hWnd), 4712);
  EXPECT_NE(GetWindowLong(hWnd, GWL_STYLE) & LBS_OWNERDRAWFIXED, 0);
  EXPECT_TRUE(element.OwnsWindow(hWnd));
  ASSERT_EQ(SendMessage(hWnd, LB_GETCOUNT, 0, 0), 3);
  CString text;
  element.GetWindow()->SendMessage(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text.GetBuffer(16)));
  text.ReleaseBuffer();
  EXPECT_EQ(text, CString(u"Fault"));
  SetValue(*pSpeed, 2);
  element.OnNewValue(pSpeed);
  EXPECT_EQ(Selection(), 2);
  SetValue(*pSpeed, 7);
  element.OnNewValue(pSpeed);
  EXPECT_EQ(Selection(), -1);
}

TEST_F(ComboListWindowTest, AChoiceWritesTheEntrysValueAndARefusedWriteRestoresTheOldEntry) {
  ASSERT_TRUE(element.ConnectVariables());
  SetValue(*pSpeed, 1);
  element.OnNewValue(pSpeed);
  ASSERT_EQ(Selection(), 1);
  // The operator picks "Fault" and lets the button go.
  SendMessage(Window(), LB_SETCURSEL, 2, 0);
  SendMessage(Window(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(input.Values(), std::vector<double>{2.0});
  EXPECT_EQ(element.m_strPendingValueText, CString(u"2.0"));
  EXPECT_EQ(Selection(), 2);
  // A refused write puts the accepted entry back.
  input.bAnswer = FALSE;
  SendMessage(Window(), LB_SETCURSEL, 0, 0);
  SendMessage(Window(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(input.Values(), (std::vector<double>{2.0, 0.0}));
  EXPECT_EQ(Selection(), 2);
  // Without keeping the selection a successful write returns to the old entry too.
  input.bAnswer = TRUE;
  element.m_bKeepSelection = 0;
  SendMessage(Window(), LB_SETCURSEL, 1, 0);
  SendMessage(Window(), WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(input.writes.size(), 3u);
  EXPECT_EQ(Selection(), 2);
}

TEST_F(ComboListWindowTest, ADropDownListCommitsWhenTheScreenReflectsTheAcceptedSelection) {
  element.m_nControlKind = 1;
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_NE(GetWindowLong(Window(), GWL_STYLE) & CBS_OWNERDRAWVARIABLE, 0);
  // The screen window hands its children's notifications back to them; the bare popup of this
  // test does not, so the reflection is made here.
  const auto accept = [this] {
    const WPARAM wParam = MAKEWPARAM(4712, CBN_SELENDOK);
    EXPECT_TRUE(element.GetWindow()->SendChildNotifyLastMsg(WM_COMMAND, wParam, reinterpret_cast<LPARAM>(Window()), nullptr));
  };
  SendMessage(Window(), CB_SETCURSEL, 1, 0);
  accept();
  EXPECT_EQ(input.Values(), std::vector<double>{1.0});
  EXPECT_EQ(Selection(), 1);
  // An entry that writes nothing and has no function keeps the choice without a write.
  element.GetEntry(0)->m_bSetValue = FALSE;
  SendMessage(Window(), CB_SETCURSEL, 0, 0);
  accept();
  EXPECT_EQ(input.writes.size(), 1u);
  EXPECT_EQ(Selection(), 0);
}

TEST_F(ComboListWindowTest, ASelectedItemIsDrawnInTheSelectionColours) {
  element.m_selBackColor = kBlue;
  element.m_selTextColor = kWhite;
  element.SetBackColor(kWhite);
  element.SetForeColor(kRed);
  ASSERT_TRUE(element.ConnectVariables());
  Picture picture(60, 20);
  for (const UINT nState : {UINT{ODS_SELECTED}, UINT{0}}) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = 0;
    item.itemState = nState;
    item.hwndItem = Window();
    item.hDC = picture.dc()->GetSafeHdc();
    item.rcItem = RECT{0, 0, 60, 20};
    element.DrawListItem(&item, FALSE);
    EXPECT_EQ(picture.dc()->GetPixel(58, 18), nState != 0 ? kBlue : kWhite) << nState;
  }
}

TEST(ComboListEntryProperties, TheEntryOffersTextValueFunctionAndSetValueByName) {
  CComboListEntryNew entry;
  const struct {
    const char16_t* name;
    DWORD dwId;
  } expected[] = {{u"Text", 24685}, {u"Value", 24686}, {u"Function", 22366}, {u"SetValue", 25145}};
  CPropEntryList* pList = entry.GetPropList();
  ASSERT_EQ(pList->GetCount(), 4);
  POSITION pos = pList->GetHeadPosition();
  for (const auto& row : expected) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    EXPECT_EQ(pEntry->GetName(), CString(row.name));
    EXPECT_EQ(pEntry->GetId(), row.dwId);
  }
  EXPECT_EQ(PropSetByName(&entry, u"Value", COleVariant(u"3")), PROP_OK);
  EXPECT_EQ(entry.m_strValue, CString(u"3"));
  EXPECT_EQ(PropSetByName(&entry, u"SetValue", COleVariant(static_cast<short>(0), VT_BOOL)), PROP_OK);
  EXPECT_FALSE(entry.m_bSetValue);
  std::unique_ptr<CPropBase> pCreated(CComboListEntryNew::CreatePropBase());
  EXPECT_NE(dynamic_cast<CComboListEntryNew*>(pCreated->GetThis()), nullptr);
}
