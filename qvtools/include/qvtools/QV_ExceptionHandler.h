// The exception report: the filter that guards of thread bodies use for processor faults. It
// appends a report to the program's exception file (beside the program, "<program>.txt",
// UTF-16LE with CRLF line ends) and shows the dialog "Unhandled Exception" that names it.
//
// A guard is a vyn::ExceptionGuard made with QVExceptionHandler::QVUnhandledExceptionFilter
// around the body. A fault inside it reaches the filter on the platform's exception thread
// while the faulting thread is held; after the report and the dialog the process ends (a
// thread cannot run on after a fault here, so the guard's handler code never runs).
#pragma once

#include "platform/kernel_exception.h"
#include "platform/types.h"

class QVExceptionHandler {
 public:
  // Fixes the report file name: the application folder, the program's base name, ".txt".
  QVExceptionHandler();
  ~QVExceptionHandler();
  QVExceptionHandler(const QVExceptionHandler&) = delete;
  // There is nothing to copy.
  QVExceptionHandler& operator=(const QVExceptionHandler&) { return *this; }

  // 0 (continue the search) while m_bUseOwnHandler is 0; otherwise writes the report, shows
  // the dialog and answers 1 (execute the guard's handler).
  static LONG QVUnhandledExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo);

  static int m_bUseOwnHandler;
  static WCHAR m_szLogFileName[MAX_PATH];
  // The report file while a report is written, otherwise null.
  static HANDLE m_hReportFile;

 private:
  static void GenerateExceptionReport(EXCEPTION_POINTERS* pExceptionInfo);
  static LPCWSTR GetExceptionString(DWORD dwCode);
  // The module that holds the address, its section (1) and the offset in it; the program's
  // own file with the address as offset when no module does. 0 when the module list cannot
  // be read (name empty, section and offset 0).
  static int GetLogicalAddress(PVOID addr, LPWSTR szModule, DWORD len, DWORD& section, DWORD_PTR& offset);
  // No stack listing on this platform.
  static void IntelStackWalk(PCONTEXT) {}
  // Formats at most 1024 characters and writes them to the report file; their number.
  static int wprintf(LPCWSTR format, ...);

  static WCHAR s_szExceptionText[512];
};
