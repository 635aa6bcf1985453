// The trend diagram: the screen filter of an extended-trend screen and the model its window
// draws. It owns the time axis (or, for an XY diagram, the X axis), the curves in drawing
// order, the print layout, and the display settings of the diagram and its value table.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Kurve.h"
#include "vynor/Ew_Trend/TrendPrintData.h"
#include "vynor/Ew_Trend/ZeitAchse.h"
#include "vynor/Prop/PropMemberAccess.h"
#include "vynor/Screens/BildFilter.h"

class CEW_DiagramWnd;

class CDiagram : public CBildFilter, public CPropMemberAccess<CDiagram> {
  DECLARE_SERIAL(CDiagram)

 public:
  static constexpr int kKurvenFarben = 18;
  static const DWORD m_KurvenVektor[kKurvenFarben];
  // DataSource.
  static constexpr INT kHistory = 0;
  static constexpr INT kArray = 1;
  static constexpr INT kArchiv = 2;
  // BoxType of time filter 0 in trigger mode.
  static constexpr WORD kTriggerBox = 12;

  // With a project: time axis, X axis, an empty curve list and the settings.
  explicit CDiagram(CProjekt* pProjekt = nullptr);
  CDiagram(CProjekt* pProjekt, const CString& strName);
  // A copy for the project of the source (the trend window's own copy).
  explicit CDiagram(const CDiagram* pSource);
  CDiagram(const CDiagram& other);
  CDiagram& operator=(const CDiagram& other);
  ~CDiagram() override;

  void OnSetProjekt(CProjekt* pProjekt) override;
  void Assign(const CBildFilter* pOther) override;
  BOOL Input(CPropertySheet*, CFktBild*) override { return TRUE; }
  // " - Name[ARV]", "[HD]" or "[ARRAY]" by DataSource, then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  void Serialize(CArchive& ar) override;

  // The curves, in drawing order; null without a project.
  QV_CObList* GetKurven() const { return m_pKurven.get(); }
  CKurve* GetKurve(INT_PTR nIndex) const;
  void AddKurve(std::unique_ptr<CKurve> pKurve);
  void KurvenFrei();
  BOOL IsTriggerMode() const;
  int GetKurvenAnzahl() const;
  void NurTrigger();
  CKurve* FindeKurve(const CKurve& kurve, int nIndex) const;
  int HatBalken() const;
  int HasGantt() const;
  int GetGanttHeight() const;
  // The curves of the time filters' batch variables (trigger mode); 0 without a curve list.
  int ErzeugeKurven();
  // Copies of the curves for time filter 1 in overlap mode, and their removal.
  void Erzeuge2Kurven();
  void Entferne2Kurven();

  DWORD GetKurvenFarbeIndex();
  DWORD GetKurvenFarbe() const { return ~m_dwHGColor & 0xFFFFFF; }

  int GetArchivAnzahl() const;
  // The archive list of scale i of the X axis (XY diagram) or the time axis; null when that
  // axis has no such scale.
  CPtrList* GetListeArchive(int i) const;
  void ArchiveFrei();

  int PrepKurven(RECT rc);
  int PrepData(CObList* pList);
  void PrepKurvenOnline(RECT rc, DWORD dwSeconds, UINT nMilliseconds);
  // New values reached a curve's buffer: the curves are prepared for the drawing window's
  // curve rectangle and the window is repainted.
  void OnNewValues(CEW_DiagramWnd* pWnd);
  // Moves scale 0 of the time axis on by at least dMin seconds, as time filter 0 allows.
  void ScrollenZeitAchse(double dMin);

  CZeitAchse* GetZeitAchse() const { return m_pZeitAchse.get(); }
  CXAchse* GetXAchse() const { return m_pXAchse.get(); }
  void SetZeitAchse(std::unique_ptr<CZeitAchse> pAchse);
  CTrendPrintData& GetPrintData() { return m_PrintData; }
  CEW_DiagramWnd* GetDrawingWnd() const { return m_pDrawingWnd; }
  void SetDrawingWnd(CEW_DiagramWnd* pWnd) { m_pDrawingWnd = pWnd; }
  // The settings of the project: time factor (0 becomes 1), memory limit.
  void ReadSettings();

  // The screen filter's entries, then the settings, the column layout and the nodes
  // "PrintData", "TimeAxe", "Curve" and "XAxe" by name.
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDiagram"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  DWORD m_dwDelayRefresh = 0;
  DWORD m_dwXYStart = 0;
  DWORD m_dwMemoryCounter = 0;
  RECT m_rcLayout{0, 0, 0, 0};
  INT m_nBordLeft = 70;
  INT m_nBordTop = 50;
  INT m_nBordRight = 70;
  INT m_nBordBottom = 50;
  INT m_nScrollWidth = 0;
  float m_fRefreshRate = 60.0f;
  DWORD m_dwHGColor = 0xFFFFFF;
  DWORD m_dwGridColor = 0x808080;
  // Date, variable, value, unit, state, status, minimum, mean, maximum.
  INT m_nColumnWidth[9] = {18, 30, 10, 10, 8, 10, 10, 10, 10};
  // Time difference, value difference, sum, standard deviation, quantity.
  INT m_nStatWidth[5] = {10, 10, 10, 10, 10};
  BOOL m_bColumnAct[9] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
  BOOL m_bStatAct[5] = {0, 0, 0, 0, 0};
  BOOL m_bShowXYCross = 1;
  DWORD m_dwFont = 0;
  INT m_nDataSource = kArchiv;
  LONGLONG m_nTimeSpan = 3600;
  BOOL m_bBorder = 0;
  BOOL m_bExponent = 0;
  WORD m_wBackup = 0;
  BOOL m_bXAxis = 0;
  CString m_strName;
  INT m_nTimeFactor = 1;
  INT m_nMemoryLimit = 0;
  INT m_nColorCursor = 0;

 private:
  void GetArchive(bool& value, CPropParam*, int&) { value = m_nDataSource == kArchiv; }
  tagPropError SetArchive(const bool& value, int) {
    m_nDataSource = value ? kArchiv : kHistory;
    return PROP_OK;
  }
  void Get_PrintData(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError Set_PrintData(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void Get_ZeitAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError Set_ZeitAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void Get_Kurve(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError Set_Kurve(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void Get_XAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError Set_XAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void Init();
  void CreateParts();
  void CopyCurves(const CDiagram& other);
  void StoreKurven(CArchive& ar);
  void LoadKurven(CArchive& ar);
  void DropCurvesWithoutVariable();
  void ReadOldColumns();

  CDeleteWatch m_deleteWatch;
  CTrendPrintData m_PrintData;
  std::unique_ptr<CZeitAchse> m_pZeitAchse;
  std::unique_ptr<QV_CObList> m_pKurven;
  CEW_DiagramWnd* m_pDrawingWnd = nullptr;
  std::unique_ptr<CXAchse> m_pXAchse;
};
