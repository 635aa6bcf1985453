// The framework's table wrapper in a framework parent on the headless display: creation, the
// forwarding operations, the notification hooks and their refusals, the record-buffer hooks,
// and the default font of a table document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "demo/ReportTable.h"
#include "qvtools/QV_StdioFile.h"
#include "vynor/Projekt/Projekt.h"
#include "platform/afx_view.h"
#include "platform/kernel.h"
#include "platform/ui_clipboard.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/chxapi.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr UINT kId = 12;

// A wrapper that records its hooks and refuses what the test asks it to.
class RecordingTable : public CXTable {
 public:
  BOOL OnCellChanging(short col, short row) override {
    changing.push_back(HXCell(col, row));
    return !refuseChanging;
  }
  BOOL OnMoveCurrentCell(short col, short row) override {
    moves.push_back(HXCell(col, row));
    return !refuseMoves;
  }
  BOOL OnClearCommand(int kind) override {
    clearKinds.push_back(kind);
    return TRUE;
  }
  void OnTableError(int error) override { errors.push_back(error); }
  void OnTableCreated() override { ++created; }
  BOOL OnRecBufFetch(DWORD record, LPARAM) override { return record >= 3; }

  bool refuseChanging = false;
  bool refuseMoves = false;
  int created = 0;
  std::vector<DWORD> changing, moves;
  std::vector<int> clearKinds, errors;
};

class CXTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    HXTblRegister(GetModuleHandle(nullptr));
    HWidgetStartup();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
  }
  void TearDown() override {
    if (table.GetSafeHwnd()) table.DestroyWindow();
    frame.DestroyWindow();
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
  void Make(CCreateContext* context = nullptr, DWORD style = 0) {
    ASSERT_TRUE(table.Create(u"T", WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 400, 300}, &frame, kId, context));
    uiwin_test::Drain();
  }
  HXTblInfo* I() { return HXTGetInfo(table.GetSafeHwnd()); }

  CWnd frame;
  RecordingTable table;
  QvTempFolder root;
};

TEST_F(CXTableTest, CreationMakesATableWindowAndCallsItsHook) {
  Make();
  EXPECT_EQ(table.created, 1);
  ASSERT_NE(I(), nullptr);
  EXPECT_EQ(table.GetCols(), 50);
  EXPECT_EQ(table.GetRows(), 70);
  EXPECT_TRUE(table.IsKindOf(RUNTIME_CLASS(CXTable)));
}

TEST_F(CXTableTest, OperationsForwardToTheInterface) {
  Make();
  EXPECT_EQ(table.SetCols(4), 0);
  EXPECT_EQ(table.SetRows(3), 0);
  EXPECT_EQ(table.SelectCell(1, 1), 0);
  EXPECT_EQ(table.SetValue(HXV_TEXT, u"abc"), 0);
  WCHAR text[16] = {};
  EXPECT_EQ(table.GetValue(HXV_TEXT, text, 16), 0);
  EXPECT_EQ(std::u16string(text), u"abc");
  EXPECT_EQ(table.SetColTitle(1, u"Wert"), 0);
  EXPECT_EQ(std::u16string(table.GetColTitlePtr(1)), u"Wert");
  EXPECT_EQ(table.ShowCol(2, FALSE), 0);
  EXPECT_FALSE(table.IsColVisible(2));
  EXPECT_EQ(table.SetColFunction(2, 7, 8), 1);
  DWORD function = 0, value = 0;
  EXPECT_EQ(table.GetColFunction(2, &function, &value), 1);
  EXPECT_EQ(function, 7u);
  // Fonts travel as framework objects.
  LOGFONTW lf{};
  lf.lfHeight = -15;
  std::memcpy(lf.lfFaceName, u"Arial", 12);
  CFont font;
  font.CreateFontIndirect(&lf);
  EXPECT_EQ(table.SetFont(&font), 0);
  LOGFONTW back{};
  ASSERT_NE(table.GetFont(), nullptr);
  table.GetFont()->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -15);
  // Files.
  EXPECT_EQ(table.Save(u"\\wrapped"), 0);
  EXPECT_EQ(table.SetCols(2), 0);
  EXPECT_EQ(table.Open(u"\\wrapped", 0), 0);
  EXPECT_EQ(table.GetCols(), 4);
}

TEST_F(CXTableTest, AFalseHookRefusesTheAnnouncedAction) {
  Make();
  table.refuseMoves = true;
  HXSetCurrent(I(), 2, 3, TRUE, FALSE, TRUE);
  EXPECT_EQ(table.moves.size(), 1u);
  EXPECT_EQ(table.moves[0], HXCell(2, 3));
  EXPECT_EQ(I()->ptCur[0], 0);
  EXPECT_EQ(I()->ptCur[1], 0);
  table.refuseMoves = false;
  // A refused value keeps the cell as it was.
  table.refuseChanging = true;
  HXTable* t = I()->lpT;
  HXValSetText(&t->newValue, u"new");
  EXPECT_EQ(HXCtlStoreValue(I(), 0, 0), -12);
  HXValEmpty(&t->newValue);
  EXPECT_EQ(table.changing.size(), 1u);
  HXVal stored{};
  HXTGetProp(t, 0, 0, kHXPropValue, &stored);
  EXPECT_EQ(stored.type, HXV_EMPTY);
}

TEST_F(CXTableTest, HooksGetTheirArguments) {
  Make();
  // The operator's clear commands announce their kinds.
  I()->head.flags |= kHXProtectOff;
  for (int command : {XTC_CLEARALL, XTC_CLEARCONTENTS, XTC_CLEARFORMATS}) HXTblCommand(I(), command, TRUE);
  EXPECT_EQ(table.clearKinds, (std::vector<int>{0, 3, 2}));
  // An error reaches its hook with its code.
  XTSetSetting(table.GetSafeHwnd(), 3, 0);
  EXPECT_EQ(table.errors, (std::vector<int>{-10}));
}

TEST_F(CXTableTest, RecordBufferHooks) {
  Make();
  EXPECT_TRUE(table.EnableRecordBufferEvents(TRUE));
  EXPECT_EQ(table.GetRecBufferProc(), &CXTable::RecordBufferProc);
  // The fetch hook ends the source after three records.
  EXPECT_EQ(table.GetRecLoaded(), 3);
  EXPECT_EQ(CXTable::RecordBufferProc(&table, nullptr, XTRB_START, 0, 0), 0);
  EXPECT_EQ(CXTable::RecordBufferProc(&table, nullptr, XTRB_STORE, 0, 0), 0);
  EXPECT_EQ(CXTable::RecordBufferProc(&table, nullptr, 78, 0, 0), 0);
  EXPECT_EQ(CXTable::RecordBufferProc(&table, nullptr, XTRB_INSERTING, 0, 0), TRUE);
  EXPECT_TRUE(table.EnableRecordBufferEvents(FALSE));
}

TEST_F(CXTableTest, ATableDocumentGivesTheDefaultFontAndSizes) {
  LOGFONTW lf{};
  lf.lfHeight = -20;
  std::memcpy(lf.lfFaceName, u"Arial", 12);
  HFONT font = CreateFontIndirect(&lf);
  CDummyDoc document;
  document.SetTableFont(font);
  EXPECT_EQ(document.GetTableFont(), font);
  CCreateContext context;
  context.m_pCurrentDoc = &document;
  Make(&context);
  HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  SIZE x{};
  GetTextExtentPoint32W(screen, u"X", 1, &x);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(HXColWidth(I(), 0), 20 * x.cx);
  EXPECT_EQ(HXColWidth(I(), -1), 3 * x.cx);
  EXPECT_EQ(HXRowHeight(I(), 0), x.cy * 12 / 10);
  LOGFONTW back{};
  ASSERT_NE(GetObjectW(HXFontGet(&I()->lpT->fontMgr, HXTGetPropWord(I()->lpT, 0, 0, kHXPropFont)), sizeof back,
                       &back),
            0);
  EXPECT_EQ(back.lfHeight, -20);
  table.DestroyWindow();
  DeleteObject(font);
}

// A host project with its own separator setting that translates "@" texts.
class HostProject : public CProjekt {
 public:
  explicit HostProject(LPCWSTR separator) : CProjekt(u"Host", u"\\host\\", TRUE), m_separator(separator) {}
  void GetProfileString(CString& result, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, BOOL) const override {
    const bool ours = std::u16string(section) == u"TABELLE" && std::u16string(key) == u"TRENNZEICHEN";
    result = ours ? m_separator : CString(fallback);
  }
  void TranslateText(LPCWSTR text, CString& result) override {
    result = text[0] == u'@' ? CString(u"translated") : CString(text);
  }

 private:
  CString m_separator;
};

std::u16string ReadText(const std::u16string& path) {
  QV_CStdioFile file;
  CString text;
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary, nullptr)) return u"<none>";
  file.ReadFileAsText(text);
  return std::u16string(static_cast<LPCWSTR>(text));
}

TEST_F(CXTableTest, ExportTextWritesEveryRowWithTheSeparator) {
  Make();
  table.SetCols(3);
  table.SetRows(3);
  const auto put = [this](int col, int row, LPCWSTR text) {
    table.SelectCell(col, row);
    table.SetValue(HXV_TEXT, text);
  };
  put(0, 0, u"a");
  put(2, 0, u"b");
  put(1, 2, u"@word");
  struct Case {
    LPCWSTR setting;  // null: no host project
    std::u16string text;
  } cases[] = {
      {nullptr, u"a;;b;\r\n\r\n;@word;;\r\n"},
      {u"TAB", u"a\t\tb\t\r\n\r\n\ttranslated\t\t\r\n"},
      {u"tab", u"atabtabbtab\r\n\r\ntabtranslatedtabtab\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    HostProject project(c.setting ? c.setting : u"");
    table.SetUserData(c.setting ? &project : nullptr);
    const std::u16string path = u"\\export" + std::u16string(1, char16_t(u'0' + n++)) + u".txt";
    EXPECT_EQ(table.ExportText(FALSE, path.c_str()), 1);
    EXPECT_EQ(ReadText(path), c.text);
    table.SetUserData(nullptr);
  }
  // The tab-separated export pasted back as text into a new table gives the cells again (the
  // empty row makes no line of its own).
  const std::u16string exported = ReadText(u"\\export1.txt");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (exported.size() + 1) * sizeof(WCHAR));
  std::memcpy(LocalLock(block), exported.c_str(), exported.size() * sizeof(WCHAR));
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  ASSERT_EQ(table.CmdNew(), 0);
  table.SelectCell(0, 0);
  ASSERT_EQ(table.CmdPaste(), 0);
  const auto text = [this](int col, int row) {
    WCHAR buffer[32] = {};
    const SHORT cell[2] = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    table.GetCellText(buffer, 32, cell);
    return std::u16string(buffer);
  };
  EXPECT_EQ(text(0, 0) + u"|" + text(1, 0) + u"|" + text(2, 0), u"a||b");
  EXPECT_EQ(text(0, 1) + u"|" + text(1, 1) + u"|" + text(2, 1), u"|translated|");
}

TEST_F(CXTableTest, AnExportStopsAtTheAbortOptionAndFailsWithoutAFile) {
  Make();
  table.SetOption(6000, 1);
  EXPECT_EQ(table.ExportText(FALSE, u"\\stopped.txt"), 0);
  table.SetOption(6000, 0);
  EXPECT_EQ(table.ExportText(FALSE, u"\\no\\such\\folder\\x.txt"), 0);
  // No formula language: the listing is an empty file.
  EXPECT_EQ(table.ExportFormulas(FALSE, u"\\formulas.txt"), 1);
  EXPECT_TRUE(std::filesystem::exists(root.at("formulas.txt")));
}

// Asked for, the export file is chosen in the file dialog; a cancelled dialog writes nothing and
// is no failure.
TEST_F(CXTableTest, AnExportAskedForItsFileWritesTheChosenOne) {
  Make();
  table.SetCols(2);
  table.SetRows(1);
  table.SelectCell(0, 0);
  table.SetValue(HXV_TEXT, u"a");
  table.SelectCell(1, 0);
  table.SetValue(HXV_TEXT, u"b");
  HostProject project(u"TAB");
  table.SetUserData(&project);
  const auto choose = [](HWND dlg) {
    SendMessage(GetDlgItem(dlg, vyn::kFileNameId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"\\asked"));
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  };
  {
    msgbox_test::Operator op(u"File &name:", nullptr, choose);
    EXPECT_EQ(table.ExportText(TRUE, nullptr), 1);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(ReadText(u"\\asked.txt"), u"a\tb\t\r\n");
  std::filesystem::remove(root.at("asked.txt"));
  for (auto exportFile : {&CXTable::ExportText, &CXTable::ExportFormulas}) {
    msgbox_test::Operator op(u"File &name:", nullptr, msgbox_test::ClickButton(IDCANCEL));
    EXPECT_EQ((table.*exportFile)(TRUE, u"\\given.txt"), 1);
    EXPECT_TRUE(op.found());
  }
  EXPECT_FALSE(root.exists("asked.txt"));
  EXPECT_FALSE(root.exists("given.txt"));
  table.SetUserData(nullptr);
}

// The demo project's table through the wrapper: opened, edited, copied and pasted, saved with
// the save command and opened again.
TEST_F(CXTableTest, TheDemoTableIsOpenedEditedSavedAndReopened) {
  ASSERT_TRUE(WriteDemoReportTable(u"\\DEMO.XRS"));
  // Without protection display texts travel with a copy.
  Make(nullptr, kHXStyleProtectOff);
  ASSERT_EQ(table.Open(u"\\DEMO", 0), 0);
  ASSERT_EQ(table.GetCols(), DEMO_REPORT_COLS);
  ASSERT_EQ(table.GetRows(), DEMO_REPORT_ROWS);
  const auto text = [this](int col, int row) {
    WCHAR buffer[32] = {};
    const SHORT cell[2] = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    table.GetCellText(buffer, 32, cell);
    return std::u16string(buffer);
  };
  const std::u16string item = text(0, 1);
  EXPECT_EQ(item, DEMO_REPORT_DATA[0].item);
  // An edit, then the first data row copied over the last one.
  table.SelectCell(1, 2);
  const double value = 7.5;
  ASSERT_EQ(table.SetValue(HXV_NUMBER, &value), 0);
  table.SelectBlock(0, 1, 1, 1);
  ASSERT_EQ(table.CmdCopy(), 0);
  table.SelectCell(0, 3);
  ASSERT_EQ(table.CmdPaste(), 0);
  const std::u16string edited = text(1, 2), pasted = text(1, 3);
  EXPECT_EQ(edited, u"7.50");
  EXPECT_EQ(text(0, 3), item);
  ASSERT_EQ(table.CmdSave(), 0);
  WCHAR file[64] = {};
  table.GetFileName(file, 64);
  EXPECT_EQ(std::u16string(file), u"\\DEMO.XRS");
  ASSERT_EQ(table.CmdNew(), 0);
  EXPECT_EQ(table.GetCols(), 50);
  ASSERT_EQ(table.Open(u"\\DEMO.XRS", 0), 0);
  EXPECT_EQ(text(1, 2), edited);
  EXPECT_EQ(text(0, 3), item);
  EXPECT_EQ(text(1, 3), pasted);
}

// The demo project's table through the wrapper: exported with the project's separator "TAB"
// and read back field by field, searched and replaced whole-cell, in part within the selection
// and by number, saved with the save command and opened again.
TEST_F(CXTableTest, TheDemoTableIsExportedAndSearchedAndKeepsItsReplacements) {
  ASSERT_TRUE(WriteDemoReportTable(u"\\DEMO.XRS"));
  Make();
  ASSERT_EQ(table.Open(u"\\DEMO", 0), 0);
  HostProject project(u"TAB");
  table.SetUserData(&project);
  const auto text = [this](int col, int row) {
    WCHAR buffer[32] = {};
    const SHORT cell[2] = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    table.GetCellText(buffer, 32, cell);
    return std::u16string(buffer);
  };
  ASSERT_EQ(table.ExportText(FALSE, u"\\demo.txt"), 1);
  std::vector<std::vector<std::u16string>> lines;
  const std::u16string exported = ReadText(u"\\demo.txt");
  for (std::size_t at = 0, end; (end = exported.find(u"\r\n", at)) != std::u16string::npos; at = end + 2) {
    std::vector<std::u16string> fields;
    const std::u16string line = exported.substr(at, end - at);
    for (std::size_t from = 0, tab; (tab = line.find(u'\t', from)) != std::u16string::npos; from = tab + 1)
      fields.push_back(line.substr(from, tab - from));
    lines.push_back(fields);
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(DEMO_REPORT_ROWS));
  for (int row = 0; row < DEMO_REPORT_ROWS; ++row) {
    ASSERT_EQ(lines[row].size(), static_cast<std::size_t>(DEMO_REPORT_COLS)) << row;
    for (int col = 0; col < DEMO_REPORT_COLS; ++col) EXPECT_EQ(lines[row][col], text(col, row)) << col << "," << row;
  }
  EXPECT_EQ(lines[0][0], DEMO_REPORT_TITLES[0]);
  EXPECT_EQ(lines[2][0], DEMO_REPORT_DATA[1].item);
  EXPECT_EQ(lines[3][1], u"100.00");
  // The modes are text values (items and titles are display texts, which no search touches).
  // Whole cell, any case, over the table.
  CString find(u"auto");
  EXPECT_TRUE(table.FindReplace(0, 0, find, u"Off", HXV_TEXT, FALSE, FALSE, FALSE));
  EXPECT_EQ(std::u16string(find.GetString()), u"AUTO");
  // In part, with case, within the selected block of the last two data rows.
  table.GoToCell(2, 3, FALSE);
  table.GoToCell(0, 2, TRUE);
  CString part(u"f");
  EXPECT_TRUE(table.FindReplace(0, 0, part, u"ff", HXV_TEXT, TRUE, TRUE, TRUE));
  CString none;
  EXPECT_TRUE(table.FindReplace(100, 50, none, u"", HXV_NUMBER, TRUE, FALSE, FALSE));
  const auto expectReplaced = [&] {
    EXPECT_EQ(text(2, 1), u"Off");  // row 1 lies outside the block of the partial search
    EXPECT_EQ(text(2, 2), DEMO_REPORT_DATA[1].mode);
    EXPECT_EQ(text(2, 3), u"Offf");
    EXPECT_EQ(text(0, 1), DEMO_REPORT_DATA[0].item);
    EXPECT_EQ(text(1, 3), u"50.00");
    EXPECT_EQ(text(1, 1), u"12.50");
  };
  expectReplaced();
  ASSERT_EQ(table.CmdSave(), 0);
  ASSERT_EQ(table.CmdNew(), 0);
  ASSERT_EQ(table.Open(u"\\DEMO.XRS", 0), 0);
  expectReplaced();
  table.SetUserData(nullptr);
}

}  // namespace

namespace {

// A view that counts its hooks' calls and may refuse moves of the current cell.
class RecordingView : public CXTableView {
 public:
  void OnTableCreated() override { ++created; }
  BOOL OnMoveCurrentCell(short, short) override {
    ++moves;
    return !refuseMoves;
  }
  int created = 0;
  int moves = 0;
  bool refuseMoves = false;
};

// A frame that records the notifications of kId that reach its own command handling.
class CommandFrame : public CFrameWnd {
 public:
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override {
    if (nID == kId) codes.push_back(nCode);
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  std::vector<int> codes;
};

class CXTableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    HXTblRegister(GetModuleHandle(nullptr));
    HWidgetStartup();
    ASSERT_TRUE(frame.Create(nullptr, u"Frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 480}));
  }
  void TearDown() override {
    // The view goes with its window.
    frame.DestroyWindow();
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
  RecordingView* MakeView(RECT place) {
    auto* view = new RecordingView;
    EXPECT_TRUE(view->Create(u"AnyClass", u"V", WS_CHILD | WS_VISIBLE, place, &frame, kId, nullptr));
    uiwin_test::Drain();
    return view;
  }

  CommandFrame frame;
};

TEST_F(CXTableViewTest, TheViewIsATableWindowThatPaintsThroughTheTable) {
  RecordingView* view = MakeView(RECT{0, 0, 300, 200});
  EXPECT_EQ(view->created, 1);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CXTableView)));
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
  char16_t name[16] = {};
  GetClassName(view->GetSafeHwnd(), name, 16);
  EXPECT_EQ(std::u16string(name), u"HXTbl");
  EXPECT_EQ(view->GetCols(), 50);
  EXPECT_EQ(view->SetCols(3), 0);
  EXPECT_EQ(XTGetCols(view->GetSafeHwnd()), 3);
  // A table window beside it shows the same grid.
  CXTable table;
  ASSERT_TRUE(table.Create(u"T", WS_CHILD | WS_VISIBLE, RECT{320, 0, 620, 200}, &frame, kId + 1));
  ASSERT_EQ(table.SetCols(3), 0);
  const RECT client{0, 0, 300, 200};
  const int grid = uictl_std::CountPixels(table.GetSafeHwnd(), client, 0xC8C8C8);
  EXPECT_GT(grid, 500);
  view->Invalidate();
  EXPECT_EQ(uictl_std::CountPixels(view->GetSafeHwnd(), client, 0xC8C8C8), grid);
  // Colour requests of controls are answered by the table as for a table window.
  HDC dc = ::GetDC(view->GetSafeHwnd());
  const auto control = reinterpret_cast<LPARAM>(table.GetSafeHwnd());
  EXPECT_EQ(view->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), control),
            table.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), control));
  ::ReleaseDC(view->GetSafeHwnd(), dc);
}

// The view passes every notification on to its frame after its hook; the table window's wrapper
// keeps an accepted one and passes a refused one on. A refusal keeps the current cell.
TEST_F(CXTableViewTest, TheViewPassesEveryNotificationToItsFrame) {
  RecordingView* view = MakeView(RECT{0, 0, 300, 200});
  CXTable table;
  ASSERT_TRUE(table.Create(u"T", WS_CHILD | WS_VISIBLE, RECT{320, 0, 620, 200}, &frame, kId));
  struct Case {
    const char* what;
    bool asView;
    bool refuse;
    bool frameHears;
    SHORT col;
  };
  const Case cases[] = {
      {"the view accepts", true, false, true, 2},
      {"the view refuses", true, true, true, 0},
      {"the table accepts", false, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND window = c.asView ? view->GetSafeHwnd() : table.GetSafeHwnd();
    HXTblInfo* info = HXTGetInfo(window);
    view->refuseMoves = false;
    HXSetCurrent(info, 0, 0, TRUE, FALSE, TRUE);
    view->refuseMoves = c.refuse;
    frame.codes.clear();
    const int movesBefore = view->moves;
    HXSetCurrent(info, 2, 3, TRUE, FALSE, TRUE);
    EXPECT_EQ(std::count(frame.codes.begin(), frame.codes.end(), XTN_MOVECURRENT), c.frameHears ? 1 : 0);
    EXPECT_EQ(view->moves - movesBefore, c.asView ? 1 : 0);
    EXPECT_EQ(info->ptCur[0], c.col);
  }
}

// Each wrapper class keeps its own slot of the table class's procedure; a table window attached
// without subclassing reaches that procedure through the wrapper's default handling.
TEST_F(CXTableViewTest, EachWrapperKeepsTheTableClassProcedureInItsOwnSlot) {
  RecordingView* view = MakeView(RECT{0, 0, 300, 200});
  CXTable table;
  WNDPROC* tableSlot = table.GetSuperWndProcAddr();
  WNDPROC* viewSlot = view->GetSuperWndProcAddr();
  EXPECT_EQ(table.GetSuperWndProcAddr(), tableSlot);
  EXPECT_NE(viewSlot, tableSlot);
  EXPECT_EQ(*tableSlot, &HXTblWndProc);
  EXPECT_EQ(*viewSlot, &HXTblWndProc);
  HWND raw = CreateWindowEx(0, u"HXTbl", u"", WS_CHILD | WS_VISIBLE, 320, 0, 200, 100, frame.GetSafeHwnd(),
                            reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(21)), nullptr, nullptr);
  ASSERT_NE(raw, nullptr);
  ASSERT_TRUE(table.AttachDlgItem(frame.GetSafeHwnd(), 21));
  EXPECT_EQ(table.DefWindowProc(HCM_GETINFO, 0, 0), reinterpret_cast<LRESULT>(HXTGetInfo(raw)));
  EXPECT_EQ(table.GetCols(), 50);
}

}  // namespace
