// An open serial port behind a handle: the termios device, its control block and time-outs.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/handles.h"
#include "platform/kernel_comm.h"

namespace vyn {

class CommPort : public KernelObject {
 public:
  explicit CommPort(int fd);
  ~CommPort() override;
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // Each sets the last error and returns FALSE on failure.
  BOOL Read(BYTE* buffer, DWORD count, DWORD& done);
  BOOL Write(const BYTE* buffer, DWORD count, DWORD& done);
  BOOL GetState(DCB& dcb);
  BOOL SetState(const DCB& dcb);
  void GetTimeouts(COMMTIMEOUTS& timeouts);
  void SetTimeouts(const COMMTIMEOUTS& timeouts);
  BOOL Purge(DWORD flags);
  BOOL Status(COMSTAT& stat);

 private:
  COMMTIMEOUTS TimeoutsNow();

  int m_fd;
  std::mutex m_mutex;  // guards the control block and the time-outs
  DCB m_dcb{};
  COMMTIMEOUTS m_timeouts{};
};

// Whether the name is "COMn:" (n from 1, any case); n in port.
bool IsCommDeviceName(const char16_t* name, int& port);
// The Linux device of COMn.
std::string CommDevicePath(int port);
// Whether the name is "LPTn:" (n from 1, any case); n in port.
bool IsParallelDeviceName(const char16_t* name, int& port);
// The device or file of LPTn: VYN_LPTn, else the value LPTn of HKEY_LOCAL_MACHINE\Software\vyn\Parallel,
// else /dev/lp(n-1).
std::string ParallelDevicePath(int port);
// Opens COMn; null with the last error set on failure.
std::shared_ptr<CommPort> OpenCommPort(int port, DWORD access);

}  // namespace vyn
