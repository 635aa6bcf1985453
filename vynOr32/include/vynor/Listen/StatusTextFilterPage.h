// The pages of the status and text filters inside the list filter's sheet: CStatusFilterPage
// shows one three-state button per status bit (ignored, clear, set), CTextFilterPage the
// expression and its options. Each writes its filter only when its values are accepted.
#pragma once

#include <array>
#include <memory>

#include "vynor/Listen/StatusTextFilter.h"
#include "vynor/MainFrame/5StateButt.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CProjekt;

class CStatusFilterPage : public CvynOrPage {
 public:
  static constexpr int kBits = 64;

  CStatusFilterPage(CProjekt* pProjekt, CStatusFilter* pFilter);

  // Null for a bit whose button the template does not hold.
  C5StateButt* GetBitButton(int nBit);

  BOOL OnInitDialog() override;
  // Status and StatusMask from the buttons; bits without button stay clear.
  void OnOK() override;

 private:
  CProjekt* m_pProjekt;
  CStatusFilter* m_pFilter;
  std::array<std::unique_ptr<C5StateButt>, kBits> m_buttons;
};

class CTextFilterPage : public CvynOrPage {
 public:
  CTextFilterPage(CProjekt* pProjekt, CTextFilter* pFilter);

  BOOL OnInitDialog() override;
  // The filter takes the page's values.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnActiveChoice();
  void OnCondition();
  DECLARE_MESSAGE_MAP()

 private:
  // Expression, options and conditions only while the filter is active.
  void RefreshEnabling();
  // Whole-text comparison has no part words.
  void RefreshPartWord();

  CTextFilter* m_pFilter;
  CEditKbd m_expressionEdit;
  CString m_strExpression;
  int m_nMatchCase = 0;
  int m_nSubFind = 0;
  int m_nActive = 0;
  int m_nCondition = 0;
};
