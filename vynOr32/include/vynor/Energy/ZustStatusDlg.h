// CZustStatusDlg: the state list's status dialog ("Display status and modify"). One
// three-state button per status bit shows whether the bit is set in all selected rows (2),
// reset in all of them (1) or mixed (0); the bits the state parameters declare modifiable can be
// given a target value, which OK writes to the rows' variables as one value list.
#pragma once

#include <array>
#include <memory>

#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/5StateButt.h"

class CListCtrl;
class CZustPara;

class CZustStatusDlg : public CVynDlg {
 public:
  static constexpr int kBits = 64;

  // Without parent; the list's selected rows carry CZustItem data.
  CZustStatusDlg(CProjekt* pProjekt, CListCtrl& list, const CZustPara& para);
  ~CZustStatusDlg() override;

  BOOL OnInitDialog() override;
  // Every selected row whose status changes gets its new status and a status write of its
  // variable; the writes go out as one list.
  void OnOK() override;

  // The bit's new state after a click: a bit that may not change goes back to the state the
  // masks give.
  void OnBitButton(UINT nId);
  // The button of a bit; null when the template has none.
  C5StateButt* GetBitButton(int nBit) const { return m_buttons[static_cast<std::size_t>(nBit)].get(); }
  ULONGLONG GetAndMask() const { return m_ullAnd; }
  ULONGLONG GetAgreementMask() const { return m_ullAgreement; }
  ULONGLONG GetButtonMask() const { return m_ullButtons; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // The masks from the selected rows, and the buttons' states from the masks.
  void ShowCommonStates();
  int StateOfBit(int nBit) const;

  CProjekt* m_pProjekt;
  CListCtrl& m_list;
  const CZustPara& m_para;
  std::array<std::unique_ptr<C5StateButt>, kBits> m_buttons;
  ULONGLONG m_ullAnd = 0;
  ULONGLONG m_ullAgreement = 0;
  ULONGLONG m_ullButtons = 0;
};
