// The calling thread's framework thread, shared by the thread and application sources.
#pragma once

class CWinThread;

namespace vyn {
extern thread_local CWinThread* t_currentWinThread;
}  // namespace vyn
