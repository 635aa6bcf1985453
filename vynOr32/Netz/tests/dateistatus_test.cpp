// The file comparison messages: their bytes written and read back, the file times taken and
// stamped in the data folder, names that would leave it, and the standby's compare notice.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "NetzTesting.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "vynor/Netz/DateiStatus.h"
#include "vynor/Netz/NetAbgleichDaten.h"

using archive_bytes::Lay;
using namespace netz_test;

namespace {

// Both are seconds since 1970, as CTime takes them. They differ, so a message that swapped the two
// times would fail the byte and getter checks. Both fit in 32 bits, the width each time has in the
// serialized form.
constexpr DWORD kCreated = 0x5F5E1000;
constexpr DWORD kModified = 0x60000000;

TEST(NetAbgleichDaten, TheStringsTheModeAndAByteZeroOrOneWithTheClassReference) {
  const struct {
    CRuntimeClass* pClass;
    // Only the end of the message depends on the class. Without one it is a single byte 0 with
    // nothing after it; with one it is a byte 1 followed by the archive's class reference, here
    // naming QV_CBackupFile.
    Bytes tail;
  } cases[] = {{nullptr, Lay().b(0)}, {RUNTIME_CLASS(QV_CBackupFile), Lay().b(1).newClass("QV_CBackupFile")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pClass ? "class" : "none");
    QV_CNetAbgleichDaten wanted(u"Bilder", u"\\P\\Bilder", u"*.bin", c.pClass);
    // The constructor call passes no mode, so the DWORD 1 after the three strings is what a new
    // object starts with.
    const Bytes bytes = Lay().s(u"Bilder").s(u"\\P\\Bilder").s(u"*.bin").dw(1).bytes(c.tail);
    EXPECT_EQ(Stored([&](CArchive& ar) { wanted.Serialize(ar); }), bytes);
    QV_CNetAbgleichDaten read;
    // The class is set beforehand so that the case without a class proves something: the byte 0
    // has to reset the pointer to null, not merely leave it alone.
    read.m_pEntryClass = RUNTIME_CLASS(QV_CBackupFile);
    Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.m_strFolder, CString(u"Bilder"));
    EXPECT_EQ(read.m_strLocalPath, CString(u"\\P\\Bilder"));
    EXPECT_EQ(read.m_strPattern, CString(u"*.bin"));
    EXPECT_EQ(read.m_nMode, 1);
    EXPECT_EQ(read.m_pEntryClass, c.pClass);
  }
}

TEST(NetAbgleichDaten, AClassThatIsNoFileEntryIsRefused) {
  // The three strings, the mode and the byte 1 have the same layout as in the test above, so the
  // named class is what the read has to reject. A class name taken from received bytes must not be
  // accepted unless it fits the entry type.
  const Bytes bytes = Lay().s(u"").s(u"").s(u"*").dw(1).b(1).newClass("QV_CSystemDaten");
  QV_CNetAbgleichDaten read;
  ExpectArchiveException([&] { Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); }); });
}

TEST(DateiAbgleich, TheBeginFlagAlone) {
  for (INT nBegin : {0, 1}) {
    QV_CDateiAbgleich notice(nullptr, nBegin);
    const Bytes bytes = Lay().dw(static_cast<DWORD>(nBegin));
    EXPECT_EQ(Stored([&](CArchive& ar) { notice.Serialize(ar); }), bytes);
    // 7 is neither of the two flags sent, so the getter can only match if Serialize really
    // overwrote the member.
    QV_CDateiAbgleich read(nullptr, 7);
    Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetBegin(), nBegin);
  }
  EXPECT_EQ(QV_CDateiAbgleich().GetBegin(), 1);
}

class DateiStatus : public ::testing::Test {
 protected:
  // The data folder of "Demo" below the device root, as a relative path of the test folder.
  std::string DataFolder() const {
    // On a computer named PC1 this is "Demo/PC1/Demo/", two levels below the outer "Demo". The
    // test of names that leave the folder depends on that depth.
    return "Demo/" + vyn::Utf16ToUtf8(c_toolsGetComputername().GetString()) + "/Demo/";
  }
  LONGLONG ModifiedOf(const std::string& relative) const {
    LONGLONG time = 0;
    // A file that can't be read fails the test here but doesn't stop it, because EXPECT_TRUE lets
    // the function go on and return.
    EXPECT_TRUE(QV_FileSystem::GetFileModifyTime(CString(vyn::Utf8ToUtf16(root.at(relative)).c_str()), time));
    return time;
  }

  // Members are built in this order and destroyed in reverse, so the temporary folder exists
  // before the project is constructed and is still there when the project goes.
  QvTempFolder root;
  CProjektRT projekt{u"Demo", u"\\Demo\\", FALSE};
};

TEST_F(DateiStatus, TheTagTheNameAndBothTimesInTheOldForm) {
  const struct {
    // The project's version decides the tag: at 6500 the version word comes first and then the
    // word 1, at 5212 the word 1 stands alone. What follows the tag is the same for both.
    WORD wVersion;
    Bytes tag;
  } cases[] = {{6500, Lay().w(6500).w(1)}, {5212, Lay().w(1)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wVersion);
    projekt.SetVersion(c.wVersion);
    QV_CDateiStatus status(&projekt);
    status.SetTimes(CTime(kCreated), CTime(kModified));
    QV_CDateiStatus named(&projekt);
    // The copy is what gets serialized, so the expected bytes also show that Assign carries both
    // times over.
    named.Assign(&status);
    const Bytes bytes = Lay().bytes(c.tag).s(u"").dw(kCreated).dw(kModified);
    EXPECT_EQ(Stored([&](CArchive& ar) { named.Serialize(ar); }), bytes);
  }
  projekt.SetVersion(6500);
  // This test writes no a.arx to the folder, so the name and times checked below can only come
  // from the message. Writing the object again must give the same bytes.
  const Bytes bytes = Lay().w(6500).w(1).s(u"a.arx").dw(kCreated).dw(kModified);
  QV_CDateiStatus read(&projekt);
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetFileName(), CString(u"a.arx"));
  EXPECT_EQ(read.GetCreated().GetTime(), kCreated);
  EXPECT_EQ(read.GetModified().GetTime(), kModified);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST_F(DateiStatus, SetFileTakesTheTimesOfTheDataFolderAndKeepsThemForAMissingFile) {
  root.write(DataFolder() + "a.arx", "x");
  QV_CDateiStatus status(&projekt, u"a.arx");
  EXPECT_EQ(status.GetModified().GetTime(), ModifiedOf(DataFolder() + "a.arx"));
  status.SetTimes(CTime(kCreated), CTime(kModified));
  // A missing file gives FALSE, yet the call isn't without effect: the new name is taken while the
  // times set just before stay. A caller that ignores the result holds the old times under the new
  // name.
  EXPECT_FALSE(status.SetFile(u"none.arx"));
  EXPECT_EQ(status.GetFileName(), CString(u"none.arx"));
  EXPECT_EQ(status.GetModified().GetTime(), kModified);
}

TEST_F(DateiStatus, ExecuteStampsTheFileOfTheDataFolderAndSucceedsWhenItIsMissing) {
  root.write(DataFolder() + "sub/a.arx", "x");
  QV_CDateiStatus status(&projekt);
  // The name arrives with a backslash, while the test file was written with a slash; both must
  // lead to the same file in the subfolder.
  Loaded(Lay().w(6500).w(1).s(u"sub\\a.arx").dw(kCreated).dw(kModified),
         [&](CArchive& ar) { status.Serialize(ar); });
  EXPECT_TRUE(status.Execute(&projekt));
  EXPECT_EQ(ModifiedOf(DataFolder() + "sub/a.arx"), kModified);
  EXPECT_EQ(root.read(DataFolder() + "sub/a.arx"), "x");
  EXPECT_FALSE(status.SetFile(u"gone.arx"));
  // Execute counts a missing file as success and must not create it while stamping.
  EXPECT_TRUE(status.Execute(&projekt));
  EXPECT_FALSE(root.exists(DataFolder() + "gone.arx"));
}

TEST_F(DateiStatus, ANameThatLeavesTheDataFolderChangesNothing) {
  root.write("Demo/outside.arx", "x");
  // in.arx exists so that one of the names below can start with a real entry of the data folder
  // before it climbs out.
  root.write(DataFolder() + "in.arx", "x");
  const LONGLONG before = ModifiedOf("Demo/outside.arx");
  const std::u16string outside = vyn::Utf8ToUtf16(root.at("Demo/outside.arx"));
  // From "Demo/PC1/Demo/" two steps up reach the outer "Demo", where outside.arx lies. In the
  // second name the first ".." only cancels "in.arx", so it needs three. The others try forward
  // slashes, rooted paths, a drive letter and the file's full path.
  for (const std::u16string& name : std::vector<std::u16string>{u"..\\..\\outside.arx", u"in.arx\\..\\..\\..\\outside.arx", u"../../outside.arx",
                                     u"\\Demo\\outside.arx", u"/Demo/outside.arx", u"C:\\Demo\\outside.arx", outside}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(name));
    QV_CDateiStatus status(&projekt);
    Loaded(Lay().w(6500).w(1).s(name).dw(kCreated).dw(kModified), [&](CArchive& ar) { status.Serialize(ar); });
    // Execute reports success for these names too, so the unchanged file time is the only sign
    // that nothing was stamped.
    EXPECT_TRUE(status.Execute(&projekt));
    EXPECT_EQ(ModifiedOf("Demo/outside.arx"), before);
  }
}

class DateiAbgleichRun : public NetzTest {};

TEST_F(DateiAbgleichRun, TheServerMirrorsTheStandbysCompare) {
  CProjektRT alone(u"Alone", u"\\Alone\\", FALSE);
  // No network objects were created for this project, so there is no network state to change and
  // the notice fails.
  EXPECT_FALSE(QV_CDateiAbgleich(&alone, 1).Execute(&alone));
  JoinAsServer();
  const struct {
    INT nBegin;
    DWORD dwStatus;
  } cases[] = {{1, QV_CNetSystem::kStandbyComparing}, {0, QV_CNetSystem::kStandbyRunning}};
  for (const auto& c : cases) {
    QV_CDateiAbgleich notice(m_pProjekt.get(), c.nBegin);
    EXPECT_TRUE(notice.Execute(m_pProjekt.get()));
    EXPECT_EQ(netSystem()->GetConnectionStatus(), c.dwStatus);
  }
}

TEST_F(DateiAbgleichRun, TheEndOfTheCompareMakesTheDataServerTheStandbyAgain) {
  m_pProjekt = std::make_unique<CProjektRT>(u"Demo", u"\\Demo\\", FALSE);
  ASSERT_TRUE(m_pProjekt->CreateNetObjects(OwnHost(), u"DSRV", TRUE));
  // The answer to the switch request names this computer, which is why SwitchServer ends with the
  // project as server, though it was created as the data server's partner.
  record.SetSwitchAnswer(std::u16string(OwnHost().GetString()));
  netSystem()->SwitchServer();
  ASSERT_TRUE(m_pProjekt->IsServer());
  ASSERT_TRUE(m_pProjekt->IsRedundantDataServer());
  QV_CNetStatus begin(Status_SbToServer_Beginn);
  QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  auto* pDataServer = new CNetClient(u"DSRV", 30000);
  pDataServer->Refresh();
  netSystem()->AddClient(pDataServer);
  // The begin notice leaves the standby's name empty, and only the end notice puts DSRV there. The
  // order matters, since the second check would prove little if the name had been set all along.
  EXPECT_TRUE(QV_CDateiAbgleich(m_pProjekt.get(), 1).Execute(m_pProjekt.get()));
  EXPECT_EQ(netSystem()->GetSbHostName(), CString());
  EXPECT_TRUE(QV_CDateiAbgleich(m_pProjekt.get(), 0).Execute(m_pProjekt.get()));
  EXPECT_EQ(netSystem()->GetSbHostName(), CString(u"DSRV"));
}

}  // namespace
