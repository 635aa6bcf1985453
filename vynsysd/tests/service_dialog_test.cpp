// The main dialog and the device browser on the headless display, driven by injected input
// from an operator thread; a picture of each lands in build/screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

#include "MsgBoxTesting.h"
#include "QvUiTesting.h"
#include "SysCmdTesting.h"
#include "platform/ui_display.h"
#include "platform/ui_treeview.h"
#include "vynsysd/DeviceBrowserDlg.h"
#include "vynsysd/TransportServiceDlg.h"
#include "vynsysd/TransportServiceIds.h"

using msgbox_test::Click;
using msgbox_test::Text;
using msgbox_test::VisibleDialogWith;
using msgbox_test::WaitFor;
using namespace syscmd_testing;

namespace {

// Runs the steps on a thread of its own once a dialog showing the text is up; closes every
// dialog when it never came or a step threw, so that the test ends.
class Operator {
 public:
  // Build this before DoModal, which blocks the test's thread until the steps have closed the
  // dialog. The steps run on the new thread and capture locals of the test by reference, so those
  // locals must be declared before the Operator and outlive it.
  Operator(std::u16string text, std::function<void(HWND)> steps)
      : m_thread([this, text = std::move(text), steps = std::move(steps)] {
          HWND hDlg = nullptr;
          // The condition stores the handle it finds, so the window that ended the wait is the
          // very one handed to the steps.
          if (!WaitFor([&] { return (hDlg = VisibleDialogWith(text)) != nullptr; })) {
            msgbox_test::CloseEveryDialog();
            return;
          }
          m_bFound = true;
          steps(hDlg);
        }) {}
  ~Operator() { Join(); }
  // A thread can be joined once; the check lets Found and the destructor both call this.
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }
  // Joining first makes everything the steps wrote into the test's variables visible to the
  // caller, so call this before reading them.
  bool Found() {
    Join();
    return m_bFound;
  }

 private:
  // Members are initialised in the order of declaration, so the flag has to stand before the
  // thread that sets it.
  std::atomic<bool> m_bFound{false};
  std::thread m_thread;
};

bool Enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE; }
bool Visible(HWND hDlg, int id) { return IsWindowVisible(GetDlgItem(hDlg, id)) != FALSE; }

class ServiceDialog : public ::testing::Test {
 protected:
  void Open(int cx, int cy) { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", cx, cy)); }
  void TearDown() override { vyn::CloseDisplay(); }
  // The tests write the settings before they construct the dialog, and give it the same folder's
  // settings through device.Ini().
  void Settings(const std::string& text) { DeviceFolder::Touch(device.Program() / "VYNOR6.INI", text); }

  DeviceFolder device;
  CLogSrv server;
};

}  // namespace

TEST_F(ServiceDialog, StartStopAndExitKeepTheEditedInitString) {
  Open(800, 600);
  // Port 0 lets the system pick a free port, so the service can start whatever else is listening
  // on the machine.
  Settings("[SYS_REMOTE]\r\nCONFIG=DEVICE=TCP/IP;PORT=0;\r\nBROWSE=1\r\n");
  CTransportServiceDlg dlg(server, device.Ini());
  CLogService* pFirst = nullptr;
  CLogService* pSecond = nullptr;
  Operator op(u"Configuration:", [&](HWND hDlg) {
    EXPECT_TRUE(Enabled(hDlg, IDC_START));
    EXPECT_FALSE(Enabled(hDlg, IDC_STOP));
    EXPECT_TRUE(Visible(hDlg, IDC_BROWSE));
    EXPECT_EQ(SendMessage(GetDlgItem(hDlg, IDC_INITSTRING), CB_GETCOUNT, 0, 0), 6);
    Click(GetDlgItem(hDlg, IDC_START));
    EXPECT_TRUE(WaitFor([&] { return Enabled(hDlg, IDC_STOP); }));
    EXPECT_FALSE(Enabled(hDlg, IDC_START));
    EXPECT_FALSE(Enabled(hDlg, IDC_BROWSE));
    EXPECT_FALSE(Enabled(hDlg, IDC_INITSTRING));
    SendMessage(hDlg, WM_NULL, 0, 0);  // the dialog's thread has finished the click
    pFirst = dlg.GetService();
    // The Start button is disabled by now, so the command is sent to the dialog directly.
    // SendMessage returns after the dialog has handled it, so the service can be read on the next
    // line.
    SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_START, BN_CLICKED), 0);  // Start again
    pSecond = dlg.GetService();
    EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("vynsysd_main_dialog.png").c_str()));
    Click(GetDlgItem(hDlg, IDC_STOP));
    EXPECT_TRUE(WaitFor([&] { return Enabled(hDlg, IDC_START); }));
    // The init string can be edited again only after Stop. Leaving through Cancel still has to
    // store this text, which the last check of the test reads from the settings.
    SetWindowText(GetDlgItem(hDlg, IDC_INITSTRING), u"DEVICE=SERIELL;PORT=COM3;");
    Click(GetDlgItem(hDlg, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_TRUE(op.Found());
  EXPECT_NE(pFirst, nullptr);
  // The pointers are only compared and never followed, because the service has been stopped by
  // this time.
  EXPECT_EQ(pFirst, pSecond);  // one service only
  EXPECT_FALSE(dlg.IsRunning());
  EXPECT_EQ(device.Get(u"SYS_REMOTE", u"CONFIG"), u"DEVICE=SERIELL;PORT=COM3;");
}

TEST_F(ServiceDialog, StartAtOnceWithoutATransportStillMakesTheService) {
  Open(800, 600);
  Settings("[SYS_REMOTE]\r\nINIT=1\r\n");
  CTransportServiceDlg dlg(server, device.Ini());
  // The flags start with the values that would fail the checks below, so steps that never ran
  // cannot pass for a good result.
  bool bRunning = false, bTransport = true;
  Operator op(u"Configuration:", [&](HWND hDlg) {
    // The empty message is answered once the dialog's thread is free, which is after its start-up
    // work. The next line asks for the service only when it is running, as there may be none
    // otherwise.
    bRunning = SendMessage(hDlg, WM_NULL, 0, 0) == 0 && dlg.IsRunning();
    bTransport = bRunning && dlg.GetService()->GetAdviseSink().GetTransport() != nullptr;
    EXPECT_FALSE(Visible(hDlg, IDC_BROWSE));  // BROWSE is 0
    Click(GetDlgItem(hDlg, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_TRUE(op.Found());
  EXPECT_TRUE(bRunning);
  EXPECT_FALSE(bTransport);
  // The settings had no CONFIG, so the dialog worked with this text in its place and stored it on
  // exit.
  EXPECT_EQ(device.Get(u"SYS_REMOTE", u"CONFIG"), u"INI-Fehler");
}

TEST_F(ServiceDialog, InitZeroEndsWithoutTouchingTheSettings) {
  Open(800, 600);
  Settings("[SYS_REMOTE]\r\nINIT=0\r\n");
  CTransportServiceDlg dlg(server, device.Ini());
  // There is no Operator here: with INIT=0 the dialog has to end by itself, and a dialog that
  // stayed open would block the test.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(device.Get(u"SYS_REMOTE", u"CONFIG"), u"<none>");
}

TEST_F(ServiceDialog, ANarrowScreenTakesTheSmallDialogWithoutBrowse) {
  Open(320, 240);
  Settings("[SYS_REMOTE]\r\nBROWSE=1\r\n");
  // The constructor already chooses the template by the width of the screen, so the display must
  // be open before the dialog is made.
  CTransportServiceDlg dlg(server, device.Ini());
  EXPECT_EQ(dlg.m_lpszTemplateName, MAKEINTRESOURCE(IDD_TRANSPORTSERVICE_SMALL));
  RECT rect{};
  Operator op(u"Configuration:", [&](HWND hDlg) {
    EXPECT_FALSE(Visible(hDlg, IDC_BROWSE));
    GetWindowRect(hDlg, &rect);
    EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("vynsysd_main_dialog_small.png").c_str()));
    Click(GetDlgItem(hDlg, IDCANCEL));
  });
  dlg.DoModal();
  ASSERT_TRUE(op.Found());
  EXPECT_LE(rect.right - rect.left, 320);
}

TEST_F(ServiceDialog, DestroySentByTheUpdateToolStopsTheServiceAndEnds) {
  Open(800, 600);
  Settings("[SYS_REMOTE]\r\nINIT=1\r\nCONFIG=DEVICE=TCP/IP;PORT=0;\r\n");
  CTransportServiceDlg dlg(server, device.Ini());
  // Sending the message by hand does not destroy a window, so DoModal returns only if the dialog
  // treats it as a request to stop and leave.
  Operator op(u"Configuration:", [&](HWND hDlg) { SendMessage(hDlg, WM_DESTROY, 0, 0); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_TRUE(op.Found());
  EXPECT_FALSE(dlg.IsRunning());
  EXPECT_EQ(device.Get(u"SYS_REMOTE", u"CONFIG"), u"DEVICE=TCP/IP;PORT=0;");
}

namespace {

// The browser's tree, seen from the operator's thread.
struct TreeView {
  HWND hTree;
  HTREEITEM Next(HTREEITEM hItem, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(hTree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(hItem)));
  }
  std::u16string TextOf(HTREEITEM hItem) const {
    // The buffer starts zeroed, so a request that fills in nothing, such as one for an item that
    // is gone, reads as an empty text.
    char16_t text[MAX_PATH] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
    item.hItem = hItem;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    SendMessage(hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  LPARAM DataOf(HTREEITEM hItem) const {
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    SendMessage(hTree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
  }
  std::vector<std::u16string> TopLevel() const {
    std::vector<std::u16string> names;
    // The walk goes from sibling to sibling and does not enter children, so expanded folders do
    // not change the result.
    for (HTREEITEM h = Next(nullptr, TVGN_ROOT); h != nullptr; h = Next(h, TVGN_NEXT)) names.push_back(TextOf(h));
    return names;
  }
  // Gives null when no top-level item has the name; the tests use that to see that an item has
  // been deleted.
  HTREEITEM Find(const std::u16string& name) const {
    for (HTREEITEM h = Next(nullptr, TVGN_ROOT); h != nullptr; h = Next(h, TVGN_NEXT))
      if (TextOf(h) == name) return h;
    return nullptr;
  }
  // The dialog has updated its buttons when this returns, so the tests check them right after it
  // without waiting.
  void Select(HTREEITEM hItem) const { SendMessage(hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)); }
  std::u16string Selected() const { return TextOf(Next(nullptr, TVGN_CARET)); }
};

class DeviceBrowser : public ServiceDialog {
 protected:
  void SetUp() override {
    Open(800, 600);
    DeviceFolder::Touch(device.Root() / "Data" / "a.txt");
    DeviceFolder::Touch(device.Root() / "Projekt" / "sub" / "b.txt");
    DeviceFolder::Touch(device.Root() / "z.txt");
    fs::create_directories(device.Root() / "Versteckt");
    SetFileAttributesW(u"\\Versteckt", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    // The link leads back to the root that contains it, so a walk that followed it would not come
    // to an end.
    fs::create_directory_symlink(device.Root(), device.Root() / "loop");  // never followed
  }
};

}  // namespace

TEST_F(DeviceBrowser, FoldersComeFirstAndOnlyFoldersExpand) {
  CDeviceBrowserDlg dlg;
  std::vector<std::u16string> names;
  Operator op(u"Expand", [&](HWND hDlg) {
    TreeView tree{GetDlgItem(hDlg, IDC_TREE)};
    names = tree.TopLevel();
    tree.Select(tree.Find(u"z.txt"));
    EXPECT_FALSE(Enabled(hDlg, IDC_EXPAND));
    tree.Select(tree.Find(u"Versteckt"));  // hidden: not exactly a folder's attributes
    EXPECT_FALSE(Enabled(hDlg, IDC_EXPAND));
    tree.Select(tree.Find(u"Projekt"));
    EXPECT_TRUE(Enabled(hDlg, IDC_EXPAND));
    Click(GetDlgItem(hDlg, IDC_EXPAND));
    // A collapsed folder has its next sibling as the next visible item. Once "Projekt" is open its
    // child "sub" comes in between, which is also the item that Down moves to.
    EXPECT_TRUE(WaitFor([&] { return tree.Next(tree.Find(u"Projekt"), TVGN_NEXTVISIBLE) != tree.Find(u"Data") &&
                                       tree.TextOf(tree.Next(tree.Find(u"Projekt"), TVGN_NEXTVISIBLE)) == u"sub"; }));
    Click(GetDlgItem(hDlg, IDC_DOWN));
    EXPECT_TRUE(WaitFor([&] { return tree.Selected() == u"sub"; }));
    EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("vynsysd_device_browser.png").c_str()));
    Click(GetDlgItem(hDlg, IDC_UP));
    EXPECT_TRUE(WaitFor([&] { return tree.Selected() == u"Projekt"; }));
    Click(GetDlgItem(hDlg, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_TRUE(op.Found());
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[0], u"Data");
  // The order ignores case: "prog" comes before "Projekt" because g precedes j, while a comparison
  // by character code would put the capital P first.
  EXPECT_EQ(names[1], u"prog");
  EXPECT_EQ(names[2], u"Projekt");
  // The other three entries have to come after the folders, but their order among themselves is
  // left open.
  const std::vector<std::u16string> files(names.begin() + 3, names.end());
  for (const char16_t* file : {u"z.txt", u"Versteckt", u"loop"})
    EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << vyn::Utf16ToUtf8(file);
}

TEST_F(DeviceBrowser, DeletingWhileTheRuntimeRunsIsRefused) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"BrowserRuntime";
  RegisterClass(&wc);
  // This window stands for the running runtime. It has to exist until the dialog has ended, and is
  // then destroyed on the thread that made it, so that later tests can delete again.
  HWND hRuntime = CreateWindowEx(0, u"BrowserRuntime", u"vynOr", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  CDeviceBrowserDlg dlg;
  bool bRefused = false;
  Operator op(u"Expand", [&](HWND hDlg) {
    TreeView tree{GetDlgItem(hDlg, IDC_TREE)};
    tree.Select(tree.Find(u"Data"));
    Click(GetDlgItem(hDlg, IDC_DELETE));
    HWND hBox = nullptr;
    bRefused = WaitFor([&] { return (hBox = VisibleDialogWith(u"Beenden Sie bitte zuerst Runtime!")) != nullptr; });
    if (hBox) Click(GetDlgItem(hBox, IDOK));
    // The browser takes input again once the box is gone, so the final click has to wait for that.
    EXPECT_TRUE(WaitFor([&] { return VisibleDialogWith(u"Beenden Sie bitte zuerst Runtime!") == nullptr; }));
    EXPECT_NE(tree.Find(u"Data"), nullptr);
    Click(GetDlgItem(hDlg, IDOK));
  });
  dlg.DoModal();
  ASSERT_TRUE(op.Found());
  EXPECT_TRUE(bRefused);
  EXPECT_TRUE(fs::exists(device.Root() / "Data" / "a.txt"));
  DestroyWindow(hRuntime);
}

TEST_F(DeviceBrowser, DeletingTheFirstItemSelectsTheOneAfterIt) {
  CDeviceBrowserDlg dlg;
  std::u16string selectedAfter;
  Operator op(u"Expand", [&](HWND hDlg) {
    TreeView tree{GetDlgItem(hDlg, IDC_TREE)};
    tree.Select(tree.Find(u"Data"));
    Click(GetDlgItem(hDlg, IDC_DELETE));
    HWND hBox = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (hBox = VisibleDialogWith(u"\\Data")) != nullptr; }));
    if (hBox) {
      TCHAR szCaption[64] = {};
      GetWindowText(hBox, szCaption, 64);
      EXPECT_EQ(std::u16string(szCaption), u" Wirklich löschen?");
      Click(GetDlgItem(hBox, IDYES));
    }
    EXPECT_TRUE(WaitFor([&] { return tree.Find(u"Data") == nullptr; }));
    // "Data" is the first item and has none before it, so the selection has to move forward to
    // "prog".
    selectedAfter = tree.Selected();
    Click(GetDlgItem(hDlg, IDOK));
  });
  dlg.DoModal();
  ASSERT_TRUE(op.Found());
  EXPECT_EQ(selectedAfter, u"prog");
  // The folder still held a.txt, so the deletion has to take the contents along with the folder.
  EXPECT_FALSE(fs::exists(device.Root() / "Data"));
  EXPECT_TRUE(fs::exists(device.Root() / "Projekt" / "sub" / "b.txt"));
}

TEST_F(DeviceBrowser, OpeningAFolderHandsItsPathToTheShell) {
  const fs::path record = device.Root() / "opened";
  const fs::path opener = device.Root() / "opener.sh";
  // The script stands in for the shell's opener and writes its first argument to a file. It must
  // be made executable, and the variable must be set before the dialog opens the folder.
  DeviceFolder::Touch(opener, "#!/bin/sh\necho \"$1\" > " + record.string() + "\n");
  chmod(opener.c_str(), 0755);
  setenv("VYN_SHELL_OPEN", opener.c_str(), 1);
  CDeviceBrowserDlg dlg;
  Operator op(u"Expand", [&](HWND hDlg) {
    TreeView tree{GetDlgItem(hDlg, IDC_TREE)};
    tree.Select(tree.Find(u"Projekt"));
    Click(GetDlgItem(hDlg, IDC_OPEN));
    // The redirection creates the file before echo writes to it, so existence alone would let the
    // test read an empty line.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(record) && fs::file_size(record) > 0; }));
    Click(GetDlgItem(hDlg, IDOK));
  });
  dlg.DoModal();
  // The variable belongs to the whole process, so it is removed before the first ASSERT that could
  // leave the test early.
  unsetenv("VYN_SHELL_OPEN");
  ASSERT_TRUE(op.Found());
  std::ifstream in(record);
  std::string line;
  std::getline(in, line);
  // The opener receives the real path on the host and not the device path "\Projekt".
  EXPECT_EQ(line, (device.Root() / "Projekt").string());
}
