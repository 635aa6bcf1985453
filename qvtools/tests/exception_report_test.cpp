// The exception report: the report file's lines (UTF-16LE, CRLF, appended) from crashing child
// programs and from the filter called directly, the filter switched off, the dialog's
// countdown and its screenshot, and the bounded waits for progress windows that do not answer.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/tests/uiwin_test_util.h"
#include "ProgressTesting.h"
#include "QvTempFolder.h"
#include "QvUiTesting.h"
#include "platform/text.h"
#include "platform/ui_display.h"
#include "platform/ui_window.h"
#include "qvtools/QV_ExceptDlg.h"
#include "qvtools/QV_ExceptIds.h"
#include "qvtools/QV_ExceptionHandler.h"
#include "qvtools/QV_Progress.h"

extern char** environ;

namespace {

using progress_test::WaitFor;
using progress_test::WindowText;

constexpr char kEquals[] = "//=====================================================";
constexpr char kHyphens[] = "//-----------------------------------------------------";
constexpr char16_t kCaption[] = u"Unhandled Exception";

// The exception dialog of this process (the crash programs of other tests show theirs too, and
// window names are found across programs); null when there is none.
HWND OwnDialog() {
  HWND hwnd = uiwin_test::FindOwnWindow(nullptr, kCaption);
  DWORD pid = 0;
  if (hwnd) GetWindowThreadProcessId(hwnd, &pid);
  return pid == static_cast<DWORD>(getpid()) ? hwnd : nullptr;
}
HWND OwnVisibleDialog() {
  HWND hwnd = OwnDialog();
  return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

// The UTF-16LE bytes of an ASCII text: each character, then a zero byte.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The lines, each ended by CR LF, as UTF-16LE bytes.
std::string ReportBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += Utf16Le(line + "\r\n");
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a UTF-16LE text of ASCII characters, split at CR LF.
std::vector<std::string> DecodeLines(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += bytes[i];
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The date line: the locale's short date, a comma and a blank, its time ("12/21/2026, 5:15:10 PM").
bool IsDateLine(const std::string& line) {
  static const std::regex form(R"(\d{1,2}/\d{1,2}/\d{4}, \d{1,2}:\d{2}:\d{2} (AM|PM))");
  return std::regex_match(line, form);
}

std::string OsLine() {
  utsname names{};
  uname(&names);
  int major = 0, minor = 0;
  std::sscanf(names.release, "%d.%d", &major, &minor);
  return "MS Windows CE Ver. " + std::to_string(major) + "." + std::to_string(minor);
}

std::string ProcessorLine() {
#if defined(__i386__)
  return "Processor: x86";
#else
  // The processor type numbers of x86-64 (8664) and of 64-bit ARM (none) are outside the table.
  return "Processor: UNKNOWN";
#endif
}

// The report's nine lines; the date line is the one read from the file, once its form is checked.
std::vector<std::string> Report(const std::string& dateLine, const std::string& codeLine, const std::string& faultLine) {
  return {kEquals, dateLine, "vynOr Version: 6.50 SP0 Build1", OsLine(), ProcessorLine(), kHyphens,
          codeLine, faultLine, ""};
}

// Checks the file holds the reports one after the other, byte for byte, with their date lines.
void ExpectReports(const std::string& bytes, const std::vector<std::pair<std::string, std::string>>& reports) {
  const std::vector<std::string> lines = DecodeLines(bytes);
  ASSERT_EQ(lines.size(), 9 * reports.size()) << "report lines";
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const std::string& date = lines[9 * i + 1];
    EXPECT_TRUE(IsDateLine(date)) << date;
    for (const std::string& line : Report(date, reports[i].first, reports[i].second)) expected.push_back(line);
  }
  EXPECT_EQ(bytes, ReportBytes(expected));
}

std::string TestProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

// ---- crashing child programs ---------------------------------------------------------------

// The crash program copied into a temporary folder with its settings; each run faults once.
class CrashProgram {
 public:
  explicit CrashProgram(const std::string& settings) {
    m_program = m_folder.at("qvcrash");
    std::filesystem::copy_file(TestProgramFolder() + "/qvcrash/qvcrash", m_program);
    m_folder.write("VYNOR6.INI", settings);
  }
  // Runs it and waits for its end: the signal that ended it, or -1 (exit code or time-out).
  int Run(const std::string& kind) {
    std::vector<std::string> args = {m_program, kind};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, m_program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60000);
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
  }
  std::string Report() const { return ReadFile(m_folder.at("qvcrash.txt")); }
  const std::string& program() const { return m_program; }

 private:
  QvTempFolder m_folder;
  std::string m_program;
};

constexpr char kAutoClose[] = "[DEFAULT]\r\nAUTOEXCEPTTIME=1\r\n";

TEST(ExceptionReportChild, TwoCrashesAppendTwoCompleteReports) {
  CrashProgram crash(kAutoClose);
  ASSERT_EQ(crash.Run("call"), SIGSEGV);
  const std::string fault = "Fault address:  00000010 01:00000010 " + crash.program();
  const std::string first = crash.Report();
  ExpectReports(first, {{"Exception code: C0000005 ACCESS_VIOLATION", fault}});
  ASSERT_EQ(crash.Run("call"), SIGSEGV);
  const std::string both = crash.Report();
  ASSERT_GT(both.size(), first.size());
  EXPECT_EQ(both.compare(0, first.size(), first), 0) << "the first report stays as it was";
  ExpectReports(both, {{"Exception code: C0000005 ACCESS_VIOLATION", fault},
                       {"Exception code: C0000005 ACCESS_VIOLATION", fault}});
  // The report begins with the line of equals signs in UTF-16LE, without a byte-order mark.
  const std::string start("/\0/\0=\0=\0", 8);
  EXPECT_EQ(both.compare(0, start.size(), start), 0);
}

TEST(ExceptionReportChild, EachFaultSignalIsReportedWithItsCode) {
  struct Case {
    const char* kind;
    int signal;
    const char* codeLine;
  };
  const Case cases[] = {
      {"divide", SIGFPE, "Exception code: C0000094 INT_DIVIDE_BY_ZERO"},
      {"trap", SIGILL, "Exception code: C000001D ILLEGAL_INSTRUCTION"},
      {"bus", SIGBUS, "Exception code: C0000006 IN_PAGE_ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CrashProgram crash(kAutoClose);
    ASSERT_EQ(crash.Run(c.kind), c.signal);
    const std::vector<std::string> lines = DecodeLines(crash.Report());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6], c.codeLine);
    // The fault lies in the program's own code: its module name, section 01 and the offset.
    static const std::regex fault(R"(Fault address:  [0-9A-F]{8,16} 01:[0-9A-F]{8} qvcrash)");
    EXPECT_TRUE(std::regex_match(lines[7], fault)) << lines[7];
    EXPECT_EQ(lines[8], "");
  }
}

// ---- the filter called directly ------------------------------------------------------------

class ExceptionReportFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600));
    std::copy(std::begin(QVExceptionHandler::m_szLogFileName), std::end(QVExceptionHandler::m_szLogFileName),
              m_savedName);
    UseReportFile(m_folder.at("report.txt"));
  }
  void TearDown() override {
    // A test that ended early leaves the dialog waiting for its operator: press OK for it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_worker.joinable() && !m_done && std::chrono::steady_clock::now() < end) {
      if (HWND dlg = OwnDialog()) PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (m_worker.joinable()) m_worker.join();
    std::copy(std::begin(m_savedName), std::end(m_savedName), QVExceptionHandler::m_szLogFileName);
    QVExceptionHandler::m_bUseOwnHandler = 1;
    vyn::CloseDisplay();
  }
  void UseReportFile(const std::string& path) {
    const std::u16string name = vyn::Utf8ToUtf16(path);
    std::fill(std::begin(QVExceptionHandler::m_szLogFileName), std::end(QVExceptionHandler::m_szLogFileName), 0);
    std::copy(name.begin(), name.end(), QVExceptionHandler::m_szLogFileName);
  }
  // Calls the filter on a worker thread, as a guarded body's fault would.
  void Filter(DWORD dwCode, ULONG_PTR address) {
    m_record.ExceptionCode = dwCode;
    m_record.ExceptionAddress = reinterpret_cast<PVOID>(address);
    m_done = false;
    m_worker = std::thread([this] {
      m_result = QVExceptionHandler::QVUnhandledExceptionFilter(&m_pointers);
      m_done = true;
    });
  }
  // Presses OK on the dialog and waits for the filter's answer.
  LONG PressOk(HWND dlg) {
    PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    m_worker.join();
    return m_result;
  }

  QvTempFolder m_folder;
  WCHAR m_savedName[MAX_PATH] = {};
  EXCEPTION_RECORD m_record{};
  CONTEXT m_context{};
  EXCEPTION_POINTERS m_pointers{&m_record, &m_context};
  std::thread m_worker;
  std::atomic<LONG> m_result{-5};
  std::atomic<bool> m_done{false};
};

TEST_F(ExceptionReportFilter, UnknownCodeOutsideEveryModuleWithoutAutoClose) {
  // The build's settings file has no AUTOEXCEPTTIME: the dialog waits for OK.
  Filter(0xE0000001, 0x1000);
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dlg = OwnVisibleDialog()) != nullptr; }));
  EXPECT_EQ(WindowText(GetDlgItem(dlg, IDOK)), u"OK");
  EXPECT_EQ(WindowText(GetDlgItem(dlg, IDC_EXCEPT_FILENAME)), std::u16string(QVExceptionHandler::m_szLogFileName));
  // The report is on disk before the dialog is answered.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  ExpectReports(ReadFile(m_folder.at("report.txt")),
                {{"Exception code: E0000001 ", "Fault address:  00001000 01:00001000 " + program}});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(m_result, -5) << "still waiting for OK";
  EXPECT_NE(OwnVisibleDialog(), nullptr);
  EXPECT_EQ(PressOk(dlg), EXCEPTION_EXECUTE_HANDLER);
  EXPECT_EQ(OwnDialog(), nullptr);
}

TEST_F(ExceptionReportFilter, AddressInsideALoadedModuleNamesIt) {
  Filter(EXCEPTION_INT_DIVIDE_BY_ZERO, reinterpret_cast<ULONG_PTR>(&QVExceptionHandler::QVUnhandledExceptionFilter));
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dlg = OwnVisibleDialog()) != nullptr; }));
  EXPECT_EQ(PressOk(dlg), EXCEPTION_EXECUTE_HANDLER);
  const std::vector<std::string> lines = DecodeLines(ReadFile(m_folder.at("report.txt")));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], "Exception code: C0000094 INT_DIVIDE_BY_ZERO");
  static const std::regex fault(R"(Fault address:  [0-9A-F]{8,16} 01:[0-9A-F]{8} libqvtools\.so)");
  EXPECT_TRUE(std::regex_match(lines[7], fault)) << lines[7];
}

TEST_F(ExceptionReportFilter, SwitchedOffItLetsTheExceptionPass) {
  QVExceptionHandler::m_bUseOwnHandler = 0;
  m_record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  EXPECT_EQ(QVExceptionHandler::QVUnhandledExceptionFilter(&m_pointers), EXCEPTION_CONTINUE_SEARCH);
  EXPECT_FALSE(std::filesystem::exists(m_folder.at("report.txt")));
  EXPECT_EQ(OwnDialog(), nullptr);
}

TEST_F(ExceptionReportFilter, ReportFileThatCannotOpenStillShowsTheDialog) {
  UseReportFile(m_folder.at("no-such-folder/report.txt"));
  Filter(EXCEPTION_ACCESS_VIOLATION, 0x1000);
  HWND dlg = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dlg = OwnVisibleDialog()) != nullptr; }));
  EXPECT_EQ(PressOk(dlg), EXCEPTION_EXECUTE_HANDLER);
  EXPECT_FALSE(std::filesystem::exists(m_folder.at("no-such-folder")));
}

TEST_F(ExceptionReportFilter, ProgressWindowsThatDoNotAnswerCannotHoldTheReport) {
  // A thread keeps the progress window list locked, as a progress thread that hangs would:
  // suspending and resuming the progress windows around the dialog cannot finish.
  CThreadProgressMap& map = GetProgressMap();
  std::atomic<bool> locked{false}, release{false};
  std::thread holder([&] {
    map.m_csWindows.Lock();
    locked = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    map.m_csWindows.Unlock();
  });
  ASSERT_TRUE(WaitFor([&] { return locked.load(); }));
  Filter(EXCEPTION_ACCESS_VIOLATION, 0x1000);
  HWND dlg = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (dlg = OwnVisibleDialog()) != nullptr; }, 20000));
  if (dlg) {
    EXPECT_EQ(PressOk(dlg), EXCEPTION_EXECUTE_HANDLER);
  }
  // The filter has answered while the list is still locked.
  EXPECT_TRUE(WaitFor([&] { return m_result.load() == EXCEPTION_EXECUTE_HANDLER; }, 20000));
  release = true;
  holder.join();
  EXPECT_EQ(DecodeLines(ReadFile(m_folder.at("report.txt"))).size(), 9u);
}

// ---- the dialog ----------------------------------------------------------------------------

// Notes the OK button's caption when the dialog opens and after each tick.
class RecordingExceptDlg : public CExceptDlg {
 public:
  using CExceptDlg::CExceptDlg;
  std::vector<std::u16string> m_captions;
  std::u16string m_fileName;

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CExceptDlg::OnInitDialog();
    m_fileName = Text(IDC_EXCEPT_FILENAME);
    m_captions.push_back(Text(IDOK));
    return result;
  }
  void OnTimer(UINT_PTR nIDEvent) {
    CExceptDlg::OnTimer(nIDEvent);
    m_captions.push_back(Text(IDOK));
    // For a person to look at: the dialog after its first second, moved from the screen's
    // corner (where its template puts it) into the middle so that its caption shows.
    if (m_captions.size() == 2) {
      CRect rect;
      GetWindowRect(&rect);
      SetWindowPos(nullptr, (800 - rect.Width()) / 2, (600 - rect.Height()) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateWindow();
      if (CWnd* pOk = GetDlgItem(IDOK)) pOk->UpdateWindow();
      vyn::SaveFramePng(qvui_test::ScreenshotPath("exception_dialog.png").c_str());
    }
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::u16string Text(int nID) const {
    CString text;
    GetDlgItemText(nID, text);
    return std::u16string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  }
};

BEGIN_MESSAGE_MAP(RecordingExceptDlg, CExceptDlg)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ExceptionReportDialog, CountsDownAndClosesOnTheThirdTick) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600));
  RecordingExceptDlg dlg(3, u"/opt/vyn/vynrun.txt");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_fileName, u"/opt/vyn/vynrun.txt");
  const std::vector<std::u16string> expected = {u"OK  ( 3 sec )", u"OK  ( 2 sec )", u"OK  ( 1 sec )",
                                                u"OK  ( 0 sec )"};
  EXPECT_EQ(dlg.m_captions, expected);
  EXPECT_TRUE(std::filesystem::exists(qvui_test::ScreenshotPath("exception_dialog.png")));
  vyn::CloseDisplay();
}

}  // namespace
