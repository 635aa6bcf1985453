// The nested system-font selection, counted per device context, the 24-byte value-history
// record and the running project of a project link.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// A memory device context with an Arial font of its own selected, so that a test can tell the font
// put back from the system font. Own gives the font to expect after the last release, Current the
// one selected now.
class MemoryDC {
 public:
  MemoryDC() : m_hDC(CreateCompatibleDC(nullptr)), m_hFont(CreateFontIndirect(&Arial())) {
    m_hInitial = SelectObject(m_hDC, m_hFont);
  }
  ~MemoryDC() {
    // The font must leave the context before it is deleted, since GDI does not delete a font
    // properly while it is selected.
    SelectObject(m_hDC, m_hInitial);
    DeleteObject(m_hFont);
    DeleteDC(m_hDC);
  }
  HDC Get() const { return m_hDC; }
  HGDIOBJ Own() const { return m_hFont; }
  HGDIOBJ Current() const { return GetCurrentObject(m_hDC, OBJ_FONT); }

 private:
  static const LOGFONT& Arial() {
    // The negative height asks for a character height of 12 units rather than a cell height.
    static LOGFONT font = {-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial"};
    return font;
  }
  HDC m_hDC;
  HFONT m_hFont;
  HGDIOBJ m_hInitial = nullptr;
};

TEST(SystemFontNested, NestedSelectsPutTheEarlierFontBackAtTheLastRelease) {
  MemoryDC dc;
  const HGDIOBJ hSystem = GetStockObject(SYSTEM_FONT);
  EXPECT_TRUE(SelectSystemFontNested(dc.Get(), TRUE));
  EXPECT_EQ(dc.Current(), hSystem);
  SelectObject(dc.Get(), hSystem);
  EXPECT_TRUE(SelectSystemFontNested(dc.Get(), TRUE));
  // Two selects are open, so this release leaves one and the system font stays; the next one ends
  // the nesting and brings Arial back.
  EXPECT_TRUE(SelectSystemFontNested(dc.Get(), FALSE));
  EXPECT_EQ(dc.Current(), hSystem);
  EXPECT_TRUE(SelectSystemFontNested(dc.Get(), FALSE));
  EXPECT_EQ(dc.Current(), dc.Own());
  // A release without a select changes nothing.
  EXPECT_TRUE(SelectSystemFontNested(dc.Get(), FALSE));
  EXPECT_EQ(dc.Current(), dc.Own());
}

TEST(SystemFontNested, ContextsOfOtherThreadsKeepTheirOwnCount) {
  MemoryDC first;
  EXPECT_TRUE(SelectSystemFontNested(first.Get(), TRUE));
  // The other thread runs a whole select and release while the first context still holds its
  // select; the join makes sure that is over before the first context is checked.
  std::thread([] {
    MemoryDC second;
    SelectSystemFontNested(second.Get(), TRUE);
    SelectSystemFontNested(second.Get(), FALSE);
    EXPECT_EQ(second.Current(), second.Own());
  }).join();
  EXPECT_EQ(first.Current(), GetStockObject(SYSTEM_FONT));
  SelectSystemFontNested(first.Get(), FALSE);
  EXPECT_EQ(first.Current(), first.Own());
}

TEST(HDRecord, AnEntryPacksInto24BytesAndBackLosingTheHighStatusBits) {
  HD_ENTRY entry;
  entry.dwFirst = 0x04030201;
  for (int i = 0; i < 8; ++i) entry.value[i] = static_cast<BYTE>(0x10 + i);
  entry.dwSeconds = 0x0D0C0B0A;
  entry.wMilliseconds = 0x0F0E;
  entry.qwStatus = 0xAABBCCDD14131211ULL;
  entry.wLast = 0x1615;
  // The fields follow each other without gaps, low byte first: dwFirst at 0, value at 4, dwSeconds
  // at 12, wMilliseconds at 16, the low four bytes of qwStatus at 18 and wLast at 22.
  const BYTE expected[HD_RECORD_SIZE] = {0x01, 0x02, 0x03, 0x04, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                         0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
  // An odd offset: the record needs no alignment.
  BYTE buffer[HD_RECORD_SIZE + 1] = {};
  EXPECT_TRUE(PackHDRecord(TRUE, buffer + 1, entry));
  EXPECT_EQ(0, memcmp(buffer + 1, expected, HD_RECORD_SIZE));
  HD_ENTRY back;
  EXPECT_TRUE(PackHDRecord(FALSE, buffer + 1, back));
  EXPECT_EQ(back.dwFirst, entry.dwFirst);
  EXPECT_EQ(0, memcmp(back.value, entry.value, 8));
  EXPECT_EQ(back.dwSeconds, entry.dwSeconds);
  EXPECT_EQ(back.wMilliseconds, entry.wMilliseconds);
  // Only the low 32 bits are stored, so 0xAABBCCDD14131211 comes back with its upper half zero.
  EXPECT_EQ(back.qwStatus, 0x14131211ULL);
  EXPECT_EQ(back.wLast, entry.wLast);
}

TEST(HolderProjekt, ALinkGivesItsProjectOnlyWhenThatRuns) {
  CProjektRT running(u"RUN", nullptr, FALSE);
  CProjekt configured(u"CFG", nullptr, FALSE);
  EXPECT_EQ(GetHolderProjekt2(CProjektPtr(&running)), &running);
  // A plain CProjekt yields null just as an empty link does, so a caller must check the result.
  EXPECT_EQ(GetHolderProjekt2(CProjektPtr(&configured)), nullptr);
  EXPECT_EQ(GetHolderProjekt2(CProjektPtr()), nullptr);
}

}  // namespace
