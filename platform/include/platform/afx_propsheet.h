// The framework's property sheets: CPropertySheet, a window on the layer's sheet that holds
// CPropertyPage dialogs, modal (DoModal) or modeless (Create).
#pragma once

#include <vector>

#include "platform/afx_cmnctrl.h"
#include "platform/afx_dialog.h"
#include "platform/afx_string.h"
#include "platform/ui_propsheet.h"

class CPropertySheet;

// A page: a dialog from its template, made as a child of the sheet when it is first shown.
class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);
  void Construct(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

  // The record the sheet makes the page from; m_psp.lParam is the page object.
  PROPSHEETPAGE m_psp{};

  // Tells the sheet that the page has changes to apply (or none any more).
  void SetModified(BOOL bChanged = TRUE);
  void CancelToClose();
  // PSM_QUERYSIBLINGS to the other pages: the first non-zero answer.
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

  // Shown: TRUE to be shown. Later activations load the controls from the members again.
  virtual BOOL OnSetActive();
  // Left (or OK or Apply pressed): the controls' values are taken; FALSE keeps the page shown.
  virtual BOOL OnKillActive();
  // Apply or OK: OnOK, TRUE. FALSE keeps the sheet open on the current page.
  virtual BOOL OnApply();
  // Cancel: OnCancel.
  virtual void OnReset();
  void OnOK() override;
  void OnCancel() override;
  // Cancel pressed: FALSE keeps the sheet open.
  virtual BOOL OnQueryCancel();

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void CommonConstruct(LPCTSTR lpszTemplateName, UINT nIDCaption);

  CString m_strCaption;
  BOOL m_bFirstSetActive = TRUE;

 private:
  static UINT PageCallback(HWND hwnd, UINT message, PROPSHEETPAGE* ppsp);
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  // The record the sheet is made from; BuildPropPageArray fills its pages.
  PROPSHEETHEADER m_psh{};

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const;
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  // Null while the sheet has no window.
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
  BOOL PressButton(int nButton);

  // Runs the sheet modally: IDOK after OK, IDCANCEL after Cancel, or the EndDialog value; -1
  // when it cannot be made.
  virtual INT_PTR DoModal();
  // A modeless sheet; dwStyle (unless -1) and dwExStyle replace the sheet window's styles.
  virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  // Ends the sheet with the result: a modal run returns it, a modeless sheet is destroyed.
  void EndDialog(int nEndID);

  // The sheet's own initialisation is done by the base; the tab control exists afterwards.
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // Fills m_psh's page array from the pages' m_psp records.
  virtual void BuildPropPageArray();
  void PostNcDestroy() override;
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  // Makes the window: modeless on the layer's sheet, tied to this object from its first message.
  BOOL CreateSheet(HWND hwndParent);

  std::vector<CPropertyPage*> m_pages;
  std::vector<PROPSHEETPAGE> m_pageArray;
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  mutable CTabCtrl m_tabCtrl;
  bool m_bModeless = false;
  bool m_bEnded = false;
  INT_PTR m_nModalResult = 0;

  DECLARE_MESSAGE_MAP()
};
