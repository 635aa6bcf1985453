// The interlocking list: "verriegel.cmp" byte by byte, every cut of it, absurd counts and foreign
// objects; lookups, unique names, adding and removing by name; the command groups given to their
// variables; a reload that keeps the objects and forgets the removed ones everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Screens/tests/SubstitutionTesting.h"
#include "ErrorLogCapture.h"
#include "VerriegTesting.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

using namespace verrieg_test;
using projekt_test::RTRoot;

namespace {

Bytes operator+(const Bytes& a, const Bytes& b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

Bytes Header() { return Lay().dw(6500).dw(0).dw(1).dw(0).bytes(Bytes(48, 0x00)); }

const Bytes kClass = Lay().newClass("CVerrieg");

// An interlocking record at 6500.7 with a name and an id and nothing else: no snapshot, no
// action (a general one gets one when read, so it is written with it), no variable.
Bytes Record(const std::u16string& name, DWORD dwId, bool bGeneral) {
  Lay lay;
  lay.w(7).w(6500).w(7).s(name).dw(dwId).s(u"").bytes(Link(0)).b(0).b(0).w(0);
  if (bGeneral) {
    lay.dw(1).bytes(ActionHead(6500, 12, u"", 0, BEF_SINGLE, BEF_DIR_ON, 0));
    lay.b(1).dw(0).dw(0).b(0).s(u"").w(0).b(0).b(0).b(1).dw(1000).b(0).b(0).d(0).w(0).w(0);
  } else {
    lay.dw(0);
  }
  return lay.dw(0).b(bGeneral ? 1 : 0).b(0).b(0).s(u"").bytes(Link(0)).w(0);
}

// One general interlocking "G" under id 5 and command groups of the variables 21 and 22.
Bytes Content() {
  return Lay()
      .dw(1)
      .dw(5)
      .bytes(kClass)
      .bytes(Record(u"G", 5, true))
      .dw(2)
      .dw(21)
      .w(0x8001)
      .bytes(Record(u"C21", 0, false))
      .dw(22)
      .w(0x8001)
      .bytes(Record(u"C22", 0, false));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class VerriegVerwTest : public ::testing::Test {
 protected:
  VerriegVerwTest() : m_projekt(m_root.Make(RTRoot::Demo())), m_verw(m_projekt.get()), m_list(m_projekt.get()) {
    BOOL bOut = FALSE;
    EXPECT_TRUE(m_projekt->CheckVersion(FALSE, bOut));
    m_projekt->SetVarVerw(&m_verw);
    for (DWORD dwId : {21u, 22u, 23u}) m_verw.AddVariable(new CVariableRT(m_projekt.get(), dwId, nullptr, 3, 0));
  }
  ~VerriegVerwTest() override {
    m_list.RemoveAll();
    m_projekt->SetVarVerw(nullptr);
  }

  std::string Path() const { return m_root.File(RTRoot::Demo(), "verriegel.cmp"); }
  void WriteContent(const Bytes& content) {
    std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
    const Bytes all = Header() + content;
    out.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size()));
  }
  CVariableRT* Variable(DWORD dwId) { return dynamic_cast<CVariableRT*>(m_verw.GetVariableById(dwId)); }

  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CVarVerw m_verw;
  CVerriegVerw m_list;
};

}  // namespace

TEST_F(VerriegVerwTest, TheFileReadsIntoTheMapsGivesTheGroupsToTheirVariablesAndWritesBackTheSame) {
  WriteContent(Content());
  ASSERT_TRUE(m_list.SerializeFile(FALSE));
  EXPECT_EQ(m_list.GetGeneralCount(), 1);
  EXPECT_EQ(m_list.GetCommandGroupCount(), 2);
  CVerrieg* pGeneral = m_list.LookupValueInMemberMap(5);
  ASSERT_NE(pGeneral, nullptr);
  // No name map after a file load: the name is found among the general interlockings.
  EXPECT_EQ(m_list.FindByName(u"G"), pGeneral);
  EXPECT_EQ(m_list.FindByName(u"C21"), nullptr);
  EXPECT_EQ(m_list.GetAt(0), nullptr);
  EXPECT_EQ(m_list.GetHighestId(), 0u);
  EXPECT_EQ(pGeneral->GetList(), &m_list);
  // Every interlocking read belongs to the file's project, so that it can connect its variables.
  for (DWORD dwId : {21u, 22u}) EXPECT_EQ(m_list.FindByVariable(dwId)->GetProjekt(), m_projekt.get()) << dwId;
  EXPECT_EQ(pGeneral->GetProjekt(), m_projekt.get());
  EXPECT_EQ(Variable(21)->GetInterlock(), m_list.FindByVariable(21));
  EXPECT_EQ(Variable(22)->GetInterlock(), m_list.FindByVariable(22));
  EXPECT_EQ(Variable(23)->GetInterlock(), nullptr);

  m_list.RemoveAll();
  EXPECT_EQ(Variable(21)->GetInterlock(), nullptr);

  // Read as the editing side does (the run time adds a response snapshot to each group), the
  // general interlockings read from the file are written again too.
  ApplicationKind editing(1);
  ASSERT_TRUE(m_list.SerializeFile(FALSE));
  EXPECT_EQ(Variable(21)->GetInterlock(), nullptr);
  std::filesystem::remove(Path());
  ASSERT_TRUE(m_list.SerializeFile(TRUE));
  const Bytes written = ReadFile(Path());
  ASSERT_GT(written.size(), 64u);
  EXPECT_EQ(Bytes(written.begin() + 64, written.end()), Content());
}

TEST_F(VerriegVerwTest, ANewProjectsFileIsEmptyAndLoads) {
  std::filesystem::remove(Path());
  EXPECT_FALSE(m_list.SerializeFile(FALSE));
  WriteContent(Stored([](CArchive& ar) { GetProjektModules().interlockings.pfnWriteNewContent(ar); }));
  EXPECT_TRUE(m_list.SerializeFile(FALSE));
  EXPECT_EQ(m_list.GetGeneralCount(), 0);
  EXPECT_EQ(m_list.GetCommandGroupCount(), 0);
  EXPECT_EQ(ReadFile(Path()), Header() + Lay().dw(0).dw(0).get());
}

TEST_F(VerriegVerwTest, EveryCutAbsurdCountDoubleIdOrForeignObjectLeavesTheListEmpty) {
  const Bytes content = Content();
  for (size_t n = 0; n < content.size(); ++n) {
    WriteContent(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(m_list.SerializeFile(FALSE)) << n;
    EXPECT_EQ(m_list.GetGeneralCount() + m_list.GetCommandGroupCount(), 0) << n;
    EXPECT_EQ(Variable(21)->GetInterlock(), nullptr) << n;
  }
  const Bytes bad[] = {
      Lay().dw(0xFFFFFFFF).dw(5).bytes(kClass).bytes(Record(u"G", 5, true)),
      Lay().dw(0).dw(1000000).dw(21).bytes(kClass).bytes(Record(u"C", 0, false)),
      Lay().dw(0).dw(2).dw(21).bytes(kClass).bytes(Record(u"C", 0, false)).dw(21).w(0x8001).bytes(
          Record(u"D", 0, false)),
      Lay().dw(1).dw(5).newClass("CProjektVariable").bytes(Link(0)).dw(0),
      Lay().dw(1).dw(5).w(0).dw(0),
  };
  for (const Bytes& content : bad) {
    WriteContent(content);
    EXPECT_FALSE(m_list.SerializeFile(FALSE));
    EXPECT_EQ(m_list.GetGeneralCount() + m_list.GetCommandGroupCount(), 0);
  }
}

TEST_F(VerriegVerwTest, AFileThatCannotBeOpenedLeavesTheListAsItWas) {
  WriteContent(Content());
  ASSERT_TRUE(m_list.SerializeFile(FALSE));
  std::filesystem::remove(Path());
  EXPECT_FALSE(m_list.SerializeFile(FALSE));
  EXPECT_EQ(m_list.GetCommandGroupCount(), 2);
}

TEST_F(VerriegVerwTest, UniqueNamesAddRemoveAndRename) {
  CString name;
  CVerrieg* p1 = m_list.Create(TRUE, name);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(projekt_test::Utf8(name), "Interlocking 1");
  EXPECT_EQ(p1->GetId(), 1u);
  name = u"Interlocking 1";  // taken: the pattern with 2
  CVerrieg* p2 = m_list.Create(TRUE, name);
  EXPECT_EQ(projekt_test::Utf8(name), "Interlocking 2");
  struct Case {
    BOOL bGeneral;
    const char16_t* proposal;
    const char* expected;
  };
  for (const Case& c : {Case{TRUE, u"", "Interlocking 3"}, Case{TRUE, u"Free", "Free"},
                        Case{FALSE, u"", "Command group 1"}, Case{FALSE, u"Interlocking 2", "Command group 2"}})
    EXPECT_EQ(projekt_test::Utf8(m_list.MakeUniqueName(c.bGeneral, c.proposal)), c.expected) << c.expected;

  EXPECT_EQ(m_list.FindByName(u"Interlocking 2"), p2);
  EXPECT_EQ(m_list.GetAt(1), p2);
  EXPECT_EQ(m_list.GetAt(-1), nullptr);
  EXPECT_EQ(m_list.GetAt(2), nullptr);
  EXPECT_FALSE(m_list.Add(nullptr));
  auto pSameName = std::make_unique<CVerrieg>(m_projekt.get(), TRUE);
  pSameName->SetName(u"Interlocking 1");
  EXPECT_FALSE(m_list.Add(pSameName.get()));

  EXPECT_FALSE(m_list.Rename(p1, u"Interlocking 2"));
  EXPECT_TRUE(m_list.Rename(p1, u"Pumps"));
  p1->SetName(u"Pumps");
  EXPECT_EQ(m_list.FindByName(u"Pumps"), p1);
  EXPECT_EQ(m_list.FindByName(u"Interlocking 1"), nullptr);

  EXPECT_TRUE(m_list.Remove(u"Pumps"));
  EXPECT_FALSE(m_list.Remove(u"Pumps"));
  EXPECT_EQ(m_list.LookupValueInMemberMap(1), nullptr);
  EXPECT_EQ(m_list.GetAt(0), p2);
}

TEST_F(VerriegVerwTest, AReloadKeepsTheObjectsAndForgetsTheRemovedOnesEverywhere) {
  WriteContent(Content());
  ASSERT_TRUE(m_list.SerializeFile(FALSE));
  CVerrieg* pGroup21 = m_list.FindByVariable(21);
  CVerrieg* pGeneral = m_list.LookupValueInMemberMap(5);
  // One interlocking added by name at run time: the next id past the file's.
  CString name = u"Added";
  CVerrieg* pAdded = m_list.Create(TRUE, name);
  ASSERT_NE(pAdded, nullptr);
  EXPECT_EQ(pAdded->GetId(), 1u);

  // The new file: group 21 renamed, group 22 gone, group 23 new; the general one renamed.
  WriteContent(Lay()
                   .dw(1)
                   .dw(5)
                   .bytes(kClass)
                   .bytes(Record(u"G2", 5, true))
                   .dw(2)
                   .dw(21)
                   .w(0x8001)
                   .bytes(Record(u"C21new", 0, false))
                   .dw(23)
                   .w(0x8001)
                   .bytes(Record(u"C23", 0, false)));
  ASSERT_TRUE(m_list.Reload());
  EXPECT_EQ(m_list.FindByVariable(21), pGroup21);
  EXPECT_EQ(projekt_test::Utf8(pGroup21->GetName()), "C21new");
  EXPECT_EQ(Variable(21)->GetInterlock(), pGroup21);
  EXPECT_EQ(m_list.FindByVariable(22), nullptr);
  EXPECT_EQ(Variable(22)->GetInterlock(), nullptr);
  EXPECT_EQ(Variable(23)->GetInterlock(), m_list.FindByVariable(23));
  for (DWORD dwId : {21u, 23u}) EXPECT_EQ(m_list.FindByVariable(dwId)->GetProjekt(), m_projekt.get()) << dwId;
  EXPECT_EQ(m_list.LookupValueInMemberMap(5), pGeneral);
  EXPECT_EQ(projekt_test::Utf8(pGeneral->GetName()), "G2");
  // The interlocking added by name is not in the file: it goes from the name map and the index.
  EXPECT_EQ(m_list.LookupValueInMemberMap(1), nullptr);
  EXPECT_EQ(m_list.GetAt(0), nullptr);
  EXPECT_EQ(m_list.FindByName(u"Added"), nullptr);

  // A damaged file leaves everything as it was.
  WriteContent(Lay().dw(7));
  EXPECT_FALSE(m_list.Reload());
  EXPECT_EQ(m_list.FindByVariable(21), pGroup21);
  EXPECT_EQ(m_list.GetCommandGroupCount(), 2);
}

TEST_F(VerriegVerwTest, AssignCopiesEveryInterlockingUnderItsKeys) {
  WriteContent(Content());
  ASSERT_TRUE(m_list.SerializeFile(FALSE));
  CVerriegVerw copy(m_projekt.get());
  copy.SetSuppressConnect(TRUE);
  copy.Assign(m_list);
  EXPECT_EQ(copy.GetCommandGroupCount(), 2);
  ASSERT_NE(copy.FindByVariable(21), nullptr);
  EXPECT_NE(copy.FindByVariable(21), m_list.FindByVariable(21));
  EXPECT_EQ(copy.FindByName(u"G"), copy.GetAt(0));
  EXPECT_EQ(copy.GetAt(0)->GetList(), &copy);
  // The copy's groups are not given to the variables: they keep the list's.
  EXPECT_EQ(Variable(21)->GetInterlock(), m_list.FindByVariable(21));
}

// A screen's rules on a copy of a general interlocking: a resolved interlocking variable takes a
// different replacement that exists, at run time in its snapshot too; one the rules keep or
// replace by a missing variable, and an unresolved link, stay. A new value variable gets its
// value writer at run time. Rules that change nothing answer FALSE.
TEST_F(VerriegVerwTest, RemappingTakesTheRulesVariablesIntoTheLinksAndAtRunTimeIntoTheSnapshots) {
  CVerrieg original(m_projekt.get(), TRUE);
  for (DWORD dwId : {21u, 22u, 23u, 99u}) {
    original.AddVariable()->m_link = CProjektVariable(m_projekt.get(), dwId, nullptr);
    original.GetSnapshots().ElementAt(original.GetVariableCount() - 1).m_pVar = dwId != 99 ? Variable(dwId) : nullptr;
  }
  original.m_valueVariable = CProjektVariable(m_projekt.get(), 21, nullptr);
  screens_test::TableRules rules;
  rules.variables = {{Variable(21), Variable(23)}, {Variable(22), nullptr}};
  screens_test::TableRules missing;
  missing.variables = {{Variable(22), nullptr}};
  struct Case {
    const char* name;
    BYTE byKind;
    screens_test::TableRules* pRules;
    BOOL bChanged;
    std::vector<DWORD> links;      // the interlocking variables' ids afterwards (0: unresolved)
    std::vector<DWORD> snapshots;  // their snapshots' variables
    DWORD dwValue;
    INT_PTR nWriters;
  } cases[] = {
      {"run time", APPLICATION_KIND_RUNTIME, &rules, TRUE, {23, 22, 23, 0}, {23, 22, 23, 0}, 23, 1},
      {"configuration", 1, &rules, TRUE, {23, 22, 23, 0}, {21, 22, 23, 0}, 23, 0},
      {"a missing replacement", APPLICATION_KIND_RUNTIME, &missing, FALSE, {21, 22, 23, 0}, {21, 22, 23, 0}, 21, 0},
  };
  for (const Case& c : cases) {
    ApplicationKind kind(c.byKind);
    CVerrieg copy(original);
    EXPECT_EQ(copy.RemapVariables(*c.pRules), c.bChanged) << c.name;
    std::vector<DWORD> links, snapshots;
    for (INT_PTR n = 0; n < copy.GetVariableCount(); ++n) {
      const CVariableBase* pLinked = copy.GetVariable(n)->m_link.GetVariable();
      links.push_back(pLinked != nullptr ? pLinked->GetId() : 0);
      const CVariableRT* pSnapshot = copy.GetSnapshots().ElementAt(n).m_pVar;
      snapshots.push_back(pSnapshot != nullptr ? pSnapshot->GetId() : 0);
    }
    EXPECT_EQ(links, c.links) << c.name;
    EXPECT_EQ(snapshots, c.snapshots) << c.name;
    EXPECT_EQ(copy.m_valueVariable.GetVariable()->GetId(), c.dwValue) << c.name;
    EXPECT_EQ(copy.GetClientCount(), c.nWriters) << c.name;
  }
  EXPECT_EQ(original.GetVariable(0)->m_link.GetVariable(), Variable(21));
  EXPECT_EQ(original.m_valueVariable.GetVariable(), Variable(21));
}

TEST_F(VerriegVerwTest, ALoadLogsEveryCommandGroupAndADamagedFileOneLineNamingIt) {
  WriteContent(Content());
  {
    qvtest::ErrorLogCapture log;
    ASSERT_TRUE(m_list.SerializeFile(FALSE));
    const std::vector<std::string> texts = log.Field(49);
    ASSERT_EQ(texts.size(), 7u);  // the load, then per group: head, "commands", "ilocks variables"
    EXPECT_EQ(texts[0], "Logging all compiled interlockings");
    EXPECT_EQ(texts[1].rfind("key: 21(", 0), 0u) << texts[1];
    EXPECT_NE(texts[1].find("name:C21 id:0 allg:false"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "commands");
    EXPECT_EQ(texts[3], "ilocks variables");
    EXPECT_EQ(log.Field(1037), (std::vector<std::string>{"C21", "C22"}));
  }
  const Bytes content = Content();
  WriteContent(Bytes(content.begin(), content.begin() + 40));
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(m_list.SerializeFile(FALSE));
  int nNaming = 0;
  for (const std::string& text : log.Field(49)) nNaming += text.find("verriegel.cmp") != std::string::npos;
  EXPECT_EQ(nNaming, 1);
}
