// The table window's record buffer over a source of numbered records: filling, going to a
// record and back, storing changed records, and the cell and line notifications the owner
// answers instead of the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HXTblFixture.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxrecbuf.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;

struct Call {
  WORD code;
  WPARAM wParam;
  LPARAM lParam;
};

// Records first .. size - 1; a fetched record writes its number into column 0 of its line.
struct Source {
  INT first = 0;
  INT size = 1000;
  INT answer = 0;  // to the codes other than 75
  std::vector<Call> calls;

  std::vector<WPARAM> Records(WORD code) const {
    std::vector<WPARAM> records;
    for (const Call& c : calls)
      if (c.code == code) records.push_back(c.wParam);
    return records;
  }
};

INT SourceProc(void* user, HWND table, WORD code, WPARAM wParam, LPARAM lParam) {
  auto* source = static_cast<Source*>(user);
  source->calls.push_back({code, wParam, lParam});
  if (code != XTRB_FETCH) return source->answer;
  const INT record = static_cast<INT>(wParam);
  if (record < source->first || record >= source->size) return 1;
  HXTblInfo* lpI = HXTGetInfo(table);
  HXVal value{};
  value.type = HXV_NUMBER;
  value.data.number = record;
  HXTSetProp(lpI, lpI->lpT, 0, static_cast<int>(lParam), kHXPropValue, &value);
  return 0;
}

std::vector<WPARAM> Range(WPARAM from, WPARAM to) {
  std::vector<WPARAM> records;
  for (WPARAM r = from; r < to; ++r) records.push_back(r);
  return records;
}

class HXRecBufTest : public HXTblTest {
 protected:
  HXRecBuffer* RB() const { return HXRecBuf(I()); }
  double Shown(int line) const {
    HXVal value{};
    HXTGetProp(T(), 0, line, kHXPropValue, &value);
    const double number = value.type == HXV_NUMBER ? value.data.number : -1;
    return number;
  }
  void Install() {
    Make(RECT{0, 0, 300, 200});
    Attach(3, 0);
    ASSERT_EQ(HXSetRecBuffer(I(), SourceProc, &source), 0);
  }
  // The source's records 0 .. 99 were fetched, each line labelled with its own record.
  void ExpectFromStart(const Source& from) const {
    EXPECT_EQ(RB()->nFirst, 0);
    EXPECT_EQ(RB()->nCount, 100);
    EXPECT_EQ(from.Records(XTRB_FETCH), Range(0, 100));
    for (int line : {0, 42, 99}) {
      INT record = -1;
      EXPECT_EQ(HXRecBufIndexOf(I(), HXCell(0, line), &record), 1);
      EXPECT_EQ(Shown(line), record) << line;
      EXPECT_EQ(record, line);
    }
  }
  Source source;
};

TEST_F(HXRecBufTest, InstallingStartsTheSourceAndFillsAHundredRecords) {
  Install();
  ASSERT_FALSE(source.calls.empty());
  EXPECT_EQ(source.calls.front().code, XTRB_START);
  EXPECT_EQ(source.Records(XTRB_START).size(), 1u);
  EXPECT_EQ(source.Records(XTRB_FETCH), Range(0, 100));
  EXPECT_EQ(RB()->nCount, 100);
  EXPECT_EQ(RB()->nTotal, 100);
  EXPECT_EQ(RB()->wFlags & kHXRBEndKnown, 0);
  EXPECT_EQ(T()->nRows, 100);
  EXPECT_EQ(Shown(42), 42.0);
  INT record = -1;
  EXPECT_EQ(HXRecBufIndexOf(I(), HXCell(0, 42), &record), 1);
  EXPECT_EQ(record, 42);
  EXPECT_EQ(HXRecBufIndexOf(I(), HXCell(0, 100), &record), 0);
}

TEST_F(HXRecBufTest, ASmallSourceIsHeldWholeAndTheScrollBarSpansItsRows) {
  source.size = 30;
  Install();
  EXPECT_EQ(RB()->nCount, 30);
  EXPECT_EQ(RB()->nTotal, 30);
  EXPECT_NE(RB()->wFlags & kHXRBEndKnown, 0);
  // The same as a plain table of 30 rows in a window of the same size.
  const SHORT max = I()->nVScrollMax;
  HWND plain = CreateWindowEx(0, u"HXTbl", u"P", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent->hwnd, nullptr, nullptr,
                              nullptr);
  HXTable* t = HXTCreate(kHXTVersion, HXTGetInfo(plain), nullptr, u"", kHXTNewFlags, 3, 30, 0, 0, TRUE);
  SendMessage(plain, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(t));
  EXPECT_EQ(max, HXTGetInfo(plain)->nVScrollMax);
  DestroyWindow(plain);
}

// The scroll maximum grows by the records outside the buffer, as far as the bar can count.
TEST_F(HXRecBufTest, TheScrollBarSpansTheKnownRecordsUpToItsLimit) {
  Install();
  const int plain = I()->nVScrollMax - (RB()->nTotal - RB()->nCount);
  const struct {
    INT total;
    int max;
  } cases[] = {{0, std::max(plain - 100, 0)},
               {1000, plain + 900},
               {30000, plain + 29900},
               {100000, 0x7FFF},
               {0x7FFFFFFF, 0x7FFF}};
  for (const auto& c : cases) {
    RB()->nTotal = c.total;
    HXUpdateScrollBars(I());
    EXPECT_EQ(I()->nVScrollMax, c.max) << c.total;
  }
}

// Installing the callback again, for the same owner or another, starts over at record 0: the
// held records are stored to the owner they came from and every line shows its own record.
TEST_F(HXRecBufTest, InstallingAgainStartsOverAtTheFirstRecord) {
  Install();
  ASSERT_EQ(HXRecBufGoto(I(), 250, TRUE), 0);
  HXTSetMark(I(), T(), 0, 5);
  source.calls.clear();
  ASSERT_EQ(HXSetRecBuffer(I(), SourceProc, &source), 0);
  EXPECT_EQ(source.Records(XTRB_STORE), std::vector<WPARAM>{255});
  ExpectFromStart(source);
  HXTSetMark(I(), T(), 0, 7);
  Source other;
  ASSERT_EQ(HXSetRecBuffer(I(), SourceProc, &other), 0);
  EXPECT_EQ(source.Records(XTRB_STORE), (std::vector<WPARAM>{255, 7}));
  EXPECT_TRUE(other.Records(XTRB_STORE).empty());
  ExpectFromStart(other);
}

TEST_F(HXRecBufTest, GoingFarResetsTheBufferAndGoingBackLoadsInFront) {
  Install();
  source.calls.clear();
  ASSERT_EQ(HXRecBufGoto(I(), 250, TRUE), 0);
  EXPECT_EQ(source.Records(XTRB_FETCH), Range(250, 350));
  EXPECT_EQ(RB()->nFirst, 250);
  EXPECT_EQ(RB()->nCount, 100);
  EXPECT_EQ(Shown(0), 250.0);
  EXPECT_EQ(HXRecBufCurrent(I()), 250);
  EXPECT_EQ(I()->nVScrollPos, 250);
  // Record 345 was changed: it is stored as it leaves.
  HXTSetMark(I(), T(), 0, 95);
  source.calls.clear();
  ASSERT_EQ(HXRecBufGoto(I(), 240, TRUE), 0);
  EXPECT_EQ(source.Records(XTRB_STORE), std::vector<WPARAM>{345});
  std::vector<WPARAM> fetched = source.Records(XTRB_FETCH);
  std::sort(fetched.begin(), fetched.end());
  EXPECT_EQ(fetched, Range(240, 250));
  EXPECT_EQ(RB()->nFirst, 240);
  EXPECT_EQ(RB()->nCount, 100);
  for (int line : {0, 9, 10, 99}) EXPECT_EQ(Shown(line), 240.0 + line) << line;
  EXPECT_EQ(HXRecBufCurrent(I()), 240);
}

TEST_F(HXRecBufTest, ARecordMissingBeforeTheBufferEndsTheBackwardFill) {
  Install();
  ASSERT_EQ(HXRecBufGoto(I(), 250, TRUE), 0);
  source.first = 245;
  ASSERT_EQ(HXRecBufGoto(I(), 240, TRUE), 0);
  // Records 245 .. 249 came in front; no line is held without its record.
  EXPECT_EQ(RB()->nFirst, 245);
  EXPECT_EQ(RB()->nCount, 95);
  EXPECT_EQ(T()->nRows, 95);
  for (int line = 0; line < 95; ++line) ASSERT_EQ(Shown(line), 245.0 + line) << line;
}

TEST_F(HXRecBufTest, TheOwnerAnswersForTheCellsAndLinesOfHeldRecords) {
  Install();
  parent->codes.clear();
  const SHORT line[2] = {-1, 7};
  source.answer = 1;
  EXPECT_EQ(HXTNotify(I(), XTN_DELETE, line), 1);
  EXPECT_EQ(RB()->nCount, 100);
  source.answer = 0;
  EXPECT_EQ(HXTNotify(I(), XTN_DELETE, line), 0);
  EXPECT_EQ(RB()->nCount, 99);
  EXPECT_EQ(RB()->nTotal, 99);
  EXPECT_EQ(source.Records(XTRB_DELETE), (std::vector<WPARAM>{7, 7}));
  // A value stored into a held record is offered to the owner, not the parent.
  source.calls.clear();
  HXVal value{};
  value.type = HXV_NUMBER;
  value.data.number = 3;
  HXValCopy(&T()->newValue, &value);
  EXPECT_EQ(HXCtlStoreValue(I(), 2, 7), 0);
  ASSERT_EQ(source.calls.size(), 2u);
  EXPECT_EQ(source.calls[0].code, XTRB_CHANGING);
  EXPECT_EQ(source.calls[1].code, XTRB_CHANGED);
  EXPECT_EQ(source.calls[0].wParam, 7u);
  EXPECT_EQ(source.calls[0].lParam, MAKELONG(2, 7));
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 0);
  // A refusing owner keeps the old value.
  source.answer = 1;
  HXValCopy(&T()->newValue, &value);
  EXPECT_EQ(HXCtlStoreValue(I(), 1, 8), -12);
  HXVal stored{};
  HXTGetProp(T(), 1, 8, kHXPropValue, &stored);
  EXPECT_EQ(stored.type, HXV_EMPTY);
}

TEST_F(HXRecBufTest, ChangedRecordsAreStoredWhenTheWindowGoes) {
  Install();
  HXTSetMark(I(), T(), 1, 3);
  source.calls.clear();
  DestroyWindow(table);
  table = nullptr;
  EXPECT_EQ(source.Records(XTRB_STORE), std::vector<WPARAM>{3});
}

}  // namespace
