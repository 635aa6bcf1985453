/*
 * Holds the parameters of the recipe screen and copies, edits, describes and archives them. The
 * constructors set column defaults, which Assign, the column page or a loaded record then replace.
 * Serialize uses one field order for storing and loading, with version tests around the fields
 * that older records lack. A new member therefore needs a place in both Assign and Serialize.
 */
#include "vynor/RGM/RezeptFilter.h"

#include <algorithm>

#include "platform/afx_propsheet.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RGM/RezeptColumnPage.h"

IMPLEMENT_SERIAL(CRezeptFilter, CBildFilter, 0)

namespace {

// Goes into each stored record. A field added to Serialize needs a higher number here and a
// version test of its own.
constexpr WORD kSubVersion = 13;
constexpr WORD kBaseRecordSubVersion = 4;
constexpr const char16_t* kModeCodes[] = {u"ST ", u"DU ", u"TE ", u"EX ", u"IM ", u"CO "};
constexpr UINT kColumnTitleIds[CRezeptFilter::kColumnCount] = {3045, 3025, 3026, 3027, 3028, 3029,
                                                               8107, 6114, 22003, 22002, 7826};
// Columns 0 to 7 only; SetColumnDefaults gives columns 8 to 10 fixed widths.
constexpr LONG kDefaultWidths[8] = {145, 65, 65, 140, 110, 50, 120, 65};
// The table field kind of each column.
constexpr int kColumnKinds[CRezeptFilter::kColumnCount] = {9, 11, 12, 15, 16, 17, 21, 18, 22, 10, 19};

// A link stored as its text ("project#name" or "name") in records before 6500.11.
void SerializeLinkText(CArchive& ar, CProjektVariable& link, CProjekt* pProjekt) {
  CString text;
  if (ar.IsStoring()) {
    if (!link.IsEmpty()) link.GetText(text);
    ar << text;
    return;
  }
  ar >> text;
  // Empty text gives an empty link that still belongs to the project.
  link = text.IsEmpty() ? CProjektVariable(pProjekt) : CProjektVariable(pProjekt, text);
}

}  // namespace

CRezeptFilter::CRezeptFilter(CProjekt* pProjekt)
    : CBildFilter(pProjekt), m_RecVar(pProjekt), m_GrpVar(pProjekt), m_FileNameVar(pProjekt), m_FilterVar(pProjekt) {
  m_systemModelGroup.SetProjekt(pProjekt);
  SetColumnDefaults();
}

CRezeptFilter::CRezeptFilter(const CRezeptFilter& other) : CBildFilter(other.GetProjekt()) {
  SetColumnDefaults();
  Assign(&other);
}

const char16_t* CRezeptFilter::ModeCode(DWORD dwModus) {
  // A mode beyond the table yields an empty text instead of reading past its end.
  return dwModus < std::size(kModeCodes) ? kModeCodes[dwModus] : u"";
}

// The project's profile can override the widths of columns 0 to 7, for example SPALTENBREITE_3 for
// column 3. Without a project the built-in widths apply.
void CRezeptFilter::SetColumnDefaults() {
  m_nColWidth[8] = m_nColWidth[9] = 100;
  m_nColWidth[10] = 120;
  for (int i = 0; i < 8; ++i) {
    CString key;
    key.Format(u"SPALTENBREITE_%d", i);
    m_nColWidth[i] = GetProjekt() != nullptr ? GetProjekt()->GetProfileInt(u"REZEPTUR", key, kDefaultWidths[i], FALSE)
                                             : kDefaultWidths[i];
  }
  for (int i = 0; i < kColumnCount; ++i) m_strColText[i].LoadString(kColumnTitleIds[i]);
  // Each character names a column: 0 to 9 for the first ten and A for column 10. The first string
  // selects six columns, the second lists all eleven.
  m_strColOrder = u"012345";
  m_strColOrderAll = u"0981234675A";
  m_byShowRowNr = 1;
}

UINT CRezeptFilter::ColumnTitleId(int i) { return i >= 0 && i < kColumnCount ? kColumnTitleIds[i] : 0; }

// Translates a position in the order string into a column and its table field kind. With the order
// "012345", position 2 gives column 2 and kind 12. A bad position or code returns 0, which is also
// a valid column, and leaves nKind untouched, so the caller has to preset nKind.
int CRezeptFilter::GetOrderColumn(int nPosition, int& nKind) const {
  const TCHAR code = nPosition >= 0 && nPosition < m_strColOrder.GetLength() ? m_strColOrder[nPosition] : u'\0';
  const int nColumn = code >= u'0' && code <= u'9' ? code - u'0' : code == u'A' ? 10 : -1;
  if (nColumn < 0) return 0;
  nKind = kColumnKinds[nColumn];
  // If the order lacks column 9 and the project setting is 2, column 0 takes over kind 10, which
  // otherwise belongs to column 9.
  if (nColumn == 0 && GetProjekt() != nullptr && m_strColOrder.Find(u'9') < 0 &&
      GetProjekt()->GetProfileInt(u"RT", u"VAR_BEZEICHNER", 0, FALSE) == 2)
    nKind = 10;
  return nColumn;
}

void CRezeptFilter::OnSetProjekt(CProjekt* pProjekt) {
  for (CProjektVariable* pLink : {&m_RecVar, &m_GrpVar, &m_FilterVar, &m_FileNameVar}) pLink->SetProjekt(pProjekt);
  // The links also accept a null project, but the model group keeps its former one in that case.
  if (pProjekt != nullptr) m_systemModelGroup.SetProjekt(pProjekt);
}

void CRezeptFilter::Assign(const CBildFilter* pOther) {
  if (pOther == this) return;
  CBildFilter::Assign(pOther);
  const auto* pSource = dynamic_cast<const CRezeptFilter*>(pOther);
  // A filter of another class contributes its base part only.
  if (pSource == nullptr) return;
  m_strPictName = pSource->m_strPictName;
  m_strFormatFile = pSource->m_strFormatFile;
  m_strExportFile = pSource->m_strExportFile;
  m_strRecGroup = pSource->m_strRecGroup;
  m_strRecipe = pSource->m_strRecipe;
  m_strTargetRecipe = pSource->m_strTargetRecipe;
  m_FileNameVar = pSource->m_FileNameVar;
  m_dwRecNumber = pSource->m_dwRecNumber;
  m_bWithNumber = pSource->m_bWithNumber;
  m_RecVar = pSource->m_RecVar;
  m_bWithGrpVar = pSource->m_bWithGrpVar;
  m_GrpVar = pSource->m_GrpVar;
  m_bIsFilterRT = pSource->m_bIsFilterRT;
  m_bIsReadOnly = pSource->m_bIsReadOnly;
  m_bIsRecOnly = pSource->m_bIsRecOnly;
  m_bIsWithFormat = pSource->m_bIsWithFormat;
  for (int i = 0; i < 5; ++i) {
    m_dwPar[i] = pSource->m_dwPar[i];
    m_strPar[i] = pSource->m_strPar[i];
  }
  m_dwModus = pSource->m_dwModus;
  m_dwOptions = pSource->m_dwOptions;
  m_dwExportExt = pSource->m_dwExportExt;
  m_dwRecNameVar = pSource->m_dwRecNameVar;
  m_FilterVar = pSource->m_FilterVar;
  m_strFilterText = pSource->m_strFilterText;
  m_systemModelGroup.Assign(&pSource->m_systemModelGroup);
  for (int i = 0; i < kColumnCount; ++i) {
    m_nColWidth[i] = pSource->m_nColWidth[i];
    m_strColText[i] = pSource->m_strColText[i];
  }
  m_strColOrder = pSource->m_strColOrder;
  m_strColOrderAll = pSource->m_strColOrderAll;
  m_byShowRowNr = pSource->m_byShowRowNr;
}

BOOL CRezeptFilter::Input(CPropertySheet* pSheet, CFktBild* pFkt) {
  if (pSheet == nullptr) return FALSE;
  // The page writes its columns into these parameters when the operator confirms.
  CRezeptColumnPage columns(GetProjekt(), this);
  pSheet->AddPage(&columns);
  const BOOL bConfirmed = CBildFilter::Input(pSheet, pFkt);
  // The page lives on this stack frame, so it must leave the sheet before the return, whether or
  // not the operator confirmed.
  pSheet->RemovePage(&columns);
  return bConfirmed;
}

// For mode 1, group A and recipe B this appends " - DU [A->B]" before the base adds its part.
BOOL CRezeptFilter::Parameter(CString& strText, CFktBild* pFkt) {
  strText += u" - ";
  strText += ModeCode(m_dwModus);
  strText += u"[" + m_strRecGroup + u"->" + m_strRecipe + u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

void CRezeptFilter::SerializeColumns(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i) ar << m_nColWidth[i] << m_strColText[i];
    ar << m_strColOrder << m_byShowRowNr;
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  // Each pair takes at least its width and a one-byte text length.
  ar.RequireBytes(5ull * std::min<DWORD_PTR>(nCount, kColumnCount));
  // Surplus pairs are read and dropped, so that the archive then stands at the order string. With
  // fewer pairs than columns, the remaining columns keep their present values.
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    LONG nWidth = 0;
    CString title;
    ar >> nWidth >> title;
    if (i < kColumnCount) {
      m_nColWidth[i] = nWidth;
      m_strColText[i] = title;
    }
  }
  ar >> m_strColOrder >> m_byShowRowNr;
}

void CRezeptFilter::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project must be set before the version is chosen and before the links are read, since
    // both depend on it.
    if (CProjekt* pProjekt = rgm::ContextProjekt(ar)) SetProjekt(pProjekt);
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : rgm::ContextVersion(ar));
  version.SerializeDW(ar);
  vyn::SerializeValue(ar, m_strPictName);
  vyn::SerializeValue(ar, m_strFormatFile);
  vyn::SerializeValue(ar, m_strExportFile);
  vyn::SerializeValue(ar, m_strRecGroup);
  vyn::SerializeValue(ar, m_strRecipe);
  vyn::SerializeValue(ar, m_dwRecNumber);
  vyn::SerializeValue(ar, m_bWithNumber);
  if (version.IstVersion(6200, 7)) {
    m_RecVar.Serialize(ar);
  } else {
    // Older records hold just the variable's id. The local copy serves both directions: storing
    // writes the present id, loading puts the value read back into the link.
    DWORD dwId = m_RecVar.GetId();
    vyn::SerializeValue(ar, dwId);
    m_RecVar.SetId(dwId);
  }
  vyn::SerializeValue(ar, m_bIsFilterRT);
  vyn::SerializeValue(ar, m_bIsReadOnly);
  vyn::SerializeValue(ar, m_bIsRecOnly);
  vyn::SerializeValue(ar, m_bIsWithFormat);
  for (int i = 0; i < 5; ++i) {
    vyn::SerializeValue(ar, m_dwPar[i]);
    vyn::SerializeValue(ar, m_strPar[i]);
  }
  vyn::SerializeValue(ar, m_dwModus);
  vyn::SerializeValue(ar, m_dwOptions);
  vyn::SerializeValue(ar, m_dwExportExt);
  vyn::SerializeValue(ar, m_dwRecNameVar);
  if (version.IstVersion(6200, 5)) {
    if (version.IstVersion(6500, 11))
      m_FileNameVar.Serialize(ar);
    else
      SerializeLinkText(ar, m_FileNameVar, GetProjekt());
  }
  if (version.IstVersion(6200, 6)) vyn::SerializeValue(ar, m_strTargetRecipe);
  if (version.IstVersion(6221, 8)) {
    m_FilterVar.Serialize(ar);
    vyn::SerializeValue(ar, m_strFilterText);
  }
  if (version.IstVersion(6500, 9)) m_systemModelGroup.Serialize(ar);
  // A record without columns resets them to the defaults, so that a reused object does not keep
  // its earlier columns.
  if (version.IstVersion(6500, 10))
    SerializeColumns(ar);
  else if (ar.IsLoading())
    SetColumnDefaults();
  if (version.IstVersion(6500, 12)) {
    vyn::SerializeValue(ar, m_bWithGrpVar);
    m_GrpVar.Serialize(ar);
  }
  // Added after the column block, so it has its own test; records of sub-versions 10 to 12 leave
  // the present full order in place.
  if (version.IstVersion(6500, 13)) vyn::SerializeValue(ar, m_strColOrderAll);
  // The base part comes last. It is always stored, but loaded only from sub-version 4 on, because
  // earlier records end before it.
  if (ar.IsStoring() || version.GetSubVersion() >= kBaseRecordSubVersion) CBildFilter::Serialize(ar);
}
