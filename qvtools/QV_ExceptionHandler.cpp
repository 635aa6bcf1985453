#include "qvtools/QV_ExceptionHandler.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/afx_string.h"
#include "platform/format.h"
#include "platform/framework_threads.h"
#include "platform/kernel.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_module.h"
#include "platform/kernel_time.h"
#include "platform/wstring.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_ExceptDlg.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_Progress.h"

namespace {

constexpr int kVersionMajor = 6;
constexpr int kVersionMinor = 50;
constexpr int kServicePack = 0;
constexpr int kBuild = 1;
// One formatted piece of the report: at most 1023 characters and the terminator.
constexpr std::size_t kPieceChars = 1024;

struct ExceptionName {
  DWORD dwCode;
  const char16_t* pszName;
};
constexpr ExceptionName kExceptionNames[] = {
    {EXCEPTION_GUARD_PAGE, u"GUARD_PAGE"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, u"DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, u"BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, u"SINGLE_STEP"},
    {EXCEPTION_ACCESS_VIOLATION, u"ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, u"IN_PAGE_ERROR"},
    {EXCEPTION_INVALID_HANDLE, u"INVALID_HANDLE"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, u"ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, u"NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_INVALID_DISPOSITION, u"INVALID_DISPOSITION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, u"ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, u"FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, u"FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, u"FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, u"FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, u"FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, u"FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, u"FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, u"INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, u"INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, u"PRIV_INSTRUCTION"},
    {EXCEPTION_STACK_OVERFLOW, u"STACK_OVERFLOW"},
};

LPCWSTR ProcessorLine(DWORD dwProcessorType) {
  switch (dwProcessorType) {
    case 386:
    case 486:
    case 586:
      return u"Processor: x86";
    case 4000:
      return u"Processor: MIPS";
    case 10003:
      return u"Processor: SH3";
    case 10005:
      return u"Processor: SH4";
    case 1041:
    case 1666:
    case 1824:
    case 2336:
    case 2577:
    case 2833:
      return u"Processor: ARM";
    default:
      return u"Processor: UNKNOWN";
  }
}

// Reports of threads that fault at the same moment are written one after the other. Never
// destroyed: a fault may be reported while the process ends.
std::mutex& ReportLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Runs the progress call on a thread of its own and waits for it at most a second longer
// than Suspend's own bound: a progress lock held by the faulting thread, or a progress thread
// that no longer answers, cannot hold the report's dialog up.
void BoundedProgressCall(void (*call)()) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread worker([call, done] {
    call();
    done->set_value();
  });
  if (finished.wait_for(std::chrono::milliseconds(QV_PROGRESS_SUSPEND_WAIT + 1000)) == std::future_status::ready)
    worker.join();
  else
    worker.detach();
}

// The report file name is fixed when the library loads.
QVExceptionHandler g_exceptionHandler;

}  // namespace

int QVExceptionHandler::m_bUseOwnHandler = 1;
WCHAR QVExceptionHandler::m_szLogFileName[MAX_PATH] = {};
HANDLE QVExceptionHandler::m_hReportFile = nullptr;
WCHAR QVExceptionHandler::s_szExceptionText[512] = {};

QVExceptionHandler::QVExceptionHandler() {
  WCHAR szProgram[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, szProgram, MAX_PATH);
  // The program's real path separates its folders with "/", a device path with "\".
  CString name(szProgram);
  name = name.Mid(std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/')) + 1);
  const int dot = name.ReverseFind(u'.');
  if (dot >= 0) name = name.Left(dot);
  const CString path = QV_DirManager::GetManager()->GetAppPath() + name + u".txt";
  wcsncpy(m_szLogFileName, path.GetString(), MAX_PATH - 1);
  m_szLogFileName[MAX_PATH - 1] = 0;
}

QVExceptionHandler::~QVExceptionHandler() = default;

LONG QVExceptionHandler::QVUnhandledExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo) {
  if (!m_bUseOwnHandler) return EXCEPTION_CONTINUE_SEARCH;
  {
    std::lock_guard<std::mutex> lock(ReportLock());
    HANDLE hFile = CreateFileW(m_szLogFileName, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
      m_hReportFile = hFile;
      SetFilePointer(m_hReportFile, 0, nullptr, FILE_END);
      GenerateExceptionReport(pExceptionInfo);
      CloseHandle(m_hReportFile);
      m_hReportFile = nullptr;
    }
  }
  const auto nAutoClose = static_cast<UINT>(QV_GetPrivateProfileInt(u"DEFAULT", u"AUTOEXCEPTTIME", 0, u"VYNOR6.INI"));
  CWinThread* pThread = AfxGetThread();
  CExceptDlg dlg(nAutoClose, m_szLogFileName, pThread ? pThread->m_pMainWnd : nullptr);
  BoundedProgressCall(&CProgress::Suspend);
  dlg.DoModal();
  BoundedProgressCall(&CProgress::Resume);
  return EXCEPTION_EXECUTE_HANDLER;
}

void QVExceptionHandler::GenerateExceptionReport(EXCEPTION_POINTERS* pExceptionInfo) {
  wprintf(u"//=====================================================\r\n");

  SYSTEMTIME now{};
  GetLocalTime(&now);
  WCHAR szDate[32] = {};
  WCHAR szTime[32] = {};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &now, nullptr, szDate, 32);
  GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &now, nullptr, szTime, 32);
  wprintf(u"%s, %s\r\n", szDate, szTime);

  wprintf(u"vynOr Version: %i.%.2i SP%i Build%i\r\n", kVersionMajor, kVersionMinor, kServicePack, kBuild);

  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionExW(&os);
  wprintf(u"MS Windows CE Ver. %d.%d\r\n", os.dwMajorVersion, os.dwMinorVersion);

  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  wprintf(u"%s\r\n", ProcessorLine(system.dwProcessorType));

  wprintf(u"//-----------------------------------------------------\r\n");

  const EXCEPTION_RECORD& record = *pExceptionInfo->ExceptionRecord;
  wprintf(u"Exception code: %08X %s\r\n", record.ExceptionCode, GetExceptionString(record.ExceptionCode));

  WCHAR szModule[MAX_PATH] = {};
  DWORD section = 0;
  DWORD_PTR offset = 0;
  GetLogicalAddress(record.ExceptionAddress, szModule, MAX_PATH, section, offset);
  // Addresses and offsets are as wide as a pointer: at least eight digits, more when needed.
  wprintf(u"Fault address:  %08IX %02X:%08IX %s\r\n", reinterpret_cast<ULONG_PTR>(record.ExceptionAddress), section,
          offset, szModule);

  IntelStackWalk(pExceptionInfo->ContextRecord);
  wprintf(u"\r\n");
}

LPCWSTR QVExceptionHandler::GetExceptionString(DWORD dwCode) {
  for (const ExceptionName& entry : kExceptionNames)
    if (entry.dwCode == dwCode) return entry.pszName;
  // The system has no message table for status codes (there is no "NTDLL.DLL" whose messages
  // could be looked up), so a code outside the table is named by an empty text.
  s_szExceptionText[0] = 0;
  return s_szExceptionText;
}

int QVExceptionHandler::GetLogicalAddress(PVOID addr, LPWSTR szModule, DWORD len, DWORD& section, DWORD_PTR& offset) {
  if (len == 0) return 0;
  szModule[0] = 0;
  section = 0;
  offset = 0;
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return 0;
  const auto address = reinterpret_cast<DWORD_PTR>(addr);
  bool bFound = false;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL bMore = Module32FirstW(hSnapshot, &entry); bMore; bMore = Module32NextW(hSnapshot, &entry)) {
    const auto base = reinterpret_cast<DWORD_PTR>(entry.modBaseAddr);
    if (base <= address && address < base + entry.modBaseSize) {
      wcsncpy(szModule, entry.szModule, len - 1);
      szModule[len - 1] = 0;
      section = 1;
      offset = address - base;
      bFound = true;
    }
  }
  if (!bFound) {
    GetModuleFileNameW(nullptr, szModule, len);
    szModule[len - 1] = 0;
    section = 1;
    offset = address;
  }
  CloseToolhelp32Snapshot(hSnapshot);
  return 1;
}

int QVExceptionHandler::wprintf(LPCWSTR format, ...) {
  WCHAR buffer[kPieceChars] = {};
  va_list args;
  va_start(args, format);
  vswprintf(buffer, kPieceChars, format, args);
  va_end(args);
  const auto count = static_cast<int>(wcslen(buffer));
  std::vector<BYTE> bytes;
  bytes.reserve(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    bytes.push_back(static_cast<BYTE>(buffer[i] & 0xFF));
    bytes.push_back(static_cast<BYTE>(buffer[i] >> 8));
  }
  DWORD dwWritten = 0;
  WriteFile(m_hReportFile, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr);
  return count;
}
