// CPicTimeFilterView: the time filter screen (type 28). The operator edits a period and hands
// it to the related screens: alarm and event lists, archives or trends.
#pragma once

#include <memory>

#include "vynor/PicFilter/PicFilterView.h"
#include "vynor/PicFilter/PicTimeFilter.h"

class CPicTimeFilterView : public CPicFilterView {
 public:
  explicit CPicTimeFilterView(CProjekt* pProjekt) : CPicFilterView(pProjekt) {}
  ~CPicTimeFilterView() override;

  QV_CZeitFilter* GetZeitFilter() override { return m_pFilter ? &m_pFilter->GetZeitFilter() : nullptr; }
  CRelatedPictures* GetRelatedPictures() override { return m_pFilter ? &m_pFilter->GetRelatedPictures() : nullptr; }
  CBildFilter* GetFilterObject() override { return m_pFilter.get(); }
  BOOL TakeOver() override { return TakeOverPeriod(); }
  // A time filter's period, or the period of a list filter; the related screens stay.
  BOOL SetFilter(CObject* pFilter) override;
  // The edited, valid period into a time filter or a list filter.
  BOOL GetFilterInto(CObject* pFilter) override;

 protected:
  LRESULT SetFilterObject(CBildFilter* pFilter, BOOL bDirect) override;

 private:
  std::unique_ptr<CPicTimeFilter> m_pFilter;
};

CBildView* CreateTimeFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
