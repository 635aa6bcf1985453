// Structured exceptions from fault signals: the signal handler, the exception thread that runs
// the filters, the per-thread guards and the process's filter.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/kernel_exception.h"

namespace vyn {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
constexpr int kMaxFilters = 64;
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr long long kFilterTime = 120000;  // ms the filters have before the process ends

// The fault being reported: written by the signal handler, read by the exception thread.
struct Fault {
  EXCEPTION_RECORD record;
  CONTEXT context;
  EXCEPTION_POINTERS pointers;
  LPTOP_LEVEL_EXCEPTION_FILTER filters[kMaxFilters];
  int count;
};

Fault g_fault;
std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_topLevel{nullptr};
std::atomic<bool> g_reporting{false};
std::atomic<pid_t> g_exceptionThread{0};
// The process that installed the handler and started the exception thread (a forked child has
// the handler but not the thread).
std::atomic<pid_t> g_installedIn{0};
int g_request[2] = {-1, -1};
int g_reply[2] = {-1, -1};
struct sigaction g_previous[std::size(kSignals)];
thread_local ExceptionGuard* t_innermost = nullptr;

pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

[[noreturn]] void EndBySignal(int nSignal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(nSignal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, nSignal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(nSignal);
  _exit(128 + nSignal);
}

// No filter wants the fault: the handler in place before the layer's gets it.
void PassOn(int nSignal, siginfo_t* info, void* context) {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != nSignal) continue;
    const struct sigaction& previous = g_previous[i];
    if (previous.sa_flags & SA_SIGINFO) {
      if (previous.sa_sigaction) return previous.sa_sigaction(nSignal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      return previous.sa_handler(nSignal);
    }
  }
  EndBySignal(nSignal);
}

// A fault just below the interrupted stack pointer, handled on the alternate stack, is the
// stack running out.
bool IsStackOverflow(ULONG_PTR address, ULONG_PTR sp) {
  constexpr ULONG_PTR kNear = 64 * 1024;
  stack_t current{};
  if (sp == 0 || sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_ONSTACK)) return false;
  return address + kNear >= sp && address <= sp + 4096;
}

void RecordFault(int nSignal, const siginfo_t* info, const void* context) {
  EXCEPTION_RECORD& record = g_fault.record;
  record = EXCEPTION_RECORD{};
  record.ExceptionCode = ExceptionCodeForSignal(nSignal, info->si_code);
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  const auto* uc = static_cast<const ucontext_t*>(context);
  ULONG_PTR write = 0;
#if defined(__x86_64__)
  g_fault.context.Pc = static_cast<ULONG_PTR>(uc->uc_mcontext.gregs[REG_RIP]);
  g_fault.context.Sp = static_cast<ULONG_PTR>(uc->uc_mcontext.gregs[REG_RSP]);
  write = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;  // page-fault error code: bit 1 = write
#elif defined(__i386__)
  g_fault.context.Pc = static_cast<ULONG_PTR>(uc->uc_mcontext.gregs[REG_EIP]);
  g_fault.context.Sp = static_cast<ULONG_PTR>(uc->uc_mcontext.gregs[REG_ESP]);
  write = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#elif defined(__aarch64__)
  g_fault.context.Pc = static_cast<ULONG_PTR>(uc->uc_mcontext.pc);
  g_fault.context.Sp = static_cast<ULONG_PTR>(uc->uc_mcontext.sp);
#else
  (void)uc;
  g_fault.context.Pc = reinterpret_cast<ULONG_PTR>(info->si_addr);
#endif
  record.ExceptionAddress = reinterpret_cast<PVOID>(g_fault.context.Pc);
  if (nSignal == SIGSEGV && IsStackOverflow(reinterpret_cast<ULONG_PTR>(info->si_addr), g_fault.context.Sp))
    record.ExceptionCode = EXCEPTION_STACK_OVERFLOW;
  if (nSignal == SIGSEGV || nSignal == SIGBUS) {
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = write;
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(info->si_addr);
  }
  g_fault.pointers = EXCEPTION_POINTERS{&g_fault.record, &g_fault.context};
  g_fault.count = 0;
  for (const ExceptionGuard* guard = t_innermost; guard && g_fault.count < kMaxFilters; guard = guard->outer())
    if (guard->filter()) g_fault.filters[g_fault.count++] = guard->filter();
}

// Waits for the exception thread's answer, at most kFilterTime: a filter that needs this
// thread (a message to one of its windows, a lock it holds) would otherwise hang the process.
void WaitForReply() {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long spent = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= kFilterTime) return;
    pollfd reply{g_reply[0], POLLIN, 0};
    const int ready = poll(&reply, 1, static_cast<int>(kFilterTime - spent));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      char byte;
      while (read(g_reply[0], &byte, 1) < 0 && errno == EINTR) {
      }
    }
    return;
  }
}

// Only async-signal-safe calls: the record is copied, the exception thread woken through a
// pipe and waited for on another; then the process ends.
void OnFault(int nSignal, siginfo_t* info, void* context) {
  if (ThreadId() == g_exceptionThread.load()) EndBySignal(nSignal);
  const bool bFilters = t_innermost != nullptr || g_topLevel.load() != nullptr;
  if (!bFilters || g_installedIn.load() != getpid()) return PassOn(nSignal, info, context);
  if (g_reporting.exchange(true)) {
    for (;;) pause();
  }
  RecordFault(nSignal, info, context);
  std::atomic_thread_fence(std::memory_order_release);
  char byte = 1;
  if (write(g_request[1], &byte, 1) == 1) WaitForReply();
  EndBySignal(nSignal);
}

void RunFilters() {
  std::atomic_thread_fence(std::memory_order_acquire);
  for (int i = 0; i < g_fault.count; ++i)
    if (g_fault.filters[i](&g_fault.pointers) != EXCEPTION_CONTINUE_SEARCH) return;
  if (LPTOP_LEVEL_EXCEPTION_FILTER top = g_topLevel.load()) top(&g_fault.pointers);
}

void ExceptionThread() {
  g_exceptionThread = ThreadId();
  for (;;) {
    char byte = 0;
    const ssize_t n = read(g_request[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    RunFilters();
    while (write(g_reply[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
}

// Installs the handlers and starts the exception thread, once per process.
void Install() {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (g_installedIn.load() == getpid()) return;
  for (int* pipeEnds : {g_request, g_reply}) {
    for (int i = 0; i < 2; ++i)
      if (pipeEnds[i] >= 0) close(pipeEnds[i]);
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) pipeEnds[0] = pipeEnds[1] = -1;
  }
  if (g_request[0] < 0 || g_reply[0] < 0) return;
  std::thread(ExceptionThread).detach();
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(kSignals[i], &action, &previous);
    if (previous.sa_sigaction != OnFault) g_previous[i] = previous;
  }
  g_installedIn = getpid();
}

// Gives the calling thread an alternate signal stack when it has none, so that a fault by
// stack overflow still finds a stack to report on; the stack made, or null.
void* GiveAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return nullptr;
  void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) == 0) return memory;
  munmap(memory, kAltStackSize);
  return nullptr;
}

}  // namespace

DWORD ExceptionCodeForSignal(int nSignal, int nCode) {
  switch (nSignal) {
    case SIGSEGV:
      return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS:
      return nCode == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
      switch (nCode) {
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_INT_DIVIDE_BY_ZERO;
      }
    case SIGILL:
      return nCode == ILL_PRVOPC || nCode == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
      return nCode == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default:
      return 0;
  }
}

ExceptionGuard::ExceptionGuard(LPTOP_LEVEL_EXCEPTION_FILTER filter) : m_filter(filter), m_outer(t_innermost) {
  Install();
  if (!m_outer) m_pAltStack = GiveAltStack();
  t_innermost = this;
}

ExceptionGuard::~ExceptionGuard() {
  t_innermost = m_outer;
  if (!m_pAltStack) return;
  stack_t stack{};
  stack.ss_flags = SS_DISABLE;
  sigaltstack(&stack, nullptr);
  munmap(m_pAltStack, kAltStackSize);
}

}  // namespace vyn

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter) {
  vyn::Install();
  vyn::GiveAltStack();  // the calling thread's, kept for the life of the thread
  return vyn::g_topLevel.exchange(lpTopLevelExceptionFilter);
}
