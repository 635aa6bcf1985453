/*
 * Checks how links to equipment groups are stored, shown as text and used to filter objects. Byte
 * strings built by hand fix the archive format, and the helpers Stored and Load run it through a
 * memory file in both directions. The fixture loads a small model with two groups and registers
 * the project, so that GUIDs resolve to paths and the filter accepts new values. CPlantObject
 * carries its groups as a property, which the filter reads when it matches an object. Damaged
 * content is tried at each layer, since some layers pass the archive exception on and others turn
 * it into a plain result.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <vector>

#include "../../../platform/tests/framework_throws.h"
#include "../../Prop/tests/prop_test_support.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/SystemModel.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropEntryMemFile.h"

using namespace proptest;

namespace {

typedef std::vector<BYTE> Bytes;

// 00112233-4455-6677-8899-aabbccddeeff and a second GUID, as they lie in memory.
const Bytes kGuid1 = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
// The first three fields lie in memory with the low byte first, so 01 00 00 00, 02 00, 03 00 reads
// as 00000001-0002-0003. The last eight bytes keep the order of the text.
const Bytes kGuid2 = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};
constexpr char16_t kText1[] = u"00112233-4455-6677-8899-aabbccddeeff";
constexpr char16_t kText2[] = u"00000001-0002-0003-0405-060708090a0b";

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What an MFC archive writes ahead of the first object of a class: the new-class tag FFFF, the
// schema number 0, the name length 0x15 = 21 and the 21 letters without a terminating zero.
Bytes ClassRecord() {
  Bytes bytes = {0xFF, 0xFF, 0x00, 0x00, 0x15, 0x00};
  for (char c : std::string("CSystemModelGroupLink")) bytes.push_back(static_cast<BYTE>(c));
  return bytes;
}

const Bytes kLink1 = Bytes{0x00, 0x00} + kGuid1;
const Bytes kLink2 = Bytes{0x00, 0x00} + kGuid2;
// The count 2 comes first as a word. The class name is written only with the first link; the
// second has the tag 0x8001, which refers back to the class as entry 1 of the archive's table.
// Renaming the class would therefore change the stored bytes.
const Bytes kListOfTwo = Bytes{0x02, 0x00} + ClassRecord() + kLink1 + Bytes{0x01, 0x80} + kLink2;

CGuid GuidOf(const char16_t* pszText) {
  CGuid guid;
  guid.SetFromString(pszText);
  return guid;
}

template <class F>
Bytes Stored(F serialize) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    serialize(ar);
    // Closing flushes the archive's buffer into the file; before that the length and content read
    // below would be incomplete.
    ar.Close();
  }
  Bytes bytes(static_cast<size_t>(file.GetLength()));
  // Writing left the position at the end, so reading needs a rewind.
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

template <class F>
void Load(const Bytes& bytes, F serialize) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  serialize(ar);
}

CString ListText(const CSystemModelGroupLinkList& links, CProjekt* pProjekt, bool bGuid, bool bBreak, bool bSort) {
  CString text;
  links.GetText(text, bGuid, pProjekt, bBreak, bSort);
  return text;
}

// An object of the project with its equipment groups as its "SystemModelGroup" property.
class CPlantObject : public CObject, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  QV_CMemFile m_groups;
  CProjekt* m_pProjekt = nullptr;
  // The result the setter will give. Anything but PROP_OK makes it refuse the new content and keep
  // the old one.
  tagPropError m_refuse = PROP_OK;
  void GetGroups(QV_CMemFile& file, CPropParam*, int&) { file.Assign(&m_groups); }
  tagPropError SetGroups(QV_CMemFile& file, int) {
    if (m_refuse == PROP_OK) m_groups.Assign(&file);
    return m_refuse;
  }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    // The name and the entry class both matter: CPropBase::IsInSystemModelGroup looks the entry up
    // by this name and accepts only a CPropEntryZT_AKZ.
    pInfo->AddEntry(new CPropEntryZT_AKZ(&CPlantObject::GetGroups, &CPlantObject::SetGroups, u"SystemModelGroup",
                                         PROPID_SYSTEMMODELGROUP, PROP_NO_GROUP, 6));
    // Fills the lookup maps. Without this call the entry would be in the list, but no search by id
    // or name would find it.
    pInfo->CompleteEntries();
  }
};
CPropStatic CPlantObject::m_cStatic(u"CPlantObject");

class SystemModelLink : public ::testing::Test {
 protected:
  void SetUp() override {
    m_services.m_pManager = &m_manager;
    TiXmlDocument document;
    // Group B stands before group A on purpose, so that sorted output differs from the stored
    // order.
    document.Parse(
        "<M><Name>Plant</Name><GUID>99999999-2222-3333-4444-555555555555</GUID><Groups>"
        "<G><Name>B</Name><GUID>00112233-4455-6677-8899-AABBCCDDEEFF</GUID></G>"
        "<G><Name>A</Name><GUID>00000001-0002-0003-0405-060708090a0b</GUID></G></Groups></M>");
    m_manager.LoadModelFromXml(document.RootElement());
    // The filter's property can be written only while its project is in this list, as the end of
    // the filter test shows.
    CProjektListe::Get().AddProjekt(&m_projekt);
  }
  // One test has already removed the project when this runs, so removing it twice has to be
  // harmless.
  void TearDown() override { CProjektListe::Get().RemoveProjekt(&m_projekt); }

  ScopedTexts m_texts;
  TestServices m_services;
  CProjekt m_projekt{u"Plant", nullptr, FALSE};
  // Declared after the project it points to, so it is built later and destroyed earlier.
  CSystemModelManager m_manager{&m_projekt};
};

}  // namespace

TEST(SystemModelGroupLink, StoredFormsAreByteExact) {
  CSystemModelGroupLink link(GuidOf(u"00112233-4455-6677-8899-AABBCCDDEEFF"));
  EXPECT_EQ(link.GetIdentity().GetText(), CString(kText1));
  EXPECT_EQ(Stored([&](CArchive& ar) { link.Serialize(ar); }), kLink1);
  CSystemModelGroupLink loaded;
  Load(kLink1, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.GetIdentity().GetText(), CString(kText1));

  CSystemModelGroupLinkList links;
  links.AddTail(new CSystemModelGroupLink(GuidOf(kText1)));
  links.AddTail(new CSystemModelGroupLink(GuidOf(kText2)));
  EXPECT_EQ(Stored([&](CArchive& ar) { links.Serialize(ar); }), kListOfTwo);
  CSystemModelGroupLinkList read;
  Load(kListOfTwo, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_TRUE(read.IsEqual(links));

  CSystemModelFilter filter;
  filter.GetLinks().CopyFrom(links);
  // A filter is stored as six bytes of its own followed by the plain list.
  const Bytes filterBytes = Bytes{0x64, 0x19, 0x00, 0x00, 0x01, 0x00} + kListOfTwo;
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), filterBytes);
  CSystemModelFilter readFilter;
  Load(filterBytes, [&](CArchive& ar) { readFilter.Serialize(ar); });
  EXPECT_TRUE(readFilter.GetLinks().IsEqual(links));
}

TEST(SystemModelGroupLink, DamagedListsRaiseTheArchiveException) {
  const Bytes filterBytes = Bytes{0x64, 0x19, 0x00, 0x00, 0x01, 0x00} + kListOfTwo;
  // Tries each proper prefix, from no bytes at all up to one byte short of the full record.
  // Wherever the cut falls, loading has to throw and may not accept a partial list.
  for (size_t nLength = 0; nLength < filterBytes.size(); ++nLength) {
    const Bytes cut(filterBytes.begin(), filterBytes.begin() + static_cast<long>(nLength));
    CSystemModelFilter filter;
    EXPECT_TRUE(Throws<CArchiveException>([&] { Load(cut, [&](CArchive& ar) { filter.Serialize(ar); }); }))
        << nLength;
  }
  // One item of a class that is no link.
  Bytes otherClass = Bytes{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0E, 0x00};
  // The length 0x0E = 14 in the record matches this name, so the record itself is well formed and
  // only the class is wrong.
  for (char c : std::string("CPropEntryBase")) otherClass.push_back(static_cast<BYTE>(c));
  CSystemModelGroupLinkList links;
  EXPECT_TRUE(Throws<CArchiveException>([&] { Load(otherClass, [&](CArchive& ar) { links.Serialize(ar); }); }));
  EXPECT_EQ(links.GetCount(), 0);
}

TEST_F(SystemModelLink, ListTextsArePathsOrGuidTexts) {
  CSystemModelGroupLinkList links;
  links.AddTail(new CSystemModelGroupLink(GuidOf(kText1)));
  links.AddTail(new CSystemModelGroupLink(GuidOf(u"12345678-2222-3333-4444-555555555555")));
  links.AddTail(new CSystemModelGroupLink(GuidOf(kText2)));
  // A GUID that the model does not know gives an empty text but keeps its place, hence the two
  // semicolons in a row.
  EXPECT_EQ(ListText(links, &m_projekt, false, false, false), CString(u"Plant.B;;Plant.A"));
  // With line breaks and sorting the unknown group leaves no empty line, and A moves ahead of B.
  EXPECT_EQ(ListText(links, &m_projekt, false, true, true), CString(u"Plant.A\r\nPlant.B"));
  // GUID texts need no group in the model, so the unknown one appears too. Without a project,
  // however, the list gives no text even in this form.
  EXPECT_EQ(ListText(links, &m_projekt, true, false, false),
            CString(kText1) + u";12345678-2222-3333-4444-555555555555;" + kText2);
  EXPECT_TRUE(ListText(links, nullptr, true, false, false).IsEmpty());
  EXPECT_NE(links.FindByGuid(GuidOf(kText2)), nullptr);
  EXPECT_EQ(links.FindByGuid(CGuid()), nullptr);

  CSystemModelGroupLinkList other;
  other.AddTail(new CSystemModelGroupLink(GuidOf(kText2)));
  EXPECT_FALSE(other.IsEqual(links));
}

TEST_F(SystemModelLink, AFilterSetThroughItsPropertyMatchesTheObjectsOfItsGroups) {
  CPlantObject inGroupA, inGroupB, outside;
  for (CPlantObject* p : {&inGroupA, &inGroupB, &outside}) p->m_pProjekt = &m_projekt;
  {
    CPropStateGuard automation(&inGroupA, CPropStateGuard::AUTOMATION);
    // The part that is no GUID does not spoil the rest: the object still ends up in group A, as
    // the match below shows.
    inGroupA.FindPropById(PROPID_SYSTEMMODELGROUP)->SetText(&inGroupA, CString(kText2) + u";no guid");
  }
  ASSERT_EQ(PropSetByName(&inGroupB, u"SystemModelGroup", COleVariant(CString(kText1))), PROP_OK);
  outside.m_refuse = PROP_OUTOFLIMITS;
  // The refusal of the object's setter comes back unchanged through the access by name, and the
  // stored content stays empty.
  EXPECT_EQ(PropSetByName(&outside, u"SystemModelGroup", COleVariant(CString(kText1))), PROP_OUTOFLIMITS);
  EXPECT_EQ(outside.m_groups.GetLength(), 0u);

  CSystemModelFilter filter;
  filter.SetProjekt(&m_projekt);
  // A filter without links lets an object without groups pass, but a null object never matches.
  EXPECT_TRUE(filter.Match(&outside));
  EXPECT_FALSE(filter.Match(nullptr));
  ASSERT_EQ(PropSetByName(&filter, u"SystemModelGroup", COleVariant(CString(kText2))), PROP_OK);
  ASSERT_EQ(filter.GetLinks().GetCount(), 1);
  EXPECT_TRUE(filter.Match(&inGroupA));
  EXPECT_FALSE(filter.Match(&inGroupB));
  // As soon as the filter holds a link, an object without groups no longer passes.
  EXPECT_FALSE(filter.Match(&outside));

  CString text;
  filter.FindPropById(PROPID_SYSTEMMODELGROUP)->GetText(&filter, text);
  EXPECT_EQ(text, CString(u"Plant.A"));
  VARIANT value;
  // The entry offers its value as text but not as a variant, so the read by name reports it as not
  // available.
  ASSERT_EQ(PropGetByName(&filter, u"SystemModelGroup", &value), PROP_NOTAVAILABLE);
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = 1;
  EXPECT_EQ(PropSetByName(&filter, u"SystemModelGroup", number), PROP_OUTOFLIMITS);

  CSystemModelFilter copy;
  copy = filter;
  EXPECT_TRUE(copy.GetLinks().IsEqual(filter.GetLinks()));
  EXPECT_EQ(copy.GetPropProject(), &m_projekt);

  // The filter still points to the project, but its entry is now disabled. PropSetEntry checks
  // that before it looks at the value, so the result is PROP_READONLY.
  CProjektListe::Get().RemoveProjekt(&m_projekt);
  EXPECT_EQ(PropSetByName(&filter, u"SystemModelGroup", COleVariant(CString(kText1))), PROP_READONLY);
}

TEST_F(SystemModelLink, AGroupPropertyWithDamagedContentPassesNoFilter) {
  CPlantObject object;
  object.m_pProjekt = &m_projekt;
  // The count announces five links, but a single byte follows where a two-byte tag has to start,
  // so the archive runs out of data.
  const BYTE damaged[] = {0x05, 0x00, 0xFF};
  object.m_groups.Write(damaged, sizeof(damaged));
  const CGuid guid = GuidOf(kText1);
  // The membership test answers false for unreadable content, while GetText below lets the
  // exception through to its caller.
  EXPECT_FALSE(object.IsInSystemModelGroup(&guid));
  CString text;
  EXPECT_TRUE(Throws<CArchiveException>(
      [&] { object.FindPropById(PROPID_SYSTEMMODELGROUP)->GetText(&object, text); }));

  CSystemModelFilter filter;
  QV_CMemFile file;
  file.Write(damaged, sizeof(damaged));
  EXPECT_EQ(filter.ReadFromFile(file, 1), PROP_OUTOFLIMITS);
  // A failed read may not leave links behind, or the filter would go on with half a list.
  EXPECT_EQ(filter.GetLinks().GetCount(), 0);
}
