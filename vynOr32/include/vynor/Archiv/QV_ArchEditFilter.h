// The screen filter of the revision screen: the archive whose values are shown, the criteria
// that the values must meet, the sort mode and the period. Stored with the screen, read and
// written by name, copied when a screen opens; the revision screen copies it into its working
// filter (CFilter) when it loads data.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/Screens/BildFilter.h"

class QV_CArchEditFilter : public CBildFilter {
  DECLARE_SERIAL(QV_CArchEditFilter)

 public:
  static constexpr int kStatusMasks = 32;

  explicit QV_CArchEditFilter(CProjekt* pProjekt = nullptr) : CBildFilter(pProjekt) {}
  QV_CArchEditFilter(const QV_CArchEditFilter& other) : CBildFilter(other) { Assign(&other); }
  QV_CArchEditFilter& operator=(const QV_CArchEditFilter&) = delete;
  ~QV_CArchEditFilter() override = default;

  // A 32-bit tag (sub-version 4); the value range as integers before 6200.3, the mask from
  // 6200.4, the time filter's record, the base's from 6000.2.
  void Serialize(CArchive& ar) override;
  // The project and every criterion of another revision filter; null or itself change nothing.
  void Assign(const CBildFilter* pOther) override;
  // Appends " - ", Titel, "-[", Name, "]", then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  // There is no input of this filter at run time.
  BOOL Input(CPropertySheet*, CFktBild*) override { return FALSE; }

  // SelVars as one text: each name followed by ";".
  CString GetSelVarsText() const;
  // Made when needed; the pieces between the separators, empty ones too, and a last piece
  // that is not empty.
  void SetSelVarsText(const CString& strText);
  // SelStates as one text: the 32 masks, each followed by ";".
  CString GetSelStatesText() const;
  // At most 32 masks in order; SelStatCount stays.
  void SetSelStatesText(const CString& strText);
  const CStringList* FindSelVars() const { return m_pSelVars.get(); }
  CStringList& GetSelVars();

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CArchEditFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CArchEditFilter; }
  static CPropStatic m_cStatic;

  WORD m_nValue = 0;
  WORD m_nStatus = 0;
  WORD m_nVar = 0;
  WORD m_nAllEntries = 1;
  WORD m_nTime = 0;
  WORD m_nOpenEnd = 0xFFFF;
  CString m_strTitel;
  CString m_strName;
  double m_dMinValue = 0.0;
  double m_dMaxValue = 1.0;
  // The range the filter page offers while the value criterion is off; not stored.
  double m_dIMinValue = 0.0;
  double m_dIMaxValue = 1.0;
  WORD m_nSelStatCount = 0;
  DWORD m_SelStates[kStatusMasks] = {};
  WORD m_nFormat = 0;
  WORD m_nIsFilterRT = 0;
  WORD m_nIsBackup = 0;
  CString m_strStrMask = u"*";
  QV_CZeitFilter m_TimeFilter;

 private:
  template <class T, T QV_CArchEditFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CArchEditFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <WORD QV_CArchEditFilter::*pMember>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pMember != 0;
  }
  template <WORD QV_CArchEditFilter::*pMember>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pMember = value ? 1 : 0;
    return PROP_OK;
  }
  void GetSelVarsProp(CString& value, CPropParam*, int&) { value = GetSelVarsText(); }
  tagPropError SetSelVarsProp(const CString& value, int) {
    SetSelVarsText(value);
    return PROP_OK;
  }
  void GetSelStatesProp(CString& value, CPropParam*, int&) { value = GetSelStatesText(); }
  tagPropError SetSelStatesProp(const CString& value, int) {
    SetSelStatesText(value);
    return PROP_OK;
  }
  void GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  void SerializeRange(CArchive& ar, BOOL bDoubles);
  void SerializeStates(CArchive& ar);

  std::unique_ptr<CStringList> m_pSelVars;
};
