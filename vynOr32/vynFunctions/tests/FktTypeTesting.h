// Helpers of the tests of the function classes: the stored base part laid out by hand, a record
// stored and loaded through the plant's context, every cut of a record raising the archive
// exception, and a main window that records the messages it gets.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/TestMainWindow.h"
#include "BildFktTesting.h"
#include "FktRecordTesting.h"
#include "vynor/vynFunctions/FktBase.h"

namespace fkt_test {

using bildfkt_test::Layout;

// The base part of a function record at 6500: number, flags, name, reserve, property block,
// no equipment groups.
inline Layout BasePart(DWORD dwNr, BYTE byFlags, const std::u16string& name) {
  return Layout().Tag(6500, 4).Dword(dwNr).Byte(byFlags).Text(name).Dword(0).Tag(6500, 1).Dword(0).Word(0);
}

class FunctionTest : public RecordTest {
 public:
  void SetUp() override {
    RecordTest::SetUp();
    CFktBase::ResetNotAvailableLog();
  }
  // Stores the function and checks the bytes, loads them into a new object of the same class,
  // stores that again and checks that every cut raises the archive exception.
  template <class F>
  std::unique_ptr<F> ExpectRecord(F& function, const Bytes& expected) {
    EXPECT_EQ(StoredFor(function), expected);
    auto pLoaded = std::make_unique<F>(plant.get());
    LoadFor(expected, *pLoaded);
    EXPECT_EQ(StoredFor(*pLoaded), expected);
    ExpectEveryCutRaises<F>(expected);
    return pLoaded;
  }
  template <class F>
  void ExpectEveryCutRaises(const Bytes& bytes) {
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(n);
      F partial(plant.get());
      ExpectArchiveException([&] { LoadFor(Bytes(bytes.begin(), bytes.begin() + n), partial); });
    }
  }
  // A new function of the type from the factory.
  std::unique_ptr<CFktBase> Made(SHORT nType) {
    return std::unique_ptr<CFktBase>(XCFktBase::Create(plant.get(), nType, FALSE));
  }
  static CString ParamText(CFktBase& function) {
    CString text;
    EXPECT_TRUE(function.GetParamText(text));
    return text;
  }
};

// The application's main window while it lives: each message from WM_USER on, and WM_COMMAND,
// goes to the handler, whose answer it returns.
class RecordingMainWindow {
 public:
  using Handler = std::function<LRESULT(UINT, WPARAM, LPARAM)>;
  RecordingMainWindow(CWinApp& app, Handler handler) : m_app(app) {
    Current() = std::move(handler);
    m_app.m_pMainWnd = &m_window.wnd();
  }
  ~RecordingMainWindow() {
    m_app.m_pMainWnd = nullptr;
    Current() = nullptr;
  }
  RecordingMainWindow(const RecordingMainWindow&) = delete;
  RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;
  CWnd& wnd() { return m_window.wnd(); }

 private:
  static Handler& Current() {
    static Handler handler;
    return handler;
  }
  static LRESULT CALLBACK Proc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if ((nMsg >= WM_USER || nMsg == WM_COMMAND) && Current()) return Current()(nMsg, wParam, lParam);
    return DefWindowProc(hWnd, nMsg, wParam, lParam);
  }

  CWinApp& m_app;
  projekt_test::TestMainWindow m_window{u"FktRecordingMain", Proc};
};

}  // namespace fkt_test
