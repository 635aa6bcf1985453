// The engine companions of the macro host, tested directly (the runtime creates none): numbers,
// names and the host's project list, the sub-storage "Vba_Project", the records of the runtime's
// project and item companions, and the answers without engine project.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "MvbTesting.h"
#include "platform/bstr.h"
#include "vynor/RiDira32/MvbCompanions.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"

using archive_bytes::Lay;
using ridira_test::FakeEngineProject;
using ridira_test::FakeRegistration;

namespace {

// Null and empty text come out alike, so tests that expect no name compare the pointer with
// nullptr instead.
std::u16string Text(BSTR bstr) { return bstr != nullptr ? std::u16string(bstr) : std::u16string(); }

// A macro host with its registration replaced, current for the test.
class MvbCompanion : public ::testing::Test {
 protected:
  // Declared before the host so that the replaced step is in place when the host is constructed
  // and remains until it is destroyed.
  FakeRegistration registration;
  CMvbMfcAppHost host{nullptr, 0, nullptr};
};

// A compound file in memory.
IStorage* NewStorage() {
  IStorage* pStorage = nullptr;
  // STGM_DELETEONRELEASE removes the storage with its last release, which is up to the caller. A
  // failure is only recorded here and null returned, so callers check the pointer.
  EXPECT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_DELETEONRELEASE, 0,
                             &pStorage),
            S_OK);
  return pStorage;
}

}  // namespace

TEST_F(MvbCompanion, AProjectTakesTheNextNumberAndStaysInTheHostsListForItsLifetime) {
  DWORD dwFirst = 0;
  {
    CMvbProject first(&host, u"Macros", kMvbNextProjectNumber);
    CMvbProject second(&host, nullptr, kMvbNextProjectNumber);
    CMvbProject fixed(&host, u"", 40);
    // The counter belongs to the class and outlasts a single test, so numbers are compared with
    // the first one taken rather than with fixed values.
    dwFirst = first.GetNumber();
    EXPECT_EQ(second.GetNumber(), dwFirst + 1);
    EXPECT_EQ(fixed.GetNumber(), 40u);
    EXPECT_EQ(host.GetProjectCount(), 3);
    EXPECT_EQ(Text(first.GetProjectName()), u"Macros");
    EXPECT_EQ(second.GetProjectName(), nullptr);
    EXPECT_EQ(fixed.GetProjectName(), nullptr);
    EXPECT_EQ(Text(first.GetItemName()), u"ThisProject");
    EXPECT_EQ(first.GetOwningProject(), &first);
    EXPECT_EQ(first.GetHost(), &host);
    EXPECT_TRUE(first.IsNewStorage());

    // Close takes the project off the list at once, from 3 to 2. Its destructor must not take off
    // another, or the count after the block would not be 0.
    EXPECT_EQ(second.Close(), S_OK);
    EXPECT_EQ(host.GetProjectCount(), 2);
  }
  EXPECT_EQ(host.GetProjectCount(), 0);
  // Only two numbers were drawn from the counter; the project made with the fixed number 40 used
  // none.
  EXPECT_EQ(CMvbProject::TakeNextNumber(), dwFirst + 2);
}

TEST_F(MvbCompanion, TheRuntimesProjectIsNamedProjectAndAnswersWithoutEngineProject) {
  CMvbMfcProjectBase owner;
  CMvbMfcProject project(&host, &owner);
  EXPECT_EQ(Text(project.GetProjectName()), u"Project");
  EXPECT_EQ(project.GetOwner(), &owner);
  // The field's address is compared, not its content: the project works on its owner's storage
  // pointer and has none of its own.
  EXPECT_EQ(project.GetStorageField(), owner.GetStorageField());
  EXPECT_FALSE(project.IsNewStorage());
  EXPECT_EQ(project.CreateEvents(nullptr, TRUE), nullptr);

  FakeEngineProject stale;
  // Starts out non-null to show that a failed call resets the caller's pointer.
  IMvbEngineProject* pEngine = &stale;
  EXPECT_EQ(project.EnsureEngineProject(&pEngine), E_OUTOFMEMORY);
  EXPECT_EQ(pEngine, nullptr);
  EXPECT_FALSE(project.GetEngineProjectFlag());
  EXPECT_EQ(project.Reload(), E_FAIL);
  EXPECT_EQ(project.Save(nullptr, 0), S_OK);  // nothing to save
  EXPECT_EQ(project.LoadFromOwner(), E_FAIL);  // the base's SaveProject refuses
  EXPECT_EQ(project.Reserved19(), E_NOTIMPL);
  EXPECT_EQ(project.GetReportedName(), CString());
  EXPECT_EQ(project.GetMainWindow(), nullptr);  // the host has no window
  EXPECT_FALSE(project.HasEngineProject());
  EXPECT_FALSE(project.IsEngineProjectReady());
  EXPECT_EQ(project.GetItemCookie(), 0u);

  project.SetCompanionFlag(TRUE);
  EXPECT_TRUE(project.GetCompanionFlag());
  EXPECT_EQ(project.FireEvent(1, nullptr, 0, nullptr), E_FAIL);  // no event interface
}

TEST_F(MvbCompanion, TheProjectRecordHoldsTheEngineFlagAndThenTheNameAsCountAndCharacters) {
  CMvbMfcProjectBase owner;
  CMvbMfcProject project(&host, &owner);
  // Without an engine project the record is the flag 0 alone, with no name after it. The second
  // argument of Serialize is 1 for storing and 0 for loading.
  EXPECT_EQ(Stored([&](CArchive& ar) { EXPECT_TRUE(project.Serialize(ar, 1)); }), Bytes(Lay().dw(0)));
  EXPECT_TRUE(project.IsResetPending());

  CMvbMfcProject loaded(&host, &owner);
  // Flag 1, then the count 3 and three characters, which gives "Abc".
  Loaded(Lay().dw(1).dw(3).w(u'A').w(u'b').w(u'c'), [&](CArchive& ar) { EXPECT_TRUE(loaded.Serialize(ar, 0)); });
  EXPECT_EQ(Text(loaded.GetItemName()), u"Abc");
  EXPECT_TRUE(loaded.IsResetPending());

  CMvbMfcProject unflagged(&host, &owner);
  // Flag 0 ends the record, so the item name keeps its default.
  Loaded(Lay().dw(0), [&](CArchive& ar) { EXPECT_TRUE(unflagged.Serialize(ar, 0)); });
  EXPECT_EQ(Text(unflagged.GetItemName()), u"ThisProject");
}

TEST_F(MvbCompanion, AnItemRecordIsItsNameAsCountAndCharacters) {
  CMvbMfcProjItemBase owner;
  CMvbMfcProjItem item(&owner, u"Module1");
  // The count is in characters, 7 for "Module1", with no terminator behind them.
  const Bytes bytes = Lay().dw(7).w(u'M').w(u'o').w(u'd').w(u'u').w(u'l').w(u'e').w(u'1');
  EXPECT_EQ(Stored([&](CArchive& ar) { item.Serialize(ar); }), bytes);

  CMvbMfcProjItem read(&owner, nullptr);
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Text(read.GetItemName()), u"Module1");
  // A count of 0 clears the name read just before and leaves null.
  Loaded(Lay().dw(0), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetItemName(), nullptr);
}

TEST_F(MvbCompanion, ANameTheEngineRefusesIsNotKept) {
  struct RefusingItem : IMvbEngineItem {
    // The counts are fixed because the item lives on the stack and nothing may free it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetName(LPCWSTR) override { return E_ACCESSDENIED; }
  } engineItem;
  CMvbMfcProjItemBase owner;
  CMvbMfcProjItem item(&owner, u"Old");
  item.SetEngineItem(&engineItem);
  // TRUE passes the name to the engine item first, and its refusal leaves the old name in place.
  // FALSE changes only the companion's own name, so the same engine item cannot prevent it.
  EXPECT_EQ(item.SetItemName(u"New", TRUE), E_ACCESSDENIED);
  EXPECT_EQ(Text(item.GetItemName()), u"Old");
  EXPECT_EQ(item.SetItemName(u"New", FALSE), S_OK);
  EXPECT_EQ(Text(item.GetItemName()), u"New");
  EXPECT_EQ(item.SetSecondName(u"Second", FALSE), S_OK);
  EXPECT_EQ(Text(item.GetSecondName()), u"Second");
  item.SetEngineItem(nullptr);
}

// The project starts without a root storage; PrepareStorage has to fill the storage field as well
// as return the sub-storage.
TEST_F(MvbCompanion, PreparingWithoutRootStorageMakesATemporaryFileWithTheSubStorage) {
  CMvbProject project(&host, u"P", kMvbNextProjectNumber);
  IStorage* pSub = nullptr;
  EXPECT_EQ(project.PrepareStorage(&pSub), 0);
  ASSERT_NE(pSub, nullptr);
  ASSERT_NE(*project.GetStorageField(), nullptr);
  EXPECT_TRUE(project.IsNewStorage());

  // The remembered sub-storage is handed out again while it is open.
  IStorage* pAgain = nullptr;
  EXPECT_EQ(project.OpenSubStorageShared(*project.GetStorageField(), &pAgain), S_OK);
  EXPECT_EQ(pAgain, pSub);
  // Both pointers name the same storage, but each carries its own reference and needs its own
  // release.
  pAgain->Release();
  pSub->Release();
  // OpenSubStorage first lets go of the remembered one.
  EXPECT_EQ(project.OpenSubStorage(*project.GetStorageField(), &pAgain), S_OK);
  pAgain->Release();
}

TEST_F(MvbCompanion, CopyingTheSubStorageCopiesItsElementsAndASourceWithoutOneCopiesNothing) {
  CMvbProject project(&host, u"P", kMvbNextProjectNumber);
  IStorage* pSource = NewStorage();
  IStorage* pDestination = NewStorage();
  ASSERT_TRUE(pSource != nullptr && pDestination != nullptr);
  // Copying from a source without the sub-storage succeeds, and the open that follows shows that
  // no empty one was made in the destination.
  EXPECT_EQ(project.CopySubStorage(pSource, pDestination), S_OK);
  IStorage* pOpened = nullptr;
  EXPECT_EQ(project.OpenSubStorage(pDestination, &pOpened), STG_E_FILENOTFOUND);

  IStorage* pSub = nullptr;
  ASSERT_EQ(CMvbProject::CreateSubStorage(pSource, &pSub), S_OK);
  IStream* pStream = nullptr;
  ASSERT_EQ(pSub->CreateStream(u"dir", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &pStream), S_OK);
  const char data[] = "code";
  ULONG nWritten = 0;
  // Writes the four letters without the terminator, which is what the read below expects.
  pStream->Write(data, 4, &nWritten);
  // Stream and sub-storage were opened exclusively, so both are released before CopySubStorage
  // opens them again.
  pStream->Release();
  pSub->Release();

  EXPECT_EQ(project.CopySubStorage(pSource, pDestination), S_OK);
  ASSERT_EQ(project.OpenSubStorage(pDestination, &pOpened), S_OK);
  ASSERT_EQ(pOpened->OpenStream(u"dir", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &pStream), S_OK);
  char read[4] = {};
  ULONG nRead = 0;
  pStream->Read(read, 4, &nRead);
  EXPECT_EQ(std::string(read, nRead), "code");
  pStream->Release();
  pOpened->Release();
  pSource->Release();
  pDestination->Release();
}

TEST_F(MvbCompanion, MakingTheEngineProjectNamesAnUnnamedProjectAndAnAttachedOneIsToldItsName) {
  CMvbProject project(&host, nullptr, kMvbNextProjectNumber);
  // The out pointer may be null when only the making matters. The unnamed project then takes its
  // name from its number: number 7 would give "Project7".
  EXPECT_EQ(project.EnsureEngineProject(nullptr), S_OK);
  EXPECT_TRUE(project.GetEngineProjectFlag());
  const std::string number = std::to_string(project.GetNumber());
  EXPECT_EQ(Text(project.GetProjectName()), u"Project" + std::u16string(number.begin(), number.end()));

  FakeEngineProject engine;
  project.SetEngineProject(&engine);
  EXPECT_TRUE(project.HasEngineProject());
  IMvbEngineProject* pEngine = nullptr;
  EXPECT_EQ(project.EnsureEngineProject(&pEngine), S_OK);
  EXPECT_EQ(pEngine, &engine);
  // One reference is the fake's initial count, one is held by the project since SetEngineProject
  // and one was handed out in pEngine.
  EXPECT_EQ(engine.nRefs, 3u);
  pEngine->Release();
  EXPECT_EQ(engine.name, Text(project.GetProjectName()));

  // A flagged save only reaches an engine project that is ready.
  EXPECT_EQ(project.Save(nullptr, 2), S_OK);
  EXPECT_EQ(engine.dwSavedFlag, 0u);
  engine.bReady = TRUE;
  EXPECT_EQ(project.Save(nullptr, 2), S_OK);
  EXPECT_EQ(engine.dwSavedFlag, 2u);
  EXPECT_EQ(project.Save(nullptr, 0), S_OK);
  // Three saves were made, but only one reached SaveInto: a flag other than 0 goes to
  // SaveWithFlag, and only when the engine project is ready.
  EXPECT_EQ(engine.nSaves, 1);

  EXPECT_EQ(project.Close(), S_OK);
  EXPECT_EQ(engine.nCloses, 1);
  EXPECT_EQ(host.GetProjectCount(), 0);
  // engine is declared after project and so is destroyed first; the project has to let go of it
  // here. The count of 1 shows that every reference taken was given back.
  project.SetEngineProject(nullptr);
  EXPECT_EQ(engine.nRefs, 1u);
}

TEST_F(MvbCompanion, TheProjectsEventSinkNamesTheProjectByItsNumberAndGivesTheHostsWindow) {
  CMvbProject project(&host, u"Named", 12);
  // Made with new and never deleted here: the sink counts its references, and the final Release,
  // answering 0, ends it.
  auto* pEvents = new CMvbProjectEvents(&host, &project);
  EXPECT_EQ(pEvents->Attach(nullptr, TRUE), S_OK);
  EXPECT_EQ(Text(project.GetProjectName()), u"Named");
  EXPECT_EQ(pEvents->SetDefaultName(), S_OK);
  EXPECT_EQ(Text(project.GetProjectName()), u"Project12");
  // Preset to a non-null value, so that the null found afterwards must come from GetWindow; the
  // host has no window. pAnswer below is preset for the same reason.
  HWND hWnd = reinterpret_cast<HWND>(1);
  EXPECT_EQ(pEvents->GetWindow(&hWnd), S_OK);
  EXPECT_EQ(hWnd, nullptr);
  void* pAnswer = &hWnd;
  EXPECT_EQ(pEvents->QueryInterface(IID_IUnknown, &pAnswer), S_OK);
  EXPECT_EQ(pAnswer, nullptr);
  EXPECT_EQ(pEvents->Forward18(), E_NOTIMPL);
  EXPECT_EQ(pEvents->OnQualifiedName(u"Project12", u"Module1"), S_OK);
  pEvents->SetFlag(TRUE);
  // Mode 0 clears the flag set in the line before.
  EXPECT_EQ(pEvents->OnModeChanged(0), S_OK);
  EXPECT_FALSE(pEvents->GetFlag());
  EXPECT_EQ(pEvents->Release(), 0u);
}

// Each item is a temporary that ends with its statement, so a removal has happened before the next
// line runs. Component 5 has no engine project attached, 6 has one attached but not yet ensured, 7
// has both and 8 belongs to no project; only 7 is removed.
TEST_F(MvbCompanion, AnItemRemovesItsComponentOnlyWhileItsProjectHasTheEngineProject) {
  // Declared before the project, which still holds it at the end of the test and must be destroyed
  // first.
  FakeEngineProject engine;
  CMvbProject project(&host, u"P", 1);
  CMvbMfcProjItem(nullptr, u"Item", &project).SetComponent(5);
  project.SetEngineProject(&engine);
  CMvbMfcProjItem(nullptr, u"Item", &project).SetComponent(6);
  ASSERT_EQ(project.EnsureEngineProject(nullptr), S_OK);
  CMvbMfcProjItem(nullptr, u"Item", &project).SetComponent(7);
  CMvbMfcProjItem(nullptr, u"Item").SetComponent(8);
  EXPECT_EQ(engine.components.removed, std::vector<DWORD>{7});
}
