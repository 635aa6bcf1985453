// One AMS/TCP connection of the ADS client: requests sent whole under a lock within their
// time-out (a send that runs out of time drops the connection), answers read on a reader
// thread and handed to the call waiting for their invoke id, notifications delivered to their
// callbacks on the same thread. Lengths read from the wire are checked against the frame
// before anything is allocated or copied.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "AdsSettings.h"
#include "platform/ads.h"

namespace vyn::ads {

// The codes the client itself answers.
constexpr LONG kTargetNotFound = 0x07;
constexpr LONG kInvalidLength = 0x0E;
constexpr LONG kInvalidSize = 0x705;
constexpr LONG kInvalidParameter = 0x741;
constexpr LONG kTimeout = 0x745;
constexpr LONG kInvalidTimeout = 0x747;
constexpr LONG kPortNotOpen = 0x748;
constexpr LONG kNoAddress = 0x749;
constexpr LONG kConnectionRefused = 0x274D;

// Commands of the AMS header.
constexpr USHORT kCommandRead = 2;
constexpr USHORT kCommandWrite = 3;
constexpr USHORT kCommandAddNotification = 6;
constexpr USHORT kCommandDeleteNotification = 7;
constexpr USHORT kCommandDeviceNotification = 8;
constexpr USHORT kCommandReadWrite = 9;

// The largest AMS/TCP frame read; a longer one is taken for a lie about its length.
constexpr ULONG kMaxFrameLength = 1024 * 1024;

struct Notification {
  PAdsNotificationFuncEx callback = nullptr;
  ULONG hUser = 0;
};

// The AMS error of an answer and its ADS data.
struct Answer {
  ULONG amsError = 0;
  std::vector<BYTE> data;
};

class Connection {
 public:
  explicit Connection(Route route);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects at the first call and starts the reader; 0, kConnectionRefused or kTimeout.
  LONG Open(int timeoutMs);
  // False once the connection was lost or dropped; it is then replaced.
  bool IsAlive() const;
  // Sends one request and waits for its answer, both within timeoutMs. A notification given
  // is registered under the handle of a successful answer before any later frame is read.
  LONG Request(const AmsAddr& target, const AmsAddr& source, USHORT command, const std::vector<BYTE>& data,
               int timeoutMs, Answer* pAnswer, std::optional<Notification> registration = std::nullopt);
  // Closes the connection; the calls still waiting answer code.
  void Drop(LONG code);
  void RemoveNotification(ULONG hNotification);

 private:
  struct Pending {
    bool bDone = false;
    LONG code = 0;
    Answer answer;
    std::optional<Notification> registration;
  };

  LONG Connect(int timeoutMs);
  // 0 when the whole frame went out before the deadline, else kTimeout or kConnectionRefused.
  LONG SendAll(const std::vector<BYTE>& frame, std::chrono::steady_clock::time_point deadline);
  void ReadLoop();
  LONG ReadFrame(std::vector<BYTE>* pFrame);
  void Dispatch(const std::vector<BYTE>& frame);
  void Answered(ULONG invokeId, Answer answer);
  void DeliverNotifications(const AmsAddr& source, const BYTE* data, size_t size);
  void Deliver(const AmsAddr& source, ULONGLONG stamp, ULONG handle, const BYTE* data, ULONG size);

  const Route m_route;
  int m_fd = -1;
  bool m_bOpened = false;
  std::thread m_reader;
  std::mutex m_openMutex;
  std::timed_mutex m_sendMutex;
  mutable std::mutex m_mutex;  // guards everything below
  std::condition_variable m_answered;
  bool m_bAlive = true;
  LONG m_dropCode = 0;
  ULONG m_nextInvokeId = 1;
  std::map<ULONG, Pending*> m_pending;
  std::map<ULONG, Notification> m_notifications;
};

}  // namespace vyn::ads
