// The list filters of screen switches to the alarm and the event list filter screens: the
// whole list filter plus the related screens the filter screen applies it to.
// CPicAmlFilter belongs to the alarm list, CPicCelFilter to the event list.
#pragma once

#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/PicFilter/RelatedPictures.h"

class CPicAmlCelFilter : public QV_CAmlCelFilter {
  DECLARE_SERIAL(CPicAmlCelFilter)

 public:
  CPicAmlCelFilter() = default;
  // The related screens hold the project from the start.
  explicit CPicAmlCelFilter(CProjekt* pProjekt) : QV_CAmlCelFilter(pProjekt), m_RelPics(pProjekt) {}
  ~CPicAmlCelFilter() override = default;

  // Loading sets the project of the archive's context first; then a tag (sub-version 1), the
  // list filter's record and the related screens.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The list filter's part, then the related screens, of another filter of this family.
  void Assign(const CBildFilter* pOther) override;
  // The dialog of the filter's general page; none here.
  virtual int GetGeneralPageId() const { return 0; }

  // The list criteria of another list filter and its period (as a time filter screen knows
  // periods); true when the other is this filter.
  bool TakeOverListFilter(const QV_CAmlCelFilter& other);
  // The period of a time filter.
  bool TakeOverTimeFilter(const QV_CZeitFilter& filter);

  CRelatedPictures& GetRelatedPictures() { return m_RelPics; }
  const CRelatedPictures& GetRelatedPictures() const { return m_RelPics; }

  CObject* GetThis() override { return this; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPicAmlCelFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPicAmlCelFilter; }
  static CPropStatic m_cStatic;

 protected:
  // The record of this class (steps shared with the two kinds).
  void SerializeOwn(CArchive& ar);
  void SerializeTag(CArchive& ar);

 private:
  void GetRelPicsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);

  CRelatedPictures m_RelPics;
};

// The alarm list's: the list filter's alarm-list flag set; general page 50.
class CPicAmlFilter : public CPicAmlCelFilter {
  DECLARE_SERIAL(CPicAmlFilter)

 public:
  CPicAmlFilter() { SetAML(true); }
  explicit CPicAmlFilter(CProjekt* pProjekt) : CPicAmlCelFilter(pProjekt) { SetAML(true); }
  // Its own tag, then the record of CPicAmlCelFilter.
  void Serialize(CArchive& ar) override;
  int GetGeneralPageId() const override { return 50; }
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPicAmlFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPicAmlFilter; }
  static CPropStatic m_cStatic;
};

// The event list's: the flag cleared; general page 82.
class CPicCelFilter : public CPicAmlCelFilter {
  DECLARE_SERIAL(CPicCelFilter)

 public:
  CPicCelFilter() { SetAML(false); }
  explicit CPicCelFilter(CProjekt* pProjekt) : CPicAmlCelFilter(pProjekt) { SetAML(false); }
  void Serialize(CArchive& ar) override;
  int GetGeneralPageId() const override { return 82; }
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPicCelFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPicCelFilter; }
  static CPropStatic m_cStatic;
};
