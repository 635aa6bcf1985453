// The string members: plain strings and the kinds built on them (alarm class, reference,
// file, shortcut, project and screen names), and the computer name.
#pragma once

#include "vynor/Prop/PropEntryValue.h"

// A VARIANT as text by the standard coercion; a failure throws _com_error.
CString PropVariantText(const VARIANT& var);

// What the string members share: the getter writes into the output, writes go through
// WriteText, equality is case-sensitive and order case-insensitive.
class CPropEntryString : public CPropEntryValue<CString> {
 public:
  using CPropEntryValue<CString>::CPropEntryValue;

  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override { WriteText(pHolder, strText, 1); }
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  // The text write's result (the setter's, as a rule).
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override;
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override;
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override;
  tagPropError Reapply(CPropBase* pHolder, int nFlag) override;

 protected:
  virtual tagPropError WriteText(CPropBase* pHolder, const CString& strText, int nFlag) {
    return CallSetter(pHolder, strText, nFlag);
  }
};

// A string cut to the entry's maximum length (when not 0) on every write.
class CPropEntryVT_BSTR : public CPropEntryString {
  DECLARE_DYNCREATE(CPropEntryVT_BSTR)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_BSTR, CPropEntryString, CString, SetDisplayWidth(-1);)

 public:
  WORD GetVarType() const override { return VT_BSTR; }
  // The display width, 50 for -1.
  DWORD GetDefaultWidth() const;

 protected:
  tagPropError WriteText(CPropBase* pHolder, const CString& strText, int nFlag) override;
};

class CPropEntryZT_ALARMKLASSE : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_ALARMKLASSE)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_ALARMKLASSE, CPropEntryVT_BSTR, CString, SetEditKind(1);)
};

class CPropEntryZT_BSTR_REF : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_BSTR_REF)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_BSTR_REF, CPropEntryVT_BSTR, CString)

 public:
  bool IsReference() const override { return true; }
};

class CPropEntryZT_FILE : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_FILE)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_FILE, CPropEntryVT_BSTR, CString)

 public:
  WORD GetVarType() const override { return PROPTYPE_FILE; }
};

class CPropEntryZT_SHORTCUT : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_SHORTCUT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_SHORTCUT, CPropEntryVT_BSTR, CString)

 public:
  WORD GetVarType() const override { return PROPTYPE_SHORTCUT; }
};

class CPropEntryZT_PROJEKT : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_PROJEKT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_PROJEKT, CPropEntryVT_BSTR, CString)

 public:
  WORD GetVarType() const override { return PROPTYPE_PROJEKT; }
};

// A screen's internal name, shown and written as its display name through the project's
// run-time screen list.
class CPropEntryZT_PICTURE : public CPropEntryVT_BSTR {
  DECLARE_DYNCREATE(CPropEntryZT_PICTURE)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_PICTURE, CPropEntryVT_BSTR, CString)

 public:
  WORD GetVarType() const override { return PROPTYPE_PICTURE; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void GetDisplayText(CPropBase* pHolder, CString& strText) override { GetText(pHolder, strText); }

 protected:
  // Nothing is written for an empty text (0) or without a screen list (2); an unknown
  // display name writes the empty name.
  tagPropError WriteText(CPropBase* pHolder, const CString& strText, int nFlag) override;
};

// A computer name: no cut, no limits.
class CPropEntryZT_COMPUTER : public CPropEntryString {
  DECLARE_DYNCREATE(CPropEntryZT_COMPUTER)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_COMPUTER, CPropEntryString, CString)

 public:
  WORD GetVarType() const override { return PROPTYPE_COMPUTER; }
};
