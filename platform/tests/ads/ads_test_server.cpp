// The loopback ADS test server as a program, for clients of other makers: it serves the
// symbol "MAIN.counter" (UDINT 7 at 0x4020, offset 0) in 16 bytes of memory, answers every
// added device notification with one sample of the place's bytes, prints "PORT=<port>" once it
// listens, and ends when its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "AdsTestServer.h"

int main() {
  vyn::adstest::AdsTestServer server;
  std::vector<BYTE> memory(16, 0);
  memory[0] = 7;
  server.SetMemory(0x4020, memory);
  server.AddSymbol("MAIN.counter", 0x4020, 0);
  std::printf("PORT=%u\n", static_cast<unsigned>(server.Port()));
  std::fflush(stdout);
  size_t nNotified = 0;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 20) > 0) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return 0;
    }
    const std::vector<vyn::adstest::Subscription> subscriptions = server.Subscriptions();
    for (; nNotified < subscriptions.size(); ++nNotified) {
      const vyn::adstest::Subscription& added = subscriptions[nNotified];
      const std::vector<BYTE> bytes = server.Memory(added.indexGroup);
      std::vector<BYTE> sample(added.length, 0);
      for (ULONG i = 0; i < added.length && added.indexOffset + i < bytes.size(); ++i)
        sample[i] = bytes[added.indexOffset + i];
      server.Notify(added.handle, 0, sample);
    }
  }
}
