// CFktRezept: the functions on one standard recipe: "Standard recipe single with dialog" (30)
// opens the recipe dialog on its values, "... with online dialog" (31) the dialog with the
// recipe selection, "... directly" (32) writes the recipe to its variables.
#pragma once

#include "vynor/Rezeptur/RezeptFilterEx.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr BYTE FKT_TYPE_RECIPE_DIALOG = 30;
inline constexpr BYTE FKT_TYPE_RECIPE_ONLINE_DIALOG = 31;
inline constexpr BYTE FKT_TYPE_RECIPE_DIRECT = 32;

class CFktRezept : public CFktBase {
  DECLARE_SERIAL(CFktRezept)

 public:
  CFktRezept() : CFktRezept(nullptr, FKT_TYPE_RECIPE_DIALOG) {}
  CFktRezept(CProjekt* pProjekt, BYTE byType, const CString& strRecipeName = CString())
      : CFktBase(pProjekt), m_byType(byType), m_strRecipeName(strRecipeName) {}

  // The base record, a version tag (sub-version 1), the type byte and the recipe name.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  // The direct write presets and offers every execution flag, the dialogs only "Actual".
  BYTE GetExecFlagsDefault() const override { return m_byType == FKT_TYPE_RECIPE_DIRECT ? 0xFF : 1; }
  int GetPriority() const override { return 2; }
  // Type 30 refuses a recipe the project does not hold (message 2698); the dialogs answer
  // whether they ended with "Save", the write whether it succeeded.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The recipe dialog with its selection; the recipe chosen becomes the function's.
  BOOL RuntimeInput(HWND hParent, LPARAM lParam) override;
  // The recipe name, "???" without one.
  BOOL GetParamText(CString& strText) override;
  // The running project's operating token.
  BOOL CheckExecToken(LPARAM) override;

  const CString& GetRecipeName() const { return m_strRecipeName; }
  void SetRecipeName(const CString& name) { m_strRecipeName = name; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktRezept"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strRecipeName; }
  tagPropError SetNameProp(const CString& value, int) {
    m_strRecipeName = value;
    return PROP_OK;
  }

 private:
  BYTE m_byType;
  CString m_strRecipeName;
};

class CRezepturVerw;

inline constexpr BYTE FKT_TYPE_RECIPE_STANDARD = 124;

// CFktRezeptStd: "Standard recipe" (124): one recipe action (send, read, duplicate, export,
// import) on a working copy of the project's recipes, as its parameter record gives it.
class CFktRezeptStd : public CFktBase {
  DECLARE_SERIAL(CFktRezeptStd)

 public:
  explicit CFktRezeptStd(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_filter(pProjekt) {}

  // The base record, a version tag (sub-version 1), then the parameter record.
  void Serialize(CArchive& ar) override;
  // The base and the parameter record.
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  void OnSetProjekt(CProjekt* pProjekt) override { m_filter.SetProjekt(pProjekt); }
  DWORD GetFktType() const override { return FKT_TYPE_RECIPE_STANDARD; }
  BYTE GetExecFlagsDefault() const override { return 1; }
  int GetPriority() const override { return 2; }
  // The action on a fresh working copy; a run-time dialog first when the record asks for one.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The recipe function dialog over the parameters; TRUE, with the choice taken, on OK.
  BOOL RuntimeInput(HWND hParent, LPARAM lParam) override;
  // "WR: [source] DLG", "DU: [source]->[target]" and so on, built anew each time.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override;

  // The actions on the working copy; read, duplicate and import save it whatever their first
  // step gave, and succeed only when both steps did.
  virtual BOOL ExecWriteRead(CRezepturVerw& copy, BOOL bWrite);
  virtual BOOL ExecExportImport(CRezepturVerw& copy, BOOL bImport);
  virtual BOOL ExecDuplicate(CRezepturVerw& copy);
  // The action of the record's type; FALSE for a type beyond import.
  BOOL RunAction(CRezepturVerw& copy);

  CRezeptFilterEx& GetFilter() { return m_filter; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktRezeptStd"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  CRezeptFilterEx m_filter;
};
