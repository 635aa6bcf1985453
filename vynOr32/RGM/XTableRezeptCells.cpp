// The recipe table's data transfer: the anchors of its columns, the fill of every cell from the
// group and the current recipe, and the write-back of the changed cells with their checks.
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/XtWinLib/hxprops.h"

namespace {

// Cell attributes of the table engine.
constexpr int kAttrControl = kHXPropControl;
constexpr int kAttrBackground = kHXPropBackground;
constexpr int kAttrTextColour = kHXPropTextColour;
constexpr int kAttrLocked = kHXPropLocked;
constexpr int kAttrHAlign = kHXPropHAlign;
constexpr int kAttrDropHeight = 60;
constexpr int kAttrListValue = 63;
// The cell controls: an edit field, the choice of a cell list.
constexpr int kEditCell = 101;
constexpr int kChoiceCell = 100;
// Row marks: an interlocked row, a free one; the actual value's marks.
constexpr int kMarkInterlocked = 8;
constexpr int kMarkFree = 15;
constexpr int kActualSame = 2, kActualDiffers = 9, kActualInvalid = 5;
constexpr ULONGLONG kStatusInvalid = 0x40000;
// The longest texts read from a value cell.
constexpr int kMaxValueText = 250, kMaxLinkText = 350, kMaxUserStatusText = 1000;

// A null pointer is allowed and gives null, as does a variable without run-time data. The callers
// then leave out the secondary unit or fall back on the plain variable.
const CVariableRT* RunTime(const CVariableBase* pVariable) { return dynamic_cast<const CVariableRT*>(pVariable); }

BOOL IsText(const CVariableBase* pVariable) { return pVariable != nullptr && pVariable->IsStringValue(); }

// The number a value cell shows for a raw number: measuring range, then the secondary unit.
double ShownOf(const CVariableBase& variable, double dRaw) {
  // The order matters: the raw number is scaled to the measuring range first and the unit is
  // converted after that. ReadEntryCell goes the same way backwards.
  const double dMeasured = variable.RawToValue(dRaw);
  const CVariableRT* pRT = RunTime(&variable);
  return pRT != nullptr ? pRT->ToSecondaryUnit(dMeasured) : dMeasured;
}

// Undoes just the unit step of ShownOf; the caller still has to apply ValueToRaw to get the raw
// number.
double MeasuredOf(const CVariableBase& variable, double dShown) {
  const CVariableRT* pRT = RunTime(&variable);
  return pRT != nullptr ? pRT->FromSecondaryUnit(dShown) : dShown;
}

// The actions whose value cell holds a number or text of its own. Links and user statuses are
// handled apart, and the value cell shows "--" for the remaining codes.
BOOL HasValue(LONG nAction) { return nAction == 2 || nAction == 3 || nAction == 5 || nAction == 6; }

}  // namespace

// A field's code serves as its anchor code, with the column's position and row 0 as the anchor. If
// the filter puts field 3 at position 2, anchor 3 points to column 2. Code 0 gets no anchor.
void CXTableRezept::SetStandardAnchors() {
  const CRezeptFilter& filter = GetColumnFilter();
  for (int i = 0; i < filter.GetOrderCount(); ++i) {
    int nKind = 0;
    filter.GetOrderColumn(i, nKind);
    if (nKind != 0) SetAnchor(nKind, i, 0, 1);
  }
}

// Null without a group or a recipe name; it can also be null when the group does not find the
// name.
CObRezept* CXTableRezept::CurrentRecipe(BOOL bLocal) {
  if (m_pGroup == nullptr || m_strRecipe.IsEmpty()) return nullptr;
  return m_pGroup->FindRecipe(m_strRecipe, TRUE, bLocal);
}

CObKanal* CXTableRezept::KanalOf(const CObWert& value) const {
  CString text;
  return m_pGroup != nullptr && value.GetVariableText(text) ? m_pGroup->FindChannelByName(text) : nullptr;
}

// Calls fn for each visible variable that has a value in the recipe, until fn returns false. The
// index counts only those rows: with A, a hidden B and C, A is row 0 and C is row 1. Filling,
// searching and writing back share this loop, so that their row numbers agree. It needs a group;
// with a null recipe fn is not called.
template <class FN>
void CXTableRezept::ForEachRow(CObRezept* pRecipe, FN fn) {
  int nIndex = 0;
  const CObKanalList& variables = m_pGroup->GetVariables();
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    CObKanal* pKanal = variables.GetNextKanal(pos);
    if (!pKanal->IsVisible(this)) continue;
    CString text;
    // A variable chosen after the recipe was made gets its value now, from its alternate value.
    CObWert* pValue = pRecipe != nullptr && pKanal->GetVariableText(text) ? pRecipe->FindOrCreateValue(text) : nullptr;
    if (pValue == nullptr) continue;
    if (!fn(*pValue, nIndex, *pKanal)) return;
    ++nIndex;
  }
}

// Returns the row index counted by ForEachRow, or -1 when the variable is null, hidden or without
// a value. The walk stops at the first match.
int CXTableRezept::RowOfKanal(const CObKanal* pKanal) {
  int nRow = -1;
  if (pKanal == nullptr || m_pGroup == nullptr) return nRow;
  ForEachRow(CurrentRecipe(), [&](CObWert&, int nIndex, CObKanal& kanal) {
    if (&kanal == pKanal) nRow = nIndex;
    return nRow < 0;
  });
  return nRow;
}

void CXTableRezept::FillCells() {
  DWORD dwStart = 0;
  XTGetAnchor(m_hWnd, &dwStart);
  // The active cell's position is remembered before the fill, so that MoveActiveCellAway can
  // return to it. The SHORT casts keep a position of -1 negative.
  const int nOldCol = static_cast<SHORT>(LOWORD(dwStart)), nOldRow = static_cast<SHORT>(HIWORD(dwStart));
  if (m_pGroup == nullptr) return;
  CObRezept* pRecipe = CurrentRecipe();
  // The cells are registered anew below, and entries of rows that have gone must not remain.
  ClearCellMaps();
  // The rights and the columns are the same for every row.
  const BOOL bMayChange = pRecipe == nullptr || pRecipe->MayChange(FALSE);
  const std::vector<FieldAnchor> anchors = FieldAnchors();
  int nRows = 0;
  ForEachRow(pRecipe, [&](CObWert& value, int nIndex, CObKanal& kanal) {
    for (const FieldAnchor& anchor : anchors) FillField(anchor, &value, nIndex, pRecipe, &kanal, bMayChange);
    // Stays 0 when no row is visited, and the table is then cut to no rows.
    nRows = nIndex + 1;
    return true;
  });
  // Without a recipe name FillTable has already set the rows to 0, so there is nothing to cut.
  if (!m_strRecipe.IsEmpty()) MoveActiveCellAway(nOldCol, nOldRow, nRows);
  // Actual values are shown for one fill; the next fill leaves that column blank unless the flag
  // is set again. It is cleared after the rows because FillActualCell tests it.
  m_byActualValues = 0;
}

// The engine refreshes the active cell only when it moves: away, then back (row 0 when the old
// row is gone).
void CXTableRezept::MoveActiveCellAway(int nOldCol, int nOldRow, int nRows) {
  const int nCols = GetCols();
  if (nCols > 0) {
    // The step away has to change the cell even in a table of one column, so the row changes too.
    // In 5 columns with column 4, row 0 active, it goes to column 0, row 1 and then back. A
    // position of -1 counts as column 0, and the check above avoids a division by zero.
    GoToCell((std::max(nOldCol, 0) + 1) % nCols, nOldRow == 0 ? 1 : 0, FALSE);
    GoToCell(std::max(nOldCol, 0), nOldRow >= 0 && nOldRow < nRows ? nOldRow : 0, FALSE);
  }
  // The surplus rows are removed last, after the active cell has left them.
  SetRows(nRows);
}

// Collects the anchors once for a whole fill, so that they are not looked up again for each row.
// Fields that the filter does not show have no anchor and are left out.
std::vector<CXTableRezept::FieldAnchor> CXTableRezept::FieldAnchors() {
  std::vector<FieldAnchor> anchors;
  for (int nCode = kFirstField; nCode <= kLastField; ++nCode) {
    int nCol = 0, nRow = 0, nDirection = 0;
    if (GetAnchor(nCode, nCol, nRow, nDirection)) anchors.push_back({nCode, nCol, nRow});
  }
  return anchors;
}

// Fills a single field of one row outside a full fill, so it looks up the anchor and the right to
// change itself. It does nothing when the field has no column.
void CXTableRezept::FillFieldCell(int nCode, CObWert* pValue, int nIndex, CObRezept* pRecipe, CObKanal* pKanal) {
  int nCol = 0, nRow = 0, nDirection = 0;
  if (m_pGroup == nullptr || !GetAnchor(nCode, nCol, nRow, nDirection)) return;
  FillField({nCode, nCol, nRow}, pValue, nIndex, pRecipe, pKanal, pRecipe == nullptr || pRecipe->MayChange(FALSE));
}

void CXTableRezept::FillField(const FieldAnchor& anchor, CObWert* pValue, int nIndex, CObRezept* pRecipe,
                              CObKanal* pKanal, BOOL bMayChange) {
  const int nCode = anchor.nCode, nCol = anchor.nCol, nRow = anchor.nRow;
  // The anchor gives the first row and nIndex counts down from it. The calls below that set text,
  // numbers and attributes act on the cell selected here.
  SelectCell(nCol, nRow + nIndex);
  SetCellAttribute(kAttrControl, kEditCell);
  BOOL bLocked = FALSE;
  const CVariableBase* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
  switch (nCode) {
    case kFieldName:
    case kFieldIdentifier: {
      CString text;
      // The name column shows the variable text stored with the value, the identifier column the
      // variable's display name. Either stays empty when there is nothing to take it from.
      if (nCode == kFieldName && pValue != nullptr)
        pValue->GetVariableText(text);
      else if (pVariable != nullptr)
        pVariable->GetDisplayName(text, 2);
      SetCellText(text);
      bLocked = TRUE;
      break;
    }
    case kFieldMin:
    case kFieldMax: {
      CString text;
      double dLimit = 0;
      const BOOL bFound = pValue != nullptr && pValue->GetVariableText(text) &&
                          (nCode == kFieldMin ? m_pGroup->GetChannelMin(text, dLimit, TRUE)
                                              : m_pGroup->GetChannelMax(text, dLimit, TRUE));
      if (bFound) {
        // The limit gets the same number format as the value, so that both show the same decimals.
        SetCellNumberFormat(pVariable);
        SetCellNumber(dLimit);
      } else {
        SetCellText(u"--");
      }
      bLocked = TRUE;
      break;
    }
    case kFieldAction:
      // Without a recipe or value the cell stays a plain edit field, but the break still leads to
      // the background and lock settings below.
      if (pRecipe == nullptr || pValue == nullptr) break;
      SetCellAttribute(kAttrControl, kChoiceCell);
      SetDropList(kActionList);
      SetCellAttribute(kAttrListValue, 1);
      SetCellAttribute(kAttrDropHeight, 160);
      SetCellAttribute(kAttrHAlign, 1);
      // The cell holds the action code itself and not the list position, so GetActionCode and
      // ReadRowCells can use the number as it is.
      SetCellInteger(pValue->GetType());
      AddActionCell(nCol, nRow + nIndex);
      // Registered twice on purpose: the set answers whether a cell is an action cell, and the map
      // leads from the cell to its value and back.
      AddActionValue(nCol, nRow + nIndex, pValue);
      break;
    case kFieldValue:
      if (pRecipe != nullptr && pValue != nullptr)
        ShowValue(TRUE, pValue->GetType(), pValue, pKanal, bMayChange, nCol, nRow + nIndex, FALSE, bLocked);
      SelectCell(nCol, nRow + nIndex);
      break;
    case kFieldUnit: {
      CString text;
      const CVariableRT* pRT = RunTime(pVariable);
      // Texts and BOOL variables have no unit to show, so their cell is emptied.
      if (pRecipe != nullptr && pRT != nullptr && pRT->GetDataType() != QV_TYPE_BOOL && !IsText(pRT)) {
        text = pRT->GetUnitText();
        if (CProjekt* pProjekt = pRecipe->GetProjekt()) text = pProjekt->Translate(text);
      }
      SetCellText(text);
      bLocked = TRUE;
      break;
    }
    case kFieldActual:
      FillActualCell(pValue);
      bLocked = TRUE;
      break;
    case kFieldFilter:
      if (pKanal != nullptr) SetCellText(pKanal->GetFilter());
      break;
    case kFieldText: {
      CString variable, action, text;
      if (pValue != nullptr) pValue->GetTextFields(variable, action, text);
      SetCellText(text);
      bLocked = TRUE;
      break;
    }
    case kFieldResLabel:
      if (pKanal != nullptr && pKanal->GetVariable() != nullptr) SetCellText(pKanal->GetVariable()->GetRecourceslabel());
      bLocked = TRUE;
      break;
    // An unknown code leaves before the background and lock are set.
    default: return;
  }
  const BOOL bInterlocked = pKanal != nullptr && pKanal->IsInterlocked();
  // The actual-value cell is left out because its background already shows the result of the
  // comparison.
  if (nCode != kFieldActual) SetCellAttribute(kAttrBackground, bInterlocked ? kMarkInterlocked : kMarkFree);
  // An interlock or a missing right to change locks every field, including a link cell, which
  // ShowValue leaves open.
  if (bInterlocked || !bMayChange) bLocked = TRUE;
  SetCellAttribute(kAttrLocked, bLocked ? 1 : 0);
}

void CXTableRezept::FillActualCell(const CObWert* pValue) {
  const LONG nAction = pValue != nullptr ? pValue->GetType() : 0;
  const CVariableBase* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
  // Values appear only while the flag is up and only for actions 2 and 3. Otherwise the cell is
  // emptied and its mark reset, so that nothing remains from an earlier fill.
  if (m_byActualValues == 0 || (nAction != 2 && nAction != 3) || pVariable == nullptr) {
    SetCellText(u"");
    SetCellAttribute(kAttrBackground, kMarkFree);
    return;
  }
  SetCellNumberFormat(pVariable);
  if (IsText(pVariable))
    SetCellText(pValue->GetActualString());
  else
    SetCellNumber(ShownOf(*pVariable, pValue->GetActualValue()));
  const BOOL bInvalid = (pValue->GetActualStatus() & kStatusInvalid) != 0;
  // Compares the stored values and not the texts shown. Two numbers that look alike at two
  // decimals, such as 1.001 and 1.002, still count as different.
  const BOOL bDiffers = IsText(pVariable) ? pValue->GetStringValue() != pValue->GetActualString()
                                          : pValue->GetValue() != pValue->GetActualValue();
  SetCellAttribute(kAttrTextColour, bInvalid || bDiffers ? kMarkFree : 0);
  // An invalid status goes before a difference: the values are marked as differing only when the
  // actual value is valid.
  SetCellAttribute(kAttrBackground, bInvalid ? kActualInvalid : bDiffers ? kActualDiffers : kActualSame);
}

// Shows one value outside a fill, finding its variable and the right to change by itself. The
// action is passed separately, so the cell can be shown for another action than the one stored in
// the value.
BOOL CXTableRezept::SetCellFromValue(BOOL bRegister, LONG nAction, CObWert* pValue, int nCol, int nRow, BOOL bCheck,
                                     BOOL& bLocked) {
  if (m_pGroup == nullptr || pValue == nullptr) return FALSE;
  CObRezept* pRecipe = pValue->GetRezept();
  return ShowValue(bRegister, nAction, pValue, KanalOf(*pValue), pRecipe != nullptr && pRecipe->MayChange(FALSE), nCol,
                   nRow, bCheck, bLocked);
}

BOOL CXTableRezept::ShowValue(BOOL bRegister, LONG nAction, CObWert* pValue, CObKanal* pKanal, BOOL bMayChange, int nCol,
                              int nRow, BOOL bCheck, BOOL& bLocked) {
  SelectCell(nCol, nRow);
  // Registered before the checks below, so the cell leads to its value even when nothing can be
  // shown in it.
  if (bRegister) AddValueCell(nCol, nRow, pValue);
  if (pKanal == nullptr || pValue->GetRezept() == nullptr) return FALSE;
  const CVariableBase* pVariable = pValue->GetVariable();
  // Typing needs the right to change, no interlock and no keyboard assigned to the variable; one
  // of them failing locks the cell.
  const BOOL bChangeable = bMayChange && !pKanal->IsInterlocked() && pKanal->GetKeyboard().IsNil();
  if (HasValue(nAction)) {
    SetCellNumberFormat(pVariable);
    if (IsText(pVariable)) {
      SetCellText(pValue->GetStringValue());
    } else if (pVariable != nullptr) {
      double dShown = ShownOf(*pVariable, pValue->GetValue());
      // With bCheck, a number outside the limits is replaced in the cell by the variable's
      // alternate value. The stored value is not written here, and the limits are compared with
      // the number in its shown unit.
      if (bCheck && !m_pGroup->CheckMinMax(*pValue, dShown, FALSE)) dShown = ShownOf(*pVariable, pVariable->GetRawAlternateValue());
      SetCellNumber(dShown);
    }
    bLocked = !bChangeable;
  } else if (nAction == CObWert::kLinkToVariable) {
    SetFormat(u"");
    CString text;
    if (const CVariableBase* pSource = pValue->GetSourceVariable()) {
      // The text is built from the target link, so a copy gets the source link and offset as its
      // target and is asked for its text. The value itself stays unchanged. If that gives no text,
      // the variable's plain name is shown.
      CObWert source(*pValue);
      source.SetLink(CObWert::kTarget, pValue->GetLink(CObWert::kSource));
      source.SetOffset(CObWert::kTarget, pValue->GetOffset(CObWert::kSource));
      if (!source.GetVariableText(text)) text = pSource->GetName();
    }
    SetCellText(text);
    bLocked = FALSE;
  } else if (nAction == CObWert::kUserStatus) {
    SetFormat(u"");
    SetCellText(pValue->GetStringValue());
    bLocked = !bChangeable;
  } else {
    SetCellText(u"--");
    bLocked = TRUE;
  }
  SetCellAttribute(kAttrLocked, bLocked ? 1 : 0);
  return TRUE;
}

void CXTableRezept::SetCellNumberFormat(const CVariableBase* pVariable) {
  CString format;
  const CVariableRT* pRT = RunTime(pVariable);
  if (pVariable != nullptr && !IsText(pVariable)) {
    // Builds the format from the decimals: 2 give "*0.00" and 0 give "*0". Text variables and a
    // missing variable get an empty format, so none is left over from the cell's earlier content.
    const int nDecimals = pRT != nullptr ? pRT->GetDecimals() : pVariable->GetDigits();
    format = u"*0";
    if (nDecimals >= 1) format += u".";
    for (int i = 0; i < nDecimals; ++i) format += u"0";
  }
  SetFormat(format);
}

BOOL CXTableRezept::GetValueFromCell(LONG nAction, CObWert& value, int nCol, int nRow) {
  if (m_pGroup == nullptr) return FALSE;
  SelectCell(nCol, nRow);
  // A link entry has to be text and sets the source itself, so it returns before the lines below
  // that remove the source.
  if (nAction == CObWert::kLinkToVariable) return GetValueType() == HXV_TEXT && ReadLinkCell(value);
  // A refused entry must return here, before the source link is removed.
  if (!ReadEntryCell(nAction, value)) return FALSE;
  // Only a link keeps a source variable; a refused entry leaves the value as it was.
  value.SetLink(CObWert::kSource, CProjektVariable(value.GetProjekt()));
  value.SetOffset(CObWert::kSource, -1);
  return TRUE;
}

// The number or text of a value that an action sets, or the text of a user status.
BOOL CXTableRezept::ReadEntryCell(LONG nAction, CObWert& value) {
  const int nType = GetValueType();
  if (HasValue(nAction)) {
    if (nType == HXV_TEXT) {
      // A text entry sets the number to 0 and a number entry empties the text, so the value does
      // not keep a remainder of the other kind.
      value.SetStringValue(GetCellString(kMaxValueText), TRUE);
      value.SetValue(0, TRUE);
      return TRUE;
    }
    double dNumber = 0;
    // The limits are checked against the number as typed, in its shown unit and before any
    // conversion, just as ShowValue does.
    if (!GetCellNumber(dNumber) || !m_pGroup->CheckMinMax(value, dNumber, FALSE)) return FALSE;
    // The way back from ShownOf in reverse order: first out of the secondary unit, then from the
    // measuring range to the raw number.
    if (const CVariableBase* pVariable = value.GetVariable()) value.SetValue(pVariable->ValueToRaw(MeasuredOf(*pVariable, dNumber)), TRUE);
    value.SetStringValue(u"", TRUE);
    return TRUE;
  }
  if (nAction == CObWert::kUserStatus) {
    if (nType != HXV_TEXT) return FALSE;
    value.SetStringValue(GetCellString(kMaxUserStatusText), TRUE);
    value.SetValue(0, TRUE);
  }
  // The remaining actions have no entry of their own, so whatever the cell shows, such as "--", is
  // accepted and ignored.
  return TRUE;
}

// "name", "name[i]" or "project#name[i]": a variable of the group's project (or of the loaded
// project named), not the value's own, with an element index below its element count.
BOOL CXTableRezept::ReadLinkCell(CObWert& value) {
  const CString text = GetCellString(kMaxLinkText);
  CString projektName, variableName;
  CProjektVariable::GetProjektPart(text, projektName);
  CProjektVariable::GetVariablePart(text, variableName);
  CProjekt* pOwner = m_pGroup->GetProjekt();
  // Without a project part the name is looked up in the group's own project. An unknown project
  // gives null, which runs through the next lines and ends in the refusal.
  CProjekt* pProjekt = projektName.IsEmpty() ? pOwner : CProjektVariable::FindProjektByName(projektName);
  const CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  int nIndex = -1;
  CVariableBase* pVariable = pVerw != nullptr ? pVerw->FindVariable(variableName, &nIndex, TRUE) : nullptr;
  // Refuses an unknown name and a link of the variable to itself.
  if (pVariable == nullptr || pVariable == value.GetVariable()) return FALSE;
  // With 10 elements the indexes 0 to 9 pass and 10 is refused. The cast keeps the comparison
  // signed: as an unsigned number, an index of -1 would be very large and would be refused.
  if (pVariable->GetArraySizeOld() > 1 && nIndex >= static_cast<int>(pVariable->GetArraySizeOld())) return FALSE;
  value.SetLink(CObWert::kSource, CProjektVariable(pOwner, pVariable));
  // A variable that is not an array gets the offset -1, whatever index was found.
  value.SetOffset(CObWert::kSource, pVariable->GetArraySizeOld() > 1 ? nIndex : -1);
  return TRUE;
}

// Every row is read into a copy of its value first: a refused cell leaves the recipe as it was,
// and only a complete entry is taken into the recipe, stamped and saved.
BOOL CXTableRezept::WriteBackCells() {
  if (m_pGroup == nullptr) return FALSE;
  CObRezept* pRecipe = CurrentRecipe();
  // A recipe renamed or deleted meanwhile keeps the table changed.
  if (!m_strRecipe.IsEmpty() && pRecipe == nullptr) return FALSE;
  // Whatever path changed the cells, they reach the recipe only with its level.
  if (pRecipe != nullptr && !pRecipe->MayChange(FALSE)) return FALSE;
  // Pairs each stored value with its edited copy. The plain pointers lead into the recipe, so its
  // values must stay in place until the copies are taken over. Without a recipe name no row is
  // visited and just the save at the end runs.
  std::vector<std::pair<CObWert*, std::unique_ptr<CObWert>>> entries;
  BOOL bAccepted = TRUE;
  ForEachRow(pRecipe, [&](CObWert& value, int nIndex, CObKanal&) {
    auto pEntry = std::make_unique<CObWert>(value);
    bAccepted = ReadRowCells(*pEntry, nIndex);
    entries.emplace_back(&value, std::move(pEntry));
    // Stops at the first refused cell, which ReadRowCells has made the active one, so that the
    // user sees where the entry failed.
    return bAccepted != FALSE;
  });
  if (!bAccepted) return FALSE;
  // Runs only after all rows were accepted, so the recipe does not end up with half of the
  // changes.
  for (const auto& [pStored, pEntry] : entries) pStored->TakeValue(*pEntry);
  if (pRecipe != nullptr) pRecipe->StampChanged();
  // A store that refuses the recipe keeps the table changed, so that nothing typed is lost.
  return m_pGroup->SaveRecipes(m_strRecipe, FALSE, FALSE, nullptr);
}

// The row's action and value cells into the entry; FALSE, with the refused cell current, when
// the value cell holds no valid entry for the action.
BOOL CXTableRezept::ReadRowCells(CObWert& entry, int nIndex) {
  // The action has to be read first, because it decides how the value cell is understood. If the
  // choice changed from 2 to 9, the text beside it is now read as a variable's name and not as a
  // value.
  for (int nCode : {static_cast<int>(kFieldAction), static_cast<int>(kFieldValue)}) {
    int nCol = 0, nRow = 0, nDirection = 0;
    // A field without a column is skipped, and the entry keeps what was copied from the stored
    // value.
    if (!GetAnchor(nCode, nCol, nRow, nDirection)) continue;
    SelectCell(nCol, nRow + nIndex);
    double dNumber = 0;
    // An action cell without a number leaves the entry's type as it was.
    if (nCode == kFieldAction && GetCellNumber(dNumber)) entry.SetType(static_cast<LONG>(dNumber), TRUE);
    if (nCode == kFieldValue && !GetValueFromCell(entry.GetType(), entry, nCol, nRow + nIndex)) {
      GoToCell(nCol, nRow + nIndex, FALSE);
      return FALSE;
    }
  }
  return TRUE;
}
