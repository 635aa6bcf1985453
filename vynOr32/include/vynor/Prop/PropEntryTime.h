// Dates, times and durations: seconds since 1970 shown in local time, a duration in
// seconds, and an OLE date-time. In access state 4 the 32-bit members give and take their
// raw number.
#pragma once

#include "platform/com_olevariant.h"
#include "vynor/Prop/PropEntryNumber.h"

// A local date and time "d.m.yyyy h:m:s"; the text is ignored without its five separators.
// A field out of range throws COleException (E_FAIL) and writes nothing.
class CPropEntryZT_DATETIME : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_DATETIME)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_DATETIME, CPropEntryVT_UI4, DWORD, SetEditKind(2); SetDisplayWidth(100);)

 public:
  WORD GetVarType() const override { return PROPTYPE_DATETIME; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override;
  // VT_DATE.
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
};

// A local date "d.m.yyyy" at 0:00:00.
class CPropEntryZT_DATUM : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_DATUM)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_DATUM, CPropEntryVT_UI4, DWORD, SetEditKind(2); SetDisplayWidth(100);)

 public:
  WORD GetVarType() const override { return PROPTYPE_DATUM; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override;
};

// A duration "[d ]hh:mm:ss".
class CPropEntryZT_ZEIT : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_ZEIT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_ZEIT, CPropEntryVT_UI4, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_ZEIT; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override;
};

// An OLE date-time, shown with language text 5698 from 1971 on; written without limits.
class CPropEntryZT_DATETIME64 : public CPropEntryValue<COleDateTime> {
  DECLARE_DYNCREATE(CPropEntryZT_DATETIME64)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_DATETIME64, CPropEntryValue<COleDateTime>, COleDateTime, SetEditKind(1);
                          SetDisplayWidth(100);)

 public:
  WORD GetVarType() const override { return PROPTYPE_DATETIME64; }
  // A missing text 5698 throws COleException (E_FAIL).
  void GetText(CPropBase* pHolder, CString& strText) override;
  // Fields out of range give an invalid date-time.
  void SetText(CPropBase* pHolder, const CString& strText) override;
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override;
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override;
};
