// The table's dialog requests on the headless display: opening and saving table files through
// the runtime's file dialog in the project's reports folder, cancelled dialogs, long paths, the
// property-page requests and the codes without a dialog.
#include "vynor/XtWinLib/hxdlg.h"

#include <filesystem>
#include <string>

#include "HXTblFixture.h"
#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxkeys.h"

namespace {

using hxtbl_test::HXTblTest;

// The file dialog's name label: it tells the file dialog from any other.
constexpr const char16_t* kFileDialog = u"File &name:";

// Types the path into the file dialog and presses OK.
std::function<void(HWND)> Choose(std::u16string path) {
  return [path](HWND dlg) {
    SendMessage(GetDlgItem(dlg, vyn::kFileNameId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  };
}

class HXDlgTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make();
    XTSetUserData(table, &project);
  }
  std::u16string Text(int col, int row) {
    XTSelectCell(table, col, row);
    WCHAR text[32] = {};
    XTGetValue(table, HXV_TEXT, text, 32);
    return text;
  }
  CString Reports() {
    CString folder;
    project.MakeFilePath(folder, u"\\vynor\\custom\\reports", nullptr);
    return folder;
  }

  QvTempFolder root;
  CProjekt project{u"Host", u"\\host\\", TRUE};
};

TEST_F(HXDlgTest, OpeningMakesTheReportsFolderAndLoadsTheChosenFile) {
  XTSelectCell(table, 1, 1);
  XTSetValue(table, HXV_TEXT, u"kept");
  ASSERT_EQ(XTSave(table, u"\\kept.xrs"), 0);
  XTCmdNew(table);
  const CString reports = Reports();
  ASSERT_FALSE(QV_FileSystem::DirectoryExists(reports));
  bool folderMade = false;
  {
    msgbox_test::Operator op(
        kFileDialog, [&](HWND) { folderMade = QV_FileSystem::DirectoryExists(reports); }, Choose(u"\\kept"));
    EXPECT_EQ(HXTblDialog(I(), 0), 0);
    EXPECT_TRUE(op.found());
  }
  EXPECT_TRUE(folderMade);
  EXPECT_EQ(Text(1, 1), u"kept");
  // A cancelled open changes nothing and is no error.
  XTSelectCell(table, 1, 1);
  XTSetValue(table, HXV_TEXT, u"edited");
  {
    msgbox_test::Operator op(kFileDialog, nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_EQ(XTDialog(table, 0), 1);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(Text(1, 1), u"edited");
}

TEST_F(HXDlgTest, SavingWritesTheChosenFileAndACancelledSaveWritesNothing) {
  XTSelectCell(table, 0, 0);
  XTSetValue(table, HXV_TEXT, u"saved");
  {
    msgbox_test::Operator op(kFileDialog, nullptr, Choose(u"\\copy"));
    EXPECT_EQ(HXTblDialog(I(), 1), 0);
    EXPECT_TRUE(op.found());
  }
  EXPECT_TRUE(root.exists("copy.xrs"));
  EXPECT_EQ(std::u16string(I()->szFile), u"\\copy.xrs");
  // The save command of a table without a file asks for the name; cancelled, it gives -1.
  XTCmdNew(table);
  ASSERT_EQ(I()->szFile[0], 0);
  {
    msgbox_test::Operator op(kFileDialog, nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_EQ(XTCmdSave(table), -1);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(I()->szFile[0], 0);
  EXPECT_EQ(root.count(), 2u);  // copy.xrs and the project's folder
}

TEST_F(HXDlgTest, AChosenPathLongerThanTheBufferIsRefused) {
  // 256 characters: longer than the buffer, short enough for the dialog's own path buffer.
  const std::string folder(190, 'f');
  std::filesystem::create_directories(root.at(folder));
  const std::u16string name(60, u'n');
  const std::u16string path = u"\\" + std::u16string(folder.begin(), folder.end()) + u"\\" + name + u".xrs";
  ASSERT_EQ(path.size(), 256u);
  WCHAR buffer[256];
  std::fill(std::begin(buffer), std::end(buffer), u'?');
  {
    msgbox_test::Operator op(kFileDialog, nullptr, Choose(path));
    EXPECT_EQ(XTFileDialog(table, &project, u"xrs", buffer, 256, 1, IDS_XT_REPORT_FILTER), 0);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(std::u16string(buffer, 256), std::u16string(256, u'?'));
  // The table's save writes nothing, neither under the whole name nor under a cut one.
  {
    msgbox_test::Operator op(kFileDialog, nullptr, Choose(path));
    EXPECT_EQ(HXTblDialog(I(), 1), -1);
    EXPECT_TRUE(op.found());
  }
  EXPECT_TRUE(std::filesystem::is_empty(root.at(folder)));
  EXPECT_EQ(I()->szFile[0], 0);
}

TEST_F(HXDlgTest, CodesWithoutADialogGiveMinusOne) {
  for (int code : {21, -1, 100}) EXPECT_EQ(HXTblDialog(I(), code), -1) << code;
  EXPECT_EQ(XTDialog(nullptr, 0), -1);
}

// Property-page requests open nothing: the table's group redraws the whole table, the others
// only renew the cell control and show the hidden selection again (its cell is redrawn).
TEST_F(HXDlgTest, PropertyRequestsRedrawTheWholeTableOnlyForTheTable) {
  RECT client{};
  GetClientRect(table, &client);
  const auto wholeRedrawn = [&] {
    RECT update{};
    GetUpdateRect(table, &update, FALSE);
    return hxtbl_test::Equal(update, client);
  };
  struct Case {
    int code;
    WORD commandId;
    bool whole;
  } cases[] = {{2, 4891, true}, {4, 4891, true}, {5, 5043, false}, {10, 4892, false}, {14, 5042, false},
               {18, 5044, false}, {20, 5042, false}};
  for (const Case& c : cases) {
    uiwin_test::Drain();
    ValidateRect(table, nullptr);
    EXPECT_EQ(HXTblDialog(I(), c.code), 0) << c.code;
    EXPECT_EQ(wholeRedrawn(), c.whole) << c.code;
    uiwin_test::Drain();
    ValidateRect(table, nullptr);
    EXPECT_EQ(HXTblOnCommand(I(), c.commandId), 0);
    EXPECT_EQ(wholeRedrawn(), c.whole) << c.commandId;
  }
}

}  // namespace
