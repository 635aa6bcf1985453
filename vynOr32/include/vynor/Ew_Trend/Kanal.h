// The source of a trend curve: a variable of the project and the archive channel its archived
// values come from; the variable's name and measuring range for the value axis.
#pragma once

#include "platform/framework.h"
#include "vynor/Ew_Trend/EwArchKanal.h"
#include "vynor/Prop/PropBase.h"

class CArchivRecord;
class CKnlDat;
class CProjekt;
class CVariableBase;
class QV_CVarArv;
class QV_CZeitFilter;
class W;

class CKanal : public CObject, public CPropBase {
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

  CProjekt* GetPropProject() const override;
  CObject* GetThis() override { return this; }

  CString m_strVarName;
  double m_dVarMaxValue = 0.0;
  double m_dVarMinValue = 0.0;
  CString m_strArvName;
  CEwArchKanal m_ArchKanal;

 private:
  // A record older than version 3: the archive key from the rest of the record.
  void CompleteOldRecord(CArchive& ar, UINT nSchema);
};
