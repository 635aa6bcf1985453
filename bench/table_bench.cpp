// The spreadsheet table's file: "BM_TableSave" writes a table of 100,000 cells (1,000 rows of
// 100 columns, each a number with its own format) to a file with HXTSave, and in the same
// iteration writes the same bytes to a second file with a plain write(); "BM_TableLoad" reads
// the table back with HXTLoad and the same bytes with a plain read(). Both report the table's
// and the plain form's milliseconds per iteration and their ratio.
//
// The table window: "BM_TableScrollRow" scrolls a table of the same size (formatted numbers,
// every other row coloured, the bordered title row and column) in an 800 x 600 window on the
// headless display by one row and repaints what was uncovered; "BM_TableFullRepaint" repaints
// the whole window; "BM_ElementsBaseline" is the drawing benchmark's full-screen redraw of
// 1,000 screen elements, measured in the same program. Each reports frames per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchGdiElements.h"
#include "BenchRoot.h"
#include "platform/kernel.h"
#include "platform/ui_display.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 100;
constexpr char16_t kTableFile[] = u"\\table.XRS";

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The table, its file and the file's bytes, made once.
class TableFixture {
 public:
  TableFixture() : m_root("vyn-table-bench") {
    m_table = HXTCreate(kHXTVersion, nullptr, nullptr, u"Bench", kHXTNewFlags, kCols, kRows, 0, 0, FALSE);
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        HXVal value{};
        value.type = HXV_NUMBER;
        value.data.number = row * 0.5 + col;
        HXTSetProp(nullptr, m_table, col, row, kHXPropFormat, u"0.00");
        HXTSetProp(nullptr, m_table, col, row, kHXPropValue, &value);
      }
    }
    Save();
    HStream* memory = SNewMem(0, 1 << 20);
    HXTSave(m_table, memory, kHXTVersion);
    const BYTE* bytes = SGetMemPtr(memory);
    m_bytes.assign(bytes, bytes + SGetMemSize(memory));
    SClose(memory);
  }
  ~TableFixture() { HXTDestroy(m_table); }

  size_t Size() const { return m_bytes.size(); }
  bool Save() {
    HStream* file = SCreateFile(kTableFile);
    const bool ok = file && HXTSave(m_table, file, kHXTVersion) == 0;
    return SClose(file) == 0 && ok;
  }
  bool Load() {
    HStream* file = SOpenFile(kTableFile);
    HXTable* table = file ? HXTLoad(nullptr, file, FALSE, 0) : nullptr;
    SClose(file);
    HXTDestroy(table);
    return table != nullptr;
  }
  bool PlainWrite() {
    const int fd = open(m_root.At("plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && write(fd, m_bytes.data(), m_bytes.size()) == static_cast<ssize_t>(m_bytes.size());
    return close(fd) == 0 && ok;
  }
  bool PlainRead() {
    std::vector<BYTE> bytes(m_bytes.size());
    const int fd = open(m_root.At("plain.bin").c_str(), O_RDONLY);
    const bool ok = fd >= 0 && read(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    benchmark::DoNotOptimize(bytes.data());
    return ok;
  }

 private:
  BenchRoot m_root;
  HXTable* m_table = nullptr;
  std::vector<BYTE> m_bytes;
};

TableFixture& Fixture() {
  static TableFixture fixture;
  return fixture;
}

template <typename Table, typename Plain>
void Compare(benchmark::State& state, Table table, Plain plain) {
  TableFixture& fixture = Fixture();
  double tableSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    const double start = WallSeconds();
    if (!(fixture.*table)()) state.SkipWithError("table file failed");
    const double middle = WallSeconds();
    if (!(fixture.*plain)()) state.SkipWithError("plain file failed");
    tableSeconds += middle - start;
    plainSeconds += WallSeconds() - middle;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["table_ms"] = tableSeconds * 1000 / n;
  state.counters["plain_ms"] = plainSeconds * 1000 / n;
  state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
  state.counters["bytes"] = static_cast<double>(fixture.Size());
}

void BM_TableSave(benchmark::State& state) {
  Compare(state, &TableFixture::Save, &TableFixture::PlainWrite);
}
BENCHMARK(BM_TableSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableLoad(benchmark::State& state) {
  Fixture().PlainWrite();
  Compare(state, &TableFixture::Load, &TableFixture::PlainRead);
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A table window of the benchmark's size on the headless display.
class WindowFixture {
 public:
  WindowFixture() {
    vyn::OpenDisplayBackend("headless", 800, 600);
    HXTblRegister(GetModuleHandle(nullptr));
    m_window = CreateWindowEx(0, u"HXTbl", u"Bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
    HXTable* table = HXTCreate(kHXTVersion, nullptr, nullptr, u"Bench", kHXTNewFlags, kCols, kRows, 0, 0, TRUE);
    const WORD yellow = 11;
    for (int row = 0; row < kRows; ++row) {
      if (row % 2) HXTSetRowProp(table, row, kHXPropBackground, &yellow);
      for (int col = 0; col < kCols; ++col) {
        HXVal value{};
        value.type = HXV_NUMBER;
        value.data.number = row * 0.5 + col;
        HXTSetProp(nullptr, table, col, row, kHXPropFormat, u"0.00");
        HXTSetProp(nullptr, table, col, row, kHXPropValue, &value);
      }
    }
    SendMessage(m_window, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(table));
    Pump();
  }
  ~WindowFixture() {
    DestroyWindow(m_window);
    Pump();
    vyn::CloseDisplay();
  }
  HXTblInfo* Info() const { return HXTGetInfo(m_window); }
  HWND Window() const { return m_window; }
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      DispatchMessage(&msg);
    }
  }

 private:
  HWND m_window = nullptr;
};

void Fps(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TableScrollRow(benchmark::State& state) {
  WindowFixture fixture;
  HXTblInfo* lpI = fixture.Info();
  int step = 1;
  for (auto _ : state) {
    if (lpI->nVScrollPos + step > 200 || lpI->nVScrollPos + step < 0) step = -step;
    HXSetVScroll(lpI, lpI->nVScrollPos + step, TRUE);
    UpdateWindow(fixture.Window());
  }
  Fps(state);
}
BENCHMARK(BM_TableScrollRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableFullRepaint(benchmark::State& state) {
  WindowFixture fixture;
  for (auto _ : state) {
    InvalidateRect(fixture.Window(), nullptr, TRUE);
    UpdateWindow(fixture.Window());
  }
  Fps(state);
}
BENCHMARK(BM_TableFullRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ElementsBaseline(benchmark::State& state) {
  bench_gdi::Screen screen;
  const std::vector<bench_gdi::Element> elements = bench_gdi::makeElements();
  const std::vector<HBRUSH> brushes = bench_gdi::makeBrushes(elements);
  for (auto _ : state) bench_gdi::drawAll(screen, elements, brushes);
  Fps(state);
  bench_gdi::freeBrushes(screen.dc, brushes);
}
BENCHMARK(BM_ElementsBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
