// A small ADS server on loopback for the ADS client's and the drivers' tests: it records every
// request frame and answers from a memory per index group, or as its behaviour says (close,
// stay silent, answer a code, lie about a length). It listens on a port the system picks.
//
// It serves what a controller serves the drivers:
// - symbols: 0xF003 (read-write of the name) gives a handle, 0xF005 reads or writes by handle,
//   0xF006 releases one; without a symbol service 0xF003 answers 0x701, and before the first
//   symbol is added it reads the group's memory as any other group;
// - memory per index group; the bit groups 0x4021, 0xF021, 0xF031 address bit (offset mod 8)
//   of byte (offset / 8) of the group one below, read and written as one byte 0 or 1;
// - sum reads (0xF080, offset = entry count): the result codes, then the values.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads.h"

namespace vyn::adstest {

// Binds the socket to a port of loopback that the system picks, listens on it and gives the port.
USHORT ListenOnLoopback(int fd);

enum class Behaviour {
  Serve,         // answer from memory
  Close,         // close the connection at the next request
  Silent,        // read requests, answer none
  AnswerCode,    // answer with the ADS result given
  AmsError,      // answer with the AMS error given and no data
  LieAdsLength,  // a read answer carrying one byte more than asked
  ShortAnswer,   // a read answer carrying one byte less than asked (none for one byte)
  LieAmsLength,  // an answer whose AMS length is 4 more than its data
  HugeFrame,     // an AMS/TCP header announcing 1 MiB + 1 bytes, and nothing after it
};

struct Request {
  std::vector<BYTE> frame;  // as received, AMS/TCP header first
  USHORT command = 0;
  ULONG invokeId = 0;
};

// A device notification added by a client: the handle it was given and the place it watches.
struct Subscription {
  ULONG handle = 0;
  ULONG indexGroup = 0;
  ULONG indexOffset = 0;
  ULONG length = 0;
};

class AdsTestServer {
 public:
  AdsTestServer();
  ~AdsTestServer();
  AdsTestServer(const AdsTestServer&) = delete;
  AdsTestServer& operator=(const AdsTestServer&) = delete;

  USHORT Port() const { return m_port; }
  void SetBehaviour(Behaviour behaviour, ULONG code = 0);
  void SetMemory(ULONG indexGroup, std::vector<BYTE> bytes);
  // Holds the answers until count requests are in, then sends them last first.
  void AnswerInReverse(size_t count);
  // Waits (with a generous bound) until count requests have come in.
  bool WaitForRequests(size_t count);
  std::vector<Request> Requests();
  // The connections accepted so far.
  int Connections();
  // A symbol: its name and where its bytes lie.
  void AddSymbol(const std::string& name, ULONG indexGroup, ULONG indexOffset);
  // Whether 0xF003 hands out handles (else it answers 0x701) and 0xF080 sums (else 0x701).
  void SetSymbolService(bool on);
  void SetSumRead(bool on);
  // Every handle given so far turns stale: a read or write by it answers code.
  void DropHandles(ULONG code);
  // The bytes of a group's memory (empty when none).
  std::vector<BYTE> Memory(ULONG indexGroup);
  // The notifications added so far, in their order.
  std::vector<Subscription> Subscriptions();
  // Sends one device notification with one sample on the latest connection, addressed back to
  // the sender of the latest request.
  bool Notify(ULONG hNotification, ULONGLONG stamp, const std::vector<BYTE>& data);

 private:
  void Run();
  void Accept();
  bool Serve(int fd);
  std::vector<BYTE> Answer(const std::vector<BYTE>& frame);
  std::vector<BYTE> AnswerData(USHORT command, const BYTE* data, size_t size);
  // A read or write of one place: 0 or the ADS code.
  ULONG ReadPlace(ULONG group, ULONG offset, ULONG length, std::vector<BYTE>& out);
  ULONG WritePlace(ULONG group, ULONG offset, const BYTE* data, ULONG length);
  std::vector<BYTE> SumRead(ULONG count, ULONG readLength, const BYTE* entries, size_t size);
  void Send(int fd, const std::vector<BYTE>& bytes);

  int m_listenFd = -1;
  int m_wakeFds[2] = {-1, -1};
  USHORT m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;  // guards everything below
  std::condition_variable m_changed;
  Behaviour m_behaviour = Behaviour::Serve;
  ULONG m_code = 0;
  std::map<ULONG, std::vector<BYTE>> m_memory;
  std::vector<Request> m_requests;
  std::vector<int> m_connections;
  int m_accepted = 0;
  ULONG m_nextHandle = 1;
  struct Place {
    ULONG group;
    ULONG offset;
  };
  std::map<std::string, Place> m_symbols;
  std::map<ULONG, Place> m_handles;      // live handles
  std::map<ULONG, ULONG> m_staleHandles;  // dropped handle → its answer
  std::vector<Subscription> m_subscriptions;
  bool m_symbolService = true;
  bool m_sumRead = true;
  size_t m_reverseCount = 0;
  std::vector<std::vector<BYTE>> m_heldAnswers;
  std::mutex m_sendMutex;
};

}  // namespace vyn::adstest
