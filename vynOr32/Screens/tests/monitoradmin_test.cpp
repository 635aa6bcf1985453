// The monitor configuration: Monitor.mon byte by byte, the profile choice, the defaults of a
// missing or damaged file, fitting at load and the conversion of stored positions.
#include <gtest/gtest.h>

#include "ScreensTesting.h"
#include "vynor/Screens/MonitorAdmin.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// The header starts with the word 1, followed by the three counts. The monitor and screen counts
// hold for every profile of the file, which is why ReadProfile and WriteProfile get them as
// arguments instead of finding them in the profile.
Bytes FileHeader(int nProfiles, int nMonitors, int nScreens) {
  return Word(1) + Word(nProfiles) + Word(nMonitors) + Word(nScreens);
}

// A profile of version 4 with one monitor and one virtual screen.
Bytes Profile4(const std::u16string& name, int nFlags = 0x0002, const Bytes& monitorName = Field("M_00", 16)) {
  // After the desktop come the fit flag 0, scroll 1, timeout 7 and its switch 0, then the cancel
  // text with its switch 1 and option 0, and the flags word. The monitor follows as name, 0xFFFF
  // for a window of its own (-1 as a SHORT), and rectangle. The virtual screen ends the profile
  // with its name and the id 256 of its monitor.
  return Word(4) + Wide(name) + Rect(0, 0, 1024, 768) + Word(0) + Word(1) + Word(7) + Word(0) + Wide(u"NO = %") +
         Word(1) + Word(0) + Word(nFlags) + monitorName + Word(0xFFFF) + Rect(0, 0, 640, 480) + Word(1) +
         Field("V_00", 16) + Word(256);
}

// m_projekt is made from m_root in the initializer list, so it has to stay declared after m_root.
class MonitorFile : public ::testing::Test {
 protected:
  MonitorFile() : m_projekt(MakeProject(m_root)) {}

  void Write(const Bytes& bytes) { WriteFile(m_root.File(m_demo, "Monitor.mon"), bytes); }

  MainSizeScope m_size;
  RTRoot m_root;
  CDemoProject m_demo = RTRoot::Demo();
  RTRoot::ProjektRT m_projekt;
};

// The expected 800 by 480 depends on the MainSizeScope that the fixture holds; a caller without
// that scope would compare against another size.
void ExpectDefaults(const CMonitorAdmin& admin) {
  EXPECT_EQ(Utf8(admin.m_strName), "<temp>");
  EXPECT_EQ(admin.m_rcDesktop, CRect(0, 0, 800, 480));
  // A failed ASSERT returns from this helper and not from the calling test. It keeps the element
  // accesses below from reading an empty vector, while the caller's loop goes on.
  ASSERT_EQ(std::ssize(admin.m_aMonitors), 1);
  EXPECT_EQ(admin.m_aMonitors[0].nId, 256);
  EXPECT_EQ(std::u16string(admin.m_aMonitors[0].szName), u"M_00");
  EXPECT_EQ(admin.m_aMonitors[0].rc, CRect(0, 0, 800, 480));
  ASSERT_EQ(std::ssize(admin.m_aVirtualScreens), 1);
  EXPECT_EQ(admin.m_aVirtualScreens[0].nMonitor, 256);
  EXPECT_EQ(Utf8(admin.m_strChoiceCancelText), "CANCEL = %");
}

}  // namespace

TEST(MonitorAdmin, AProfileIsWrittenAndReadBackByteForByte) {
  MainSizeScope size;
  CMonitorAdmin admin;
  admin.m_strName = u"Main";
  admin.m_rcDesktop.SetRect(0, 0, 1024, 768);
  admin.m_bScroll = 1;
  admin.m_nChoiceTimeout = 7;
  admin.m_bChoiceTimeoutOn = 0;
  admin.m_strChoiceCancelText = u"NO = %";
  admin.m_bChoiceCancelTextOn = 1;
  admin.m_nChoiceCancelOption = 0;
  admin.m_bReserved = 0;
  admin.SetMonitorCount(1);
  admin.m_aMonitors[0].rc.SetRect(0, 0, 640, 480);
  admin.SetVirtualScreenCount(1);
  const Bytes expected = Profile4(u"Main");
  EXPECT_EQ(Stored([&](CArchive& ar) { admin.WriteProfile(ar, 1, 1); }), expected);

  CMonitorAdmin read;
  Loaded(expected, [&](CArchive& ar) { EXPECT_TRUE(read.ReadProfile(ar, 1, 1)); });
  EXPECT_EQ(Utf8(read.m_strName), "Main");
  EXPECT_EQ(read.m_rcDesktop, CRect(0, 0, 1024, 768));
  EXPECT_EQ(read.m_bScroll, 1);
  EXPECT_EQ(read.m_nChoiceTimeout, 7);
  EXPECT_EQ(read.m_bReserved, 0);
  ASSERT_EQ(std::ssize(read.m_aMonitors), 1);
  EXPECT_EQ(read.m_aMonitors[0].nId, 256);
  EXPECT_EQ(read.m_aMonitors[0].nSharesWith, -1);
  EXPECT_EQ(read.m_aMonitors[0].rc, CRect(0, 0, 640, 480));
  EXPECT_EQ(read.m_aVirtualScreens[0].nIndex, 0);
  // Writing the profile that was read must give the same bytes, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.WriteProfile(ar, 1, 1); }), expected);
}

TEST(MonitorAdmin, OlderProfilesTakeTheDefaultsOfWhatTheyLack) {
  struct Case {
    int nVersion;
    int nFlags;
    SHORT nNoCaptionShift, nReserved;
  };
  // Version 3 takes the flags word as the value itself, so 5 reads back as 5. Version 4 takes it
  // as bits: bit 0 sets m_bNoCaptionShift and bit 1 clears m_bReserved. So 3 gives 1 and 0, 1
  // gives 1 and 1, and 0 gives 0 and 1.
  for (const Case& c : {Case{1, 0, 0, 1}, Case{3, 5, 5, 1}, Case{4, 0, 0, 1}, Case{4, 3, 1, 0}, Case{4, 1, 1, 1}}) {
    Bytes bytes = Word(c.nVersion) + Wide(u"P") + Rect(1, 2, 3, 4) + Word(1) + Word(0);
    // Each version appends to the one before. Version 2 adds the timeout and cancel fields, here
    // 3, 0, "X", 0 and 0, and version 3 adds the flags word. The counts passed to ReadProfile are
    // 0, so no monitor or screen bytes follow.
    if (c.nVersion >= 2) bytes = bytes + Word(3) + Word(0) + Wide(u"X") + Word(0) + Word(0);
    if (c.nVersion >= 3) bytes = bytes + Word(c.nFlags);
    CMonitorAdmin admin;
    Loaded(bytes, [&](CArchive& ar) { admin.ReadProfile(ar, 0, 0); });
    EXPECT_EQ(admin.m_bNoCaptionShift, c.nNoCaptionShift) << c.nVersion << "/" << c.nFlags;
    EXPECT_EQ(admin.m_bReserved, c.nReserved) << c.nVersion << "/" << c.nFlags;
    EXPECT_EQ(admin.m_rcDesktop, CRect(1, 2, 3, 4));
    EXPECT_EQ(admin.m_nChoiceTimeout, c.nVersion == 1 ? 10 : 3);
    EXPECT_EQ(Utf8(admin.m_strChoiceCancelText), c.nVersion == 1 ? "CANCEL = %" : "X");
    EXPECT_EQ(admin.m_bChoiceCancelTextOn, c.nVersion == 1 ? 1 : 0);
  }
}

TEST(MonitorAdmin, NamesAreWindows1252AndKeepAtMostFifteenCharacters) {
  // The name takes one byte per character here, unlike the wide profile name: the byte 0xE4 must
  // become U+00E4 and turn back into the same byte when written.
  Bytes name = Field("Gr\xE4n", 16);
  CMonitorAdmin admin;
  Loaded(Profile4(u"P", 2, name), [&](CArchive& ar) { admin.ReadProfile(ar, 1, 1); });
  EXPECT_EQ(std::u16string(admin.m_aMonitors[0].szName), u"Gr\u00E4n");
  EXPECT_EQ(Stored([&](CArchive& ar) { admin.WriteProfile(ar, 1, 1); }), Profile4(u"P", 2, name));

  // Sixteen letters fill the field and leave no room for a terminator. Reading has to drop the "P"
  // and put the zero in the last place, or the name would run on into what follows it.
  Loaded(Profile4(u"P", 2, Field("ABCDEFGHIJKLMNOP", 16)), [&](CArchive& ar) { admin.ReadProfile(ar, 1, 1); });
  EXPECT_EQ(std::u16string(admin.m_aMonitors[0].szName), u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(admin.m_aMonitors[0].szName[15], 0);
}

TEST_F(MonitorFile, TheNamedProfileIsTakenElseTheLastOne) {
  // Two profiles share the name "A" but differ in their flags, 2 and 1, so the result shows which
  // was taken. "A" yields the first of them. The empty name and "b" match nothing and fall to the
  // last profile, which also shows that case counts.
  Write(FileHeader(3, 1, 1) + Profile4(u"A") + Profile4(u"B", 3) + Profile4(u"A", 1));
  struct Case {
    const char16_t* pszProfile;
    SHORT nReserved;  // tells the profiles apart
    SHORT nNoCaptionShift;
  };
  for (const Case& c : {Case{u"B", 0, 1}, Case{u"A", 0, 0}, Case{u"", 1, 1}, Case{u"b", 1, 1}}) {
    CMonitorAdmin admin;
    EXPECT_TRUE(admin.ReadMonitorFile(c.pszProfile, *m_projekt));
    EXPECT_EQ(admin.m_bReserved, c.nReserved) << Utf8(c.pszProfile);
    EXPECT_EQ(admin.m_bNoCaptionShift, c.nNoCaptionShift) << Utf8(c.pszProfile);
  }
}

TEST_F(MonitorFile, EveryCutOfTheFileGivesTheDefaults) {
  const Bytes file = FileHeader(1, 1, 1) + Profile4(u"Main");
  // The cuts run from an empty file to one byte short, so they fall inside numbers, strings and
  // rectangles alike. Whatever was read before the cut must not remain in the result.
  for (size_t n = 0; n < file.size(); ++n) {
    Write(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
    CMonitorAdmin admin;
    EXPECT_FALSE(admin.ReadMonitorFile(u"Main", *m_projekt)) << n;
    ExpectDefaults(admin);
  }
  Write(file);
  CMonitorAdmin admin;
  EXPECT_TRUE(admin.ReadMonitorFile(u"Main", *m_projekt));
}

TEST_F(MonitorFile, CountsTheFileCannotHoldAreADamagedFile) {
  // Negative counts, counts far beyond the bytes that follow, and a profile count of zero or less
  // must all be refused, although a complete profile follows each header.
  for (const Bytes& header : {FileHeader(1, -1, 1), FileHeader(1, 1, -2), FileHeader(1, 30000, 30000),
                              FileHeader(0, 1, 1), FileHeader(-1, 1, 1)}) {
    Write(header + Profile4(u"Main"));
    CMonitorAdmin admin;
    EXPECT_FALSE(admin.ReadMonitorFile(u"Main", *m_projekt));
    ExpectDefaults(admin);
  }
}

TEST_F(MonitorFile, LoadFitsTheDesktopAndSpansTheVirtualArea) {
  // Desktop (10, 20, 900, -1), fitted to the device or not; a monitor of its own reaching to
  // (1000, 300) and one sharing its window reaching further.
  auto file = [](int nFit) {
    // Monitor A has a window of its own, B names 256 and so shares A's, and the virtual screen V
    // lies on 257, which is B.
    return FileHeader(1, 2, 1) + Word(4) + Wide(u"P") + Rect(10, 20, 900, -1) + Word(nFit) + Word(0) + Word(10) +
           Word(1) + Wide(u"") + Word(0) + Word(1) + Word(0) + Field("A", 16) + Word(0xFFFF) +
           Rect(0, 0, 1000, 300) + Word(1) + Field("B", 16) + Word(256) + Rect(0, 0, 5000, 5000) + Word(1) +
           Field("V", 16) + Word(257);
  };
  Write(file(1));
  CMonitorAdmin admin;
  EXPECT_TRUE(admin.Load(*m_projekt));
  // Fitting keeps the stored left and top and takes right and bottom from the main size, so 900
  // and -1 become 800 and 480.
  EXPECT_EQ(admin.m_rcDesktop, CRect(10, 20, 800, 480));
  // The area starts at the desktop's corner and grows to the furthest edges: right is the larger
  // of 800 and 1000, bottom the larger of 480 and 300. B's 5000 does not count because B has no
  // window of its own.
  EXPECT_EQ(admin.m_rcVirtualArea, CRect(10, 20, 1000, 480));
  Write(file(0));
  EXPECT_TRUE(admin.Load(*m_projekt));
  EXPECT_EQ(admin.m_rcDesktop, CRect(10, 20, 900, -1));
  // Without fitting, the stored bottom of -1 stays in m_rcDesktop, yet the area still ends at 480,
  // a value that neither the desktop nor monitor A's 300 supplies.
  EXPECT_EQ(admin.m_rcVirtualArea, CRect(10, 20, 1000, 480));
  EXPECT_EQ(admin.GetRealMonitor(256), &admin.m_aMonitors[0]);
  // Ids are the index plus 256, so 257 is the second entry. The lookup returns B itself and does
  // not follow its link to A.
  EXPECT_EQ(admin.GetRealMonitor(257)->nSharesWith, 256);
  EXPECT_EQ(admin.GetRealMonitor(258), nullptr);
  EXPECT_EQ(admin.GetRealMonitor(255), nullptr);
  EXPECT_EQ(admin.GetRealMonitor(-32768), nullptr);  // index 32512 as a 16-bit value
  EXPECT_EQ(admin.GetVirtualMonitor(0)->nMonitor, 257);
  EXPECT_EQ(admin.GetVirtualMonitor(1), nullptr);
  EXPECT_EQ(admin.GetVirtualMonitor(-1), nullptr);
}

TEST(MonitorAdmin, NewMonitorsAndVirtualScreensAreNamedAndAssigned) {
  MainSizeScope size;
  CMonitorAdmin admin;
  admin.SetDefaults();
  admin.m_bFitToDevice = 0;
  admin.m_rcDesktop.SetRect(0, 0, 300, 200);
  admin.SetMonitorCount(2);
  admin.SetVirtualScreenCount(3);
  EXPECT_EQ(admin.m_aMonitors[0].rc, CRect(0, 0, 800, 480));
  // An added monitor takes the desktop as it is at that moment, here 300 by 200, so the desktop
  // has to be set before the count. The first monitor stays at 800 by 480.
  EXPECT_EQ(admin.m_aMonitors[1].rc, CRect(0, 0, 300, 200));
  EXPECT_EQ(std::u16string(admin.m_aMonitors[1].szName), u"M_01");
  EXPECT_EQ(admin.m_aMonitors[1].nId, 257);
  EXPECT_EQ(std::u16string(admin.m_aVirtualScreens[2].szName), u"V_02");
  EXPECT_EQ(admin.m_aVirtualScreens[1].nMonitor, 257);
  // There is no third monitor for the third screen, so it is assigned to 256.
  EXPECT_EQ(admin.m_aVirtualScreens[2].nMonitor, 256);

  CMonitorAdmin copy(admin);
  EXPECT_EQ(std::ssize(copy.m_aVirtualScreens), 3);
  EXPECT_EQ(copy.m_rcDesktop, CRect(0, 0, 300, 200));
  EXPECT_EQ(CMonitorAdmin::MonitorFilePath(), CString(u"\\vynor\\system\\Monitor.mon"));
}

TEST(MonitorAdmin, StoredPositionsBecomePixelsAndBack) {
  MainSizeScope size;
  // ToDevice and FromDevice are static and follow the fit flag of this shared object, not of a
  // local one. The flag is put back on the last line, so an ASSERT added in between could leave it
  // changed for later tests.
  CMonitorAdmin& shared = GetMonitorAdmin();
  const SHORT bFit = shared.m_bFitToDevice;
  shared.m_bFitToDevice = 1;
  struct Case {
    CRect in;
    bool bToDevice;
    CRect out;
  };
  // Stored positions count 8192 units across the reference extent. With 800 by 480, 4096 becomes
  // 4096 * 800 / 8192 = 400 across and 240 down. Backwards, 1 gives 8192 / 800 = 10 and 8192 / 480
  // = 17, with the fraction dropped. The largest and smallest LONG pass through unchanged.
  const Case cases[] = {
      {{4096, 4096, 8192, 8192}, true, {400, 240, 800, 480}},
      {{1, 1, 1, 1}, false, {10, 17, 10, 17}},
      {{-25, 0, 0, 0}, false, {-256, 0, 0, 0}},  // -25 * 8192 / 800 = -256
      {{0x7FFFFFFF, 0, 0, 0}, false, {0x7FFFFFFF, 0, 0, 0}},
      {{static_cast<LONG>(0x80000000), 0, 0, 0}, false, {static_cast<LONG>(0x80000000), 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CRect rect = c.in;
    if (c.bToDevice)
      CMonitorAdmin::ToDevice(nullptr, rect);
    else
      CMonitorAdmin::FromDevice(nullptr, rect);
    EXPECT_EQ(rect, c.out) << c.in.left;
  }
  // Without fitting, the project's screen rectangle is the reference; a zero extent leaves its
  // axis as it is, and so does a missing project.
  shared.m_bFitToDevice = 0;
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  // The width of 1600 turns 4096 into 800 and 8192 into 1600, while the height of 0 cannot serve
  // as a divisor, so 100 and 200 stay.
  projekt->SetScreenRect(CRect(0, 0, 1600, 0));
  CRect rect(4096, 100, 8192, 200);
  CMonitorAdmin::ToDevice(projekt.get(), rect);
  EXPECT_EQ(rect, CRect(800, 100, 1600, 200));
  CMonitorAdmin::FromDevice(projekt.get(), rect);
  EXPECT_EQ(rect, CRect(4096, 100, 8192, 200));
  CMonitorAdmin::FromDevice(nullptr, rect);
  EXPECT_EQ(rect, CRect(4096, 100, 8192, 200));
  shared.m_bFitToDevice = bFit;
}
