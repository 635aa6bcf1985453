// CRezepturVerw: the standard recipes of a project. It holds them by name and in a list sorted
// by name, loads and saves "rezepturen.cmp" (taking in "rezepturenrt.cmp"), asks the server for
// them on a computer that takes its data from a server, and enters the events of recipe
// operations. The manager is not kept filled: its users empty and refresh it, and save it after
// a change. As automation object it is the collection "IRecipes". Working copies (functions,
// dialogs, received messages) are managers of their own.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Rezeptur/Rezeptur.h"
#include "vynor/Rezeptur/SortRecipeList.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CCelSystem;
class CUser;
class CVariableRT;


inline constexpr char16_t REZEPTUR_FILE[] = u"rezepturen.cmp";
inline constexpr char16_t REZEPTUR_RT_FILE[] = u"rezepturenrt.cmp";

class CRezepturVerw : public QV_VBABaseCmdTarget, public CDateiCompile, public CPropBase {
  DECLARE_DYNAMIC(CRezepturVerw)

 public:
  // Reads the event modes of section BTB from the project; without project both are 0.
  explicit CRezepturVerw(CProjekt* pProjekt = nullptr);
  CRezepturVerw(const CRezepturVerw&) = delete;
  CRezepturVerw& operator=(const CRezepturVerw&) = delete;
  ~CRezepturVerw() override;

  // The count, per recipe its name and the recipe as object, then the version word 1. Loading
  // adds to what the manager holds.
  void Serialize(CArchive& ar) override;
  // Loads "rezepturen.cmp" and takes in "rezepturenrt.cmp" (FALSE), or saves (TRUE). A damaged
  // file leaves the manager empty.
  BOOL LoadSave(BOOL bStore);
  BOOL Compile(BOOL bStore) override { return LoadSave(bStore); }
  // Copies of the other's recipes and its event modes; the project too.
  virtual void Assign(const CRezepturVerw* pOther);
  using CDateiCompile::Assign;
  void DumpContent(CString& text) const;

  // The list.
  CRezeptur* FindRecipe(const CString& name) const;
  // FALSE for null or a name held already; the manager takes the recipe.
  BOOL AddRecipe(CRezeptur* pRezeptur);
  // Takes the recipe out; the caller owns it.
  BOOL DetachRecipe(const CString& name);
  BOOL DeleteRecipe(const CString& name, BOOL bNotify);
  BOOL RenameRecipe(const CString& oldName, const CString& newName);
  // A new recipe under the first free default name; with nAdd 1 the manager takes it and
  // enters its creation, else the caller owns it.
  CRezeptur* CreateRecipe(int nAdd);
  BOOL MakeNewRecipeName(CString& name) const;
  BOOL MakeCopyName(CString& name) const;
  CRezeptur* GetRecipeAt(INT_PTR nIndex) const;
  CRezeptur* GetFirstRecipe() const;
  CRezeptur* GetLastRecipe() const;
  CRezeptur* GetNextRecipeByName(const CString& name) { return m_sorted.GetNextByName(name); }
  CRezeptur* GetPrevRecipeByName(const CString& name) { return m_sorted.GetPrevByName(name); }
  INT_PTR GetRecipeCount() const { return static_cast<INT_PTR>(m_recipes.size()); }
  BOOL IsEmpty() const { return m_recipes.empty(); }
  // Every recipe, in the map's order.
  template <class FN>
  void ForEachRecipe(FN fn) const {
    for (const auto& [name, pRezeptur] : m_recipes) fn(*pRezeptur);
  }
  // Releases every recipe and discards the deferred events.
  void RemoveAllRecipes();
  // Empties the containers; the recipes now belong to someone else.
  void ClearContainers();

  // Refresh and save: the own file, or the server.
  BOOL RequestRecipesFromServer();
  // Drops the recipes held and reads them anew (from the server on a client).
  BOOL Refresh() {
    RemoveAllRecipes();
    return RequestRecipesFromServer();
  }
  virtual BOOL Save();
  // The server's answer has been copied in.
  void SetAnswered() { m_nAnswered = 1; }
  BOOL IsWaitingForServer() const { return m_dwDeadline != 0; }

  // Execution, copy, import and export by name.
  virtual BOOL WriteRecipe(const CString& name);
  virtual BOOL ReadRecipe(const CString& name, BOOL bReport);
  virtual BOOL CopyRecipe(const CString& source, const CString& target, BOOL bReport);
  virtual BOOL ImportRecipe(const CString& fileName, CString& name, BOOL bReport, CWnd* pParent);
  virtual BOOL ExportRecipe(const CString& name, const CString& fileName, BOOL bNameFromRecipe);
  // The path of a recipe file: an absolute name as it is, else its file-name part in the
  // export folder.
  CString RecipeFilePath(const CString& fileName, BOOL bCreateFolder) const;

  // Events.
  virtual BOOL EnterEvent(const CString& text, CVariableRT* pVariable, double dValue, BOOL bDeferred);
  virtual void PostPendingEvents();
  virtual void DiscardPendingEvents();
  virtual short GetRecipeWriteMode() const { return m_nWriteMode; }
  virtual short GetRecipeChangeMode() const { return m_nChangeMode; }
  virtual BOOL OnRecipeExecuted(CRezeptur* pRezeptur, BOOL bSuccess, const CRezeptur* pOld);
  virtual BOOL OnRecipeRead(CRezeptur* pRezeptur, const CRezeptur* pOld, BOOL bRefused);
  virtual BOOL OnRecipeRenamed(CRezeptur* pRezeptur, const CString& oldName);
  virtual BOOL OnRecipeImported(CRezeptur* pRezeptur, const CRezeptur* pReplaced, BOOL bRefused);
  virtual BOOL OnRecipeOverwritten(const CRezeptur* pSource, CRezeptur* pTarget, BOOL bRefused);
  virtual BOOL OnRecipeCreated(CRezeptur* pRezeptur);
  virtual BOOL OnRecipeDeleted(CRezeptur* pRezeptur);
  virtual BOOL OnValueAdded(CRezeptSW* pValue);
  virtual BOOL OnValueChanged(CRezeptSW* pValue, double dOldValue);
  virtual BOOL OnValueDeleted(CRezeptSW* pValue);
  // The user the events name instead of the active one (not owned); null for the active user.
  virtual void SetEventUser(const CUser* pUser) { m_pEventUser = pUser; }
  const CUser* GetEventUser() const { return m_pEventUser; }
  // The deferred events (CCelSystem), oldest first.
  const QV_CObList& GetPendingEvents() const { return m_pendingEvents; }

  CProjekt* GetProjekt() const { return CDateiCompile::GetProjekt(); }
  CDeleteWatch& GetDeleteWatch() { return m_deleteWatch; }

  // The holder keeps the modified mark.
  void SetModified(bool bModified) override { CPropBase::SetModified(bModified); }
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // Automation ("IRecipes").
  enum : DISPID {
    DISPID_RECIPES_PARENT = 1,
    DISPID_RECIPES_COUNT = 2,
    DISPID_RECIPES_ITEM = 3,
    DISPID_RECIPES_CREATE = 4,
    DISPID_RECIPES_DELETE = 5,
    DISPID_RECIPES_IMPORT = 7,
    DISPID_RECIPES_EXPORTXML = 255,
    DISPID_RECIPES_IMPORTXML = 256,
  };

 protected:
  DECLARE_DISPATCH_MAP()
  LPDISPATCH DispParent() { return nullptr; }
  LONG DispCount() { return static_cast<LONG>(m_recipes.size()); }
  LPDISPATCH DispItem(const VARIANT& index);
  LPDISPATCH DispCreate(LPCTSTR pszName);
  BOOL DispDelete(LPCTSTR pszName);
  BOOL DispImport(LPCTSTR pszFile);
  BOOL DispXML(LPCTSTR) { return FALSE; }

 private:
  // Names compare by their characters, case and all.
  struct NameLess {
    bool operator()(const CString& a, const CString& b) const { return a.View() < b.View(); }
  };
  using RecipeMap = std::map<CString, CRezeptur*, NameLess>;

  BOOL SerializeFile(BOOL bStore);
  void MergeRuntimeFile();
  void ReadRecipeMap(CArchive& ar);
  BOOL OwnsData();
  // One event per value of the recipe: the text id with name, variable, old and new text.
  void EnterValueEvents(UINT nTextId, const CString& name, const CRezeptur& values, const CRezeptur* pOld,
                        BOOL bSkipMissing, BOOL bAtOnce, BOOL bVariable);

  CDeleteWatch m_deleteWatch;
  RecipeMap m_recipes;
  CSortRecipeList m_sorted;
  LONG m_nAnswered = 0;
  DWORD m_dwDeadline = 0;
  short m_nWriteMode = 0;
  short m_nChangeMode = 0;
  QV_CObList m_pendingEvents;
  const CUser* m_pEventUser = nullptr;
};

// A working copy of the manager's recipes for its project: the screens, dialogs and functions
// change it and save it, never the manager itself. Null when the copy fails.
std::unique_ptr<CRezepturVerw> MakeRecipeWorkingCopy(const CRezepturVerw& source);
