// Structured exceptions from fault signals: the codes for each signal, the order in which
// guards and the process's filter see a fault, and the end of the process afterwards. Each
// fault happens in a child (a death test) that reports what its filters saw on stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/kernel_exception.h"

namespace {

// The filters tell what they saw with one write each.
void Say(const std::string& text) {
  // The text goes out in one unbuffered write. The process is killed by a signal soon afterwards,
  // and text still in a stdio buffer would be lost.
  const std::string line = text + "\n";
  (void)!write(2, line.data(), line.size());
}

// Capital digits without leading zeros; the expected patterns below depend on that form, for
// example 0x10 as "10".
std::string Hex(ULONG_PTR value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

// Puts the whole record on one line that a pattern can match: code, program counter, fault
// address, then the number of parameters and their values. The return value claims the fault, so
// no later filter is asked.
LONG Describe(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& r = *pointers->ExceptionRecord;
  std::string text = "code " + Hex(r.ExceptionCode) + " pc " + Hex(pointers->ContextRecord->Pc) + " at " +
                     Hex(reinterpret_cast<ULONG_PTR>(r.ExceptionAddress)) + " params " + Hex(r.NumberParameters);
  for (DWORD i = 0; i < r.NumberParameters; ++i) text += " " + Hex(r.ExceptionInformation[i]);
  Say(text);
  return EXCEPTION_EXECUTE_HANDLER;
}
// Passes the fault on, so whatever is printed next shows who was asked after it.
LONG Inner(EXCEPTION_POINTERS*) {
  Say("inner");
  return EXCEPTION_CONTINUE_SEARCH;
}
LONG Outer(EXCEPTION_POINTERS*) {
  Say("outer");
  return EXCEPTION_EXECUTE_HANDLER;
}
// Serves as the process's filter, the last to be asked.
LONG Top(EXCEPTION_POINTERS*) {
  Say("top");
  return EXCEPTION_EXECUTE_HANDLER;
}

// Faults of each kind; the optimiser must not see through them.
void CallAddress(ULONG_PTR address) { reinterpret_cast<void (*)()>(address)(); }
// The volatile divisor stops the compiler from working out the division beforehand, and the
// attribute keeps the undefined behaviour sanitizer from reporting it before the signal comes.
__attribute__((no_sanitize("undefined"))) int Divide(int divisor) {
  volatile int zero = divisor;
  return 100 / zero;
}
void WriteTo(ULONG_PTR address) { *reinterpret_cast<volatile int*>(address) = 1; }
// Reads a page of a mapped file that has been cut to nothing.
void ReadLostPage() {
  char name[] = "/tmp/vyn-kexception-XXXXXX";
  const int fd = mkstemp(name);
  // The open descriptor keeps the file usable without its name, so nothing is left in /tmp
  // although the process dies before it could tidy up.
  unlink(name);
  (void)!ftruncate(fd, 4096);
  // Mapped while the file still has its 4096 bytes. The mapping outlasts the cut that follows, but
  // reading a page with no file behind it raises SIGBUS.
  auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  (void)!ftruncate(fd, 0);
  std::printf("%d", page[0]);
}

// Calls itself until the stack runs out.
volatile int g_stop = 0;
// Each call must use up real stack. The volatile array takes at least 512 bytes, noinline keeps a
// frame per call, and the addition after the inner call prevents it from becoming a loop. Reading
// the volatile g_stop means the compiler cannot assume that the recursion is endless.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (g_stop) return pad[0];
  return Recurse(depth + 1) + pad[0];
}

class KExceptionFault : public ::testing::Test {
 protected:
  // In this style the child is a fresh run of the test program rather than a bare fork, so it does
  // not inherit a copy of a process that may have several threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(KExceptionFault, EachFaultSignalGivesItsCode) {
  // Although the filter claims the fault, the process still ends by the original signal. Jumping
  // to 0x10 makes the program counter and the fault address the same; the parameters are 0 for an
  // access that is no write, and the address 10 in hexadecimal.
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        CallAddress(0x10);
      },
      ::testing::KilledBySignal(SIGSEGV), "code C0000005 pc 10 at 10 params 2 0 10\n");
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        std::printf("%d", Divide(0));
      },
      ::testing::KilledBySignal(SIGFPE), "code C0000094 ");
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        __builtin_trap();
      },
      ::testing::KilledBySignal(SIGILL), "code C000001D ");
  // The first parameter is again 0 for a read. The address of the page changes from run to run, so
  // the pattern stops before it.
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        ReadLostPage();
      },
      ::testing::KilledBySignal(SIGBUS), "code C0000006 .* params 2 0 ");
}

TEST_F(KExceptionFault, AStackOverflowIsReportedAsOneWithAGuardOrTheProcessFilterOnly) {
  // The signal is SIGSEGV as for a bad address, so only the code tells an overflow apart. A
  // handler cannot run on a used-up stack and needs another one prepared; the guard and the
  // process's filter are tried separately to show that either is enough.
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        std::printf("%d", Recurse(0));
      },
      ::testing::KilledBySignal(SIGSEGV), "code C00000FD ");
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Describe);
        std::printf("%d", Recurse(0));
      },
      ::testing::KilledBySignal(SIGSEGV), "code C00000FD ");
}

#if defined(__x86_64__) || defined(__i386__)
// A write gives 1 as first parameter where the jump above gave 0, followed by the target address.
// The program counter is inside WriteTo and varies, so any hexadecimal number matches it.
TEST_F(KExceptionFault, AccessViolationTellsWriteAndDataAddress) {
  EXPECT_EXIT(
      {
        vyn::ExceptionGuard guard(Describe);
        WriteTo(0x18);
      },
      ::testing::KilledBySignal(SIGSEGV), "code C0000005 pc [0-9A-F]+ at [0-9A-F]+ params 2 1 18\n");
}
#endif

// The patterns are anchored at both ends, so a filter that was asked out of turn would make them
// fail.
TEST_F(KExceptionFault, InnermostGuardFirstThenOuterThenTheProcessFilter) {
  // The outer guard takes it: the process's filter is not asked.
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Top);
        vyn::ExceptionGuard outer(Outer);
        vyn::ExceptionGuard inner(Inner);
        CallAddress(0x10);
      },
      ::testing::KilledBySignal(SIGSEGV), "^inner\nouter\n$");
  // Every guard passes it on.
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Top);
        vyn::ExceptionGuard inner(Inner);
        CallAddress(0x10);
      },
      ::testing::KilledBySignal(SIGSEGV), "^inner\ntop\n$");
}

TEST_F(KExceptionFault, EndedGuardNoLongerAsked) {
  // The inner braces end the guard before the fault, so Outer must not print.
  EXPECT_EXIT(
      {
        EXPECT_EQ(SetUnhandledExceptionFilter(Top), nullptr);
        { vyn::ExceptionGuard ended(Outer); }
        CallAddress(0x10);
      },
      ::testing::KilledBySignal(SIGSEGV), "^top\n$");
}

TEST_F(KExceptionFault, FaultOnAnotherThreadOfTheGuardedOneGoesToTheProcessFilter) {
  // A guard covers only the thread that made it. The fault in the second thread therefore passes
  // Outer by, and the signal ends the whole process before join returns.
  EXPECT_EXIT(
      {
        SetUnhandledExceptionFilter(Top);
        vyn::ExceptionGuard guard(Outer);
        std::thread([] { CallAddress(0x10); }).join();
      },
      ::testing::KilledBySignal(SIGSEGV), "^top\n$");
}

TEST(KExceptionCodes, SignalsAndTheirCodes) {
  // No signal is raised here; the mapping function is called directly, which also reaches codes
  // that are hard to provoke. An exception of 0 means that the signal stands for no structured
  // exception, as with SIGABRT and SIGTERM. A SIGFPE sent by a process has no arithmetic cause and
  // is taken as a division by zero.
  struct Case {
    int signal;
    int code;
    DWORD exception;
  };
  const Case cases[] = {
      {SIGSEGV, SEGV_MAPERR, EXCEPTION_ACCESS_VIOLATION},
      {SIGSEGV, SEGV_ACCERR, EXCEPTION_ACCESS_VIOLATION},
      {SIGBUS, BUS_ADRALN, EXCEPTION_DATATYPE_MISALIGNMENT},
      {SIGBUS, BUS_ADRERR, EXCEPTION_IN_PAGE_ERROR},
      {SIGBUS, BUS_OBJERR, EXCEPTION_IN_PAGE_ERROR},
      {SIGFPE, FPE_INTDIV, EXCEPTION_INT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_INTOVF, EXCEPTION_INT_OVERFLOW},
      {SIGFPE, FPE_FLTDIV, EXCEPTION_FLT_DIVIDE_BY_ZERO},
      {SIGFPE, FPE_FLTOVF, EXCEPTION_FLT_OVERFLOW},
      {SIGFPE, FPE_FLTUND, EXCEPTION_FLT_UNDERFLOW},
      {SIGFPE, FPE_FLTRES, EXCEPTION_FLT_INEXACT_RESULT},
      {SIGFPE, FPE_FLTINV, EXCEPTION_FLT_INVALID_OPERATION},
      {SIGFPE, FPE_FLTSUB, EXCEPTION_ARRAY_BOUNDS_EXCEEDED},
      {SIGFPE, SI_USER, EXCEPTION_INT_DIVIDE_BY_ZERO},
      {SIGILL, ILL_ILLOPC, EXCEPTION_ILLEGAL_INSTRUCTION},
      {SIGILL, ILL_ILLOPN, EXCEPTION_ILLEGAL_INSTRUCTION},
      {SIGILL, ILL_PRVOPC, EXCEPTION_PRIV_INSTRUCTION},
      {SIGILL, ILL_PRVREG, EXCEPTION_PRIV_INSTRUCTION},
      {SIGTRAP, TRAP_BRKPT, EXCEPTION_BREAKPOINT},
      {SIGTRAP, TRAP_TRACE, EXCEPTION_SINGLE_STEP},
      {SIGABRT, 0, 0},
      {SIGTERM, SI_USER, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vyn::ExceptionCodeForSignal(c.signal, c.code), c.exception) << c.signal << "/" << c.code;
}

}  // namespace
