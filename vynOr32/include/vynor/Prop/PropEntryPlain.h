// Members built on the unsigned numbers that change little of them: image list index,
// status word, and the members without a text form.
#pragma once

#include "vynor/Prop/PropEntryNumber.h"

class CPropEntryZT_IMAGELIST : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_IMAGELIST)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_IMAGELIST, CPropEntryVT_UI4, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_IMAGELIST; }

 protected:
  DWORD ParseText(const CString& strText) override { return static_cast<DWORD>(PropParseInteger(strText)); }
};

class CPropEntryZT_DBD_STATUS : public CPropEntryVT_UI2 {
  DECLARE_DYNCREATE(CPropEntryZT_DBD_STATUS)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_DBD_STATUS, CPropEntryVT_UI2, WORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_DBD_STATUS; }
};

// A number shown as an empty text, without a text write; VARIANT and order as a number.
class CPropEntryNoText : public CPropEntryVT_UI4 {
 public:
  using CPropEntryVT_UI4::CPropEntryVT_UI4;

  void GetText(CPropBase*, CString& strText) override { strText.Empty(); }
  void SetText(CPropBase*, const CString&) override {}
  void GetDisplayText(CPropBase* pHolder, CString& strText) override { GetText(pHolder, strText); }
};

// A message text: read, then shown as the empty text.
class CPropEntryZT_MELDETEXT : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_MELDETEXT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_MELDETEXT, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_MELDETEXT; }
  void GetText(CPropBase* pHolder, CString& strText) override {
    ReadValue(pHolder, 0);
    strText.Empty();
  }
};

class CPropEntryZT_MULTI : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_MULTI)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_MULTI, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_MULTI; }
};

class CPropEntryZT_COMBI : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_COMBI)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_COMBI, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_COMBI; }
};

class CPropEntryZT_AKTIVE_X : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_AKTIVE_X)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_AKTIVE_X, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_AKTIVE_X; }
};

// A script macro: no text and no VARIANT form; a reference; all values compare equal.
class CPropEntryZT_VBAMAKRO : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_VBAMAKRO)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_VBAMAKRO, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_VBAMAKRO; }
  bool GetVariant(CPropBase*, VARIANT* pVar) override {
    VariantInit(pVar);
    return false;
  }
  int Compare(CPropBase*, CPropBase*) override { return 0; }
  bool IsReference() const override { return true; }
};

// A frame function: no text and no VARIANT form; every comparison answers -1.
class CPropEntryZT_MDIFUNKTION : public CPropEntryNoText {
  DECLARE_DYNCREATE(CPropEntryZT_MDIFUNKTION)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_MDIFUNKTION, CPropEntryNoText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_MDIFUNKTION; }
  bool GetVariant(CPropBase*, VARIANT* pVar) override {
    VariantInit(pVar);
    return false;
  }
  int Compare(CPropBase*, CPropBase*) override { return -1; }
};
