// The source of a trend curve: a variable of the project and the archive channel its archived
// values come from; the variable's name and measuring range for the value axis.
#pragma once

#include "platform/framework.h"
#include "vynor/Ew_Trend/EwArchKanal.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropMemberAccess.h"

class CArchivRecord;
class CKnlDat;
class CProjekt;
class CVariableBase;
class QV_CVarArv;
class QV_CZeitFilter;
class W;

class CKanal : public CObject, public CPropBase, public CPropMemberAccess<CKanal> {
  DECLARE_SERIAL(CKanal)

 public:
  explicit CKanal(CProjekt* pProjekt = nullptr);
  // The channel of an archived variable of a batch filter's archive.
  CKanal(const QV_CZeitFilter& filter, QV_CVarArv& variable);
  CKanal(const CKanal& other) : CObject(), CPropBase() { Assign(&other); }
  CKanal& operator=(const CKanal&) = delete;
  ~CKanal() override = default;

  // Holder state, archive channel, name, range and archive.
  virtual void Assign(const CKanal* pOther);
  // The record of version 3; older versions (0 to 2, and schema 0) are read.
  void Serialize(CArchive& ar) override;

  CVariableBase* GetVariable() const;
  // The variable's present value at t (the later of t and the value's time); FALSE and a zero
  // record without a variable.
  BOOL GetAktWert(DWORD t, CArchivRecord& record) const;
  // A record of a process value of the variable, in its measuring range.
  static void FillRecordFromW(CVariableBase& variable, const W& value, CArchivRecord& record);
  // The channel data has this channel's short name, source and calculations.
  BOOL AcceptsKey(const CKnlDat& channel) const;
  // The channel data holds this channel's values: it resolves a variable of the same number and
  // project (by GUID) as the variable link, and it has this channel's key.
  BOOL AcceptsKnlDat(const CKnlDat* pChannel) const;

  // Name, range and archive by name; the archive channel's key and variable link.
  CProjekt* GetPropProject() const override;
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CKanal"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  CString m_strVarName;
  double m_dVarMaxValue = 0.0;
  double m_dVarMinValue = 0.0;
  CString m_strArvName;
  CEwArchKanal m_ArchKanal;

 private:
  void GetVarNameProp(CString& value, CPropParam*, int&) { value = m_strVarName; }
  tagPropError SetVarNameProp(const CString& value, int);
  void GetArvNameProp(CString& value, CPropParam*, int&) { value = m_strArvName; }
  tagPropError SetArvNameProp(const CString& value, int);
  void GetArvVarProp(CString& value, CPropParam*, int&) { value = m_ArchKanal.m_strShortName; }
  tagPropError SetArvVarProp(const CString& value, int);
  void GetSrcVarProp(CString& value, CPropParam*, int&) { value = m_ArchKanal.m_strSourceVar; }
  tagPropError SetSrcVarProp(const CString& value, int);
  void GetCalculationProp(WORD& value, CPropParam*, int&);
  tagPropError SetCalculationProp(const WORD& value, int);
  void GetSrcCalculationProp(WORD& value, CPropParam*, int&);
  tagPropError SetSrcCalculationProp(const WORD& value, int);
  void GetChannelProp(CString& value, CPropParam*, int&);
  tagPropError SetChannelProp(const CString& value, int);
  void GetVariableProp(CProjektVariable& value, CPropParam*, int&) { value = m_ArchKanal.m_Variable; }
  tagPropError SetVariableProp(const CProjektVariable& value, int);

  // A record older than version 3: the archive key from the rest of the record.
  void CompleteOldRecord(CArchive& ar, UINT nSchema);
};
