// The project's scripts: "scripts.cmp" laid out by hand at 6500 and before 6200.2, names cut
// to 32 characters, the names of new scripts and the script links' texts; the scripts' link
// operations, copies and descriptions, their properties and renaming, and the dialog "Select
// script".
#include <gtest/gtest.h>

#include <memory>

#include "../../MainFrame/tests/DialogTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "MsgBoxTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"
#include "vynor/vynFunctions/ProjektFunktion.h"
#include "vynor/vynFunctions/Script.h"
#include "vynor/vynFunctions/ScriptAuswahlDlg.h"

namespace {

using archive_bytes::Lay;

// The list is tested alone, not through the project. It is released in the destructor's body,
// which runs before the members are destroyed, so the list goes while its project still exists.
class ScriptListTest : public ::testing::Test {
 protected:
  ~ScriptListTest() override { m_pList->ExternalRelease(); }

  // Reads bytes into m_pList as a file of the given version. The context must live as long as
  // Serialize runs, since it supplies the project and the version that selects the record's form.
  void Load(CProjekt* pProjekt, WORD wVersion, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), wVersion);
      m_pList->Serialize(ar);
    });
  }
  template <class T>
  static Bytes RecordOf(CProjekt* pProjekt, WORD wVersion, T& object) {
    // Stores an object under the same kind of context that Load uses. Nested records can then be
    // put into a layout without being spelled out byte by byte.
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), wVersion);
      object.Serialize(ar);
    });
  }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CScriptList* m_pList = new CScriptList(plant.get());
};

}  // namespace

TEST_F(ScriptListTest, AScriptAt6500HoldsFunctionLinksAndEquipmentGroups) {
  CProjektFunktion link(plant.get(), 12, nullptr);
  CSystemModelGroupLinkList noGroups;
  // The file holds the count, then for each script its key and the object. The script has its tag
  // 6500/3, its name, the number of links, the links as objects and the equipment groups. The
  // list's own tag 6500/1 stands at the very end, behind the scripts.
  const Bytes file = Lay()
                         .w(1)
                         .s(u"Start")
                         .newClass("CScript")
                         .w(6500).w(3)
                         .s(u"Start")
                         .w(1)
                         .newClass("CProjektFunktion")
                         .bytes(RecordOf(plant.get(), 6500, link))
                         .bytes(RecordOf(plant.get(), 6500, noGroups))
                         .w(6500).w(1);
  Load(plant.get(), 6500, file);
  ASSERT_EQ(m_pList->GetCount(), 1);
  CScript* pScript = m_pList->FindScript(u"Start");
  ASSERT_NE(pScript, nullptr);
  EXPECT_EQ(pScript->GetProjekt(), plant.get());
  ASSERT_EQ(pScript->GetLinkCount(), 1);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 12u);
  // Function 12 belongs to the project itself, so the loaded link carries no GUID.
  EXPECT_EQ(pScript->GetLinkAt(0)->GetStoredGuid(), nullptr);
}

TEST_F(ScriptListTest, BeforeVersion6200Point2TheLinksAreNumbersOfTheOwnProject) {
  // The older form has plain numbers, 5 and 9, where the newer one has link objects, and no
  // equipment groups follow them.
  const Bytes file = Lay()
                         .w(1)
                         .s(u"Old")
                         .newClass("CScript")
                         .w(6100).w(3)
                         .s(u"Old")
                         .w(2).dw(5).dw(9)
                         .w(6100).w(1);
  Load(plant.get(), 6100, file);
  CScript* pScript = m_pList->FindScript(u"Old");
  ASSERT_NE(pScript, nullptr);
  ASSERT_EQ(pScript->GetLinkCount(), 2);
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 5u);
  EXPECT_EQ(pScript->GetLinkAt(1)->GetFktNr(), 9u);
  // A bare number names no project, so loading has to bind the link to the project that owns the
  // list.
  EXPECT_EQ(pScript->GetLinkAt(1)->GetLinkedProjekt(), plant.get());
  // Index 2 is one past the last link and gives null.
  EXPECT_EQ(pScript->GetLinkAt(2), nullptr);
}

TEST_F(ScriptListTest, ANameLongerThan32IsCutAndALaterScriptOfTheCutNameIsDropped) {
  // 26 letters and 10 digits make 36 characters. The cut after 32 leaves A to Z and 012345, so
  // this name and the one with an X behind it become the same.
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  auto record = [&](const std::u16string& name, DWORD dwFktNr) {
    return Lay().w(6100).w(3).s(name).w(1).dw(dwFktNr).get();
  };
  // The second object does not repeat its class name: 0x8001 refers back to the first class in the
  // archive, as MFC writes it for a further object of a known class.
  const Bytes file = Lay()
                         .w(2)
                         .s(longName)
                         .newClass("CScript")
                         .bytes(record(longName, 1))
                         .s(longName + u"X")
                         .w(0x8001)
                         .bytes(record(longName + u"X", 2))
                         .w(6100).w(1);
  // The capture has to start before the load, which is where the dropped script is logged.
  projekt_test::ErrorLogCapture log;
  Load(plant.get(), 6100, file);
  ASSERT_EQ(m_pList->GetCount(), 1);
  const CString cut(longName.substr(0, 32).c_str());
  CScript* pScript = m_pList->FindScript(cut);
  ASSERT_NE(pScript, nullptr);
  EXPECT_EQ(pScript->GetName(), cut);
  // Function 1 shows that the script read first was kept. The second one is dropped with a log
  // entry and the load goes on.
  EXPECT_EQ(pScript->GetLinkAt(0)->GetFktNr(), 1u);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is dropped"), std::string::npos) << lines[0];
}

TEST_F(ScriptListTest, ACutFileRaisesTheArchiveException) {
  const Bytes whole = Lay().w(1).s(u"A").newClass("CScript").w(6100).w(3).s(u"A").w(0).w(6100).w(1);
  // n runs from an empty file to one byte short of the whole, so the complete file is not among
  // the cuts.
  for (size_t n = 0; n < whole.size(); ++n) {
    // A broken load may leave a list half filled, so each cut gets a fresh one. Load works on
    // m_pList, hence the swap. The second swap gives the fixture its own list back for the
    // destructor, and the fresh one is released here.
    CScriptList* pFresh = new CScriptList(plant.get());
    std::swap(pFresh, m_pList);
    ExpectArchiveException([&] { Load(plant.get(), 6100, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n))); });
    std::swap(pFresh, m_pList);
    pFresh->ExternalRelease();
  }
}

TEST_F(ScriptListTest, ANewScriptTakesTheFirstFreeNumber) {
  m_pList->AddScript(new CScript(plant.get(), u"Script 0"));
  m_pList->AddScript(new CScript(plant.get(), u"Script 2"));
  // Numbers 0 and 2 are taken, so the gap at 1 is filled first and the next new script gets 3.
  EXPECT_EQ(m_pList->NewScript()->GetName(), CString(u"Script 1"));
  EXPECT_EQ(m_pList->NewScript()->GetName(), CString(u"Script 3"));
  auto* pTwin = new CScript(plant.get(), u"Script 0");
  // A script whose name is taken is refused and stays with the caller, who must release it. The
  // count of 4 confirms that the list did not take it.
  EXPECT_FALSE(m_pList->AddScript(pTwin));
  pTwin->ExternalRelease();
  EXPECT_EQ(m_pList->GetCount(), 4);
}

TEST_F(ScriptListTest, AScriptLinkOfTheOwnProjectReadsAsHashAndName) {
  const CProjektScript link(plant.get(), u"S");
  CString text;
  // FALSE tells that the link does not resolve, yet the text is filled in. Callers can show the
  // name of a script that is missing.
  EXPECT_FALSE(link.GetLinkText(text));
  EXPECT_EQ(text, CString(u"#S"));
  EXPECT_EQ(link.GetScript(), nullptr);
  // Equality goes by the name and does not need the script to exist.
  EXPECT_TRUE(link.IsEqual(CProjektScript(plant.get(), u"S")));
  EXPECT_FALSE(link.IsEqual(CProjektScript(plant.get(), u"T")));
}

namespace {

// A project with its script list and the functions A (1), B (2) and C (3).
class ScriptsTest : public ::testing::Test {
 protected:
  // The modules come first: CreateModules gives the project the function list that the loop fills
  // and the script list that the tests use.
  ScriptsTest() {
    plant->CreateModules();
    for (DWORD n = 1; n <= 3; ++n) {
      auto* pFunction = new CFktScript(plant.get(), FKT_TYPE_SCRIPT_EXECUTE);
      // The letter follows from the number: n = 1 gives A, 2 gives B and 3 gives C.
      pFunction->SetName(CString(static_cast<char16_t>(u'A' + n - 1)));
      // The function carries the same number as its key in the list. Links find a function by that
      // number, so the two must agree.
      pFunction->SetFktNr(n);
      plant->GetFktListe()->AddFkt(n, pFunction);
    }
  }
  CScriptList& Scripts() { return *plant->GetScriptList(); }
  // Makes a script with links to the given numbers and hands it to the project's list. A number
  // without a function is allowed: several tests link 9 on purpose.
  CScript* Make(const char16_t* pszName, std::initializer_list<DWORD> functions) {
    auto* pScript = new CScript(plant.get(), pszName);
    for (DWORD n : functions) pScript->AppendLink(Link(n));
    Scripts().AddScript(pScript);
    return pScript;
  }
  CProjektFunktion* Link(DWORD dwFktNr) { return new CProjektFunktion(plant.get(), dwFktNr, nullptr); }
  static std::vector<DWORD> Numbers(const CScript& script) {
    std::vector<DWORD> numbers;
    // GetNextLink moves pos on to the next link, or to null behind the last one, so the loop
    // header needs no step of its own.
    for (POSITION pos = script.GetFirstLink(); pos != nullptr;) numbers.push_back(script.GetNextLink(pos)->GetFktNr());
    return numbers;
  }
  static CString Functions(CScript& script) {
    VARIANT value{};
    EXPECT_EQ(PropGetByName(&script, u"Functions", &value), PROP_OK);
    // The text is copied before VariantClear frees the string it came from.
    const CString text(value.bstrVal);
    VariantClear(&value);
    return text;
  }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
};

}  // namespace

TEST_F(ScriptsTest, LinksMoveAndGoInBesideAnAnchorKeepingTheirOrder) {
  struct Case {
    const char* name;
    std::vector<int> moved;  // indexes of the links moved
    int nAnchor;
    BOOL bAfter;
    std::vector<DWORD> expected;
  };
  // The script holds 1 2 3 4 5.
  const Case cases[] = {
      {"two behind the last", {0, 2}, 4, TRUE, {2, 4, 5, 1, 3}},
      {"two in front of the first", {3, 1}, 0, FALSE, {4, 2, 1, 3, 5}},
      {"the anchor among them", {1, 2}, 1, TRUE, {1, 2, 3, 4, 5}},
      {"the last in front of the anchor", {4}, 2, FALSE, {1, 2, 5, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CScript script(plant.get(), u"S");
    for (DWORD n = 1; n <= 5; ++n) script.AppendLink(Link(n));
    // Walks from the first link to turn an index into a position. It must be called before the
    // move, because afterwards the indexes mean other links.
    auto at = [&](int nIndex) {
      POSITION pos = script.GetFirstLink();
      for (int i = 0; i < nIndex; ++i) script.GetNextLink(pos);
      return pos;
    };
    CLinkPositions positions;
    for (int nIndex : c.moved) positions.AddTail(at(nIndex));
    ASSERT_TRUE(script.MoveLinks(at(c.nAnchor), positions, c.bAfter));
    EXPECT_EQ(Numbers(script), c.expected);
    // The positions now name the moved links, in their order.
    POSITION moved = positions.GetHeadPosition();
    // The link at index i held the number i + 1 before the move, so index 3 must now lead to
    // function 4. This shows that the caller's positions were renewed and can be used for a
    // further move.
    for (int nIndex : c.moved) {
      POSITION pos = positions.GetNext(moved);
      EXPECT_EQ(script.GetNextLink(pos)->GetFktNr(), static_cast<DWORD>(nIndex + 1));
    }
  }
  CScript script(plant.get(), u"S");
  CLinkPositions none;
  // Neither an anchor nor a link to move: the call changes nothing and reports FALSE.
  EXPECT_FALSE(script.MoveLinks(nullptr, none, TRUE));
}

TEST_F(ScriptsTest, InsertedLinksAreCopiesInFrontOfBehindOrAtTheEnd) {
  CScript script(plant.get(), u"S");
  script.AppendLink(Link(1));
  script.AppendLink(Link(2));
  // These links live on the stack, so the script must copy them. AppendLink, in contrast, is given
  // links made with new.
  CProjektFunktion seven(plant.get(), 7, nullptr), eight(plant.get(), 8, nullptr);
  CList<CProjektFunktion*, CProjektFunktion*> links;
  links.AddTail(&seven);
  links.AddTail(&eight);
  CLinkPositions added;
  EXPECT_TRUE(script.InsertLinks(script.GetFirstLink(), links, TRUE, &added));
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{1, 7, 8, 2}));
  ASSERT_EQ(added.GetCount(), 2);
  // GetNextLink changes the position it is given, so a copy of the list's head is used.
  POSITION first = added.GetHead();
  EXPECT_NE(script.GetNextLink(first), &seven) << "a copy";
  EXPECT_TRUE(script.InsertLinks(script.GetFirstLink(), links, FALSE));
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{7, 8, 1, 7, 8, 2}));
  // Without an anchor the links go to the end, whatever bAfter says here.
  EXPECT_TRUE(script.InsertLinks(nullptr, links, FALSE));
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{7, 8, 1, 7, 8, 2, 7, 8}));
  // The script holds 8 three times, and the first one goes: 7 8 1 7 8 2 7 8 becomes 7 1 7 8 2 7 8.
  // The link passed in is compared by value and is none of the script's own.
  EXPECT_TRUE(script.RemoveLink(eight));
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{7, 1, 7, 8, 2, 7, 8}));
  EXPECT_FALSE(script.RemoveLink(CProjektFunktion(plant.get(), 9, nullptr)));
}

TEST_F(ScriptsTest, TheLinksFunctionsAreFoundByPositionIndexAndNumberAndLinksGoByList) {
  // Function 9 does not exist.
  CScript script(plant.get(), u"S");
  // Function 2 is linked twice and 9 leads nowhere, so the lookups must cope with a repeated link
  // and a dead one.
  for (DWORD n : {2u, 9u, 1u, 2u}) script.AppendLink(Link(n));
  CFktListe& functions = *plant->GetFktListe();
  std::vector<CFktBase*> walked;
  // A null result here means a link without a function, not the end of the script. The walk has to
  // test the position instead, or it would stop at 9.
  for (POSITION pos = script.GetFirstLink(); pos != nullptr;) walked.push_back(script.GetNextFkt(pos));
  EXPECT_EQ(walked, (std::vector<CFktBase*>{functions.GetFkt(2), nullptr, functions.GetFkt(1), functions.GetFkt(2)}));
  POSITION none = nullptr;
  EXPECT_EQ(script.GetNextFkt(none), nullptr);

  // Index 1 is a link whose function is missing; 4 equals the number of links and -1 lies in front
  // of the first. All three give null, so the result alone cannot tell them apart.
  const struct {
    INT_PTR nIndex;
    CFktBase* pExpected;
  } at[] = {{0, functions.GetFkt(2)}, {1, nullptr}, {2, functions.GetFkt(1)}, {4, nullptr}, {-1, nullptr}};
  for (const auto& c : at) EXPECT_EQ(script.GetFktAt(c.nIndex), c.pExpected) << "index " << c.nIndex;
  // The lookup by number needs both a link in this script and a function in the project. Numbers 9
  // and 3 each meet one of these conditions.
  EXPECT_EQ(script.GetFktById(1), functions.GetFkt(1));
  EXPECT_EQ(script.GetFktById(9), nullptr) << "linked, but not there";
  EXPECT_EQ(script.GetFktById(3), nullptr) << "there, but not linked";

  CProjektFunktion one(plant.get(), 1, nullptr), two(plant.get(), 2, nullptr), five(plant.get(), 5, nullptr);
  CList<CProjektFunktion*, CProjektFunktion*> links;
  // Each entry of the list takes out one link at most. From 2 9 1 2 the entry 2 removes the first
  // 2, 5 finds nothing and 1 removes the 1, which leaves 9 2 and a result of 2.
  for (CProjektFunktion* pLink : {&two, &five, &one}) links.AddTail(pLink);
  EXPECT_EQ(script.RemoveLinks(links), 2) << "the first 2 and the 1; no 5";
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{9, 2}));
  EXPECT_EQ(script.RemoveLinks(CList<CProjektFunktion*, CProjektFunktion*>()), 0);

  // One 2 was removed, but its twin remains, so the link is still contained.
  EXPECT_TRUE(script.ContainsLink(two));
  EXPECT_FALSE(script.ContainsLink(one));
  EXPECT_FALSE(script.RemoveAt(nullptr));
  EXPECT_TRUE(script.RemoveAt(script.GetFirstLink()));
  EXPECT_EQ(Numbers(script), (std::vector<DWORD>{2}));
}

TEST_F(ScriptsTest, AListCopyHoldsCopiesOfEveryScriptAndDescribesItsLastScript) {
  Make(u"Start", {1, 9, 2});
  // The copy begins without a project and receives it from Assign.
  CScriptList copy(nullptr);
  copy.Assign(Scripts());
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  ASSERT_EQ(copy.GetCount(), 1);
  CScript* pCopy = copy.FindScript(u"Start");
  ASSERT_NE(pCopy, nullptr);
  // The same name must lead to a different object: both lists hold a script of their own and can
  // be changed apart.
  EXPECT_NE(pCopy, Scripts().FindScript(u"Start"));
  EXPECT_EQ(Numbers(*pCopy), (std::vector<DWORD>{1, 9, 2}));
  // Function 9 does not exist: two of the three links describe themselves.
  CString text = u"before";
  copy.Describe(text);
  EXPECT_EQ(text, CString(u"\tName: Start\t\t\n\t\t\n"));
  // A list without scripts leaves the caller's text as it was, where the list above replaced it.
  CString untouched = u"before";
  CScriptList(plant.get()).Describe(untouched);
  EXPECT_EQ(untouched, CString(u"before"));
  // The copied script still links the missing function 9 and the check fails; a list without
  // scripts passes.
  EXPECT_FALSE(copy.CheckAll(0));
  EXPECT_TRUE(CScriptList(plant.get()).CheckAll(0));
  EXPECT_EQ(CScript::GetClassText(TRUE), CString(u"Scripts"));
  EXPECT_EQ(CScript::GetClassText(FALSE), CString(u"Script"));
}

TEST_F(ScriptsTest, FunctionsAreWrittenAndReadByTheirNames) {
  CScript* pScript = Make(u"S", {3});
  VARIANT text{};
  text.vt = VT_BSTR;
  // The text has an empty part between two semicolons and the unknown name X. Both are skipped and
  // the write still reports PROP_OK. A and B replace the former link to C instead of being added
  // to it.
  text.bstrVal = SysAllocString(u"A;;B;X");
  EXPECT_EQ(PropSetByName(pScript, u"Functions", text), PROP_OK);
  // Clearing the variant frees the string made by SysAllocString, so the property must not depend
  // on it afterwards.
  VariantClear(&text);
  EXPECT_EQ(Numbers(*pScript), (std::vector<DWORD>{1, 2}));
  // Reading puts a semicolon behind each name, the last one included.
  EXPECT_EQ(Functions(*pScript), CString(u"A;B;"));
  pScript->AppendLink(Link(9));
  EXPECT_EQ(Functions(*pScript), CString(u"A;B;")) << "a link to no function adds nothing";
  EXPECT_TRUE(static_cast<CPropBase&>(Scripts()).IsModified()) << "the write marked the list";
}

TEST_F(ScriptsTest, ARenameNeedsAFreeNameShorterThan32AndKeepsBothScriptsOnFailure) {
  CScript* pStart = Make(u"Start", {});
  CScript* pStop = Make(u"Stop", {});
  projekt_test::Display display;
  {
    // SetName shows a message box and waits for it, so the helper that presses Return must exist
    // before the call. Its block ends before the next helper watches for another text.
    msgbox_test::Operator op(u"This name is already used!", nullptr, msgbox_test::PressKey(VK_RETURN));
    EXPECT_FALSE(pStart->SetName(u"Stop"));
    EXPECT_TRUE(op.found());
  }
  // A refused name must leave both keys in place. Taking the old name out before checking the new
  // one would lose pStart here.
  EXPECT_EQ(Scripts().FindScript(u"Start"), pStart);
  EXPECT_EQ(Scripts().FindScript(u"Stop"), pStop);
  {
    msgbox_test::Operator op(u"A script name may have at most 31 characters!", nullptr,
                             msgbox_test::PressKey(VK_RETURN));
    // 32 characters are one too many although loading accepts names of 32; the rename below with
    // 31 passes.
    EXPECT_FALSE(pStart->SetName(CString(u'x', 32)));
    EXPECT_TRUE(op.found());
  }
  const CString name31(u'x', 31);
  EXPECT_TRUE(pStart->SetName(name31));
  EXPECT_EQ(pStart->GetName(), name31);
  // After the rename the list finds the script under the new name and no longer under the old one,
  // while its place in the array stays.
  EXPECT_EQ(Scripts().FindScript(name31), pStart);
  EXPECT_EQ(Scripts().FindScript(u"Start"), nullptr);
  EXPECT_EQ(Scripts().GetAt(0), pStart) << "the array keeps its order";
  {
    // These refusals must come without a message box, so the result is the caller's one sign of
    // failure.
    projekt_test::NoBoxWatch watch;
    EXPECT_FALSE(pStart->SetName(name31)) << "the current name";
    // The guard puts the script into the LIMITS state for the rest of the block; the name
    // beginning with @ is then refused.
    CPropStateGuard state(pStart, CPropStateGuard::LIMITS);
    EXPECT_FALSE(pStart->SetName(u"@Hidden"));
    EXPECT_FALSE(CScript(nullptr, u"Alone").SetName(u"Other")) << "no script list";
    EXPECT_FALSE(watch.seen());
  }
  // RemoveFromList takes the script out without destroying it, which is why the second call can
  // still be made and answers FALSE. The caller owns the script from then on and releases it at
  // the end.
  EXPECT_TRUE(pStop->RemoveFromList());
  EXPECT_FALSE(pStop->RemoveFromList());
  EXPECT_EQ(Scripts().GetCount(), 1);
  pStop->ExternalRelease();
}

TEST_F(ScriptsTest, TheNameOffersTheAutomaticScriptsNames) {
  CScript* pScript = Make(u"S", {});
  CPropEntryBase* pName = pScript->FindPropByName(u"Name");
  ASSERT_NE(pName, nullptr);
  CPropParam param;
  pName->GetParam(pScript, &param);
  EXPECT_EQ(param.GetStyle(), 258u);
  std::vector<CString> names;
  for (POSITION pos = param.GetChoices().GetHeadPosition(); pos != nullptr;)
    names.push_back(param.GetChoices().GetNext(pos)->GetText());
  EXPECT_EQ(names, (std::vector<CString>{u"AUTOSTART", u"AUTOSTART_CLIENT", u"AUTOSTART_SIMUL", u"AUTOSTART_SRVPROJ",
                                        u"AUTOEND", u"AUTOEND_CLIENT", u"AUTOEND_SIMUL", u"AUTOEND_SRVPROJ"}));
  // The list's NewScript entry works as a command: calling it makes a script, and PROP_CREATED
  // reports that.
  EXPECT_EQ(Scripts().FindPropByName(u"NewScript")->CallCallback(&Scripts(), nullptr), PROP_CREATED);
}

namespace {

// The dialog "Select script" through its template, OK pressed.
class ScriptSelectTest : public ScriptsTest {
 protected:
  // The name the dialog hands out after OK, and the names it listed.
  std::pair<CString, std::vector<CString>> PressOk(const CString& strScript) {
    // The dialog gets the project, whose scripts it lists, and the name to preselect. Its window
    // exists only while DoModal runs, so the list is read from inside the script step.
    CScriptAuswahlDlg dlg(plant.get(), strScript, nullptr);
    std::vector<CString> listed;
    std::vector<bool> shown;
    mainframe_test::Script script({[&] {
      HWND hList = ::GetDlgItem(dlg.m_hWnd, IDC_SCRIPT_SELECT_LIST);
      const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
      // The entries are copied out while the dialog is open and in the order shown, so that a test
      // can compare them with the order of the script list.
      for (int i = 0; i < nCount; ++i) {
        char16_t text[64] = {};
        ::SendMessage(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        listed.emplace_back(text);
      }
      // A control seen once keeps the member TRUE for later calls as well. One check after several
      // dialogs therefore covers them all.
      for (int nId : {IDC_SCRIPT_SELECT_HELP, IDC_SCRIPT_SELECT_NEW, IDC_SCRIPT_SELECT_DELETE,
                      IDC_SCRIPT_SELECT_CHANGE, IDC_SCRIPT_SELECT_EDIT})
        m_bEditingShown = m_bEditingShown || ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, nId));
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The chosen name is read after the dialog has closed but before dlg goes out of scope.
    return {dlg.GetScript(), listed};
  }

  // The application and the display are built after the project of the base class and before a
  // test body opens a dialog.
  CWinApp app{u"scriptselect"};
  projekt_test::Display display;
  bool m_bEditingShown = false;
};

}  // namespace

TEST_F(ScriptSelectTest, TheDialogListsTheScriptsAndPreselectsTheNameOrTheFirst) {
  // Without scripts the list is empty, and OK still closes the dialog, with an empty name.
  EXPECT_EQ(PressOk(u""), (std::pair<CString, std::vector<CString>>{CString(), {}})) << "no scripts";
  Make(u"Fill", {});
  Make(u"Drain", {});
  // The expected order is taken from the list's own walk, because the order of a map need not be
  // the order in which the scripts were added.
  std::vector<CString> inMapOrder;
  for (POSITION pos = Scripts().GetStartPosition(); pos != nullptr;)
    inMapOrder.push_back(Scripts().GetNextScript(pos)->GetName());
  const auto [first, listed] = PressOk(u"");
  EXPECT_EQ(listed, inMapOrder);
  // With no name given, the first entry is preselected, so a plain OK returns it. The next check
  // passes a name and gets exactly that one back.
  EXPECT_EQ(first, inMapOrder[0]);
  EXPECT_EQ(PressOk(u"Drain").first, CString(u"Drain"));
  EXPECT_FALSE(m_bEditingShown);
}

TEST_F(ScriptSelectTest, TheSelectFunctionTakesTheChosenNameAndKeepsItsOwnOnCancel) {
  Make(u"Fill", {});
  // The function's own name Old is not among the scripts, so keeping it after Cancel cannot come
  // from a selection in the list.
  CFktScript select(plant.get(), FKT_TYPE_SCRIPT_SELECT, u"Old");
  mainframe_test::Script cancel({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(select.RuntimeInput(nullptr, 0));
  EXPECT_EQ(select.GetScript(), CString(u"Old"));
  // The step selects the first entry itself and does not rely on the dialog's preselection, since
  // Old matches no entry. Fill is the one script and therefore sits at index 0.
  mainframe_test::Script ok({[] {
    const HWND hDlg = ::GetActiveWindow();
    ::SendDlgItemMessage(hDlg, IDC_SCRIPT_SELECT_LIST, LB_SETCURSEL, 0, 0);
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(select.RuntimeInput(nullptr, 0));
  EXPECT_EQ(select.GetScript(), CString(u"Fill"));
}
