// CPicTimeFilter: the filter of the time filter screen, a period and the screens it goes to;
// and the six kinds of period a time filter screen offers, with the conversion between a time
// filter and a plain (kind, from, to) triple.
#pragma once

#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/PicFilter/RelatedPictures.h"
#include "vynor/Screens/BildFilter.h"

class CPicTimeFilter : public CBildFilter {
  DECLARE_SERIAL(CPicTimeFilter)

 public:
  // The kinds of the kind list, in its order.
  static constexpr WORD kKinds[] = {QV_CZeitFilter::kNone,  QV_CZeitFilter::kAbsolute, QV_CZeitFilter::kRelative,
                                    QV_CZeitFilter::kDaily, QV_CZeitFilter::kMonthly,  QV_CZeitFilter::kYearly};

  CPicTimeFilter() = default;
  CPicTimeFilter(const CPicTimeFilter& other) : CBildFilter() { Assign(&other); }
  CPicTimeFilter& operator=(const CPicTimeFilter& other) {
    Assign(&other);
    return *this;
  }
  ~CPicTimeFilter() override = default;

  // Loading sets the project of the archive's context first; then the filter's one tag
  // (sub-version 1), the related screens and the time filter.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_RelPics.SetProjekt(pProjekt); }
  // The base's part, the related screens and the time filter of another time filter.
  void Assign(const CBildFilter* pOther) override;

  QV_CZeitFilter& GetZeitFilter() { return m_ZeitFilter; }
  const QV_CZeitFilter& GetZeitFilter() const { return m_ZeitFilter; }
  CRelatedPictures& GetRelatedPictures() { return m_RelPics; }
  const CRelatedPictures& GetRelatedPictures() const { return m_RelPics; }

  // The kind operations.
  static bool IsNoTimeFilter(WORD wKind) { return wKind == QV_CZeitFilter::kNone; }
  static bool IsRelative(WORD wKind) { return wKind == QV_CZeitFilter::kRelative; }
  static bool IsAbsolute(WORD wKind) { return wKind == QV_CZeitFilter::kAbsolute; }
  static bool IsDaily(WORD wKind) { return wKind == QV_CZeitFilter::kDaily; }
  static bool IsMonthly(WORD wKind) { return wKind == QV_CZeitFilter::kMonthly; }
  static bool IsYearly(WORD wKind) { return wKind == QV_CZeitFilter::kYearly; }
  static bool IsKind(WORD wKind);
  // The filter's kind when it is one of the six, else "no time filter".
  static WORD NormalizedKind(const QV_CZeitFilter& filter);
  // The kind's text; false for a kind outside the six.
  static bool GetKindText(WORD wKind, CString& strText);
  static UINT GetKindTextId(WORD wKind);
  // The period: a relative one ends now, "no time filter" is now to now, the recurring kinds
  // give their template time twice. Times are seconds since 1970.
  static void ReadZeitFilter(const QV_CZeitFilter& filter, WORD& wKind, LONGLONG& from, LONGLONG& to);
  // Sets the filter from a period and clears options, box type, length and offset (the
  // length sign stays); false, with the times left, for a kind outside the six.
  static bool WriteZeitFilter(QV_CZeitFilter& filter, WORD wKind, LONGLONG from, LONGLONG to);
  // The period of the source written into the destination.
  static bool TransferZeitFilter(const QV_CZeitFilter& source, QV_CZeitFilter& destination);

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPicTimeFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPicTimeFilter; }
  static CPropStatic m_cStatic;

 private:
  void GetRelPicsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetRelPicsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);

  QV_CZeitFilter m_ZeitFilter;
  CRelatedPictures m_RelPics;
};
