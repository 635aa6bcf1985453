// The property sheets and pages of the runtime's settings and filter dialogs: the sheet adds
// its own OK and Cancel buttons, places itself near its parent and the pointer, keeps the
// runtime busy while it runs and opens the dialog keyboard screen; the page has a translated
// caption, lets its sheet translate and restyle it, and holds back OK while input is typed.
#pragma once

#include "platform/afx_propsheet.h"
#include "platform/framework.h"
#include "vynor/App/QV_TranslatePropertySheet.h"

class CEleDyn;

class CvynOrSheet : public QV_CTranslatePropertySheet {
  DECLARE_DYNAMIC(CvynOrSheet)

 public:
  // nMode and dwValue are kept for the sheet's users; the sheet does not read them.
  CvynOrSheet(CProjekt* pProjekt, UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0, int nMode = 0,
              DWORD dwValue = 0);
  CvynOrSheet(CProjekt* pProjekt, LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0,
              int nMode = 0, DWORD dwValue = 0);
  ~CvynOrSheet() override;

  // The modal run with the runtime busy and the progress windows hidden.
  INT_PTR DoModal() override;
  // Translated texts, the OK and Cancel buttons, placed near the parent and on the pointer.
  BOOL OnInitDialog() override;

  int GetMode() const { return m_nMode; }
  DWORD GetValue() const { return m_dwValue; }

 protected:
  // System commands go through the dialogs' filter, then to the default handling.
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nMode;
  DWORD m_dwValue;
};

class CvynOrPage : public CPropertyPage {
  DECLARE_DYNCREATE(CvynOrPage)

 public:
  CvynOrPage() = default;
  // The caption is the language library's string, translated by the project when there is one.
  CvynOrPage(UINT nIDTemplate, CProjekt* pProjekt, UINT nIDCaption);
  CvynOrPage(UINT nIDTemplate, CProjekt* pProjekt, LPCTSTR pszCaption);

  // The caption as window text; a translating sheet translates the page and gives it its font.
  BOOL OnInitDialog() override;
  // While input is pending, the sheet's OK button takes the focus and nothing is applied.
  BOOL OnApply() override;

  const CString& GetCaption() const { return m_strCaption; }
  BOOL HasPendingInput() const { return m_bPendingInput; }

 protected:
  LRESULT OnPendingInput(WPARAM wParam, LPARAM lParam);
  // As the sheet's.
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  // The help commands are swallowed.
  void OnHelp() {}
  // The caption the sheet gives the page's tab when it makes it.
  void SetCaption(const CString& caption);
  DECLARE_MESSAGE_MAP()

 private:

  CString m_strCaption;
  BOOL m_bPendingInput = FALSE;
};

// A sheet that edits one object, a variable or none, and exchanges it with a screen element's
// main variable link.
class CDynSheet : public CvynOrSheet {
  DECLARE_DYNAMIC(CDynSheet)

 public:
  CDynSheet(CProjekt* pProjekt, CObject* pObject, LPCTSTR pszCaption, CWnd* pParentWnd = nullptr,
            UINT iSelectPage = 0);
  // Edits the element's main variable; the variable's display name is the title.
  CDynSheet(CProjekt* pProjekt, CEleDyn* pElement, LPCTSTR pszCaption, CWnd* pParentWnd = nullptr,
            UINT iSelectPage = 0);

  // With bLoad the element's variable is taken; without it the edited variable goes into the
  // element's link (an empty link without one): TRUE when that changed the element's variable.
  virtual BOOL ExchangeElement(CEleDyn* pElement, BOOL bLoad);
  // With bLoad the object (null allowed) becomes the edited object.
  virtual void SetObject(CObject* pObject, BOOL bLoad);
  // Forgets the edited object and sets the sheet's title.
  void SetTitle(LPCTSTR pszTitle);

  CObject* GetObject() const { return m_pObject; }

 private:
  CProjekt* m_pDynProjekt;
  CObject* m_pObject = nullptr;
};
