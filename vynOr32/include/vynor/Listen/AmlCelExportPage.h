// CAmlCelExportPage: the page "Export format" of the export function's sheet: the automatic or
// given file name, the format (dBase and XML shown but not offered, CSV, SQL with its database
// and table), Unicode for the text export, an example of the generated name and the folder.
#pragma once

#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

class CAmlCelExportPage : public CvynOrPage {
 public:
  CAmlCelExportPage(CProjekt* pProjekt, QV_CAmlCelFilter* pFilter);

  // The export settings into the filter.
  void Store(QV_CAmlCelFilter& filter) const;

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnAutoName();
  void OnFormat();
  void OnPostfixChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void SetControlStates();
  void RefreshExample();
  void Enable(int nId, bool bEnable);
  void Show(int nId, bool bShow);
  // Reads the controls unless the page is writing them.
  void ReadControls();

  CProjektPtr m_projekt;
  QV_CAmlCelFilter* m_pFilter;
  BOOL m_bAutoName = FALSE;
  BOOL m_bDBase = FALSE;
  BOOL m_bCSV = FALSE;
  BOOL m_bXML = FALSE;
  BOOL m_bUnicode = FALSE;
  BOOL m_bSQL = FALSE;
  CString m_strFileName;
  CString m_strPostfix;
  CString m_strDatabase;
  CString m_strTable;
  CEditKbd m_fileNameEdit;
  CEditKbd m_postfixEdit;
  CEditKbd m_databaseEdit;
  CEditKbd m_tableEdit;
  bool m_bWriting = false;
};
