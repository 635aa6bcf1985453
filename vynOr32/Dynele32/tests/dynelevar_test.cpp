// The element variable link: its stored record, the cache, re-linking with the element's
// limits, assignment and comparison, the link by name and tag name, the legacy element record
// and the properties.
#include <gtest/gtest.h>

#include <bit>

#include "../../Variablen/tests/VariablenTesting.h"
#include "DynEleVarTesting.h"
#include "platform/com_olevariant.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/PropEntryVariableDyn.h"

using dynele_test::LinkTest;
using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// The link's record in a project of version 6500: its tag, the project-variable link's tag and
// GUID part, the id, the two texts, value, minimum and maximum.
Bytes LinkRecord(const GUID* pGuid, DWORD dwId, const std::u16string& name, const std::u16string& tag, double dValue,
                 double dMin, double dMax) {
  Lay lay;
  lay.w(6500).w(1).w(6500).w(3);
  if (pGuid == nullptr) {
    lay.b(0);
  } else {
    BYTE bytes[16];
    vyn::GuidToBytes(*pGuid, bytes);
    lay.b(1).raw(bytes, sizeof bytes);
  }
  return lay.dw(dwId).s(name).s(tag).d(dValue).d(dMin).d(dMax);
}

// A legacy element record of 411 bytes.
struct LegacyRecord {
  std::vector<BYTE> bytes = std::vector<BYTE>(411, 0xCC);
  LegacyRecord& dw(UINT nOffset, DWORD dw) {
    for (int i = 0; i < 4; ++i) bytes[nOffset + i] = static_cast<BYTE>(dw >> (8 * i));
    return *this;
  }
  LegacyRecord& flags(BYTE by) {
    bytes[410] = by;
    return *this;
  }
};

}  // namespace

TEST_F(LinkTest, TheRecordIsByteExactAndLoadsWithTheOwnVariableCached) {
  CVariableRT& level = Variable(7, u"Level", u"LT-7", 0.0, 100.0);
  CDynEleVar link(plant.get(), &level);
  EXPECT_EQ(Utf8(link.GetNameText()), "");
  link.SetVariable(&level);
  EXPECT_EQ(Utf8(link.GetNameText()), "Level");
  EXPECT_EQ(Utf8(link.GetTagNameText()), "LT-7");
  EXPECT_EQ(link.GetMinimum(), 0.0);
  EXPECT_EQ(link.GetMaximum(), 100.0);
  const Bytes expected = LinkRecord(nullptr, 7, u"Level", u"LT-7", 0.0, 0.0, 100.0);
  EXPECT_EQ(StoredFor(plant.get(), link), expected);

  CDynEleVar loaded;
  LoadFor(plant.get(), loaded, LinkRecord(nullptr, 7, u"Lvl", u"T", 12.5, -1.0, 50.0));
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  EXPECT_EQ(Utf8(loaded.GetNameText()), "Lvl");
  EXPECT_EQ(Utf8(loaded.GetTagNameText()), "T");
  EXPECT_EQ(loaded.GetValue(), 12.5);
  EXPECT_EQ(loaded.GetMinimum(), -1.0);
  EXPECT_EQ(loaded.GetMaximum(), 50.0);
  // Cached at load: found without the manager.
  plant->SetVarVerw(nullptr);
  EXPECT_EQ(loaded.GetVariableRT(), &level);
  EXPECT_EQ(loaded.GetVariable(), &level);
  plant->SetVarVerw(&verw);
}

TEST_F(LinkTest, ALinkIntoAnotherProjectIsLookedUpOnEveryCall) {
  CVariableRT& remote = Variable(3, u"Flow", u"FT-3", 0.0, 10.0, QV_TYPE_DINT, other.get());
  CDynEleVar link(plant.get());
  ASSERT_TRUE(link.SetVariable(&remote));
  EXPECT_EQ(Utf8(link.GetNameText()), "Other#Flow");
  EXPECT_EQ(Utf8(link.GetTagNameText()), "Other#FT-3");
  const Bytes stored = StoredFor(plant.get(), link);
  EXPECT_EQ(stored, LinkRecord(&projekt_test::kGuidB, 3, u"Other#Flow", u"Other#FT-3", 0.0, 0.0, 0.0));

  CDynEleVar loaded;
  LoadFor(plant.get(), loaded, stored);
  EXPECT_EQ(loaded.GetVariableRT(), &remote);
  CProjektListe::Get().RemoveProjekt(other.get());
  EXPECT_EQ(loaded.GetVariableRT(), nullptr);
  CProjektListe::Get().AddProjekt(other.get());
  EXPECT_EQ(loaded.GetVariableRT(), &remote);
}

TEST_F(LinkTest, EveryCutOfTheRecordRaisesTheArchiveError) {
  Variable(7, u"Level", u"LT-7");
  const Bytes full = LinkRecord(nullptr, 7, u"Level", u"LT-7", 1.0, 0.0, 2.0);
  for (std::size_t n = 0; n < full.size(); ++n) {
    CDynEleVar loaded(plant.get());
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(Throws<CArchiveException>([&] { LoadFor(plant.get(), loaded, cut); })) << n;
  }
}

TEST_F(LinkTest, ReLinkingKeepsTheElementsNarrowerLimitsAndResetsTheValueToTheMinimum) {
  CVariableRT& narrow = Variable(1, u"Narrow", u"N", 10.0, 20.0);
  CVariableRT& wide = Variable(2, u"Wide", u"W", 0.0, 100.0);
  CDynEleVar link(plant.get(), &narrow);
  EXPECT_EQ(link.GetValue(), 10.0);  // a first link starts at the minimum

  struct Case {
    double dMin, dMax;  // the new variable's limits
    double dExpMin, dExpMax, dExpValue;
  } cases[] = {
      {0.0, 100.0, 10.0, 20.0, 10.0},  // the element's narrower limits survive
      {15.0, 18.0, 15.0, 18.0, 15.0},  // the value 10 lies below the new minimum
      {5.0, 12.0, 10.0, 12.0, 10.0},
  };
  for (const Case& c : cases) {
    CDynEleVar element(plant.get(), &narrow);
    wide.SetValueMin(c.dMin);
    wide.SetValueMax(c.dMax);
    element.SetLink(CProjektVariable(plant.get(), &wide));
    EXPECT_EQ(element.GetVariableRT(), &wide);
    EXPECT_EQ(element.GetMinimum(), c.dExpMin) << c.dMin;
    EXPECT_EQ(element.GetMaximum(), c.dExpMax) << c.dMax;
    EXPECT_EQ(element.GetValue(), c.dExpValue) << c.dMin;
  }
  // A value above the maximum becomes the minimum, not the maximum.
  CDynEleVar element(plant.get(), &wide);
  wide.SetValueMin(0.0);
  wide.SetValueMax(100.0);
  CDynEleVar high(plant.get(), &wide);
  LoadFor(plant.get(), high, LinkRecord(nullptr, 2, u"Wide", u"W", 90.0, 0.0, 100.0));
  high.SetLink(CProjektVariable(plant.get(), &narrow));
  EXPECT_EQ(high.GetMinimum(), 10.0);
  EXPECT_EQ(high.GetMaximum(), 20.0);
  EXPECT_EQ(high.GetValue(), 10.0);

  // A link that does not resolve clears value and limits and takes an element source's texts.
  CDynEleVar source(plant.get());
  source.SetVariableByName(u"Missing");
  high.SetLink(source);
  EXPECT_EQ(high.GetVariableRT(), nullptr);
  EXPECT_EQ(high.GetValue(), 0.0);
  EXPECT_EQ(high.GetMinimum(), 0.0);
  EXPECT_EQ(high.GetMaximum(), 0.0);
  EXPECT_EQ(Utf8(high.GetNameText()), "Missing");
}

TEST_F(LinkTest, AssigningAPlainLinkReResolvesItAndKeepsTheTexts) {
  CVariableRT& a = Variable(1, u"A", u"TA", 0.0, 10.0);
  CVariableRT& b = Variable(2, u"B", u"TB", 0.0, 50.0);
  CDynEleVar element(plant.get(), &a);
  element.SetVariable(&a);
  element.CopyFrom(CProjektVariable(plant.get(), &b));
  EXPECT_EQ(element.GetVariableRT(), &b);
  EXPECT_EQ(Utf8(element.GetNameText()), "A");
  EXPECT_EQ(element.GetMinimum(), 0.0);
  EXPECT_EQ(element.GetMaximum(), 10.0);  // narrower limits of the element kept

  // From an element link: texts, cache, value and limits too.
  CDynEleVar source(plant.get(), &b);
  source.SetVariable(&b);
  CDynEleVar copy(source);
  EXPECT_EQ(copy.GetVariableRT(), &b);
  EXPECT_EQ(Utf8(copy.GetNameText()), "B");
  EXPECT_EQ(Utf8(copy.GetTagNameText()), "TB");
  EXPECT_EQ(copy.GetMaximum(), 50.0);
  copy = copy;
  EXPECT_EQ(copy.GetVariableRT(), &b);

  // Equality: same link and same texts; a plain link has none.
  EXPECT_TRUE(copy.IsEqual(source));
  EXPECT_FALSE(copy.IsNotEqual(source));
  EXPECT_FALSE(copy.IsEqual(CProjektVariable(plant.get(), &b)));
  CDynEleVar unnamed(plant.get(), &b);
  EXPECT_TRUE(unnamed.IsEqual(CProjektVariable(plant.get(), &b)));
  EXPECT_FALSE(unnamed.IsEqual(CProjektVariable(plant.get(), &a)));
}

TEST_F(LinkTest, SetVariableNeedsAnOwningProject) {
  CVariableRT& a = Variable(1, u"A", u"TA");
  CDynEleVar orphan;
  EXPECT_FALSE(orphan.SetVariable(&a));
  EXPECT_EQ(orphan.GetVariableRT(), nullptr);
  EXPECT_EQ(Utf8(orphan.GetNameText()), "");
  CDynEleVar byId(plant.get(), 1, nullptr);
  EXPECT_EQ(byId.GetVariableRT(), &a);
  CDynEleVar byName(plant.get(), u"A");
  EXPECT_EQ(byName.GetId(), 1u);
  EXPECT_EQ(byName.GetValue(), 0.0);
}

TEST_F(LinkTest, SetVariableByNameAndByTagName) {
  CVariableRT& array = Variable(1, u"Array", u"AR-1");
  CVariableRT& remote = Variable(5, u"Remote", u"RM-5", 0.0, 1.0, QV_TYPE_DINT, other.get());
  CDynEleVar link(plant.get());
  link.SetVariableByName(u"Array[3]");
  EXPECT_EQ(link.GetVariableRT(), &array);
  EXPECT_EQ(Utf8(link.GetNameText()), "Array");  // a found variable rebuilds the texts
  EXPECT_EQ(Utf8(link.GetTagNameText()), "AR-1");

  link.SetVariableByName(u"");
  EXPECT_EQ(link.GetVariableRT(), nullptr);
  EXPECT_TRUE(link.IsEmpty());
  EXPECT_EQ(Utf8(link.GetNameText()), "");
  EXPECT_EQ(Utf8(link.GetTagNameText()), "AR-1");

  link.SetVariableByName(u"Nobody");
  EXPECT_EQ(link.GetVariableRT(), nullptr);
  EXPECT_EQ(Utf8(link.GetNameText()), "Nobody");

  link.SetVariableByName(u"Other#Remote");
  EXPECT_EQ(link.GetVariableRT(), &remote);
  EXPECT_EQ(Utf8(link.GetNameText()), "Other#Remote");
  // A project that is not loaded changes nothing but the name text.
  link.SetVariableByName(u"Gone#Remote");
  EXPECT_EQ(link.GetVariableRT(), &remote);
  EXPECT_EQ(Utf8(link.GetNameText()), "Gone#Remote");

  link.SetVariableByTagName(u"AR-1");
  EXPECT_EQ(link.GetVariableRT(), &array);
  EXPECT_EQ(Utf8(link.GetNameText()), "Array");
  link.SetVariableByTagName(u"AR-1[2]");
  EXPECT_EQ(link.GetVariableRT(), &array);
  link.SetVariableByTagName(u"Other#RM-5");
  EXPECT_EQ(link.GetVariableRT(), &remote);
  link.SetVariableByTagName(u"none");
  EXPECT_EQ(link.GetVariableRT(), nullptr);
}

TEST_F(LinkTest, TheLegacyRecordGivesValueAndLimitsByDataType) {
  CVariableRT& number = Variable(9, u"Number", u"NR-9");
  number.SetRangeMin(0.0);
  number.SetRangeMax(100.0);
  number.SetSignalMin(0.0);
  number.SetSignalMax(1000.0);
  Variable(10, u"Switch", u"SW", 0.0, 1.0, QV_TYPE_BOOL);
  Variable(11, u"Text", u"TX", 0.0, 0.0, QV_TYPE_STRING);
  const DWORD kFloat25 = std::bit_cast<DWORD>(25.0f);
  struct Case {
    const char* what;
    LegacyRecord record;
    double dValue, dMin, dMax;
    const char* name;
  } cases[] = {
      {"raw value, raw limits", LegacyRecord().dw(4, 9).dw(38, 0xFFFFFFFE).dw(86, 0xFFFFFFF6).dw(90, 500).flags(0),
       -2.0, -10.0, 500.0, "Number"},
      {"float value, equal raw limits", LegacyRecord().dw(4, 9).dw(38, kFloat25).dw(86, 7).dw(90, 7).flags(0x04),
       250.0, 0.0, 100.0, "Number"},
      {"bit", LegacyRecord().dw(4, 10).dw(38, 1).dw(86, 5).dw(90, 9).flags(0), 1.0, 0.0, 1.0, "Switch"},
      {"string", LegacyRecord().dw(4, 11).dw(38, 1).dw(86, 5).dw(90, 9).flags(0), 0.0, 0.0, 0.0, "Text"},
      {"no variable", LegacyRecord().dw(4, 99).dw(38, 1).dw(86, 5).dw(90, 9).flags(0), 0.0, 0.0, 0.0, "given"},
  };
  for (const Case& c : cases) {
    CDynEleVar link(plant.get(), c.record.bytes.data(), static_cast<UINT>(c.record.bytes.size()), u"given", u"tag");
    EXPECT_EQ(link.GetValue(), c.dValue) << c.what;
    EXPECT_EQ(link.GetMinimum(), c.dMin) << c.what;
    EXPECT_EQ(link.GetMaximum(), c.dMax) << c.what;
    EXPECT_EQ(Utf8(link.GetNameText()), c.name) << c.what;
  }
}

TEST_F(LinkTest, TheLegacyRecordIsReadOnlyInsideItsLength) {
  Variable(9, u"Number", u"NR-9");  // measuring range 0 .. 1
  LegacyRecord record;
  record.dw(4, 9).dw(38, 42).dw(86, 3).dw(90, 8).flags(0x04);
  struct Case {
    UINT nLength;
    DWORD dwId;
    double dValue, dMin, dMax;
  } cases[] = {
      {0, 0, 0.0, 0.0, 0.0},   {7, 0, 0.0, 0.0, 0.0},   {8, 9, 0.0, 0.0, 1.0},   {41, 9, 0.0, 0.0, 1.0},
      {42, 9, 42.0, 0.0, 1.0}, {90, 9, 42.0, 3.0, 0.0}, {94, 9, 42.0, 3.0, 8.0}, {410, 9, 42.0, 3.0, 8.0},
      // With the flag byte the value is a float: the bits of 42 are next to 0.
      {411, 9, 0.0, 3.0, 8.0},
  };
  for (const Case& c : cases) {
    // A copy of exactly that length, so that reading behind it would show under ASan.
    std::vector<BYTE> bytes(record.bytes.begin(), record.bytes.begin() + c.nLength);
    CDynEleVar link(plant.get(), bytes.empty() ? nullptr : bytes.data(), c.nLength);
    EXPECT_EQ(link.GetId(), c.dwId) << c.nLength;
    EXPECT_EQ(link.GetValue(), c.dValue) << c.nLength;
    EXPECT_EQ(link.GetMinimum(), c.dMin) << c.nLength;
    EXPECT_EQ(link.GetMaximum(), c.dMax) << c.nLength;
  }
}

TEST_F(LinkTest, ThePropertiesReadAndWriteTheLinkAndItsTexts) {
  CVariableRT& a = Variable(1, u"A", u"TA");
  CVariableRT& b = Variable(2, u"B", u"TB");
  CDynEleVar link(plant.get(), &a);
  const struct {
    const char16_t* name;
    WORD wType;
    DWORD dwId;
  } expected[] = {{u"ProjectVar", 201, 23935}, {u"SymVarName", VT_BSTR, 23936}, {u"SymVarTagNr", VT_BSTR, 23937}};
  CPropEntryList* pList = link.GetPropList();
  ASSERT_EQ(pList->GetCount(), 3);
  POSITION pos = pList->GetHeadPosition();
  for (const auto& row : expected) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    EXPECT_EQ(pEntry->GetName(), CString(row.name));
    EXPECT_EQ(pEntry->GetVarType(), row.wType);
    EXPECT_EQ(pEntry->GetId(), row.dwId);
    EXPECT_EQ(pEntry->GetGroup(), PROP_NO_GROUP);
    EXPECT_EQ(pEntry->GetFlags(), 6u);
  }
  EXPECT_EQ(Utf8(link.GetPropStatic()->GetClassName()), "CDynEleVar");

  EXPECT_EQ(PropSetByName(&link, u"SymVarName", COleVariant(u"Shown")), PROP_OK);
  EXPECT_EQ(PropSetByName(&link, u"SymVarTagNr", COleVariant(u"Tag")), PROP_OK);
  COleVariant value;
  EXPECT_EQ(PropGetByName(&link, u"SymVarName", &value), PROP_OK);
  EXPECT_EQ(Utf8(CString(value.bstrVal)), "Shown");
  EXPECT_EQ(Utf8(link.GetTagNameText()), "Tag");
  // "ProjectVar" by the variable's text: the link alone, the cache and texts stay.
  EXPECT_EQ(PropSetByName(&link, u"ProjectVar", COleVariant(u"B")), PROP_OK);
  EXPECT_EQ(link.GetId(), b.GetId());
  EXPECT_EQ(link.GetVariableRT(), &a);
  EXPECT_EQ(Utf8(link.GetNameText()), "Shown");

  std::unique_ptr<CPropBase> pCreated(CDynEleVar::CreatePropBase());
  auto* pLink = dynamic_cast<CDynEleVar*>(pCreated->GetThis());
  ASSERT_NE(pLink, nullptr);
  EXPECT_EQ(pLink->GetProjekt(), nullptr);
  EXPECT_TRUE(pLink->CheckLink(nullptr));
}

namespace {

// A screen element holding its variable link behind a "Variable" entry.
class CVarElement : public CObject, public CPropBase {
 public:
  explicit CVarElement(CProjekt* pProjekt) : m_link(pProjekt) {}

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_link.GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(
        new CPropEntryZT_VARIABLE_DYN(&CVarElement::GetLink, &CVarElement::SetLink, u"Variable", 1, PROP_NO_GROUP, 6));
    pInfo->CompleteEntries();
  }
  CPropEntryBase* Entry() { return FindPropById(1); }
  static CPropStatic m_cStatic;

  CDynEleVar m_link;

 private:
  void GetLink(CDynEleVar& link, CPropParam*, int&) { link = m_link; }
  tagPropError SetLink(const CDynEleVar& link, int) {
    m_link = link;
    return PROP_OK;
  }
};
CPropStatic CVarElement::m_cStatic(u"CVarElement");

}  // namespace

// The element link's entry: the variable by name, by id or by its automation object; without a
// variable it reads as an empty text and counts as an empty link.
TEST_F(LinkTest, TheElementLinksEntryTakesTheVariableByNameIdOrObject) {
  CVariableRT& a = Variable(1, u"A", u"TA");
  CVariableRT& b = Variable(2, u"B", u"TB");
  CVarElement element(plant.get());
  CPropEntryBase* pEntry = element.Entry();
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetVarType(), PROPTYPE_VARIABLE_DYN);
  EXPECT_TRUE(pEntry->IsLinkEmpty(&element));
  CString text = u"x";
  pEntry->GetText(&element, text);
  EXPECT_TRUE(text.IsEmpty());

  EXPECT_EQ(PropSetByName(&element, u"Variable", COleVariant(u"A")), PROP_OK);
  EXPECT_EQ(element.m_link.GetId(), a.GetId());
  EXPECT_FALSE(pEntry->IsLinkEmpty(&element));
  pEntry->GetText(&element, text);
  EXPECT_EQ(Utf8(text), "A");
  COleVariant byId(static_cast<long>(b.GetId()));
  EXPECT_EQ(PropSetByName(&element, u"Variable", byId), PROP_OK);
  EXPECT_EQ(element.m_link.GetId(), b.GetId());

  COleVariant object;
  EXPECT_EQ(PropGetByName(&element, u"Variable", &object), PROP_OK);
  ASSERT_EQ(object.vt, VT_DISPATCH);
  EXPECT_EQ(PropSetByName(&element, u"Variable", COleVariant(u"A")), PROP_OK);
  EXPECT_EQ(PropSetByName(&element, u"Variable", object), PROP_OK);
  EXPECT_EQ(element.m_link.GetId(), b.GetId());
}

TEST_F(LinkTest, AnArchiveReadsTheLinkWithItsClassRecord) {
  CVariableRT& a = Variable(1, u"A", u"TA");
  CDynEleVar link(plant.get(), &a);
  link.SetVariable(&a);
  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
    ar << static_cast<CObject*>(&link);
  });
  const Bytes expected = Lay().newClass("CDynEleVar").bytes(LinkRecord(nullptr, 1, u"A", u"TA", 0.0, 0.0, 100.0));
  EXPECT_EQ(stored, expected);
  CDynEleVar* pRead = nullptr;
  Loaded(stored, [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
    ar >> pRead;
  });
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetVariableRT(), &a);
  EXPECT_TRUE(pRead->IsEqual(link));
  delete pRead;
}
