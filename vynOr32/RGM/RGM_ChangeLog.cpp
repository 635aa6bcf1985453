/*
 * Turns changes to recipe groups, recipes and values into system event texts, and holds them in a
 * pending list until Flush posts them. Two project settings steer it: the write level for executed
 * recipes, and the change level for edits. At level 1 a recipe gets a summary line, at level 2 the
 * single values with old and new text, and at 0 nothing is added. The Log methods check group,
 * variable and level, then pass a text id and its arguments to Add, which formats the text for
 * AddEntry. Entries not flushed are lost with the object.
 */
#include "vynor/RGM/RGM_ChangeLog.h"

#include <memory>
#include <vector>

#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

CString DisplayName(const CVariableBase* pVariable) {
  CString name;
  if (pVariable != nullptr) pVariable->GetDisplayName(name, -1);
  return name;
}

// The number of the measuring range as the variable shows it, with a blank and the unit.
CString NumberWithUnit(const CVariableRT& variable, double dValue) {
  // Number and unit are joined by a blank only if there is a unit, so a variable without one
  // leaves no trailing blank.
  CString text;
  variable.FormatNumber(text, dValue);
  if (!variable.GetUnitText().IsEmpty()) text += u" " + variable.GetUnitText();
  return text;
}

// Lets the callers test recipe and group with a single null check.
const CObRezepturen* GroupOf(const CObRezept* pRecipe) { return pRecipe != nullptr ? pRecipe->GetGroup() : nullptr; }

}  // namespace

CRGM_ChangeLog::CRGM_ChangeLog(CProjekt* pProjekt) : m_projekt(pProjekt) { ReadSettings(pProjekt); }

CRGM_ChangeLog::~CRGM_ChangeLog() { Discard(); }

// Levels belong to the project and are read again for another one; setting the same project keeps
// them.
void CRGM_ChangeLog::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == GetProjekt()) return;
  m_projekt.SetProjekt(pProjekt);
  ReadSettings(pProjekt);
}

// A missing project or a missing entry gives 0, which switches that kind of logging off.
void CRGM_ChangeLog::ReadSettings(CProjekt* pProjekt) {
  m_nWriteLevel = pProjekt != nullptr ? static_cast<SHORT>(pProjekt->GetProfileInt(u"BTB", u"RECIPE_WRITE", 0, FALSE)) : 0;
  m_nChangeLevel =
      pProjekt != nullptr ? static_cast<SHORT>(pProjekt->GetProfileInt(u"BTB", u"RECIPE_CHANGE", 0, FALSE)) : 0;
}

// Gives a string variable's text as it is and another variable's number in its measuring range
// with the unit. LogSetValueChange compares these texts, so a change in the format affects what
// counts as changed. Without a run-time variable the text is empty.
CString CRGM_ChangeLog::ValueText(const CObWert& value) {
  const auto* pVariable = dynamic_cast<const CVariableRT*>(value.GetVariable());
  if (pVariable == nullptr) return CString();
  if (pVariable->IsStringValue()) return value.GetStringValue();
  CString number;
  pVariable->FormatNumber(number, value.GetMeasuredValue());
  return number + u" " + pVariable->GetUnitText();
}

void CRGM_ChangeLog::AddEntry(const CString& text) {
  // Held in a local because the event's constructor gets a pointer into this string. Without a
  // temporary login a null pointer is passed instead of an empty name.
  const CString user = m_pTempLogin != nullptr ? m_pTempLogin->GetUser().GetIdentification() : CString();
  m_pending.AddTail(new CCelSystem(dynamic_cast<CProjektRT*>(GetProjekt()), text, nullptr,
                                   m_pTempLogin != nullptr ? user.GetString() : nullptr));
}

void CRGM_ChangeLog::Add(UINT nTextId, std::initializer_list<CString> args) {
  CString format;
  format.LoadString(nTextId);
  std::vector<CString> a(args);
  // Format below takes five strings whatever the text needs, so missing ones are filled up with
  // empty strings. A resource text may use up to five %s in the order of the list; a sixth would
  // read past the arguments.
  a.resize(5);
  CString text;
  text.Format(format, a[0].GetString(), a[1].GetString(), a[2].GetString(), a[3].GetString(), a[4].GetString());
  AddEntry(text);
}

void CRGM_ChangeLog::Flush() {
  while (!m_pending.IsEmpty()) {
    // The entry leaves the list before it is posted and belongs to the local pointer from then on,
    // so it is deleted even if Post throws. Events go out in the order they were added.
    std::unique_ptr<CCelSystem> pEvent(static_cast<CCelSystem*>(m_pending.RemoveHead()));
    pEvent->Post(FALSE, FALSE);
  }
}

void CRGM_ChangeLog::Discard() { m_pending.Freigeben(); }

// Writes one summary line and clears the flag, so further edits add none until the flag is set
// again.
void CRGM_ChangeLog::LogRecipeChangedOnce(const CString& groupName, const CString& recipeName) {
  if (m_bSummaryPending == 0) return;
  Add(IDS_RGM_LOG_RECIPE_CHANGED, {groupName, recipeName});
  m_bSummaryPending = 0;
}

// The old text is formed with the old value's own variable, and the rest is left to
// LogSetValueChange.
void CRGM_ChangeLog::LogValueChange(const CObWert& value, const CObWert& old) { LogSetValueChange(value, ValueText(old)); }

void CRGM_ChangeLog::LogSetValueChange(const CObWert& value, const CString& oldText) {
  const CObRezept* pRecipe = value.GetRezept();
  const CObRezepturen* pGroup = GroupOf(pRecipe);
  if (pGroup == nullptr || value.GetVariable() == nullptr) return;
  const CString newText = ValueText(value);
  // Compares the shown texts, not the raw numbers: if the variable shows two decimals, a step from
  // 1.001 to 1.002 reads 1.00 on both sides and is not logged.
  if (newText == oldText) return;
  if (m_nChangeLevel == 1) LogRecipeChangedOnce(pGroup->GetName(), pRecipe->GetName());
  if (m_nChangeLevel == 2)
    Add(IDS_RGM_LOG_SET_VALUE, {pGroup->GetName(), pRecipe->GetName(), DisplayName(value.GetVariable()), oldText, newText});
}

// Makes no comparison of its own: the caller decides that the action changed and brings the old
// action's text, as only the new type is still in the value.
void CRGM_ChangeLog::LogActionChange(const CObWert& value, const CString& oldActionText) {
  const CObRezept* pRecipe = value.GetRezept();
  const CObRezepturen* pGroup = GroupOf(pRecipe);
  if (pGroup == nullptr || value.GetVariable() == nullptr) return;
  if (m_nChangeLevel == 1) LogRecipeChangedOnce(pGroup->GetName(), pRecipe->GetName());
  if (m_nChangeLevel != 2) return;
  CString newText;
  GetWertTypText(newText, value.GetType());
  Add(IDS_RGM_LOG_ACTION, {pGroup->GetName(), pRecipe->GetName(), DisplayName(value.GetVariable()), oldActionText, newText});
}

void CRGM_ChangeLog::LogSourceVarChange(const CObWert& value, const CString& oldText) {
  const CObRezept* pRecipe = value.GetRezept();
  const CObRezepturen* pGroup = GroupOf(pRecipe);
  if (pGroup == nullptr || value.GetVariable() == nullptr) return;
  if (m_nChangeLevel == 1) LogRecipeChangedOnce(pGroup->GetName(), pRecipe->GetName());
  // The detail line needs a source variable to name, so removing the source adds none; the summary
  // above is written regardless.
  if (m_nChangeLevel != 2 || GetProjekt() == nullptr || GetProjekt()->GetVarVerw() == nullptr ||
      value.GetSourceVariable() == nullptr)
    return;
  Add(IDS_RGM_LOG_SOURCE_VARIABLE, {pGroup->GetName(), pRecipe->GetName(), DisplayName(value.GetVariable()), oldText,
                                    DisplayName(value.GetSourceVariable())});
}

// The recipe already has its new number, which is why the old one comes as an argument.
void CRGM_ChangeLog::LogRecipeNumberChange(const CObRezept& recipe, LONG nOldNumber) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup == nullptr) return;
  if (m_nChangeLevel == 1) LogRecipeChangedOnce(pGroup->GetName(), recipe.GetName());
  if (m_nChangeLevel != 2) return;
  CString oldText, newText;
  oldText.Format(u"%d", nOldNumber);
  newText.Format(u"%d", recipe.GetRecipeNumber());
  Add(IDS_RGM_LOG_RECIPE_NUMBER, {pGroup->GetName(), recipe.GetName(), oldText, newText});
}

void CRGM_ChangeLog::LogGroupCreated(const CObRezepturen& group) {
  // Creating, renaming and deleting are logged alike at levels 1 and 2, as there is no finer
  // detail to add.
  if (m_nChangeLevel >= 1) Add(IDS_RGM_LOG_GROUP_CREATED, {group.GetName()});
}

void CRGM_ChangeLog::LogRecipeCreated(const CObRezept& recipe) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup != nullptr && m_nChangeLevel >= 1) Add(IDS_RGM_LOG_RECIPE_CREATED, {pGroup->GetName(), recipe.GetName()});
}

// Reports the permitted range too. The channel holds its limits as raw numbers, so they are scaled
// and given a unit by the variable itself, which therefore has to be a run-time one.
void CRGM_ChangeLog::LogVariableAdded(const CObKanal& variable) {
  const CObRezepturen* pGroup = variable.GetGroup();
  const auto* pVariable = dynamic_cast<const CVariableRT*>(variable.GetVariable());
  if (pGroup == nullptr || pVariable == nullptr || m_nChangeLevel < 1) return;
  Add(IDS_RGM_LOG_VARIABLE_ADDED, {pGroup->GetName(), DisplayName(pVariable),
                                   NumberWithUnit(*pVariable, pVariable->RawToValue(variable.GetMinRaw())),
                                   NumberWithUnit(*pVariable, pVariable->RawToValue(variable.GetMaxRaw()))});
}

// Belongs to the detail level alone; at level 1 an added value leaves no trace here, not even a
// summary.
void CRGM_ChangeLog::LogValueAdded(const CObWert& value) {
  const CObRezept* pRecipe = value.GetRezept();
  const CObRezepturen* pGroup = GroupOf(pRecipe);
  if (pGroup == nullptr || value.GetVariable() == nullptr || m_nChangeLevel != 2) return;
  Add(IDS_RGM_LOG_VALUE_ADDED, {pGroup->GetName(), pRecipe->GetName(), DisplayName(value.GetVariable()), ValueText(value)});
}

void CRGM_ChangeLog::LogRecipeRead(const CObRezept& recipe) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup != nullptr && m_nChangeLevel >= 1) Add(IDS_RGM_LOG_RECIPE_READ, {pGroup->GetName(), recipe.GetName()});
}

// Logs an executed recipe: one line at write level 1, one line per value at level 2. The second
// needs pOld for the former values; without it no value is listed.
void CRGM_ChangeLog::LogRecipeWritten(const CObRezept& recipe, const CObRezept* pOld, const CStringList* pNames) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup == nullptr) return;
  if (m_nWriteLevel == 1) Add(IDS_RGM_LOG_RECIPE_EXECUTED, {pGroup->GetName(), recipe.GetName()});
  if (m_nWriteLevel == 2 && pOld != nullptr) {
    for (POSITION pos = recipe.GetValues().GetHeadPosition(); pos != nullptr;) {
      const auto* pValue = static_cast<const CObWert*>(recipe.GetValues().GetNext(pos));
      CString name;
      if (!pValue->GetVariableText(name)) continue;
      // A name list limits the log to the values in it; a null list lets all through.
      if (pNames != nullptr && pNames->Find(name) == nullptr) continue;
      // Old and new values are matched by variable text, not by position, so the two recipes may
      // differ in order. A value that the old recipe lacks is skipped.
      const CObWert* pOldValue = pOld->FindValue(name);
      if (pOldValue == nullptr) continue;
      Add(IDS_RGM_LOG_VALUE_WRITTEN, {pGroup->GetName(), recipe.GetName(), DisplayName(pValue->GetVariable()),
                                      ValueText(*pOldValue), ValueText(*pValue)});
    }
  }
  // Posts what earlier calls left pending as well, not just the lines of this recipe.
  Flush();
}

// Must get the recipe while it still has its old name, since that is where the old name is taken
// from.
void CRGM_ChangeLog::LogRecipeRenamed(const CObRezept& recipe, const CString& newName) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup != nullptr && m_nChangeLevel >= 1)
    Add(IDS_RGM_LOG_RECIPE_RENAMED, {pGroup->GetName(), recipe.GetName(), newName});
}

void CRGM_ChangeLog::LogGroupRenamed(const CString& oldName, const CString& newName) {
  if (m_nChangeLevel >= 1) Add(IDS_RGM_LOG_GROUP_RENAMED, {oldName, newName});
}

void CRGM_ChangeLog::LogRecipeDeleted(const CObRezept& recipe) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup != nullptr && m_nChangeLevel >= 1) Add(IDS_RGM_LOG_RECIPE_DELETED, {pGroup->GetName(), recipe.GetName()});
}

// The group comes as an argument, so the entry does not depend on what group the channel itself
// still names.
void CRGM_ChangeLog::LogVariableReleased(const CObKanal& variable, const CObRezepturen& group) {
  if (variable.GetVariable() != nullptr && m_nChangeLevel >= 1)
    Add(IDS_RGM_LOG_VARIABLE_RELEASED, {group.GetName(), DisplayName(variable.GetVariable())});
}

void CRGM_ChangeLog::LogGroupDeleted(const CString& name) {
  if (m_nChangeLevel >= 1) Add(IDS_RGM_LOG_GROUP_DELETED, {name});
}
