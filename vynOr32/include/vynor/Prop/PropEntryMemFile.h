// Memory-file values, shown as hexadecimal text, and the equipment-group links stored in
// one.
#pragma once

#include "qvtools/QV_MemFile.h"
#include "vynor/Prop/PropEntryValue.h"

class CSystemModelGroupLinkList;

class CPropEntryZT_MEMFILE : public CPropEntryValue<QV_CMemFile> {
  DECLARE_DYNCREATE(CPropEntryZT_MEMFILE)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_MEMFILE, CPropEntryValue<QV_CMemFile>, QV_CMemFile)

 public:
  WORD GetVarType() const override { return PROPTYPE_MEMFILE; }
  // The content as lower-case hexadecimal, two digits a byte.
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override { WriteText(pHolder, strText); }
  void GetDisplayText(CPropBase*, CString& strText) override { strText.Empty(); }
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  // The text write's result.
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override;
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override;

 protected:
  // The bytes the hexadecimal pairs give (a pair that is not hexadecimal gives 0; an odd
  // last character is ignored), passed to the setter.
  virtual tagPropError WriteText(CPropBase* pHolder, const CString& strText);
  // The memory file the getter fills, positioned at its beginning.
  void ReadFile(CPropBase* pHolder, QV_CMemFile& file);
};

// The stored form of an equipment-group link list. In access states 2 and 4 its text is the
// links' GUID texts separated by ";", in other states the sorted group paths (and a write
// takes the hexadecimal form).
class CPropEntryZT_AKZ : public CPropEntryZT_MEMFILE {
  DECLARE_DYNCREATE(CPropEntryZT_AKZ)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_AKZ, CPropEntryZT_MEMFILE, QV_CMemFile)

 public:
  WORD GetVarType() const override { return PROPTYPE_AKZ; }
  bool IsReference() const override { return true; }
  // A damaged list throws the archive exception.
  void GetText(CPropBase* pHolder, CString& strText) override;
  bool GetVariant(CPropBase*, VARIANT* pVar) override;
  // Strings only (1 for other VARIANTs).
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override;

  // The holder's links; false (and no links) when the stored form is damaged.
  bool ReadLinks(CPropBase* pHolder, CSystemModelGroupLinkList& links);

 protected:
  tagPropError WriteText(CPropBase* pHolder, const CString& strText) override;

 private:
  // Loads the links from the holder's memory file; throws for a damaged one.
  void LoadLinks(CPropBase* pHolder, CSystemModelGroupLinkList& links);
};
