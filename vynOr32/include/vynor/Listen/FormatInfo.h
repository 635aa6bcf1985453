// CFormatInfo: the settings of a momentary-value report: the report form's name (only its file
// name part counts), the project font to print with (0: the printer's own) and whether a cancel
// dialog shows while printing. A function record carries it, created by class name.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"

class CFormatInfo : public CObject, public CPropBase {
  DECLARE_SERIAL(CFormatInfo)

 public:
  CFormatInfo() = default;
  CFormatInfo(const CFormatInfo&) = delete;
  CFormatInfo& operator=(const CFormatInfo&) = delete;

  // The version tag (sub-version 1), FormatFile, Font (32 bits) and IsCancel (one byte).
  void Serialize(CArchive& ar) override;
  virtual BOOL OnLoaded(LPARAM) { return TRUE; }
  virtual void OnRemove(LPARAM) {}
  virtual void Assign(const CFormatInfo* pOther);
  using CPropBase::Assign;

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFormatInfo"); }
  static CPropStatic m_cStatic;

  CString m_strFormatFile;
  DWORD m_dwFont = 0;
  bool m_bIsCancel = false;

 protected:
  template <class T, T CFormatInfo::*M>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = this->*M;
  }
  template <class T, T CFormatInfo::*M>
  tagPropError SetFieldProp(const T& value, int) {
    this->*M = value;
    return PROP_OK;
  }
};
