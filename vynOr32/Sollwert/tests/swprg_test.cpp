// Set value programs: the file SWDATEI.BIN byte for byte, the list's ids, the command line and
// the start of a program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "qvtools/QV_DirManager.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Sollwert/SWPrg.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using variablen_test::Lay;

namespace {

// A program record in the 8-bit string form that older files hold.
Lay& Narrow(Lay& lay, const std::string& text) {
  // The length takes a single byte, so this form suits only texts shorter than 255 bytes; 0xFF
  // introduces a longer length in the archive format.
  lay.b(static_cast<BYTE>(text.size()));
  for (char c : text) lay.b(static_cast<BYTE>(c));
  return lay;
}

// The list of three programs as the writer lays it out: the classes once, then 0x8003.
Bytes ThreePrograms() {
  // The archive numbers classes and objects together: the list's class is 1, the list 2 and the
  // program's class 3. A later record therefore refers to its class as 0x8000 + 3 = 0x8003. Each
  // record holds the id, the name and a DWORD that is 0 here.
  return Lay()
      .newClass("CSWPrgList")
      .w(3)
      .newClass("CSWPrg")
      .dw(1).s(u"\\Storage Card\\input.exe").dw(0)
      .w(0x8003).dw(5).s(u"recipe.exe").dw(0)
      .w(0x8003).dw(2).s(u"").dw(0);
}

class SWPrgTest : public dynele_test::LinkTest {
 protected:
  // The file closes when the CFile leaves scope, so its content is complete before the caller
  // loads it.
  void WriteFile(const Bytes& bytes) {
    CFile file;
    ASSERT_TRUE(file.Open(GetSWPrgFilePath(*plant), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
};

}  // namespace

TEST(SWPrgFile, ThreeProgramsHoldTheClassOnceAndItsReferenceBeforeTheLaterRecords) {
  CSWPrgList list;
  // The ids are deliberately out of order: the file keeps the order of insertion, 1, 5, 2, and is
  // not sorted.
  list.SetSWPrg(1, u"\\Storage Card\\input.exe");
  list.SetSWPrg(5, u"recipe.exe");
  list.SetSWPrg(2, u"");
  EXPECT_TRUE(list.IsModified());
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(&list); }), ThreePrograms());
  // Storing the list clears its modified flag, so a second save can be recognised as unnecessary.
  EXPECT_FALSE(list.IsModified());
}

TEST(SWPrgFile, EightBitStringsAndTheEscapedCountAreReadAndWrittenBackInTheCurrentForm) {
  Lay narrow;
  // The word 0xFFFF says that the real count follows as a DWORD. Reading accepts this even for 3,
  // while writing goes back to the plain word, as the last comparison shows.
  narrow.newClass("CSWPrgList").w(0xFFFF).dw(3).newClass("CSWPrg").dw(1);
  Narrow(narrow, "\\Storage Card\\input.exe").dw(0).w(0x8003).dw(5);
  Narrow(narrow, "recipe.exe").dw(0).w(0x8003).dw(2);
  Narrow(narrow, "").dw(0);
  std::unique_ptr<CObject> pObject;
  Loaded(narrow, [&](CArchive& ar) { pObject.reset(ar.ReadOwnedObject(RUNTIME_CLASS(CSWPrgList))); });
  auto* pList = dynamic_cast<CSWPrgList*>(pObject.get());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetCount(), 3);
  ASSERT_NE(pList->FindSWPrg(5), nullptr);
  EXPECT_EQ(pList->FindSWPrg(5)->GetName(), u"recipe.exe");
  EXPECT_EQ(pList->FindSWPrg(1)->GetName(), u"\\Storage Card\\input.exe");
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pList); }), ThreePrograms());
}

TEST(SWPrgFile, ACountOf0xFFFFProgramsIsReadAndWrittenEscaped) {
  Lay lay;
  // 0xFFFF programs are the smallest number that needs the escape, because the plain word would be
  // read as the escape itself. The first record brings the class, so the loop below starts at 2.
  lay.newClass("CSWPrgList").w(0xFFFF).dw(0xFFFF).newClass("CSWPrg").dw(1).s(u"").dw(0);
  // The counter is a DWORD because a WORD would wrap from 0xFFFF to 0 and the loop would not end.
  for (DWORD id = 2; id <= 0xFFFF; ++id) lay.w(0x8003).dw(id).s(u"").dw(0);
  std::unique_ptr<CObject> pObject;
  Loaded(lay, [&](CArchive& ar) { pObject.reset(ar.ReadOwnedObject(RUNTIME_CLASS(CSWPrgList))); });
  auto* pList = dynamic_cast<CSWPrgList*>(pObject.get());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetCount(), 0xFFFF);
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pList); }), lay.get());
}

TEST(SWPrgList, NextIdAndSetSWPrg) {
  CSWPrgList empty;
  EXPECT_EQ(empty.GetNextSWPrgId(), 1u);
  CSWPrgList list;
  for (DWORD id : {1u, 5u, 2u}) list.SetSWPrg(id, u"p");
  // The next id is the highest one plus 1, so 6. Neither the count plus 1, which is 4, nor the
  // last id plus 1, which is 3, would do, as 5 could later be given twice.
  EXPECT_EQ(list.GetNextSWPrgId(), 6u);

  CSWPrgList two;
  two.SetSWPrg(1, u"one");
  two.SetSWPrg(2, u"two");
  // Id 0 asks for a new program, which gets the next free id. An id already in the list renames
  // that program in place, so the count ends at 3 and not 4.
  EXPECT_EQ(two.SetSWPrg(0, u"new")->GetId(), 3u);
  EXPECT_EQ(two.SetSWPrg(2, u"renamed")->GetId(), 2u);
  EXPECT_EQ(two.GetCount(), 3);
  EXPECT_EQ(two.FindSWPrg(2)->GetName(), u"renamed");
  EXPECT_TRUE(two.DeleteSWPrg(1));
  EXPECT_FALSE(two.DeleteSWPrg(1));
  EXPECT_EQ(two.FindSWPrg(1), nullptr);
}

TEST_F(SWPrgTest, TheProjectLoadsTheFileAndGetsNamesByIdFromIt) {
  WriteFile(ThreePrograms());
  ASSERT_NE(GetProjektModules().setValues.pfnLoadSetValuePrograms, nullptr);
  // The loader is reached through the project's module table and hands over a list that the caller
  // has to delete.
  std::unique_ptr<CSWPrgList> pList(GetProjektModules().setValues.pfnLoadSetValuePrograms(*plant));
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetCount(), 3);
  // Filled beforehand so that a lookup that fails without emptying the name would be noticed.
  CString name(u"left over");
  EXPECT_TRUE(GetSWPrgName(*plant, 5, name));
  EXPECT_EQ(name, u"recipe.exe");
  EXPECT_FALSE(GetSWPrgName(*plant, 7, name));
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_FALSE(GetSWPrgName(*plant, 0, name));
}

TEST_F(SWPrgTest, ADamagedFileIsDiscardedWholeWithOneLineNamingIt) {
  const Bytes good = ThreePrograms();
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The cut file lacks three bytes of its last DWORD. The second claims 0x7FFFFFFF programs but
  // breaks off in the first. In the third, 0xFF and 0xFFFE announce a UTF-16 string of 200
  // characters, none of which follow. The last is well formed but holds a program where the list
  // is expected.
  const Case cases[] = {
      {"cut", Bytes(good.begin(), good.end() - 3)},
      {"count beyond the file", Lay().newClass("CSWPrgList").w(0xFFFF).dw(0x7FFFFFFF).newClass("CSWPrg").dw(1)},
      {"length beyond the file", Lay().newClass("CSWPrgList").w(1).newClass("CSWPrg").dw(1).b(0xFF).w(0xFFFE).b(200)},
      {"another class", Lay().newClass("CSWPrg").dw(1).s(u"x").dw(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    projekt_test::ErrorLogCapture log;
    EXPECT_EQ(ReadSWPrgFile(*plant, GetSWPrgFilePath(*plant)), nullptr);
    // Copied before the file is loaded a second time below, so a message from that load is not
    // counted.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("SWDATEI.BIN"), std::string::npos) << lines[0];
    // ReadSWPrgFile returns null for a damaged file, while LoadSWPrgList turns that into an empty
    // list, so its callers still get a list to work with.
    std::unique_ptr<CSWPrgList> pList(LoadSWPrgList(*plant));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetCount(), 0);
  }
}

TEST_F(SWPrgTest, TheCommandLineCarriesVariableValueRectangleAndLimits) {
  CVariableRT& pump = Variable(1, u"Pump", u"Pump", 0.0, 1.0, QV_TYPE_BOOL);
  CVariableRT& level = Variable(2, u"Level", u"Level", 0.0, 100.0, QV_TYPE_REAL);
  CVariableRT& label = Variable(3, u"Label", u"Label", 0.0, 0.0, QV_TYPE_STRING);
  const CString exe = QV_DirManager::GetManager()->GetExePath();
  SWPRG_INPUT toggle;
  // This folder does not exist, so the expected lines take only the file name and look for it in
  // the directory of the executable.
  toggle.strProgram = u"\\no such folder\\input.exe";
  toggle.pVariable = &pump;
  toggle.dValue = 3.0;
  toggle.rect = CRect(10, 20, 110, 60);
  // Works on a copy, so each case changes just the fields it names and keeps the rest of toggle.
  auto with = [&](auto change) {
    SWPRG_INPUT input = toggle;
    change(input);
    return input;
  };
  struct Case {
    const char* name;
    SWPRG_INPUT input;
    CString expected;
  };
  const Case cases[] = {
      {"Boolean toggle of 0", toggle, exe + u"input.exe Pump;1;10;20;110;60;0;1"},
      {"Boolean proposal", with([](auto& i) { i.dValue = 0.0; }), exe + u"input.exe Pump;0;10;20;110;60;0;1"},
      {"numeric with limits", with([&](auto& i) { i.pVariable = &level; i.dValue = 42.5; i.dMin = 10.0; i.dMax = 90.0; }),
       exe + u"input.exe Level;42.50;10;20;110;60;10.00;90.00"},
      {"text", with([&](auto& i) { i.pVariable = &label; i.strText = u"Batch 7"; }),
       exe + u"input.exe Label;Batch 7;10;20;110;60"},
  };
  // The cases hold pointers to the variable, so the two digits still take effect after the table
  // is built: 42.5 becomes 42.50 and the limit 10 becomes 10.00. A text has no limits and its line
  // ends after the rectangle.
  level.SetDigits(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildSWPrgCommandLine(c.input), c.expected) << vyn::Utf16ToUtf8(BuildSWPrgCommandLine(c.input).GetString());
  }
}

TEST_F(SWPrgTest, AProgramIsStartedWithItsCommandLineAndOneThatDoesNotStartIsLogged) {
  // The variable's name opens the argument, so a path as the name makes touch create a file whose
  // name is the whole argument. Its existence proves what was passed.
  const std::string marker = root.at("marker");
  CVariableRT& pump = Variable(1, vyn::Utf8ToUtf16(marker).c_str(), u"Pump", 0.0, 1.0, QV_TYPE_BOOL);
  SWPRG_INPUT input;
  input.strProgram = u"/usr/bin/touch";
  input.pVariable = &pump;
  ASSERT_TRUE(StartSWPrg(input));
  // After the name come the value 0, four zeros for the empty rectangle and the limits 0 and 1.
  const std::string created = marker + ";0;0;0;0;0;0;1";
  // The program runs on its own after StartSWPrg returns, so the file is polled for, with a
  // deadline that keeps a failure from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(created) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(created));

  projekt_test::ErrorLogCapture log;
  input.strProgram = u"\\no such folder\\no-such-program";
  EXPECT_FALSE(StartSWPrg(input));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no-such-program"), std::string::npos) << lines[0];
}

TEST_F(SWPrgTest, AnElementInInputModeOneStartsItsProgramWithItsRectangle) {
  const std::string marker = root.at("element");
  CVariableRT& level = Variable(1, vyn::Utf8ToUtf16(marker).c_str(), u"Level", 0.0, 100.0, QV_TYPE_DINT);
  level.SetFlag(VARPAR_IN_OUT, TRUE);
  SETVALUE_ELEMENT_INPUT element;
  element.pVariable = &level;
  element.byInputMode = SETVALUE_INPUT_PROGRAM;
  element.bHasValue = TRUE;
  element.dValue = 42.0;
  element.dMax = 100.0;
  element.strProgram = u"/usr/bin/touch";
  element.rect = CRect(10, 20, 110, 60);
  // Starting a program returns 0, unlike a confirmed dialog, which returns 1: no value has been
  // entered yet at this point.
  EXPECT_EQ(ElementSetValueInput(nullptr, element, 0, 0), 0);
  // A DINT is written without decimals, and the element's own rectangle and limits are passed on.
  const std::string created = marker + ";42;10;20;110;60;0;100";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(created) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(created));
}
