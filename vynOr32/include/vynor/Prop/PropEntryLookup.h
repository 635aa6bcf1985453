// Numbers shown by the name they stand for in the holder's project: reaction matrices,
// functions (parameter description, type) and fonts.
#pragma once

#include "platform/ui_gdiobj.h"
#include "vynor/Prop/PropEntryNumber.h"

class CProjekt;

// The font with this number in the project's font list, else in the global project's.
bool PropFindFontName(CProjekt* pProjekt, WORD wNumber, CString& strName);
bool PropFindLogFont(CProjekt* pProjekt, WORD wNumber, LOGFONT& font);

class CPropEntryZT_REMA : public CPropEntryVT_UI4 {
  DECLARE_DYNCREATE(CPropEntryZT_REMA)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_REMA, CPropEntryVT_UI4, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_REMA; }
  // The name of the first matrix with the number; the output is unchanged when none has it.
  void GetText(CPropBase* pHolder, CString& strText) override;
  // The number of the first matrix of that name, else 0.
  void SetText(CPropBase* pHolder, const CString& strText) override;
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
  bool IsReference() const override { return true; }
};

// A function number shown by a text of the function; no text write.
class CPropEntryFunctionText : public CPropEntryVT_UI4 {
 public:
  using CPropEntryVT_UI4::CPropEntryVT_UI4;

  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase*, const CString&) override {}
  void GetDisplayText(CPropBase* pHolder, CString& strText) override { GetText(pHolder, strText); }
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;

 protected:
  virtual bool FunctionText(CProjekt* pProjekt, DWORD dwNumber, CString& strText) = 0;
};

class CPropEntryZT_FKTPARAM : public CPropEntryFunctionText {
  DECLARE_DYNCREATE(CPropEntryZT_FKTPARAM)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_FKTPARAM, CPropEntryFunctionText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_FKTPARAM; }

 protected:
  bool FunctionText(CProjekt* pProjekt, DWORD dwNumber, CString& strText) override;
};

class CPropEntryZT_FKTTYPE : public CPropEntryFunctionText {
  DECLARE_DYNCREATE(CPropEntryZT_FKTTYPE)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_FKTTYPE, CPropEntryFunctionText, DWORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_FKTTYPE; }

 protected:
  bool FunctionText(CProjekt* pProjekt, DWORD dwNumber, CString& strText) override;
};

// A font number shown and written as the font's name.
class CPropEntryZT_SCHRIFT : public CPropEntryVT_UI2 {
  DECLARE_DYNCREATE(CPropEntryZT_SCHRIFT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryZT_SCHRIFT, CPropEntryVT_UI2, WORD)

 public:
  WORD GetVarType() const override { return PROPTYPE_SCHRIFT; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override;
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
};
