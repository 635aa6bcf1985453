// The macro host's support objects: the text form of an engine object's identity and its
// counter, the GUID set, and the macro project base without engine project.
#include <gtest/gtest.h>

#include <string>

#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/MvbObjectId.h"

namespace {

constexpr GUID kClass = {0x00000001, 0x0002, 0x0003, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B}};

// An identity read from the text, with the flag and number it carries.
CMvbObjectId& Read(CMvbObjectId& id, const char16_t* pszText) {
  EXPECT_TRUE(id.FromText(pszText)) << std::string(pszText, pszText + std::char_traits<char16_t>::length(pszText));
  return id;
}

}  // namespace

TEST(MvbObjectId, TheTextHoldsTheGuidTheFlagAndNineDigitsOfTheNumber) {
  CMvbObjectId source;
  Read(source, u"00000001000200030405060708090A0BT000000042");
  EXPECT_EQ(*source.GetClassId(), kClass);
  EXPECT_TRUE(source.GetFlag());
  EXPECT_EQ(source.GetNumber(), 42u);

  EXPECT_EQ(CMvbObjectId::GetTextLength(), 43u);
  char16_t text[43];
  std::fill(std::begin(text), std::end(text), u'#');
  EXPECT_FALSE(source.ToText(text, 42));
  EXPECT_EQ(text[0], u'#');
  ASSERT_TRUE(source.ToText(text, 43));
  EXPECT_EQ(std::u16string(text), u"00000001000200030405060708090A0BT000000042");

  CMvbObjectId unflagged(&kClass, FALSE);
  ASSERT_TRUE(unflagged.ToText(text, 43));
  EXPECT_EQ(std::u16string(text).substr(0, 33), u"00000001000200030405060708090A0BF");
}

TEST(MvbObjectId, ATextWithAMissingFieldLeavesTheIdentityAsItWas) {
  CMvbObjectId id(&kClass, TRUE);
  const DWORD dwNumber = id.GetNumber();
  for (const char16_t* pszText : {u"", u"00000001000200030405060708090A0B", u"00000001000200030405060708090A0BT",
                                  u"0000000100020003040506070809ZZ0BT000000042", u"XYZ"}) {
    EXPECT_FALSE(id.FromText(pszText));
    EXPECT_EQ(id.GetClassId(), &kClass);
    EXPECT_TRUE(id.GetFlag());
    EXPECT_EQ(id.GetNumber(), dwNumber);
  }
}

TEST(MvbObjectId, NumbersReadBackAreNotHandedOutAgainAndTheCounterWrapsAfter999998) {
  CMvbObjectId read;
  Read(read, u"00000001000200030405060708090A0BF000000500");
  EXPECT_EQ(CMvbObjectId().GetNumber(), 501u);

  Read(read, u"00000001000200030405060708090A0BF000999997");
  EXPECT_EQ(CMvbObjectId().GetNumber(), 999998u);
  EXPECT_EQ(CMvbObjectId().GetNumber(), 0u);
  EXPECT_EQ(CMvbObjectId().GetNumber(), 1u);
  // A number below the counter leaves it.
  Read(read, u"00000001000200030405060708090A0BF000000000");
  EXPECT_EQ(CMvbObjectId().GetNumber(), 2u);
}

TEST(MvbObjectId, NamesAreCopiedAndANullNameClearsOne) {
  CMvbObjectId id;
  id.SetName(1, u"Module1");
  EXPECT_EQ(std::u16string(id.GetName(1)), u"Module1");
  id.SetName(1, nullptr);
  EXPECT_EQ(id.GetName(1), nullptr);
}

TEST(MvbGuidSet, AGuidIsKeptOnceAndIndexesBeyondTheCountAreRefused) {
  auto* pSet = new CMvbGuidSet;
  pSet->Add(kClass);
  pSet->Add(kClass);
  DWORD nCount = 0;
  EXPECT_EQ(pSet->GetCount(&nCount), S_OK);
  EXPECT_EQ(nCount, 1u);
  EXPECT_EQ(pSet->GetCount(nullptr), E_POINTER);
  GUID guid{};
  EXPECT_EQ(pSet->GetAt(0, &guid), S_OK);
  EXPECT_EQ(guid, kClass);
  EXPECT_EQ(pSet->GetAt(1, &guid), E_INVALIDARG);
  EXPECT_EQ(pSet->GetAt(0, nullptr), E_POINTER);
  EXPECT_EQ(pSet->Release(), 0u);
}

TEST(MvbMfcProjectBase, AProjectObjectMadeByClassNameStartsWithoutEngineProject) {
  CObject* pObject = CRuntimeClass::FromName(u"CMvbMfcProjectBase")->CreateObject();
  auto* pProject = dynamic_cast<CMvbMfcProjectBase*>(pObject);
  ASSERT_NE(pProject, nullptr);
  EXPECT_TRUE(pProject->GetProjectFilePath().IsEmpty());
  EXPECT_TRUE(pProject->GetMacroProjectName().IsEmpty());
  EXPECT_TRUE(pProject->GetSaveCode());
  EXPECT_TRUE(pProject->GetSecondFlag());
  EXPECT_FALSE(pProject->QueryEngineProject(0));
  EXPECT_TRUE(pProject->Reserved32());
  EXPECT_TRUE(pProject->Reserved33());
  EXPECT_FALSE(pProject->Reserved26(u"/tmp/macro.tmp"));
  EXPECT_FALSE(pProject->Reserved34());
  pProject->SetCompanionFlag(TRUE);
  EXPECT_FALSE(pProject->GetCompanionFlag());
  EXPECT_FALSE(pProject->SaveToFile());
  pProject->InternalRelease();
}
