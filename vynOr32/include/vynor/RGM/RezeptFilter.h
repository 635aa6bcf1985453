// CRezeptFilter: the parameters of the recipe-group screens and of the recipe-group function:
// which group and recipe (by name or through variables), what the function does (Modus),
// export and import settings, and the columns of the recipe table.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropMemberAccess.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

class CRezeptFilter : public CBildFilter, public CPropMemberAccess<CRezeptFilter> {
  DECLARE_SERIAL(CRezeptFilter)

 public:
  static constexpr int kColumnCount = 11;
  // The option word's bits.
  enum : DWORD { kAutoName = 1, kRecNumName = 2, kFileNameFromVariable = 4 };
  // What the function does.
  enum : DWORD { kSend = 0, kDuplicate = 1, kTeach = 2, kExport = 3, kImport = 4, kCopy = 5 };

  explicit CRezeptFilter(CProjekt* pProjekt = nullptr);
  CRezeptFilter(const CRezeptFilter& other);
  CRezeptFilter& operator=(const CRezeptFilter&) = delete;
  ~CRezeptFilter() override = default;

  // Tag (sub-version 13, 32-bit form), names, recipe selection (RecVar as a bare id before
  // 6200.7), flags, free parameters, Modus and options; later fields behind their gates; the
  // columns from 6500.10 (at most 11 pairs read); the base record last (read from sub-version 4).
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  void Assign(const CBildFilter* pOther) override;
  // " - ", the mode code, "[group->recipe]", then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  // The run-time input: the sheet with the page of the recipe table's columns added; TRUE when
  // the operator confirmed it.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;
  BOOL IsInputRT() override { return m_bIsFilterRT != 0; }

  // Widths (from the project's settings) and titles of the columns, their order, numbering on.
  void SetColumnDefaults();
  // The column (0 to 10) of the code at that position of ColOrder, and its table field kind in
  // nKind; a code that names no column gives column 0 and leaves nKind as it was. Column '0'
  // shows the identification (kind 10) when the project names variables by identification
  // (RT/VAR_BEZEICHNER 2) and ColOrder has no identification column of its own.
  int GetOrderColumn(int nPosition, int& nKind) const;
  int GetOrderCount() const { return m_strColOrder.GetLength(); }
  // Column i's default title (a language text id) and its order code ('0' to '9', 'A').
  static UINT ColumnTitleId(int i);
  static TCHAR ColumnCode(int i) { return i < 10 ? static_cast<TCHAR>(u'0' + i) : u'A'; }

  // The three-character codes of the function's operations.
  static const char16_t* ModeCode(DWORD dwModus);

  // Its 59 properties, each over the member its record stores (the base adds none).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRezeptFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CRezeptFilter; }
  static CPropStatic m_cStatic;

  CString m_strPictName, m_strFormatFile, m_strExportFile, m_strRecGroup, m_strRecipe, m_strTargetRecipe;
  DWORD m_dwRecNumber = 0;
  DWORD m_bWithNumber = 0;
  CProjektVariable m_RecVar;
  DWORD m_bWithGrpVar = 0;
  CProjektVariable m_GrpVar;
  CProjektVariable m_FileNameVar;
  DWORD m_bIsFilterRT = 0, m_bIsReadOnly = 0, m_bIsRecOnly = 0, m_bIsWithFormat = 0;
  DWORD m_dwPar[5] = {0, 0, 0, 0, 0};
  CString m_strPar[5];
  DWORD m_dwModus = kSend;
  DWORD m_dwOptions = 0;
  DWORD m_dwExportExt = 0;
  DWORD m_dwRecNameVar = 0;
  CSystemModelFilter m_systemModelGroup;
  CProjektVariable m_FilterVar;
  CString m_strFilterText;
  LONG m_nColWidth[kColumnCount] = {};
  CString m_strColText[kColumnCount];
  CString m_strColOrder;
  CString m_strColOrderAll;
  BYTE m_byShowRowNr = 1;

 private:
  void SerializeColumns(CArchive& ar);
  // IsRecNumName: option bit 1.
  void GetRecNumNameProp(bool& value, CPropParam*, int&);
  tagPropError SetRecNumNameProp(const bool& value, int);
  // IsAutoName: 2 with option bit 0 (the export appends the recipe's name), else 1 with bit 2
  // (the name from FileNameVar), else 0; writing 2 leaves bit 2 as it is.
  void GetAutoNameProp(SHORT& value, CPropParam*, int&);
  tagPropError SetAutoNameProp(const SHORT& value, int);
  // The node of the embedded equipment-group filter.
  void GetSystemModelGroupNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
};
