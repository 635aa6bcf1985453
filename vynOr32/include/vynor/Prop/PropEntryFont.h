// A font description: its thirteen numbers and face name as one text.
#pragma once

#include "platform/ui_gdiobj.h"
#include "vynor/Prop/PropEntryValue.h"

class CPropEntryZT_LOGSCHRIFT : public CPropEntryValue<LOGFONT> {
  DECLARE_DYNCREATE(CPropEntryZT_LOGSCHRIFT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_LOGSCHRIFT, CPropEntryValue<LOGFONT>, LOGFONT)

 public:
  WORD GetVarType() const override { return PROPTYPE_LOGSCHRIFT; }
  // The five 32-bit fields, the eight 8-bit fields and the face name, separated by blanks.
  void GetText(CPropBase* pHolder, CString& strText) override;
  // The text's numbers in order and the rest of its line as the face name (its first 31
  // characters); fields the text does not reach are 0. An empty text is ignored.
  void SetText(CPropBase* pHolder, const CString& strText) override { WriteText(pHolder, strText, 1); }
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  // The text write's result.
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override;
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override;
  // By text; a font of height 0 is named by the font whose number its width holds.
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override;
  tagPropError Reapply(CPropBase* pHolder, int nFlag) override;

  static CString FontText(const LOGFONT& font);
  static LOGFONT ParseFont(const CString& strText);

 private:
  tagPropError WriteText(CPropBase* pHolder, const CString& strText, int nFlag);
  CString CompareText(CPropBase* pHolder);
};
