// Records per second from one diagnosis client to the log server on loopback, counted when
// they stand as record lines in the log files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "../vynsysd/tests/LoopbackSink.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"
#include "vynsysd/LogSrv.h"
#include "vynsysd/LogSrvNet.h"

namespace {

constexpr int kRecordsPerRound = 20000;
constexpr DWORD kBoundMs = 60000;

class BenchSink : public LoopbackSink {
 public:
  explicit BenchSink(WORD wPort) : LoopbackSink(wPort) {}
  bool ReadCfg() override {
    GetParam().ClearModulLevels();
    GetParam().SetModulLevel(1, LOG_ALL);
    GetParam().SetMaxBufferedRecs(1000000);
    return true;
  }
};

// Counts the record lines (kind 'L') appended to the log files of a folder since the last
// call; the image lines that begin a file are not records.
class LineCounter {
 public:
  explicit LineCounter(std::filesystem::path dir) : m_dir(std::move(dir)) {}
  long long Count() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir, ec)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::streamoff& offset = m_offsets[entry.path().string()];
      in.seekg(offset);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        m_lines += text.compare(start, 5, "01\tL\t") == 0;
      offset += static_cast<std::streamoff>(start);  // a line still being written is read again
    }
    return m_lines;
  }

 private:
  std::filesystem::path m_dir;
  std::map<std::string, std::streamoff> m_offsets;
  long long m_lines = 0;
};

void BM_LogServerRecordsPerSecond(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "logbench_XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(tmpl.data());
  {
    CLogSrv srv;
    CLogService service(srv, u"DEVICE=TCP/IP;PORT=0;");
    CSrvParam param;
    param.SetLogDir(CString(dir.string().c_str()));
    for (BYTE& mask : param.m_byModulLevel) mask = 0;
    param.m_dwLogUpdateTime = 5;
    param.m_dwMaxBufferedRecs = 1000000;
    srv.SetSrvParam(param);

    BenchSink sink(service.GetListenPort());
    sink.SetLogSinkName(u"bench");
    if (!sink.StartLogging() || !sink.IsConnected()) {
      state.SkipWithError("the client did not connect");
      return;
    }
    LineCounter lines(dir);
    long long target = lines.Count();
    for (auto _ : state) {
      for (int i = 0; i < kRecordsPerRound; ++i) sink.LogStr(1, LOG_INFO, WORD{LOGFIELD_TEXT}, u"benchmark record text");
      target += kRecordsPerRound;
      for (DWORD waited = 0; lines.Count() < target && waited < kBoundMs; ++waited) Sleep(1);
      if (lines.Count() < target) {
        state.SkipWithError("records did not arrive");
        break;
      }
    }
    state.SetItemsProcessed(state.iterations() * kRecordsPerRound);
    sink.StopLogging();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogServerRecordsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
