// Threads, processes' identities, sleeping and the tick counters; includes the
// synchronisation objects and the clock and time-zone functions.
#pragma once

#include "platform/kernel_sync.h"
#include "platform/kernel_time.h"
#include "platform/types.h"

typedef DWORD (*PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

// Thread priorities with the device's numbering: 0 is the highest, 7 the lowest.
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts a thread, or prepares it suspended (CREATE_SUSPENDED) until ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Resumes a thread created suspended; returns the previous suspend count.
DWORD ResumeThread(HANDLE hThread);
// Adds to the suspend count of a thread that has not started yet. A running thread cannot be
// stopped safely where it stands on this system: that fails with ERROR_NOT_SUPPORTED.
DWORD SuspendThread(HANDLE hThread);
// Killing a thread cannot be done safely here: always fails with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HANDLE GetCurrentThread();   // pseudo handle for the calling thread
HANDLE GetCurrentProcess();  // pseudo handle for the calling process

// Priorities are recorded per thread and reported back; the threads are scheduled by the
// system's normal policy whatever they say, since raising one would need privileges.
// THREAD_PRIORITY_* is 0..7; the 0..255 scale of the Ce functions places them at 248..255.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
BOOL CeSetThreadPriority(HANDLE hThread, int nPriority);
int CeGetThreadPriority(HANDLE hThread);

void Sleep(DWORD dwMilliseconds);
// No asynchronous procedure calls exist in this layer, so an alertable sleep is a plain sleep.
DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable);

// Milliseconds since the system started, wrapping like a DWORD.
DWORD GetTickCount();
// Milliseconds since the system started, 64 bits wide: it never wraps.
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
