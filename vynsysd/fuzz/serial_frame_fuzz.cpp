// Feeds arbitrary bytes from the line through the serial transport's frame reader, over a port
// that serves them and swallows the acknowledgements; every delivered message goes to the
// message layer, whose system-command and diagnosis channels rebuild the objects.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "vynsysd/SysAdviseSink.h"
#include "vynsysd/TransportSeriell.h"

namespace {

class BytesPort : public QV_CComPort {
 public:
  BytesPort(const uint8_t* data, size_t size) : QV_CComPort(0, 115200), m_data(data), m_size(size) {}
  BOOL Open() override { return TRUE; }
  BOOL Close() override { return TRUE; }
  BOOL Write(const BYTE*, DWORD) override { return TRUE; }
  DWORD Read(BYTE* pBuffer, DWORD dwLength, DWORD) override {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(dwLength, m_size - m_at));
    std::memcpy(pBuffer, m_data + m_at, n);
    m_at += n;
    return n;
  }
  DWORD InQueue() override { return static_cast<DWORD>(m_size - m_at); }
  BOOL Purge() override { return TRUE; }
  bool Done() const { return m_at >= m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

struct Line {
  std::unique_ptr<QV_CSysCliSrv> handlers[2];
  QV_CSysAdviseSink sink{QV_CSysAdviseSink::modeServer, u"DEVICE=NONE;", [this](QV_CSysAdviseSink& s) {
                           handlers[0] = std::make_unique<QV_CSysCliSrv>(&s, 0);
                           handlers[1] = std::make_unique<QV_CSysCliSrv>(&s, 2);
                         }};
  // TIMEOUT=0: a broken frame does not pause the reader. The transport's own line is a port
  // without a device (the constructor opens it); the links below bring their own ports.
  QV_CTransportSeriell transport{QV_CTransportCliServ::modeServer, u"PORT=COM250;TIMEOUT=0;"};
  Line() { transport.SetCallback(&sink, &QV_CSysAdviseSink::OnTransportMessage); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Line line;
  auto pPort = std::make_unique<BytesPort>(data, size);
  BytesPort* pBytes = pPort.get();
  QV_CSerialLink link(&line.transport, std::move(pPort));
  for (int pass = 0; pass < 64 && !pBytes->Done(); ++pass) link.ReceiveStep();
  return 0;
}
