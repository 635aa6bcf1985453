/*
 * Covers entries that hold strings: cutting to a maximum length, the result codes of refused
 * writes, equality against ordering, and screen names. The first tests use the common test holder.
 * The last one builds a project and a screen list, loads the list through an archive, and checks
 * that the entry shows display names while the holder stores the internal name.
 */
#include <gtest/gtest.h>

#include "prop_test_support.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"

using namespace proptest;

namespace {

COleVariant Bstr(const char16_t* psz) { return COleVariant(psz); }

}  // namespace

TEST(PropEntryString, WritesAreCutToTheMaximumLength) {
  struct Case {
    LONG nMaxLength;
    const char16_t* pszIn;
    const char16_t* pszStored;
  };
  // A maximum of 5 keeps "abcde", 0 means no limit, and a text of exactly the maximum length stays
  // whole.
  const Case cases[] = {{5, u"abcdefgh", u"abcde"}, {0, u"abcdefgh", u"abcdefgh"}, {8, u"abcdefgh", u"abcdefgh"}};
  for (const Case& c : cases) {
    CTestHolder holder;
    auto* pEntry = Entry<CPropEntryVT_BSTR>(holder, ID_BSTR);
    pEntry->SetMaxLength(c.nMaxLength);
    pEntry->SetText(&holder, c.pszIn);
    EXPECT_EQ(holder.m_str, CString(c.pszStored));
    EXPECT_EQ(pEntry->SetVariant(&holder, Bstr(c.pszIn)), PROP_OK);
    EXPECT_EQ(holder.m_str, CString(c.pszStored));
    // The entry is shared by all holders of the class, so a limit left here would cut strings in
    // other tests.
    pEntry->SetMaxLength(0);
  }
}

TEST(PropEntryString, RefusedWritesReportTheSettersCode) {
  for (DWORD dwId : {ID_BSTR, ID_COMPUTER}) {
    CTestHolder holder;
    // The setter's own code has to come back unchanged; with a null holder there is no setter to
    // ask.
    holder.m_refuse = PROP_OUTOFLIMITS;
    CPropEntryBase* pEntry = Entry(holder, dwId);
    EXPECT_EQ(pEntry->SetVariant(&holder, Bstr(u"x")), PROP_OUTOFLIMITS) << dwId;
    EXPECT_EQ(pEntry->SetVariant(nullptr, Bstr(u"x")), PROP_NOTAVAILABLE);
  }
  CTestHolder holder;
  // This entry and the next both lack a setter, but only the next is added to the holder. An entry
  // the holder doesn't know reports PROP_UNRESOLVED, a known one without a setter
  // PROP_NOTAVAILABLE.
  CPropEntryVT_BSTR orphan(&CTestHolder::Get<CString, &CTestHolder::m_str>, nullptr, u"Orphan", 4711,
                           PROP_NO_GROUP, 6);
  EXPECT_EQ(orphan.SetVariant(&holder, Bstr(u"x")), PROP_UNRESOLVED);
  auto* pReadOnly = new CPropEntryVT_BSTR(&CTestHolder::Get<CString, &CTestHolder::m_str>, nullptr, u"RO", 4712,
                                          PROP_NO_GROUP, 6);
  ASSERT_TRUE(holder.AddDynamicProp(pReadOnly));
  EXPECT_EQ(pReadOnly->SetVariant(&holder, Bstr(u"x")), PROP_NOTAVAILABLE);
  holder.ClearPropInfo();
}

TEST(PropEntryString, EqualityIsCaseSensitiveAndOrderIsNot) {
  CTestHolder a, b;
  a.m_str = u"Pump";
  b.m_str = u"PUMP";
  CPropEntryBase* pEntry = Entry(a, ID_BSTR);
  EXPECT_FALSE(pEntry->IsEqual(&a, &b));
  // Compare returns 0 for texts that differ only in case, so a 0 must not be taken to mean that
  // the values are equal.
  EXPECT_EQ(pEntry->Compare(&a, &b), 0);
  b.m_str = u"Valve";
  EXPECT_LT(pEntry->Compare(&a, &b), 0);
  VARIANT var;
  ASSERT_TRUE(pEntry->GetVariant(&a, &var));
  EXPECT_EQ(var.vt, VT_BSTR);
  EXPECT_EQ(CString(var.bstrVal), CString(u"Pump"));
  // The string in the VARIANT belongs to the caller and is freed here.
  VariantClear(&var);
  EXPECT_EQ(pEntry->CopyValue(&a, &b), PROP_OK);
  EXPECT_EQ(b.m_str, CString(u"Pump"));
  EXPECT_EQ(Entry<CPropEntryVT_BSTR>(a, ID_BSTR)->GetDefaultWidth(), 50u);
}

namespace {

// A screen name property of a project's screen list.
class CScreenHolder : public CObject, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  CString m_strScreen;
  CProjekt* m_pProjekt = nullptr;
  // Returns the stored internal name; turning it into the display name is left to the entry.
  void Get(CString& s, CPropParam*, int&) { s = m_strScreen; }
  tagPropError Set(const CString& s, int) {
    m_strScreen = s;
    return PROP_OK;
  }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(new CPropEntryZT_PICTURE(&CScreenHolder::Get, &CScreenHolder::Set, u"Screen", 1, PROP_NO_GROUP, 6));
    pInfo->CompleteEntries();
  }
};
CPropStatic CScreenHolder::m_cStatic(u"CScreenHolder");

}  // namespace

// Loads the screen list from its stored form: its version tag, then its info map.
void FillScreens(CPictureInfosRT& screens, CProjekt* pProjekt,
                 std::initializer_list<std::pair<const char16_t*, const char16_t*>> names) {
  CPictureInfoMap infos(true, 10, RUNTIME_CLASS(CPictureInfo));
  for (const auto& [pszName, pszDisplay] : names) {
    auto* pInfo = new CPictureInfo;
    // The internal name serves as the map key too, so both have to agree.
    pInfo->SetName(pszName);
    pInfo->SetDisplayName(pszDisplay);
    infos.SetAt(pszName, pInfo);
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The version has to be written ahead of the map, since the list reads them in that order.
    QV_CVersion version(1, 0);
    version.Serialize(ar);
    infos.Serialize(ar);
    // Closing flushes the archive's buffer into the file; without it the load below could find
    // incomplete data.
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  // Not used by name again, but it is built on the archive and has to stay in scope until the list
  // is loaded.
  QV_CSerialize context(&ar, pProjekt, QV_CSerialize::NilUuid, 0);
  screens.Serialize(ar);
}

TEST(PropEntryString, ScreenNamesAreShownAndWrittenByTheirDisplayNames) {
  TestServices services;
  CProjekt projekt(u"Plant", nullptr, FALSE);
  CPictureInfosRT screens(&projekt);
  FillScreens(screens, &projekt, {{u"S001", u"Overview"}});
  CScreenHolder holder;
  holder.m_pProjekt = &projekt;
  CPropEntryBase* pEntry = holder.FindPropById(1);
  holder.m_strScreen = u"S001";
  CString text;
  // Without a screen list the entry falls back to the stored name, and a write can't be resolved.
  pEntry->GetText(&holder, text);
  EXPECT_EQ(text, CString(u"S001"));
  EXPECT_EQ(pEntry->SetVariant(&holder, COleVariant(u"Overview")), PROP_UNRESOLVED);
  services.m_pScreens = &screens;
  pEntry->GetText(&holder, text);
  EXPECT_EQ(text, CString(u"Overview"));
  // Emptied so that the "S001" found afterwards can only come from the write.
  holder.m_strScreen.Empty();
  EXPECT_EQ(pEntry->SetVariant(&holder, COleVariant(u"Overview")), PROP_OK);
  EXPECT_EQ(holder.m_strScreen, CString(u"S001"));
  // An unknown display name clears the stored name, whereas an empty text further down leaves it
  // as it was.
  pEntry->SetText(&holder, u"Unknown");
  EXPECT_TRUE(holder.m_strScreen.IsEmpty());
  holder.m_strScreen = u"S001";
  pEntry->SetText(&holder, u"");
  EXPECT_EQ(holder.m_strScreen, CString(u"S001"));
}
