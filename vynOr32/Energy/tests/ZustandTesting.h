// The state-list fixture: a running project with a driver and variables that have values, a
// frame on the headless display and a state-list screen made in code, whose elements are window
// elements with the screen's fixed ids (a list view for 10151, buttons, a static count text).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "platform/afx_listctrl.h"
#include "platform/ui.h"
#include "qvtools/SL.h"
#include "qvtools/W.h"
#include "qvtools/WP_WS.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Energy/ZustPara.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/vynFunctions/FktBild.h"

namespace zustand_test {

inline std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// The element ids of a full state-list screen.
inline const std::initializer_list<DWORD> kAllIds = {
    ZUST_ID_LIST,     ZUST_ID_CONFIGURE,  ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2, ZUST_ID_REFRESH,
    ZUST_ID_CLOSE,    ZUST_ID_COUNT,      ZUST_ID_ROW_UP,      ZUST_ID_ROW_DOWN,    ZUST_ID_PAGE_UP,
    ZUST_ID_PAGE_DOWN};

// A matrix whose states the tests pick by the state key's high word (group 0); each evaluation
// of a value gives a variable the state the test chose for it.
class StateTable : public reama_test::TestMatrix {
 public:
  explicit StateTable(int nStates) : TestMatrix(nStates) {}
  int GetGroupCount() const override { return 1; }
  CZustand* GetGroupState(int, int nState) const override {
    return nState < GetStateCount() ? GetStateAt(nState) : nullptr;
  }
  int Evaluate(CVarMatrixState& holder, const W&, int, DWORD*, WORD*) override {
    const CVariableRT* pVariable = holder.GetVariable();
    auto it = pVariable != nullptr ? chosen.find(pVariable->GetId()) : chosen.end();
    if (it != chosen.end()) VarMatrixStateAccess::SetKeys(holder, static_cast<LONG>(it->second) << 16, 0);
    return 0;
  }
  std::map<DWORD, int> chosen;
};

// A state-list screen of the ids; the window deletes itself when it goes. The configuration
// and status dialogs answer through the functions the test sets.
class TestZustand : public CZustandView {
 public:
  TestZustand(CWnd& frame, CProjekt* pProjekt, std::initializer_list<DWORD> ids) : CZustandView(pProjekt) {
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pDoc->m_nOptionWord = 0;
    m_pFrameWnd = &frame;
    EXPECT_TRUE(CWnd::Create(nullptr, u"Status protocol", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             CRect(0, 0, 780, 580), &frame, 0));
    int n = 0;
    for (DWORD dwId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = dwId;
      pElement->m_strWindowText.Empty();
      pElement->m_dwWordC = static_cast<WORD>(dwId);
      if (dwId == ZUST_ID_LIST) {
        pElement->m_nShortF = ELEFENST_LISTVIEW;
        pElement->m_dwWindowStyle = WS_VISIBLE | LVS_REPORT;
        pElement->m_rect = CRect(10, 60, 610, 360);
      } else {
        pElement->m_nShortF = dwId == ZUST_ID_COUNT ? ELEFENST_STATIC : ELEFENST_BUTTON;
        pElement->m_dwWindowStyle = WS_VISIBLE | (dwId == ZUST_ID_COUNT ? 0 : BS_PUSHBUTTON);
        const int x = 10 + (n % 6) * 120;
        pElement->m_rect = CRect(x, 10 + (n / 6) * 400, x + 110, 40 + (n / 6) * 400);
        ++n;
      }
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
    }
    for (POSITION pos = m_pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      m_pDoc->m_EleList.GetNext(pos)->ConnectVariables();
    AttachList();
  }

  CEleObj* Element(DWORD dwId) { return m_pDoc->FindElementById(dwId); }
  bool Operable(DWORD dwId) { return Element(dwId)->IsOperable() != FALSE; }
  std::string Text(DWORD dwId) {
    CString text;
    Element(dwId)->GetWindowText(text);
    return Utf8(text);
  }
  // The cells of every row, row by row.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    for (int nRow = 0; nRow < GetList()->GetItemCount(); ++nRow) {
      std::vector<std::string> cells;
      for (int nColumn = 0; nColumn < GetColumnCount(); ++nColumn) cells.push_back(Utf8(GetList()->GetItemText(nRow, nColumn)));
      rows.push_back(cells);
    }
    return rows;
  }
  // The first cell of every row.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int nRow = 0; nRow < GetList()->GetItemCount(); ++nRow) names.push_back(Utf8(GetList()->GetItemText(nRow, 0)));
    return names;
  }
  std::vector<std::string> Headers() {
    std::vector<std::string> headers;
    for (int nColumn = 0; nColumn < GetColumnCount(); ++nColumn) {
      char16_t szText[64] = {};
      LVCOLUMN column{};
      column.mask = LVCF_TEXT;
      column.pszText = szText;
      column.cchTextMax = 64;
      GetList()->GetColumn(nColumn, &column);
      headers.push_back(vyn::Utf16ToUtf8(szText));
    }
    return headers;
  }
  void Select(std::initializer_list<int> rows) {
    for (int nRow = 0; nRow < GetList()->GetItemCount(); ++nRow) GetList()->SetItemState(nRow, 0, LVIS_SELECTED);
    for (int nRow : rows) GetList()->SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int nRow = GetList()->GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = GetList()->GetNextItem(nRow, LVNI_SELECTED))
      rows.push_back(nRow);
    return rows;
  }
  void Command(UINT nId) { SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }

  // The sheet: the answer and what the test does to the edited filter first.
  std::function<BOOL(CZustPara&)> configure = [](CZustPara&) { return FALSE; };
  int nConfigured = 0;
  std::function<BOOL()> statusDialog;

 protected:
  // As the parameters' input does: the answer's edits reach the function's filter on OK only.
  BOOL RunConfiguration(CFktBild& function) override {
    ++nConfigured;
    CZustPara edited(*static_cast<CZustPara*>(function.GetFilter()));
    const BOOL bOk = configure(edited);
    if (bOk) function.GetFilter()->Assign(&edited);
    return bOk;
  }
  BOOL RunStatusDialog() override { return statusDialog ? statusDialog() : CZustandView::RunStatusDialog(); }
};

// The driver of the tests: while it runs, every fed variable without a value (one that is new,
// or whose last connection went) gets its value again, its matrix evaluates it and the screen's
// connection hears of it, as a driver answers an advise.
class Feeder {
 public:
  Feeder() : m_timer(SetTimer(nullptr, 0, 10, &Tick)) {}
  ~Feeder() {
    KillTimer(nullptr, m_timer);
    s_values.clear();
    s_pScreen = nullptr;
  }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  static void Add(CVariableRT& variable, const W& value) { s_values.emplace_back(&variable, value); }
  static void SetScreen(CZustandView* pScreen) { s_pScreen = pScreen; }

 private:
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (s_pScreen == nullptr || s_pScreen->GetConnection() == nullptr) return;
    for (auto& [pVariable, value] : s_values) {
      if (pVariable->HasValue()) continue;
      pVariable->SetValueW(&value);
      // The delivery evaluates the variable's reaction matrix.
      if (CVarMatrixState* pHolder = pVariable->GetMatrixState()) pHolder->Evaluate(value, 0, nullptr, nullptr);
      s_pScreen->GetConnection()->OnNewValue(pVariable);
    }
  }
  static inline std::vector<std::pair<CVariableRT*, W>> s_values;
  static inline CZustandView* s_pScreen = nullptr;
  UINT_PTR m_timer;
};

// The plant's variable manager of these tests: it records the value lists written to it.
class RecordingVarVerw : public dynele_test::LinkVarVerw {
 public:
  using LinkVarVerw::LinkVarVerw;
  struct Write {
    DWORD dwChannel;
    ULONGLONG ullStatus;
    ULONGLONG ullMask;
    DWORD dwCommand;
    double dValue;
  };
  BOOL WriteValueList(SL& values) override {
    ++nLists;
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      auto* pWrite = static_cast<WP*>(values.GetNext(pos));
      writes.push_back({pWrite->GetKanalNummer(), pWrite->GetStatus(), pWrite->GetStatusMaske(),
                        pWrite->GetSetCommand(), pWrite->COleVariantToDouble()});
    }
    return TRUE;
  }
  int nLists = 0;
  std::vector<Write> writes;
};

class ZustandTest : public dynele_test::LinkTest {
 protected:
  projekt_test::Display display;
  // The thread's application object: the screen's waits let the messages (the driver's timer)
  // through.
  CWinApp app{u"zustandtest"};
  Feeder feeder;
  CWnd frame;
  // An internal driver: its advises need no plug-in.
  CTrb* pDriver = nullptr;

  RecordingVarVerw rec{plant.get()};

  void SetUp() override {
    LinkTest::SetUp();
    plant->SetVarVerw(&rec);
    const std::pair<BYTE, const char16_t*> types[] = {{QV_TYPE_DINT, u"DINT"}, {QV_TYPE_REAL, u"REAL"}};
    for (const auto& [byType, pszName] : types)
      EXPECT_TRUE(rec.AddType(new CSimpleType(plant.get(), byType, pszName, byType, TRUE)));
    ASSERT_TRUE(plant->ReadStatusTexts());
    pDriver = new CTrb(plant.get(), u"INTERN", u"Line 1");
    pDriver->SetDriverId(7);
    rec.AddTrb(pDriver);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override {
    frame.DestroyWindow();
    LinkTest::TearDown();
  }

  // A variable of the driver that has the value (the scaled value, the status and the time
  // stamp), or that the driver gives it only once it is advised.
  CVariableRT& Valued(DWORD dwId, const char16_t* pszName, double dValue, ULONGLONG ullStatus = 0,
                      DWORD dwSeconds = 1000, bool bNow = true) {
    CVariableRT& variable = Variable(dwId, pszName, pszName, 0.0, 100.0);
    variable.SetTrbId(7);
    W value(QV_TYPE_DINT, dValue);
    value.SetStatus(ullStatus);
    value.SetTimeSek(dwSeconds);
    if (bNow) variable.SetValueW(&value);
    Feeder::Add(variable, value);
    return variable;
  }

  // A screen of the ids that has taken the parameters over and finished its first fill.
  TestZustand& Open(const CZustPara& para, std::initializer_list<DWORD> ids = kAllIds,
                    std::function<void(TestZustand&)> before = nullptr) {
    auto* pScreen = new TestZustand(frame, plant.get(), ids);
    Feeder::SetScreen(pScreen);
    if (before) before(*pScreen);
    EXPECT_EQ(pScreen->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&para)), 1);
    Drain();
    return *pScreen;
  }
  // Runs the messages waiting now (the posted fill request among them).
  static void Drain() {
    MSG msg;
    for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  CZustPara Para() { return CZustPara(plant.get()); }
};

}  // namespace zustand_test
