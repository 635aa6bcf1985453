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

// The window class and style of the element of a fixed id.
struct ElementKind {
  SHORT nClass;
  DWORD dwStyle;
};
inline ElementKind KindOf(UINT nId) {
  if (nId <= 10012) return {kComboBox, CBS_DROPDOWNLIST | WS_VSCROLL};
  if (nId == 10074 || nId == 10075 || nId == 10087) return {2, LBS_MULTIPLESEL | WS_VSCROLL};
  if (nId == 10076 || nId == 10080) return {0, 0};
  for (UINT nRadio : {10066u, 10067u, 10077u, 10078u, 10083u, 10084u, 10085u})
    if (nId == nRadio) return {1, BS_RADIOBUTTON};
  for (UINT nCheck : {10061u, 10062u, 10063u, 10064u, 10081u, 10082u, 10086u, 10088u})
    if (nId == nCheck) return {1, BS_AUTOCHECKBOX};
  return {1, BS_PUSHBUTTON};
}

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
      const bool bList = nId <= 10012 || nId == 10074 || nId == 10075 || nId == 10087;
      const ElementKind kind = KindOf(nId);
      pElement->m_nShortF = kind.nClass;
      pElement->m_dwWindowStyle = WS_VISIBLE | kind.dwStyle;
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
