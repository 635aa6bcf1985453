// The table clipboard: the text a copy renders, pasting from the table format and from text,
// sizing and repeating the target, protection, formulas, and the clipboard's table file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "HXCmdFixture.h"
#include "platform/text.h"
#include "platform/ui_clipboard.h"

namespace {

using namespace hxtbl_test;

class HXClipTest : public HXCmdTest {
 protected:
  // Lays out a b c in row 1 and d e f in row 2, from column 1 on: index 4, the e, goes to column 1
  // + 4 % 3 = 2 and row 1 + 4 / 3 = 2.
  void FillBlock() {
    const char16_t* texts[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
    for (int i = 0; i < 6; ++i) SetText(1 + i % 3, 1 + i / 3, texts[i]);
  }
  // Puts only the text on the clipboard.
  void PutText(const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Drops the table format an earlier copy may have left, so that a paste has nothing but the
    // text to work from.
    EmptyClipboard();
    // The extra zeroed WCHAR ends the string, since the copy below leaves the terminator out.
    HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (text.size() + 1) * sizeof(WCHAR));
    std::memcpy(LocalLock(block), text.c_str(), text.size() * sizeof(WCHAR));
    // After this call the block belongs to the clipboard, so the helper must not free it.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  }
  std::u16string ClipboardText() {
    if (!OpenClipboard(nullptr)) return u"<closed>";
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // The text is copied while the clipboard is open, as the handle stays the clipboard's own. The
    // two marker strings tell a clipboard that would not open from one without text.
    std::u16string text = data ? static_cast<LPCWSTR>(LocalLock(data)) : u"<none>";
    CloseClipboard();
    return text;
  }
  std::string ClipPath() {
    WCHAR path[MAX_PATH] = {};
    return vyn::Utf16ToUtf8(XTClipFileName(path));
  }
  // Takes the row first, unlike Text, and ends each cell with a bar so that empty cells show:
  // three empty cells read "|||".
  std::u16string Row(int row, int from, int to) {
    std::u16string text;
    for (int col = from; col <= to; ++col) text += Text(col, row) + u"|";
    return text;
  }
};

TEST_F(HXClipTest, ACopyOfThreeColumnsAndTwoRowsRendersTabbedLines) {
  FillBlock();
  XTSelectBlock(table, 1, 1, 3, 2);
  EXPECT_EQ(XTCmdCopy(table), 0);
  EXPECT_TRUE(XTCanPasteTable(table));
  EXPECT_TRUE(XTCanPaste(table));
  EXPECT_EQ(ClipboardText(), u"a\tb\tc\r\nd\te\tf\r\n");
}

TEST_F(HXClipTest, PastingAtOneCellFillsAndSelectsTheCopiedBlock) {
  FillBlock();
  XTSelectBlock(table, 1, 1, 3, 2);
  ASSERT_EQ(XTCmdCopy(table), 0);
  Protect(false);
  Select(2, 4, 2, 4);
  EXPECT_EQ(HXTblCommand(I(), XTC_PASTE, TRUE), 0);
  EXPECT_EQ(Row(4, 2, 4), u"a|b|c|");
  EXPECT_EQ(Row(5, 2, 4), u"d|e|f|");
  EXPECT_EQ(parent->Count(XTN_PASTE), 1);
  // The pasted block is selected, its first cell current.
  EXPECT_EQ(I()->ptAnchor[0], 4);
  EXPECT_EQ(I()->ptAnchor[1], 5);
  EXPECT_EQ(I()->ptCur[0], 2);
  EXPECT_EQ(I()->ptCur[1], 4);
}

TEST_F(HXClipTest, PastingTextAtOneCellFillsTheBlockWithRecognisedValues) {
  PutText(u"a\t12\tNULL\r\n\r\nd\ttrue\tf\r\n");
  EXPECT_FALSE(XTCanPasteTable(table));
  EXPECT_TRUE(XTCanPaste(table));
  // Old content under the NULL field shows that such a field empties its cell instead of passing
  // over it.
  SetText(3, 1, u"gone");
  XTSelectCell(table, 1, 1);
  EXPECT_EQ(XTCmdPaste(table), 0);
  // Blank lines make no rows.
  EXPECT_EQ(Row(1, 1, 3), u"a|12||");
  EXPECT_EQ(Row(2, 1, 3), u"d|TRUE|f|");
  EXPECT_EQ(ValueType(2, 1), HXV_INTEGER);
  EXPECT_EQ(ValueType(3, 1), HXV_EMPTY);
  // With the blank line counted as a row, the second line of text would have landed here.
  EXPECT_EQ(Row(3, 1, 3), u"|||");
}

TEST_F(HXClipTest, TargetSizing) {
  struct Case {
    std::u16string text;
    int col1, row1, col2, row2;
    int result;
  } cases[] = {
      {u"x", 1, 1, 4, 4, 0},             // one field into 4 x 4
      {u"x\r\ny\r\n", 1, 1, 1, 3, -8},   // 2 lines into 3 rows
      {u"p\tq\r\n", 1, 1, 3, 1, -8},     // 2 fields into 3 columns
      {u"p\tq\r\n", 1, 1, 2, 3, 0},      // one line over 3 rows
  };
  // A single field or line is repeated over the target, while a count of two does not stretch to
  // three and gives -8. The last case does both: two fields fit two columns, and their one line
  // repeats over three rows.
  for (const Case& c : cases) {
    // Emptied between cases, so that no text from an earlier paste can pass for the result of this
    // one.
    XTSelectAll(table);
    XTCmdClearContents(table);
    PutText(c.text);
    XTSelectBlock(table, c.col1, c.row1, c.col2, c.row2);
    EXPECT_EQ(XTCmdPaste(table), c.result) << vyn::Utf16ToUtf8(c.text);
  }
  // The last case repeated its line over every row.
  EXPECT_EQ(Row(3, 1, 2), u"p|q|");
  PutText(u"x");
  XTSelectBlock(table, 1, 1, 4, 4);
  XTCmdPaste(table);
  int filled = 0;
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 6; ++col) filled += Text(col, row) == u"x";
  // The scan takes in all 8 rows and 6 columns, so a paste spilling over the 4 x 4 target would
  // raise the count above 16.
  EXPECT_EQ(filled, 16);
}

TEST_F(HXClipTest, APasteAtTheRightEdgeIsCut) {
  FillBlock();
  XTSelectBlock(table, 1, 1, 3, 2);
  ASSERT_EQ(XTCmdCopy(table), 0);
  XTSelectCell(table, 5, 5);
  // Column 5 is the last of six, so just the first column of the 3 x 2 block fits; the cut is no
  // error and the result stays 0.
  EXPECT_EQ(XTCmdPaste(table), 0);
  EXPECT_EQ(Text(5, 5), u"a");
  EXPECT_EQ(Text(5, 6), u"d");
}

TEST_F(HXClipTest, ProtectionSkipsLockedCellsAndReadOnlyTakesNothing) {
  Protect(true);
  T()->wPermit |= kHXPermitCopy;
  FillBlock();
  XTSelectBlock(table, 1, 1, 3, 1);
  ASSERT_EQ(XTCmdCopy(table), 0);
  SetText(3, 4, u"mine");
  XTSelectCell(table, 3, 4);
  // The lock applies to the selection, which is why the cell in column 3 is selected first and the
  // paste position afterwards.
  XTSetLocked(table, 1);
  XTSelectCell(table, 1, 4);
  EXPECT_EQ(XTCmdPaste(table), 0);
  // The locked cell kept its value and the source moved on past it.
  EXPECT_EQ(Row(4, 1, 3), u"a|b|mine|");
  // A read-only table takes nothing.
  XTSetReadOnly(table, 1);
  XTSelectCell(table, 1, 6);
  // The result is 0 although nothing is pasted, so the cell's text has to prove the refusal.
  EXPECT_EQ(XTCmdPaste(table), 0);
  EXPECT_EQ(Text(1, 6), u"");
}

TEST_F(HXClipTest, AFormulaFieldLeavesItsCellAndThePasteGivesMinusSix) {
  SetText(2, 1, u"old");
  PutText(u"a\t=A1\tc\r\n");
  XTSelectCell(table, 1, 1);
  // The fields around the formula are still pasted: -6 reports the one left out, it does not mean
  // that the paste was abandoned.
  EXPECT_EQ(XTCmdPaste(table), -6);
  EXPECT_EQ(Row(1, 1, 3), u"a|old|c|");
  EXPECT_EQ(I()->nLastError, -6);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  // The operator's paste tells the parent as well.
  Protect(false);
  parent->codes.clear();
  Select(1, 3, 1, 3);
  EXPECT_EQ(HXTblCommand(I(), XTC_PASTE, TRUE), -6);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
}

TEST_F(HXClipTest, TheTableFileLiesInAPrivateFolder) {
  FillBlock();
  XTSelectBlock(table, 1, 1, 2, 1);
  ASSERT_EQ(XTCmdCopy(table), 0);
  const std::string path = ClipPath();
  ASSERT_FALSE(path.empty());
  // The ten characters are the separator and the file name; the same count cuts the folder off the
  // path below.
  EXPECT_EQ(path.substr(path.size() - 10), "/~XTCB.TMP");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string folder = path.substr(0, path.size() - 10);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(XTClipFileExists());
  // The folder is this process's, inside the user's: another runtime keeps a file of its own.
  const std::string own = "/" + std::to_string(::getpid());
  EXPECT_EQ(folder.substr(folder.size() - own.size()), own);
  const std::string user = folder.substr(0, folder.size() - own.size());
  ASSERT_EQ(::stat(user.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(XTClipFileDelete());
  // Deleting the file takes the process's folder with it.
  EXPECT_NE(::stat(folder.c_str(), &st), 0);
}

TEST_F(HXClipTest, APlantedLinkIsNeitherFollowedNorRead) {
  const std::string path = ClipPath();
  const std::string victim = root.at("victim.txt");
  root.write("victim.txt", "precious");
  ::unlink(path.c_str());
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  // A paste through the link finds no table file.
  const UINT format = XTClipboardFormat();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, 16);
  // Sixteen zero bytes under the table's format announce a table, so the paste turns to the table
  // file and not to text.
  SetClipboardData(format, block);
  CloseClipboard();
  XTSelectCell(table, 0, 0);
  EXPECT_EQ(XTCmdPaste(table), -1);
  // A copy replaces the link with a file of its own and leaves the target alone.
  FillBlock();
  XTSelectBlock(table, 1, 1, 1, 1);
  ASSERT_EQ(XTCmdCopy(table), 0);
  struct stat st;
  // lstat looks at the entry itself; stat would follow a link that was still there and report its
  // target as a regular file.
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  std::ifstream in(victim);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "precious");
}

TEST_F(HXClipTest, AFolderOthersMayEnterIsRefused) {
  const std::string path = ClipPath();
  const std::string folder = path.substr(0, path.size() - 10);
  // The folder belongs to the process and not to this test, so its mode is put back at the end.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // Starting with a character in the buffer shows that a refusal empties it.
  WCHAR name[MAX_PATH] = {u'x'};
  EXPECT_EQ(XTClipFileName(name)[0], 0);
  FillBlock();
  XTSelectBlock(table, 1, 1, 1, 1);
  // The copy still succeeds without the table file.
  ASSERT_EQ(XTCmdCopy(table), 0);
  EXPECT_FALSE(XTClipFileExists());
  ::chmod(folder.c_str(), 0700);
}

TEST_F(HXClipTest, CutCopiesAndClears) {
  FillBlock();
  XTSelectBlock(table, 1, 1, 3, 1);
  EXPECT_EQ(XTCmdCut(table), 0);
  EXPECT_EQ(Row(1, 1, 3), u"|||");
  XTSelectCell(table, 0, 6);
  // Getting the values back shows that the cut copied them before it cleared the cells.
  EXPECT_EQ(XTCmdPaste(table), 0);
  EXPECT_EQ(Row(6, 0, 2), u"a|b|c|");
}

}  // namespace
