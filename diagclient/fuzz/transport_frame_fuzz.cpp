// Feeds arbitrary received bytes through the TCP/IP transport's reassembly and hands every
// complete message to the message layer, whose diagnosis channel rebuilds the objects.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "diagclient/LogCmd.h"
#include "vynsysd/SysAdviseSink.h"
#include "vynsysd/TcpIpChunks.h"

namespace {

QV_CSysAdviseSink& Sink() {
  static std::unique_ptr<QV_CSysCliSrv> handlers[2];
  static QV_CSysAdviseSink sink(QV_CSysAdviseSink::modeServer, u"DEVICE=NONE;", [](QV_CSysAdviseSink& s) {
    handlers[0] = std::make_unique<QV_CSysCliSrv>(&s, 0);
    handlers[1] = std::make_unique<QV_CSysCliSrv>(&s, 2, RUNTIME_CLASS(CLogCmd));  // as the service
  });
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is cut into reads.
  const std::size_t nStep = 1 + data[0] * 129u;
  QV_CTcpIpChunkReceiver receiver;
  for (std::size_t at = 1; at < size; at += nStep) {
    const std::size_t n = size - at < nStep ? size - at : nStep;
    receiver.Process(data + at, static_cast<int>(n), [](CMemFile& message) {
      QV_CSysAdviseSink::OnTransportMessage(&Sink(), &message, nullptr);
    });
  }
  return 0;
}
