// The memory control: the allocation function and the registry of live allocations.
#include <gtest/gtest.h>

#include <vector>

#include "qvtools/QV_MemCtrl.h"

namespace {

// Collects the trace lines in place of the control's own output, so that a test can compare their
// exact text. The mode is set before the first call is recorded.
class TracedKontrolle : public CSpeicherKontrolle {
 public:
  explicit TracedKontrolle(int nMode) { m_nMode = nMode; }
  std::vector<CString> lines;

 protected:
  void Trace(const CString& strLine) override { lines.push_back(strLine); }
};

// Makes up block addresses. The control is only told about them, so no memory lies behind them and
// nothing may read or write through them.
void* Address(ULONG_PTR value) { return reinterpret_cast<void*>(value); }

TEST(MemoryControl, AllocPtrAllocatesAndSizeZeroFrees) {
  void* p = c_qvtoolsAllocPtr(nullptr, 16);
  ASSERT_NE(p, nullptr);
  // A block from one allocation function may be resized by the other. The result replaces p
  // because resizing can move the block.
  p = c_prot_qvtoolsAllocPtr(p, 64, u"x.cpp", 1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(c_qvtoolsAllocPtr(p, 0), nullptr);  // freed (ASan would report a leak otherwise)
}

TEST(MemoryControl, ModeZeroRecordsNothing) {
  TracedKontrolle control(0);
  control.m_fMalloc(Address(0x1000), 16, u"a.cpp", 7, CSpeicherKontrolle::kMalloc, 0);
  // This address was never registered. Mode 1 would trace that, mode 0 stays silent.
  control.m_fFree(Address(0x2000), u"a.cpp", 8, CSpeicherKontrolle::kFree, 0);
  EXPECT_EQ(control.GetHeapCount(), 0u);
  EXPECT_TRUE(control.lines.empty());
}

TEST(MemoryControl, ModeOneTracesOnlyStatusZeroAndUnknownBlocks) {
  TracedKontrolle control(1);
  control.m_fMalloc(Address(0x1000), 16, u"a.cpp", 7, CSpeicherKontrolle::kMalloc, 0);
  // Status 3 keeps the block out of the trace but not out of the registry: two blocks are counted,
  // one line is written.
  control.m_fMalloc(Address(0x3000), 8, u"b.cpp", 9, CSpeicherKontrolle::kMalloc, 3);
  EXPECT_EQ(control.GetHeapCount(), 2u);
  ASSERT_EQ(control.lines.size(), 1u);
  EXPECT_EQ(control.lines[0],
            CString(u"  MALLOC   #     1 Status: 0 Adresse: 1000   Grösse : 16  im File a.cpp  Zeile 7  malloc\n"));
  control.m_fFree(Address(0x3000), u"b.cpp", 10, CSpeicherKontrolle::kFree, 3);  // silently
  EXPECT_EQ(control.lines.size(), 1u);
  // 0x1000 is still registered, so the line carries the "already in list" mark and the entry keeps
  // number 1 instead of getting a new one.
  control.m_fMalloc(Address(0x1000), 32, u"c.cpp", 11, CSpeicherKontrolle::kCalloc, 0);
  EXPECT_EQ(control.lines.back(),
            CString(u"  (Schon in Liste) MALLOC   #     1 Status: 0 Adresse: 1000   Grösse : 32  im File c.cpp  Zeile "
                    u"11  calloc\n"));
  // The line names the old address with the new size. The entry moves to 0x4000 and keeps number
  // 1, as the free further down shows.
  control.m_fRealloc(Address(0x1000), Address(0x4000), 48, u"d.cpp", 12, CSpeicherKontrolle::kRealloc, 0);
  EXPECT_EQ(control.lines.back(),
            CString(u"  REALLOC   #     1 Status: 0 Adresse: 1000   Grösse : 48  im File d.cpp  Zeile 12  realloc\n"));
  // An unknown old address is traced in spite of status 3. The new block 0x6000 gets number 3,
  // since 1 and 2 were given out before, although block 2 is already freed.
  control.m_fRealloc(Address(0x5000), Address(0x6000), 4, u"e.cpp", 13, CSpeicherKontrolle::kRealloc, 3);
  EXPECT_EQ(control.lines.back(),
            CString(u"  (Alloc nicht registriert) REALLOC   #     3 Status: 3 Adresse: 5000   Grösse : 4  im File e.cpp  "
                    u"Zeile 13  realloc\n"));
  control.m_fFree(Address(0x4000), u"f.cpp", 14, CSpeicherKontrolle::kFree, 0);
  EXPECT_EQ(control.lines.back(),
            CString(u"  FREE    #     1 Status: 0 Adresse: 4000  im File f.cpp  Zeile 14  free\n"));
  // Without an entry there is no number to report, so the line shows 0.
  control.m_fFree(Address(0x7000), u"g.cpp", 15, CSpeicherKontrolle::kFree, 3);
  EXPECT_EQ(control.lines.back(),
            CString(u"  (Alloc nicht registriert) FREE    #     0 Status: 3 Adresse: 7000  im File g.cpp  Zeile 15  free\n"));
  EXPECT_EQ(control.GetHeapCount(), 1u);  // 0x6000
}

TEST(MemoryControl, GlobalBlocksCarryTheirHandleAndLongFileNamesAreCut) {
  // Mode 2 also traces a status other than 0, here 5, which mode 1 passes over for known blocks.
  TracedKontrolle control(2);
  // Five times ten letters plus "XYZ.cpp" make 57 characters, of which the trace line keeps the
  // first 50.
  const CString longName(u"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijXYZ.cpp");
  control.m_fGlobalAlloc(Address(0xA0), Address(0xB0), 4, longName, 1, CSpeicherKontrolle::kGlobalAlloc, 5);
  EXPECT_EQ(control.lines.back(),
            CString(u"  GLOBAL ALLOC   #     1 Status: 5 Adresse: A0 Handle B0    Grösse : 4  im File "
                    u"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij  Zeile 1  GlobalAlloc\n"));
  control.m_fGlobalFree(Address(0xA0), Address(0xB0), u"h.cpp", 2, CSpeicherKontrolle::kGlobalFree, 5);
  EXPECT_EQ(control.lines.back(),
            CString(u"  GLOBAL FREE    #     1 Status: 5 Adresse: A0 Handle B0  im File h.cpp  Zeile 2  GlobalFree\n"));
  // Global blocks have a count of their own, and the matching free brings it back to zero.
  EXPECT_EQ(control.GetGlobalCount(), 0u);
  control.m_fGlobalAlloc(Address(0xC0), Address(0xD0), 4, u"i.cpp", 3, 99, 0);  // unknown routine: "???"
  EXPECT_NE(control.lines.back().Find(u"???"), -1);
}

}  // namespace
