// Structured exceptions. Processor faults reach a program as the signals SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGTRAP; the layer turns each into an exception record with the device's
// exception code (see vyn::ExceptionCodeForSignal) and offers it to the filters:
//
// - first to the filters of the faulting thread's vyn::ExceptionGuard objects, innermost
//   first, until one answers other than EXCEPTION_CONTINUE_SEARCH;
// - when none took it, to the process's filter of SetUnhandledExceptionFilter.
//
// A thread cannot safely run on after such a fault here, so the guarded code's handler never
// runs: once the filters have answered, the process ends by the same signal, whatever they
// answered. When no filter exists at all, the signal goes to the handler that was in place
// before the layer's (the sanitizers', or the default one).
//
// The signal handler itself only copies the fault into a static record, wakes the layer's
// exception thread (one per process, started with the first guard or filter) and waits for it
// on a pipe: the filters run on that thread, outside the signal handler, so they may use the
// whole platform (files, texts, windows) while the faulting thread stays held. A thread that
// faults while another fault is being reported waits until the process ends; a fault on the
// exception thread itself ends the process at once.
#pragma once

#include "platform/types.h"

#define EXCEPTION_MAXIMUM_PARAMETERS 15
#define EXCEPTION_NONCONTINUABLE 0x1

#define EXCEPTION_GUARD_PAGE 0x80000001u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_INVALID_HANDLE 0xC0000008u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu

// Filter answers.
#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

// For access violations and in-page errors: ExceptionInformation[0] is 1 for a write (0 for a
// read or where the processor does not tell), [1] the data address; NumberParameters 2.
struct EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;  // the instruction that faulted
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};
typedef EXCEPTION_RECORD* PEXCEPTION_RECORD;

// The processor state the layer keeps of a fault: instruction and stack pointer.
struct CONTEXT {
  ULONG_PTR Pc;
  ULONG_PTR Sp;
};
typedef CONTEXT* PCONTEXT;

struct EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
};
typedef EXCEPTION_POINTERS* PEXCEPTION_POINTERS;
typedef EXCEPTION_POINTERS* LPEXCEPTION_POINTERS;

typedef LONG (*PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* ExceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

// Sets the process's filter (null: none) and returns the previous one.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);

namespace vyn {

// The exception code of a fault signal and its si_code:
//   SIGSEGV                          ACCESS_VIOLATION
//   SIGBUS  BUS_ADRALN               DATATYPE_MISALIGNMENT
//   SIGBUS  otherwise                IN_PAGE_ERROR (a mapped page that cannot be read in)
//   SIGFPE  FPE_INTDIV / FPE_INTOVF  INT_DIVIDE_BY_ZERO / INT_OVERFLOW
//   SIGFPE  FPE_FLTDIV, FPE_FLTOVF, FPE_FLTUND, FPE_FLTRES, FPE_FLTINV
//                                    FLT_DIVIDE_BY_ZERO, FLT_OVERFLOW, FLT_UNDERFLOW,
//                                    FLT_INEXACT_RESULT, FLT_INVALID_OPERATION
//   SIGFPE  FPE_FLTSUB               ARRAY_BOUNDS_EXCEEDED
//   SIGFPE  otherwise                INT_DIVIDE_BY_ZERO
//   SIGILL  ILL_PRVOPC / ILL_PRVREG  PRIV_INSTRUCTION
//   SIGILL  otherwise                ILLEGAL_INSTRUCTION
//   SIGTRAP TRAP_TRACE               SINGLE_STEP
//   SIGTRAP otherwise                BREAKPOINT
// 0 for any other signal.
DWORD ExceptionCodeForSignal(int nSignal, int nCode);

// While it lives, faults on the thread that made it are offered to its filter before the
// filters of the guards made earlier on the thread and before the process's filter. The
// outermost guard of a thread gives the thread an alternate signal stack when it has none, so
// that a stack overflow is reported too; guards end in the reverse order of their making.
class ExceptionGuard {
 public:
  explicit ExceptionGuard(LPTOP_LEVEL_EXCEPTION_FILTER filter);
  ~ExceptionGuard();
  ExceptionGuard(const ExceptionGuard&) = delete;
  ExceptionGuard& operator=(const ExceptionGuard&) = delete;

  LPTOP_LEVEL_EXCEPTION_FILTER filter() const { return m_filter; }
  const ExceptionGuard* outer() const { return m_outer; }

 private:
  LPTOP_LEVEL_EXCEPTION_FILTER m_filter;
  ExceptionGuard* m_outer;
  void* m_pAltStack = nullptr;
};

}  // namespace vyn
