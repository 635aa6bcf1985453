// The macro assignment table of a project, its ".VBE" exchange file laid out by hand, the
// renaming of older module names, and the macro property list record.
#include "vynor/RiDira32/VbaMacroManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_ThreadSwitch.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/RiDira32/VbaPropertieList.h"

namespace {

using archive_bytes::Lay;

// The table the tests fill: three entries, one without point.
void Fill(CVB_CDVbaMacroManager& manager) {
  Loaded(Lay().dw(1).w(3).dw(1).s(u"ModuleElement.Start").dw(2).s(u"ModuleScheduler.Night").dw(5).s(u"Plain"),
         [&](CArchive& ar) { manager.Serialize(ar); });
}

std::u16string Entry(const CVB_CDVbaMacroManager& manager, DWORD dwKey) {
  return std::u16string(manager.GetModuleName(dwKey, TRUE).GetString());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(VbaMacroManager, ANewTableHasNoEntries) {
  CVB_CDVbaMacroManager manager;
  EXPECT_EQ(manager.GetNewModuleKey(), 1u);
  EXPECT_TRUE(manager.IsModuleKeyFree(0));
  EXPECT_TRUE(manager.IsModuleKeyFree(1));
  EXPECT_EQ(manager.FindModuleKey(u"ModuleElement.Start"), CVB_CDVbaMacroManager::kNoKey);
  EXPECT_TRUE(manager.GetModuleName(1, TRUE).IsEmpty());
  // An empty table is the version 1 and a count of 0: six bytes.
  EXPECT_EQ(Stored([&](CArchive& ar) { manager.Serialize(ar); }), Bytes(Lay().dw(1).w(0)));
}

TEST(VbaMacroManager, LookupsGiveTheWholeTextOrTheProcedureAfterThePoint) {
  CVB_CDVbaMacroManager manager;
  Fill(manager);
  EXPECT_EQ(manager.GetNewModuleKey(), 4u);
  EXPECT_FALSE(manager.IsModuleKeyFree(2));
  EXPECT_EQ(manager.GetModuleName(1, TRUE), CString(u"ModuleElement.Start"));
  EXPECT_EQ(manager.GetModuleName(1, FALSE), CString(u"Start"));
  EXPECT_EQ(manager.GetModuleName(5, FALSE), CString(u"Plain"));
  EXPECT_TRUE(manager.GetModuleName(3, FALSE).IsEmpty());
  EXPECT_EQ(manager.FindModuleKey(u"ModuleScheduler.Night"), 2u);
  EXPECT_EQ(manager.FindModuleKey(u"Night"), CVB_CDVbaMacroManager::kNoKey);

  CMacroTable target;
  target.SetAt(1, u"old");
  target.SetAt(9, u"kept");
  EXPECT_TRUE(manager.GetModuleNames(u"Module", target, FALSE));
  EXPECT_EQ(target.GetCount(), 3);
  CString strText;
  EXPECT_TRUE(target.Lookup(1, strText));
  EXPECT_EQ(strText, CString(u"Start"));
  EXPECT_TRUE(target.Lookup(2, strText));
  EXPECT_EQ(strText, CString(u"Night"));
  EXPECT_FALSE(target.Lookup(5, strText));

  CMacroTable all;
  EXPECT_TRUE(manager.GetModuleNames(nullptr, all, TRUE));
  EXPECT_EQ(all.GetCount(), 3);
  EXPECT_TRUE(all.Lookup(5, strText));
  EXPECT_EQ(strText, CString(u"Plain"));

  EXPECT_FALSE(manager.RenameModule(1, u"Other.Start"));
  EXPECT_EQ(Entry(manager, 1), u"ModuleElement.Start");
  manager.RemoveModule(1);
  EXPECT_TRUE(manager.IsModuleKeyFree(1));
  EXPECT_EQ(manager.GetNewModuleKey(), 3u);
}

TEST(VbaMacroManager, ReadingBringsOlderModuleNamesUpToDateAndStoringKeepsEveryText) {
  struct Case {
    const char16_t* pszStored;
    const char16_t* pszRead;
  };
  const Case cases[] = {
      {u"ModulElement.Pump", u"ModuleElement.Pump"},
      {u"ModulElement.ModulElement", u"ModuleElement.ModuleElement"},
      {u"ModulElement", u"ModulElement"},
      {u"Scheduler.", u"ModuleScheduler."},
      {u"Scheduler.Night", u"Scheduler.Night"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    const Bytes stored = Lay().dw(1).w(1).dw(7).s(c.pszStored);
    CVB_CDVbaMacroManager manager;
    Loaded(stored, [&](CArchive& ar) { manager.Serialize(ar); });
    EXPECT_EQ(Entry(manager, 7), c.pszRead) << std::string(c.pszStored, c.pszStored + 2);
    EXPECT_EQ(manager.GetTable().GetCount(), 1);
    // Storing writes what the table holds.
    EXPECT_EQ(Stored([&](CArchive& ar) { manager.Serialize(ar); }), Bytes(Lay().dw(1).w(1).dw(7).s(c.pszRead)));
  }
}

TEST(VbaMacroManager, TheExchangeFileHoldsTheTableAndReadsBack) {
  QvTempFolder folder;
  CVB_CDVbaMacroManager manager;
  Fill(manager);
  const std::string path = folder.at("macros.VBE");
  ASSERT_TRUE(manager.ExportToFile(CString(vyn::Utf8ToUtf16(path).c_str())));
  std::ifstream in(path, std::ios::binary);
  const Bytes written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, Stored([&](CArchive& ar) { manager.Serialize(ar); }));

  CVB_CDVbaMacroManager read;
  ASSERT_TRUE(read.ImportFromFile(CString(vyn::Utf8ToUtf16(path).c_str())));
  EXPECT_EQ(read.GetTable().GetCount(), 3);
  for (DWORD dwKey : {1u, 2u, 5u}) EXPECT_EQ(Entry(read, dwKey), Entry(manager, dwKey));
}

TEST(VbaMacroManager, ADamagedOrMissingExchangeFileLeavesTheTableAsItWas) {
  QvTempFolder folder;
  const Bytes whole = Lay().dw(1).w(2).dw(8).s(u"ModulElement.A").dw(9).s(u"ModulElement.B");
  const std::string path = folder.at("cut.VBE");
  CVB_CDVbaMacroManager manager;
  Fill(manager);
  for (std::size_t nCut = 0; nCut < whole.size(); ++nCut) {
    WriteFile(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(nCut)));
    EXPECT_FALSE(manager.ImportFromFile(CString(vyn::Utf8ToUtf16(path).c_str()))) << nCut;
    EXPECT_EQ(manager.GetTable().GetCount(), 3) << nCut;
    EXPECT_EQ(Entry(manager, 1), u"ModuleElement.Start") << nCut;
  }
  EXPECT_FALSE(manager.ImportFromFile(CString(vyn::Utf8ToUtf16(folder.at("none.VBE")).c_str())));
  EXPECT_EQ(manager.GetTable().GetCount(), 3);

  WriteFile(path, whole);
  EXPECT_TRUE(manager.ImportFromFile(CString(vyn::Utf8ToUtf16(path).c_str())));
  EXPECT_EQ(manager.GetTable().GetCount(), 2);
  EXPECT_EQ(Entry(manager, 9), u"ModuleElement.B");
}

TEST(VbaMacroManager, TheThreadSwitchNumbersRequestsAndAnswersPendingWhileAMacroRuns) {
  CVB_CDVbaMacroManager manager;
  CVB_CDWndThreadSwitch& threadSwitch = manager.GetThreadSwitch();
  EXPECT_EQ(threadSwitch.GetOwner(), &manager);
  const VARIANT none{};
  EXPECT_EQ(threadSwitch.AddRequest(10, 20), 1u);
  EXPECT_EQ(threadSwitch.AddRequest(11, 21), 2u);
  EXPECT_TRUE(threadSwitch.HasResult(1, none));
  EXPECT_EQ(threadSwitch.RemoveResult(1), 0);
  EXPECT_FALSE(threadSwitch.HasResult(1, none));
  EXPECT_TRUE(threadSwitch.HasResult(2, none));
  EXPECT_EQ(threadSwitch.RemoveRequest(2), 0);
  EXPECT_EQ(threadSwitch.AddRequest(12, 22), 3u);

  projekt_test::Display display;
  ASSERT_TRUE(threadSwitch.CreateEx(0, nullptr, u"switch", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(threadSwitch.SendMessage(QV_WM_THREADSWITCH, 0, 0), 0);
  {
    QV_CVBALockCounter running;
    EXPECT_EQ(threadSwitch.SendMessage(QV_WM_THREADSWITCH, 0, 0), static_cast<LRESULT>(E_PENDING));
  }
  threadSwitch.DestroyWindow();
}

// ---- the macro property list ----

namespace {

class PropertieListTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt projekt = root.Make("P", projekt_test::kGuidTextA, 6500);
};

}  // namespace

TEST_F(PropertieListTest, TheRecordHoldsVersionModuleNameAndNumbers) {
  CVB_CDPropertieList empty;
  EXPECT_EQ(Stored([&](CArchive& ar) { empty.Serialize(ar); }), Bytes(Lay().dw(1).s(u"").w(0)));

  CVB_CDPropertieList list(projekt.get(), u"ModuleScheduler");
  list.GetNumbers().Add(7);
  list.GetNumbers().Add(0x12345678);
  const Bytes bytes = Lay().dw(1).s(u"ModuleScheduler").w(2).dw(7).dw(0x12345678);
  EXPECT_EQ(variablen_test::StoredFor(projekt.get(), list), bytes);

  CVB_CDPropertieList read;
  variablen_test::LoadFor(projekt.get(), read, bytes);
  EXPECT_EQ(read.GetProjekt(), projekt.get());
  EXPECT_EQ(read.GetModuleName(), CString(u"ModuleScheduler"));
  ASSERT_EQ(read.GetNumbers().GetSize(), 2);
  EXPECT_EQ(read.GetNumbers()[1], 0x12345678u);
  ExpectArchiveException(
      [&] { Loaded(Bytes(bytes.begin(), bytes.end() - 1), [&](CArchive& ar) { read.Serialize(ar); }); });
}

TEST_F(PropertieListTest, OlderModuleNamesAreRenamedOnlyWhenReadUnderAProject) {
  struct Case {
    const char16_t* pszStored;
    const char16_t* pszUnderProject;
  };
  const Case cases[] = {{u"ModulElement", u"ModuleElement"},
                        {u"Scheduler", u"ModuleScheduler"},
                        {u"ModulElement.X", u"ModulElement.X"},
                        {u"Other", u"Other"}};
  for (const Case& c : cases) {
    const Bytes bytes = Lay().dw(1).s(c.pszStored).w(0);
    CVB_CDPropertieList underProject, alone;
    variablen_test::LoadFor(projekt.get(), underProject, bytes);
    EXPECT_EQ(underProject.GetModuleName(), CString(c.pszUnderProject));
    Loaded(bytes, [&](CArchive& ar) { alone.Serialize(ar); });
    EXPECT_EQ(alone.GetModuleName(), CString(c.pszStored));
    EXPECT_EQ(alone.GetProjekt(), nullptr);
  }
}

TEST_F(PropertieListTest, AssignCopiesNumbersNameAndBothTables) {
  CVB_CDPropertieList source(projekt.get(), u"ModuleElement");
  for (DWORD dw : {1u, 2u, 3u}) source.GetNumbers().Add(dw);
  source.GetNameTable().SetAt(1, u"a");
  source.GetNameTable().SetAt(2, u"b");
  source.GetNumberTable().SetAt(4, 40);

  CVB_CDPropertieList target(nullptr, u"Other");
  target.GetNumbers().Add(99);
  target.GetNameTable().SetAt(7, u"gone");
  target.GetNumberTable().SetAt(8, 80);
  target.Assign(source);
  EXPECT_EQ(target.GetProjekt(), projekt.get());
  EXPECT_EQ(target.GetModuleName(), CString(u"ModuleElement"));
  ASSERT_EQ(target.GetNumbers().GetSize(), 3);
  EXPECT_EQ(target.GetNumbers()[0], 1u);
  EXPECT_EQ(target.GetNumbers()[2], 3u);
  EXPECT_EQ(target.GetNameTable().GetCount(), 2);
  CString strName;
  EXPECT_TRUE(target.GetNameTable().Lookup(2, strName));
  EXPECT_EQ(strName, CString(u"b"));
  EXPECT_EQ(target.GetNumberTable().GetCount(), 1);
  DWORD dwValue = 0;
  EXPECT_TRUE(target.GetNumberTable().Lookup(4, dwValue));
  EXPECT_EQ(dwValue, 40u);
}

// ---- the project automation object's record ----

TEST(VbaMacroManager, TheProjectObjectsRecordCarriesTheTableFromVersion2) {
  auto* pObject = new CVB_CProject(nullptr, nullptr);
  const Bytes withTable = Lay().dw(2).dw(1).w(1).dw(4).s(u"ModulElement.Open");
  Loaded(withTable, [&](CArchive& ar) { pObject->Serialize(ar); });
  EXPECT_EQ(Entry(pObject->GetMacroManager(), 4), u"ModuleElement.Open");
  EXPECT_EQ(Stored([&](CArchive& ar) { pObject->Serialize(ar); }),
            Bytes(Lay().dw(2).dw(1).w(1).dw(4).s(u"ModuleElement.Open")));
  // Version 1 holds no table: the table stays as it was.
  Loaded(Lay().dw(1), [&](CArchive& ar) { pObject->Serialize(ar); });
  EXPECT_EQ(pObject->GetMacroManager().GetTable().GetCount(), 1);
  pObject->InternalRelease();
}
