// QV_CTranslatePropertySheet: a property sheet shown in the project's language and, when the
// project asks for it, in the project's dialog font. At run time every page's template is
// rewritten in memory before the pages are made (texts translated, font replaced), the sheet's
// own template takes the font before the sheet is made, and the sheet's caption and child
// texts are translated when its first page initialises.
#pragma once

#include <vector>

#include "platform/afx_propsheet.h"
#include "platform/framework.h"

class CProjekt;

class QV_CTranslatePropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(QV_CTranslatePropertySheet)

 public:
  QV_CTranslatePropertySheet(CProjekt* pProjekt, UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  QV_CTranslatePropertySheet(CProjekt* pProjekt, LPCTSTR pszCaption, CWnd* pParentWnd = nullptr,
                             UINT iSelectPage = 0);
  ~QV_CTranslatePropertySheet() override;

  // At run time pages are not added once the sheet's window exists.
  void AddPage(CPropertyPage* pPage);

  // Grows the tab control and the sheet so that the pages fit in the sheet's font.
  BOOL OnInitDialog() override;
  // Called by the pages from their initialisation: the first call translates the sheet's
  // caption and child texts and gives them the sheet font (TRUE); later calls do nothing.
  virtual BOOL OnInitDlgPage(CPropertyPage* pPage);
  // Moves the sheet, keeping its size, so that it is centred on the mouse pointer inside the
  // work area of its monitor.
  void CenterOnMouse();

  // The string of the resource chain, translated with the sheet's project.
  CString LoadTranslatedString(UINT nID) const;
  static void TranslateString(CProjekt* pProjekt, CString& text);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  HFONT GetSheetFont() const { return m_hSheetFont; }
  // The rewritten page templates of the last page-array build (run time only).
  int GetPageTemplateCount() const { return m_nPageCount; }
  const std::vector<BYTE>& GetPageTemplate(int nPage) const { return m_pageTemplates[nPage]; }

  // The sheet's creation callback: the sheet being prepared gets its font in its own template.
  static int PropSheetProc(HWND hWnd, UINT message, LPARAM lParam);

 protected:
  // The base's page array; at run time every page then uses its rewritten template.
  void BuildPropPageArray() override;

 private:
  void Init(CProjekt* pProjekt);
  void DeInit();
  // The sheet font's point size, face and (extended form) weight, italic and character set
  // written into the sheet's own template.
  void SetTemplateFont(BYTE* pTemplate);
  // The largest page template, widened by the sheet's margins, in pixels.
  SIZE LargestPage() const;

  int m_nPageCount = 0;
  std::vector<std::vector<BYTE>> m_pageTemplates;
  HFONT m_hSheetFont = nullptr;
  CProjekt* m_pProjekt = nullptr;
  BYTE m_bTemplateHasFont = 0;
  BYTE m_bSheetTextsTranslated = 0;

  // The sheet being created with a font, for the creation callback; one at a time.
  static QV_CTranslatePropertySheet* m_pThis;
};
