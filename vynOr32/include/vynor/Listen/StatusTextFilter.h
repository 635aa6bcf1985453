// The two small filters inside the alarm and event list filter: CStatusFilter selects entries
// by the 64-bit status of their value, CTextFilter by their text.
#pragma once

#include "vynor/Prop/PropBase.h"

class CStatusFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(CStatusFilter)

 public:
  CStatusFilter() = default;
  ~CStatusFilter() override = default;

  // True when the status bits selected by StatusMask equal those of Status.
  bool Match(ULONGLONG ullStatus) const;

  // A version tag (sub-version 1, 32-bit version), then Status and StatusMask as 64-bit values.
  void Serialize(CArchive& ar) override;
  // Property-holder state and both words of another status filter; itself changes nothing.
  virtual void Assign(const CStatusFilter* pOther);
  using CPropBase::Assign;

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CStatusFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CStatusFilter; }
  static CPropStatic m_cStatic;

  // Required value of each selected status bit; bits outside StatusMask carry no meaning.
  ULONGLONG m_ullStatus = 0;
  // The status bits that are tested.
  ULONGLONG m_ullStatusMask = 0;

 private:
  template <ULONGLONG CStatusFilter::*pWord>
  void GetWordProp(ULONGLONG& value, CPropParam*, int&) {
    value = this->*pWord;
  }
  template <ULONGLONG CStatusFilter::*pWord>
  tagPropError SetWordProp(const ULONGLONG& value, int) {
    this->*pWord = value;
    return PROP_OK;
  }
};

class CTextFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(CTextFilter)

 public:
  enum Condition : DWORD { kAnyWord = 0, kAllWords = 1, kWholeText = 2 };

  CTextFilter() = default;
  ~CTextFilter() override = default;

  // True when the filter is inactive or the text holds the expression's words as Condition asks.
  bool Match(const CString& strText) const;

  // A version tag (sub-version 1, 32-bit version), Condition as 32-bit value, the three flags
  // as one byte each, then Expression.
  void Serialize(CArchive& ar) override;
  // Property-holder state and every field of another text filter; itself changes nothing.
  virtual void Assign(const CTextFilter* pOther);
  using CPropBase::Assign;

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CTextFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CTextFilter; }
  static CPropStatic m_cStatic;

  DWORD m_dwCondition = kAnyWord;
  BYTE m_byIsFilterActive = 0;
  BYTE m_byIsMatchCase = 0;
  BYTE m_byIsSubFind = 0;
  // The words, separated by a space, or the whole text for kWholeText.
  CString m_strExpression;

 private:
  // Whether the word occurs in the text (only its first occurrence, standing as a whole
  // word, without IsSubFind).
  bool FindsWord(const CString& strText, const CString& strWord) const;
  template <BYTE CTextFilter::*pFlag>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pFlag != 0;
  }
  template <BYTE CTextFilter::*pFlag>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pFlag = value ? 1 : 0;
    return PROP_OK;
  }
  void GetExpressionProp(CString& value, CPropParam*, int&) { value = m_strExpression; }
  tagPropError SetExpressionProp(const CString& value, int) {
    m_strExpression = value;
    return PROP_OK;
  }
  void GetConditionProp(WORD& value, CPropParam*, int&) { value = static_cast<WORD>(m_dwCondition); }
  tagPropError SetConditionProp(const WORD& value, int) {
    m_dwCondition = value;
    return PROP_OK;
  }
};
