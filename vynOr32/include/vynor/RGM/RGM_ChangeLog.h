// CRGM_ChangeLog: the system events of the chronological event list about recipe groups: what
// changed in groups, recipes and values, and which recipes were read or written. The project's
// settings BTB/RECIPE_WRITE and BTB/RECIPE_CHANGE (default 0) decide how much: 1 a summary (for
// value and number changes one "changed" event per log), 2 one event per value with its old and
// new text. Events wait until Flush posts them.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/ProjektBase.h"

class CObKanal;
class CObRezept;
class CObRezepturen;
class CObWert;
class CTempLogin;

class CRGM_ChangeLog {
 public:
  explicit CRGM_ChangeLog(CProjekt* pProjekt);
  CRGM_ChangeLog(const CRGM_ChangeLog&) = delete;
  CRGM_ChangeLog& operator=(const CRGM_ChangeLog&) = delete;
  virtual ~CRGM_ChangeLog();

  // A different project reads its settings.
  void SetProjekt(CProjekt* pProjekt);
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  virtual void ReadSettings(CProjekt* pProjekt);

  // Old texts are those before the change; the value, recipe or variable holds the new state.
  virtual void LogValueChange(const CObWert& value, const CObWert& old);
  virtual void LogSetValueChange(const CObWert& value, const CString& oldText);
  virtual void LogActionChange(const CObWert& value, const CString& oldActionText);
  virtual void LogSourceVarChange(const CObWert& value, const CString& oldText);
  virtual void LogRecipeNumberChange(const CObRezept& recipe, LONG nOldNumber);
  virtual void LogGroupCreated(const CObRezepturen& group);
  virtual void LogRecipeCreated(const CObRezept& recipe);
  virtual void LogVariableAdded(const CObKanal& variable);
  virtual void LogValueAdded(const CObWert& value);
  virtual void LogRecipeRead(const CObRezept& recipe);
  // The written recipe against a copy holding the values before the write; with pNames only the
  // values of those variables. Flushes in every case.
  virtual void LogRecipeWritten(const CObRezept& recipe, const CObRezept* pOld, const CStringList* pNames);
  virtual void LogRecipeRenamed(const CObRezept& recipe, const CString& newName);
  virtual void LogGroupRenamed(const CString& oldName, const CString& newName);
  virtual void LogRecipeDeleted(const CObRezept& recipe);
  virtual void LogVariableReleased(const CObKanal& variable, const CObRezepturen& group);
  virtual void LogGroupDeleted(const CString& name);

  BOOL IsChangeSummary() const { return m_nChangeLevel == 1; }
  BOOL IsChangeDetail() const { return m_nChangeLevel == 2; }
  BOOL IsWriteSummary() const { return m_nWriteLevel == 1; }
  BOOL IsWriteDetail() const { return m_nWriteLevel == 2; }

  // Posts the pending events in the order made.
  virtual void Flush();
  virtual void Discard();
  // The login in whose name the following events are made; none: the active user.
  virtual void SetTempLogin(const CTempLogin* pLogin) { m_pTempLogin = pLogin; }
  virtual void AddEntry(const CString& text);
  const QV_CObList& GetPendingEvents() const { return m_pending; }

  // The texts of a value that the events show: the string, or the number with the unit.
  static CString ValueText(const CObWert& value);

 private:
  void LogRecipeChangedOnce(const CString& groupName, const CString& recipeName);
  void Add(UINT nTextId, std::initializer_list<CString> args);

  CProjektPtr m_projekt;
  SHORT m_nWriteLevel = 0;
  SHORT m_nChangeLevel = 0;
  QV_CObList m_pending{10};
  const CTempLogin* m_pTempLogin = nullptr;
  BYTE m_bSummaryPending = 1;
};
