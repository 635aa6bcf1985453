// Helpers of the filter screen tests: a filter screen over a document made in code, whose
// elements are window elements with the fixed ids, in a frame on the headless display.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "PicFilterTesting.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Screens/BildDoc.h"

namespace picfilter_test {

inline constexpr SHORT kComboBox = 6;

// A filter screen of the class with its elements; the window deletes itself when it goes.
template <class View>
class TestScreen : public View {
 public:
  TestScreen(CWnd& frame, CProjekt* pProjekt, std::initializer_list<UINT> ids, const CString& strSource = CString())
      : View(pProjekt) {
    this->m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    this->m_pFrameWnd = &frame;
    this->m_strSource = strSource;
    EXPECT_TRUE(this->CWnd::Create(nullptr, u"Filter", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580),
                                   &frame, 0));
    int n = 0;
    for (UINT nId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = nId;
      pElement->m_dwWordC = nId;
      const bool bList = nId <= 10012;
      pElement->m_nShortF = bList ? kComboBox : 1;
      pElement->m_dwWindowStyle = WS_VISIBLE | (bList ? CBS_DROPDOWNLIST | WS_VSCROLL : 0);
      const int x = 10 + (n % 6) * 120, y = 10 + (n / 6) * 40;
      pElement->m_rect = CRect(x, y, x + 110, y + (bList ? 200 : 30));
      pElement->SetDocument(this->m_pDoc);
      this->m_pDoc->m_EleList.AddTail(pElement);
      pElement->ConnectVariables();
      ++n;
    }
    this->BindElements();
  }
  CComboBox* Combo(UINT nId) { return static_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(this->m_hWnd, nId))); }
  BOOL Enabled(UINT nId) { return ::IsWindowEnabled(::GetDlgItem(this->m_hWnd, static_cast<int>(nId))); }
  // The operator picks an entry of a list.
  void Pick(UINT nId, int nIndex) {
    HWND hList = ::GetDlgItem(this->m_hWnd, static_cast<int>(nId));
    ::SendMessage(hList, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    this->SendMessage(WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
  }
  void PickKind(WORD wKind) {
    CComboBox* pList = Combo(PF_ID_KIND);
    for (int i = 0; i < pList->GetCount(); ++i)
      if (pList->GetItemData(i) == wKind) Pick(PF_ID_KIND, i);
  }
  CString Selected(UINT nId) {
    CComboBox* pList = Combo(nId);
    CString text;
    if (pList->GetCurSel() >= 0) pList->GetLBText(pList->GetCurSel(), text);
    return text;
  }
  using View::m_strSource;
};

// All period lists and the three buttons.
inline std::initializer_list<UINT> AllPeriodElements() {
  static const std::initializer_list<UINT> ids = {10000, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008,
                                                  10009, 10010, 10011, 10012, 10055, 10056, 10057, 10058};
  return ids;
}

class FilterScreenTest : public PicFilterTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override { m_frame.DestroyWindow(); }

  projekt_test::Display m_display;
  projekt_test::ProjektRoot::Projekt m_projekt = Projekt("FS");
  CWnd m_frame;
};

}  // namespace picfilter_test
