// The table's commands on a headless table window: protection, the parent's veto, clearing,
// inserting, deleting, filling, moving, the command keys and identifiers, the new table, and
// opening and saving table files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "HXCmdFixture.h"
#include "platform/ui_clipboard.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;

TEST_F(HXCmdTest, AProgramsCommandWorksOnTheRangeAndKeepsItsResult) {
  SetText(1, 1, u"a");
  SetText(2, 1, u"b");
  XTSelectBlock(table, 1, 1, 1, 1);
  EXPECT_EQ(XTCmdClearContents(table), 0);
  EXPECT_EQ(Text(1, 1), u"");
  EXPECT_EQ(Text(2, 1), u"b");
  // A program is not asked first.
  EXPECT_EQ(parent->Count(XTN_CLEARCONTENTS), 0);
  XTSelectCell(table, 1, 1);
  // A range of one row has no rows below its first to fill, which gives -8. The failure is kept in
  // nLastError and sent to the parent, although a program gave the command.
  EXPECT_EQ(XTCmdFillDown(table), -8);
  EXPECT_EQ(I()->nLastError, -8);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
}

TEST_F(HXCmdTest, TheOperatorsCommandIsAnnouncedAndAVetoAbandonsIt) {
  Protect(false);
  SetText(1, 1, u"a");
  Select(1, 1, 1, 1);
  // The callback sees the notification code, and true vetoes the command.
  parent->veto = [](int code) { return code == XTN_CLEARCONTENTS; };
  // A vetoed command also returns 0, so the result alone does not tell whether it ran; the cell's
  // text does.
  EXPECT_EQ(HXTblCommand(I(), XTC_CLEARCONTENTS, TRUE), 0);
  EXPECT_EQ(parent->Count(XTN_CLEARCONTENTS), 1);
  EXPECT_EQ(Text(1, 1), u"a");
  parent->veto = nullptr;
  EXPECT_EQ(HXTblCommand(I(), XTC_CLEARCONTENTS, TRUE), 0);
  EXPECT_EQ(Text(1, 1), u"");
}

TEST_F(HXCmdTest, ProtectionRefusesChangesFromALockedAnchorAndCopySaveWithoutPermission) {
  Protect(true);
  SetText(1, 1, u"a");
  XTSelectCell(table, 1, 1);
  XTSetLocked(table, 1);
  Select(1, 1, 1, 1);
  T()->wPermit = 0;
  struct Case {
    int command;
    WORD permit;
    int result;
  } cases[] = {
      {XTC_CLEARCONTENTS, 0, -1}, {XTC_CUT, 3, -1}, {XTC_PASTE, 3, -1}, {XTC_COPY, 0, -1}, {XTC_COPY, 2, 0},
      {XTC_SAVE, 0, -1},          {XTC_NEW, 2, -1}, {XTC_NONE, 0, 0},
  };
  // Clearing, cutting and pasting fail on the locked cell, the last two even with a permit of 3.
  // Copying goes by the permit instead: refused at 0, accepted at 2.
  for (const Case& c : cases) {
    T()->wPermit = c.permit;
    EXPECT_EQ(HXTblCommand(I(), c.command, TRUE), c.result) << c.command;
  }
  EXPECT_EQ(Text(1, 1), u"a");
  // The test leaves the interface's range on the anchor cell.
  EXPECT_EQ(I()->rcRange[0], 1);
  EXPECT_EQ(I()->rcRange[3], 1);
  // Without protection, and for a program, nothing is checked.
  Protect(false);
  EXPECT_EQ(HXTblCommand(I(), XTC_CLEARCONTENTS, TRUE), 0);
  EXPECT_EQ(Text(1, 1), u"");
}

TEST_F(HXCmdTest, ClearingTakesTheMaskedProperties) {
  XTSelectBlock(table, 0, 0, 1, 1);
  XTSetValue(table, HXV_TEXT, u"v");
  XTSetBkColor(table, 5);
  // A stored formula (its compiled form is a stream).
  HStream* formula = SNewMem(16, 16);
  SWrite(formula, "=B1", 3);
  HXTSetProp(I(), T(), 0, 0, kHXPropFormula, formula);
  // The caller closes its own stream once the property is set; the cases below still find the
  // formula in the cell.
  SClose(formula);
  struct Case {
    int (*command)(HWND);
    bool keepFormulas;
    bool value, colour, formula;
  } cases[] = {
      {XTCmdClearFormats, false, true, false, true},
      {XTCmdClearContents, true, false, false, true},
      {XTCmdClearContents, false, false, false, false},
  };
  // The cases build on one another, because the cells are not filled again. Clearing the formats
  // takes the colour, clearing the contents then takes the value but spares the formula, and the
  // last case takes the formula too. Another order would change what each one finds.
  for (const Case& c : cases) {
    // Option 1000 decides whether clearing the contents spares formulas.
    XTSetOption(table, 1000, c.keepFormulas);
    XTSelectBlock(table, 0, 0, 1, 1);
    EXPECT_EQ(c.command(table), 0);
    EXPECT_EQ(ValueType(0, 0) == HXV_TEXT, c.value);
    EXPECT_EQ(HXTGetOwnPropWord(T(), 1, 1, kHXPropBackground) == 5, c.colour);
    HXPropBuffer formula;
    // A result of 0 means that the cell holds the property itself.
    EXPECT_EQ(HXTGetOwnProp(T(), 0, 0, kHXPropFormula, formula.bytes) == 0, c.formula);
  }
}

TEST_F(HXCmdTest, InsertingWholeRowsPutsEmptyRowsBeforeTheBlock) {
  for (int row = 0; row < 8; ++row) SetText(0, row, std::u16string(1, char16_t(u'a' + row)).c_str());
  // Column -1 in both corners selects whole rows, here rows 3 to 5, so three rows are inserted and
  // the table grows from 8 to 11.
  XTSelectBlock(table, -1, 3, -1, 5);
  EXPECT_EQ(XTCmdInsert(table), 3);
  EXPECT_EQ(T()->nRows, 11);
  for (int row : {3, 4, 5}) EXPECT_EQ(Text(0, row), u"") << row;
  EXPECT_EQ(Text(0, 2), u"c");
  // The old row 3 moves down by three to row 6, as row 5 moves to row 8.
  EXPECT_EQ(Text(0, 6), u"d");
  EXPECT_EQ(Text(0, 8), u"f");
  // Not whole lines: nothing is inserted.
  XTSelectCell(table, 0, 0);
  EXPECT_EQ(XTCmdInsert(table), 0);
}

TEST_F(HXCmdTest, TheOperatorInsertsAndDeletesColumnsWithNotificationsAndVetoes) {
  Protect(false);
  SetText(3, 0, u"x");
  Select(1, -1, 2, -1);
  // The result is the number of columns inserted. The parent hears XTN_INSERT and XTN_INSERTED
  // once for each, and the text in column 3 moves to column 5.
  EXPECT_EQ(HXTblCommand(I(), XTC_INSERT, TRUE), 2);
  EXPECT_EQ(T()->nCols, 8);
  EXPECT_EQ(parent->Count(XTN_INSERT), 2);
  EXPECT_EQ(parent->Count(XTN_INSERTED), 2);
  EXPECT_EQ(Text(5, 0), u"x");
  // Each vetoed index narrows the block.
  int asked = 0;
  // The counter goes up for XTN_DELETE alone, so just the first of the two questions is vetoed.
  // One column goes, the table shrinks from 8 to 7 and the text moves from column 5 to 4.
  parent->veto = [&asked](int code) { return code == XTN_DELETE && ++asked == 1; };
  Select(1, -1, 2, -1);
  EXPECT_EQ(HXTblCommand(I(), XTC_DELETE, TRUE), 1);
  EXPECT_EQ(T()->nCols, 7);
  EXPECT_EQ(Text(4, 0), u"x");
}

TEST_F(HXCmdTest, ProtectionKeepsLinesUnlessTheTableAllowsInsertAndDelete) {
  Protect(true);
  // Both flags are taken away first, since either would let a protected table change its lines.
  T()->dwFlags &= ~(kHXTRowInsDel | kHXTColInsDel);
  SetText(0, 2, u"kept");
  XTSelectBlock(table, -1, 2, -1, 2);
  // Delete turns into clearing the contents.
  EXPECT_EQ(XTCmdDelete(table), 0);
  EXPECT_EQ(T()->nRows, 8);
  EXPECT_EQ(Text(0, 2), u"");
  // Inserting has no such substitute and leaves the table alone.
  EXPECT_EQ(XTCmdInsert(table), 0);
  T()->dwFlags |= kHXTRowInsDel;
  // With the row flag back, protection no longer stands in the way and one row really goes.
  EXPECT_EQ(XTCmdDelete(table), 1);
  EXPECT_EQ(T()->nRows, 7);
}

TEST_F(HXCmdTest, FillDownRepeatsTheFirstRowAndEmptiesTheClipboard) {
  SetText(1, 1, u"top");
  SetText(2, 1, u"right");
  XTSelectBlock(table, 1, 1, 2, 4);
  EXPECT_EQ(XTCmdFillDown(table), 0);
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(Text(1, row), u"top") << row;
    EXPECT_EQ(Text(2, row), u"right") << row;
  }
  EXPECT_EQ(Text(1, 5), u"");
  // Filling leaves nothing on the clipboard, so a user's earlier copy does not outlive it.
  EXPECT_EQ(CountClipboardFormats(), 0);
  // The range is left on the rest of the block.
  EXPECT_EQ(I()->rcRange[1], 2);
  XTSelectBlock(table, 0, 0, 3, 0);
  SetText(0, 0, u"left");
  XTSelectBlock(table, 0, 0, 3, 0);
  EXPECT_EQ(XTCmdFillRight(table), 0);
  EXPECT_EQ(Text(3, 0), u"left");
}

TEST_F(HXCmdTest, MovingColumnsAndRows) {
  for (int col = 0; col < 6; ++col) SetText(col, 0, std::u16string(1, char16_t(u'a' + col)).c_str());
  XTSelectBlock(table, 1, -2, 2, -2);
  // Target 2 lies inside the block of columns 1 and 2, so the move is refused and the order stays.
  EXPECT_EQ(XTMoveCols(table, 2), -1);
  EXPECT_EQ(Text(1, 0), u"b");
  // Moving to the right puts the block behind the target column: b and c leave columns 1 and 2 and
  // follow e, which was column 4.
  EXPECT_EQ(XTMoveCols(table, 4), 0);
  std::u16string order;
  for (int col = 0; col < 6; ++col) order += Text(col, 0);
  EXPECT_EQ(order, u"adebcf");
  XTSelectBlock(table, 4, -2, 5, -2);
  // Moving to the left puts the block before the target: c and f, by now in columns 4 and 5,
  // become columns 0 and 1.
  EXPECT_EQ(XTMoveCols(table, 0), 0);
  order.clear();
  for (int col = 0; col < 6; ++col) order += Text(col, 0);
  EXPECT_EQ(order, u"cfadeb");
  // The operator is asked with the target as the notification position.
  Protect(false);
  parent->veto = [](int code) { return code == XTN_MOVEROWS; };
  Select(-1, 1, -1, 1);
  // Unlike a vetoed clearing, which returns 0, a vetoed move gives -1.
  EXPECT_EQ(HXTblMoveRows(I(), 5, TRUE), -1);
  EXPECT_EQ(I()->ptNotify[0], -1);
  EXPECT_EQ(I()->ptNotify[1], 5);
}

TEST_F(HXCmdTest, CommandKeysAndIdentifiersReachTheExecutor) {
  Protect(false);
  SetFocus(table);
  uiwin_test::Drain();
  SetText(0, 0, u"k");
  Select(0, 0, 0, 0);
  uictl_std::Chord(VK_DELETE, false, true);
  uiwin_test::Drain();
  EXPECT_EQ(Text(0, 0), u"");
  EXPECT_EQ(parent->Count(XTN_CLEARCONTENTS), 1);
  SetText(0, 0, u"k");
  Select(0, 0, 0, 0);
  // This copy has to come before the clearing by identifier below, or the paste at the end would
  // have no "k" to bring back.
  uictl_std::Chord('C', false, true);
  uiwin_test::Drain();
  EXPECT_EQ(parent->Count(XTN_COPY), 1);
  SendMessage(table, WM_COMMAND, 4889, 0);
  // The codes are not reset in between, so the earlier Ctrl+Delete is still in the count.
  EXPECT_EQ(parent->Count(XTN_CLEARCONTENTS), 2);
  SendMessage(table, WM_COMMAND, 57637, 0);
  EXPECT_EQ(parent->Count(XTN_PASTE), 1);
  EXPECT_EQ(Text(0, 0), u"k");
}

TEST_F(HXCmdTest, TheNewTableCommand) {
  // A name is put in first, so that the empty one afterwards shows that the command cleared it.
  wcscpy(I()->szFile, u"\\old.XRS");
  parent->codes.clear();
  EXPECT_EQ(XTCmdNew(table), 0);
  EXPECT_EQ(T()->nCols, 50);
  EXPECT_EQ(T()->nRows, 70);
  EXPECT_EQ(T()->dwFlags, kHXTNewFlags);
  EXPECT_EQ(std::u16string(T()->Title), u"Untitled");
  EXPECT_EQ(I()->szFile[0], 0);
  EXPECT_EQ(parent->Count(XTN_TABLESET), 1);
}

TEST_F(HXCmdTest, SavedNamesGetTheTableExtensionUnlessTheyHoldADot) {
  // Puts the folder b.dir in place for the last save.
  root.write("b.dir/other", "");
  struct Case {
    const char16_t* path;
    const char* file;
  } cases[] = {{u"\\report", "report.XRS"}, {u"\\report.tab", "report.tab"}, {u"\\b.dir\\copy", "b.dir/copy"}};
  // The dot may stand anywhere in the path: in the last case it is in the folder's name, and the
  // file still gets no extension.
  for (const Case& c : cases) {
    EXPECT_EQ(XTSave(table, c.path), 0) << c.file;
    EXPECT_TRUE(std::filesystem::exists(root.at(c.file))) << c.file;
  }
  EXPECT_EQ(std::u16string(I()->szFile), u"\\b.dir\\copy");
  // The save command writes to the file the table came from.
  SetText(0, 0, u"again");
  // No path is given, so the file is the one named in szFile, here that of the last save.
  EXPECT_EQ(XTCmdSave(table), 0);
  EXPECT_EQ(XTOpen(table, u"\\b.dir\\copy", 0), 0);
  EXPECT_EQ(Text(0, 0), u"again");
}

TEST_F(HXCmdTest, AnUntitledTableIsNamedAfterTheFileItIsSavedTo) {
  Retitle(u"Untitled");
  ASSERT_EQ(XTSave(table, u"\\report"), 0);
  // The title follows the name as it was passed, without the extension the file itself receives.
  EXPECT_EQ(std::u16string(T()->Title), u"report");
  // A title of its own stays.
  Retitle(u"Plant values");
  ASSERT_EQ(XTSave(table, u"\\other"), 0);
  EXPECT_EQ(std::u16string(T()->Title), u"Plant values");
  // A title after the file it was saved to follows the file.
  Retitle(u"OTHER.xrs");
  ASSERT_EQ(XTSave(table, u"\\third.xrs"), 0);
  EXPECT_EQ(std::u16string(T()->Title), u"third.xrs");
}

TEST_F(HXCmdTest, OpeningAFileShowsItsTable) {
  SetText(2, 3, u"kept");
  ASSERT_EQ(XTSave(table, u"\\report"), 0);
  // Changed in memory alone, so that the old text can come back only from the file.
  SetText(2, 3, u"changed");
  parent->codes.clear();
  EXPECT_EQ(XTOpen(table, u"\\report", 0), 0);
  EXPECT_EQ(Text(2, 3), u"kept");
  EXPECT_EQ(parent->Count(XTN_TABLESET), 1);
  // The name is kept with its extension, although it was opened without one.
  EXPECT_EQ(std::u16string(I()->szFile), u"\\report.XRS");
  EXPECT_EQ(I()->nLastError, 0);
}

// A save that fails, in laying out the table or in writing the file, leaves the file that was
// there whole.
TEST_F(HXCmdTest, ASaveThatFailsLeavesTheFileAsItWas) {
  SetText(2, 3, u"kept");
  ASSERT_EQ(XTSave(table, u"\\report"), 0);
  const std::string saved = root.read("report.XRS");
  // Besides comparing the bytes, this opens the file again, which puts "kept" back into the table.
  // That is why the text is changed anew before the second failure.
  const auto expectKept = [&](const char* why) {
    EXPECT_EQ(root.read("report.XRS"), saved) << why;
    EXPECT_EQ(XTOpen(table, u"\\report", 0), 0) << why;
    EXPECT_EQ(Text(2, 3), u"kept") << why;
  };
  // Without its drop lists the table cannot be laid out.
  SetText(2, 3, u"changed");
  HArray* lists = std::exchange(T()->lpLists, nullptr);
  EXPECT_EQ(XTSave(table, u"\\report"), -1);
  // The lists go back before the file is reopened, so that the table is whole again when the next
  // one takes its place.
  T()->lpLists = lists;
  expectKept("table not laid out");
  EXPECT_FALSE(root.exists("report.XRS_tmp"));
  // A folder holds the name of the temporary file, so the file cannot be written.
  SetText(2, 3, u"changed");
  std::filesystem::create_directory(root.at("report.XRS_tmp"));
  // The result tells the stages apart: -1 for a table that cannot be laid out, -14 for a file that
  // cannot be written.
  EXPECT_EQ(XTSave(table, u"\\report"), -14);
  expectKept("file not written");
}

TEST_F(HXCmdTest, AFileThatDoesNotOpenOrHoldsNoTableKeepsTheTable) {
  SetText(1, 1, u"mine");
  root.write("broken.XRS", "not a table");
  parent->codes.clear();
  // A missing file and one without a table give the same -14, and each sends one XTN_ERROR, hence
  // the count of two after the loop.
  for (const char16_t* path : {u"\\missing", u"\\broken"}) {
    EXPECT_EQ(XTOpen(table, path, 0), -14);
    EXPECT_EQ(I()->nLastError, -14);
    EXPECT_EQ(Text(1, 1), u"mine");
  }
  EXPECT_EQ(parent->Count(XTN_ERROR), 2);
  EXPECT_EQ(parent->Count(XTN_TABLESET), 0);
  // A stop asked for ends the load before it starts.
  ASSERT_EQ(XTSave(table, u"\\report"), 0);
  XTSetOption(table, 6000, 1);
  // The file is good, so -1 instead of -14 marks the load as stopped and not as failed.
  EXPECT_EQ(XTOpen(table, u"\\report", 0), -1);
  XTSetOption(table, 6000, 0);
}

}  // namespace
