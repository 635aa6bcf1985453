// A diagnosis client for the log server's end-to-end test. It connects to the log server on
// 127.0.0.1 at the given port and writes records at several modules and levels through its
// log sink, whose module masks come from the command line:
//
//   logclient <port> <sink name> <records> <pause ms> <mask module 1> <mask module 2> <queue cap>
//
// Record i (counted from 0) is of module 1 + i % 2 and level kLevels[i % 5], with field 49 =
// "<sink name> <i>". It writes all records, waits for its queue to reach the server and ends
// with exit code 0, or 2 on bad arguments, 3 when logging did not start.
#include <cstdio>
#include <cstdlib>

#include "../LoopbackSink.h"
#include "diagclient/LogSink.h"
#include "diagclient/LogTransfer.h"
#include "platform/kernel.h"

namespace {

constexpr BYTE kLevels[] = {LOG_ERROR, LOG_WARNING, LOG_NOTICE, LOG_INFO, LOG_DEBUG};

class TestSink : public LoopbackSink {
 public:
  TestSink(WORD wPort, BYTE byMask1, BYTE byMask2, DWORD dwCap)
      : LoopbackSink(wPort), m_byMask1(byMask1), m_byMask2(byMask2), m_dwCap(dwCap) {}
  ~TestSink() override = default;

  // The masks and the queue cap of the command line instead of the settings file.
  bool ReadCfg() override {
    GetParam().ClearModulLevels();
    GetParam().SetModulLevel(1, m_byMask1);
    GetParam().SetModulLevel(2, m_byMask2);
    GetParam().SetMaxBufferedRecs(m_dwCap);
    return true;
  }

 private:
  BYTE m_byMask1;
  BYTE m_byMask2;
  DWORD m_dwCap;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) return 2;
  const auto wPort = static_cast<WORD>(std::atoi(argv[1]));
  const CString strName(argv[2]);
  const int nRecords = std::atoi(argv[3]);
  const auto dwPause = static_cast<DWORD>(std::atoi(argv[4]));
  const auto byMask1 = static_cast<BYTE>(std::strtoul(argv[5], nullptr, 0));
  const auto byMask2 = static_cast<BYTE>(std::strtoul(argv[6], nullptr, 0));
  const auto dwCap = static_cast<DWORD>(std::atoi(argv[7]));

  TestSink sink(wPort, byMask1, byMask2, dwCap);
  sink.SetLogSinkName(strName);
  if (!sink.StartLogging()) return 3;
  for (int i = 0; i < nRecords; ++i) {
    CString strText;
    strText.Format(u"%s %d", strName.GetString(), i);
    sink.LogStr(static_cast<BYTE>(1 + i % 2), kLevels[i % 5], WORD{LOGFIELD_TEXT}, strText.GetString());
    if (dwPause != 0) Sleep(dwPause);
  }
  // Bounded: the queue drains while connected, else the transport's time-out ends the wait.
  for (int i = 0; i < 300 && CLogTransfer::WithTransfer([](CLogTransfer& t) { t.WaitQueueEmpty(); }); ++i) {
    bool bEmpty = false;
    CLogTransfer::WithTransfer([&](CLogTransfer& t) { bEmpty = t.GetQueueCount() == 0; });
    if (bEmpty) break;
  }
  sink.StopLogging();
  return 0;
}
