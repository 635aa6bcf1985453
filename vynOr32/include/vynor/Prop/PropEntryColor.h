// Colour values (RGB, palette reference or the automatic colour) with their property cell,
// and the preview entry.
#pragma once

#include "vynor/Prop/PropEntryNumber.h"

class CDC;

// Bits of a colour value.
inline constexpr DWORD PROP_COLOR_AUTOMATIC = 0x08000000;
inline constexpr DWORD PROP_COLOR_PALETTE = 0x80000000;

class CPropEntryZT_COLOR : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_COLOR)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_COLOR, CPropEntryVT_UI4, DWORD, SetEditKind(2); SetDisplayWidth(100);)

 public:
  WORD GetVarType() const override { return PROPTYPE_COLOR; }
  // RGB colours as RRGGBB; palette references and the automatic colour as their value.
  void GetText(CPropBase* pHolder, CString& strText) override;
  // "Automatical" for the automatic colour, else the colour's name.
  void GetDisplayText(CPropBase* pHolder, CString& strText) override;
  // A framed swatch of the colour at the cell's left, its text beside it (grey when the
  // property is disabled).
  bool DrawValue(CPropBase* pHolder, CDC* pDC, const RECT& rcCell);

 protected:
  DWORD ParseText(const CString& strText) override;
};

class CPropEntryZT_PREVIEW : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_PREVIEW)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_PREVIEW, CPropEntryVT_UI4, DWORD, SetEditKind(2); SetDisplayWidth(50);)

 public:
  WORD GetVarType() const override { return PROPTYPE_PREVIEW; }
  // The holder's preview drawing, in access state 16.
  LONG DrawPreview(CPropBase* pHolder, CDC* pDC, const RECT& rc);
  bool GetPreviewHeight(DWORD& dwHeight) const {
    dwHeight = 55;
    return true;
  }
};
