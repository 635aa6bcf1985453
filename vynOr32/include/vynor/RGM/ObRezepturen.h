// CObRezepturen: one recipe group, a working copy of the stored group: its variables
// (CObKanal, each linked to a process variable), its recipes (CObRezept) and its header
// fields. The collection (CObRezepturenBase) loads or creates it and hands it to the caller,
// who owns it. The group holds one reference of each variable and recipe in its lists.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class QV_CMemFile;
class CComboBox;
class CDataExchange;
class CObRezept;
class CObRezepturenBase;
class CObWert;
class CTempLogin;
class CNetRequest_ObRezepturen;
class CProjektRT;
class CVariableBase;
class CVariableRT;
class CWnd;
class CVerrieg;


class CObRezepturen : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CObRezepturen)

 public:
  // The group record's sub-version at construction.
  static constexpr DWORD kRecordVersion = 2;

  CObRezepturen();
  // The settings REZEPTUR/MULTITASKING (0) and REZEPTUR/MINMAX (1) come from the project.
  explicit CObRezepturen(CProjekt* pProjekt, LPCWSTR pszName = u"");
  CObRezepturen(const CObRezepturen&) = delete;
  CObRezepturen& operator=(const CObRezepturen&) = delete;
  ~CObRezepturen() override;

  // Flags, Type, Name, the version tag (32-bit form), Res2, Res3, the variables, the recipes,
  // and from 6500.2 the equipment-group links. Loading rebuilds the indexes and filter counts.
  void Serialize(CArchive& ar) override;
  // Empties the indexes, the filter counts, the variable and the recipe list.
  virtual void ClearGroup();

  // Variables. AddChannel takes the channel's reference; FALSE (and the reference released)
  // when its variable does not resolve.
  virtual BOOL AddChannel(CObKanal* pKanal);
  CObKanal* FindChannelByName(const CString& name) const;
  // The channel of the variable element; a channel of the whole variable answers any offset.
  // A GUID of none or of the group's own project names the own project.
  CObKanal* FindChannel(const GUID* pGuid, DWORD dwVariableId, LONG nOffset) const;
  void RebuildFilterCounts();
  LONG GetFilterCount(const CString& filter) const;
  // "@<no Filter>", then the variables' filter texts, translated and sorted without regard to
  // case; the entry of filterText is selected (the first without one). Each entry's item data
  // names its untranslated text, kept by the group for DDX_FilterCombo.
  void FillFilterCombo(CComboBox* pCombo, const CString& filterText) const;
  void DDX_FilterCombo(CDataExchange* pDX, int nIDC, CString& filterText) const;
  // The channel's position in the variable list by its variable text; FALSE when not there.
  BOOL GetChannelPosition(const CObKanal* pKanal, POSITION& pos) const;
  const CObKanalList& GetVariables() const { return m_variables; }
  CObKanalList& GetVariables() { return m_variables; }
  INT_PTR GetVariableCount() const { return m_variables.GetCount(); }

  // Storing (local: this runtime's own store; a network client refuses the rest until it can
  // ask its server). The header, the variables and the recipe headers (values not loaded); a
  // damaged recipe file is left out and the others load.
  BOOL LoadGroupData(BOOL bLocal);
  // The header, every variable and the changed recipes with their values.
  BOOL StoreGroup(BOOL bShowProgress, BOOL bLocal);
  // The values of the recipe of that name, once; FALSE, and the recipe stays unloaded, when they
  // cannot be read.
  BOOL LoadRecipeValues(const CString& name, BOOL bLocal);
  // The values of every recipe; each recipe's modified flag becomes bSetModified.
  BOOL LoadAllRecipes(BOOL bSetModified, BOOL bShowProgress, BOOL bLocal);
  // The loaded recipe of that name or, with an empty name, every loaded and modified recipe:
  // headers, then values; changes are reported in the name of pUser (none: the active user).
  BOOL SaveRecipes(const CString& name, BOOL bShowProgress, BOOL bLocal, const CTempLogin* pUser = nullptr);

  // The texts of the variables whose process variable exists, in the group's order; the
  // others leave the group and its store.
  BOOL GetVariableNames(CStringList& names, BOOL bLocal);
  // The variables of the list (the group's channels of the same variable element) leave the
  // group, then the store; the group's own list is only stored.
  BOOL RemoveVariables(const CObKanalList& list, BOOL bLocal);
  // Variables already put into the group are stored (and logged as added).
  BOOL SaveVariables(const CObKanalList& list, BOOL bLocal);
  // The named variable (all variables) leave the group and its store; TRUE also when none is
  // there or the store refuses.
  BOOL DeleteChannel(const CString& name);
  BOOL DeleteAllChannels();
  // The run-time variables of the channels in the group's order: a variable of element
  // channels once, one of whole-variable channels once per channel.
  BOOL GetCurrentVariables(CPtrList& variables) const;
  // Whether the list holds the variable of that id in the project of that GUID (none: the
  // group's project).
  BOOL IsVariableInList(const GUID* pGuid, DWORD dwVariableId, const CPtrList& variables);
  // The same by the variable's name (without regard to case), and for the process variable of
  // an automation variable object (FALSE for an object the group project's variable manager
  // does not know).
  BOOL IsVariableNameInList(const GUID* pGuid, const CString& name, const CPtrList& variables);
  BOOL IsObjectVariableInList(LPDISPATCH pVariable, const CPtrList& variables);
  // The operator chooses the group's variables in the variable selection, after the rights
  // check of the group's recipes (with the login offered): the group's variables are offered
  // for the selection, the chosen ones join them behind, in the order shown. FALSE when the
  // rights are refused or the selection cancelled.
  BOOL SelectVariables(CWnd* pParent);
  // The list of run-time variables becomes the group's variable selection: channels of other
  // variables leave, a new variable gets a channel per element (its own measuring range as
  // limits), and the channels follow the list's order, elements ascending. All is stored.
  BOOL ApplyVariableSelection(const CPtrList& variables);
  // Moves the channels (elements of the group, the anchor not among them) as one block in
  // their array order behind (bAfter) or in front of the anchor, numbers every channel in the
  // new order and stores the ones whose number changed.
  virtual BOOL MoveVariables(CObKanal* pAnchor, BOOL bAfter, const CArray<CObKanal*>& variables);
  // Whether the active user holds every level (0 to 127) the group's recipes ask for; bAsk
  // offers the login when not. FALSE without the group's running project or its user list.
  virtual BOOL CheckRecipeRights(BOOL bAsk);
  // The channels of replaced process variables are linked to their new ones, and every recipe
  // links its values to them.
  BOOL ReplaceVariables(const rgm::VariableReplacements& replacements);
  // Accessors by the variable's text, for the recipe table: FALSE (none) when the group has no
  // such variable; the setters set the group's modified flag.
  // The project's interlocking of the variable's id; none without the project's list.
  CVerrieg* GetChannelInterlocking(const CString& name) const;
  BOOL SetChannelInterlocking(const CString& name, const CVerrieg* pVerrieg);
  BOOL SetChannelInterlockingId(const CString& name, DWORD dwId);
  // The text of the variable's visibility link when it has one; text stays as it was otherwise.
  BOOL GetChannelVisibilityVarName(const CString& name, CString& text) const;
  // A link of the group's project to the variable becomes the visibility link; FALSE without
  // a project.
  BOOL SetChannelVisibilityVar(const CString& name, const CVariableBase* pVariable);
  BOOL GetChannelFilter(const CString& name, CString& text) const;
  // The filter counts follow the new filter text.
  BOOL SetChannelFilter(const CString& name, const CString& text);
  // The keyboard screen by its GUID text (empty: none); FALSE for a text that is no GUID.
  BOOL SetChannelKeyboard(const CString& name, const CString& screen);
  // The sort order of the variable order's requests: a's order index greater than b's.
  static BOOL CompareOrderIndex(const CObKanal* pA, const CObKanal* pB);
  // The variable list with the order indexes of the list (none: the reordered channels).
  BOOL SaveVariableOrder(const CObKanalList* pList, BOOL bLocal);
  const CObKanalList& GetReorderedVariables() const { return m_reordered; }
  // The recipe of that name (number), with its values loaded when bLoad.
  CObRezept* FindRecipe(const CString& name, BOOL bLoad, BOOL bLocal);
  CObRezept* FindRecipeByNumber(LONG nNumber, BOOL bLoad, BOOL bLocal);
  // One above the highest recipe number of the group (unsigned); 1 without recipes.
  LONG NextRecipeNumber() const;
  BOOL GetRecipeNames(CStringList& names) const;
  // Stepping through the recipe names; FALSE at the ends, for an unknown or empty name and
  // (first, last) when that recipe is the given one.
  BOOL GetNextRecipeName(const CString& name, CString& result) const;
  BOOL GetPrevRecipeName(const CString& name, CString& result) const;
  BOOL GetFirstRecipeName(const CString& name, CString& result) const;
  BOOL GetLastRecipeName(const CString& name, CString& result) const;

  // A new stored recipe with a value for each variable: the name, or with bAutomaticName the
  // first free "Recipe n" (n below 10000); number -1 takes the project's next recipe number.
  // None for an empty name, a name in use or a store that refuses it.
  CObRezept* CreateRecipe(const CString& name, LONG nNumber, BOOL bAutomaticName, BOOL bLocal, const CTempLogin* pUser);
  BOOL DeleteRecipe(const CString& name, BOOL bLocal, const CTempLogin* pUser);
  BOOL RenameRecipe(const CString& oldName, const CString& newName, BOOL bLocal, const CTempLogin* pUser);
  // A stored copy of the source (values, settings and number) under a free name.
  BOOL CopyRecipe(const CString& sourceName, const CString& newName, BOOL bLocal, const CTempLogin* pUser);
  // Takes the recipe out of the list (a client after its server deleted it).
  void RemoveRecipe(const CString& name);
  // The first "Recipe n" (n below 10000) no recipe has; empty when all are taken.
  CString FreeAutomaticName() const;
  // The next number of the project's recipe number counter (unique over all groups); 0
  // without a project.
  LONG NewRecipeNumber() const;
  // Writes every value of the recipe (actions 2 and 9 only to variables open for writing).
  BOOL ExecuteRecipe(const CString& name, LONG& nState);
  // Writes the recipe's values of the variable texts, in the list's order.
  BOOL ExecuteRecipeValues(const CString& name, const CStringList& names, LONG& nState);
  // The recipe takes its variables' current values (those of the variable texts).
  BOOL ReadRecipe(const CString& name);
  BOOL ReadRecipeValues(const CString& name, const CStringList& names);
  // The recipe's text export (format 0, "txt"; the others fail): a file name without a drive
  // goes by its file-name part into the project's export folder ([PATH] EXPORTPFAD), with the
  // recipe's name appended when bAppendName. The recipe's stored values are exported.
  BOOL ExportRecipe(const CString& name, DWORD dwFormat, const CString& fileName, BOOL bAppendName);
  // A text export read into a new recipe, named name or, when empty, as the file says; a recipe
  // of that name is replaced when the user may change it (bAskLogin: offering the login). name
  // receives the final name, empty when the rename failed (the recipe keeps its automatic name).
  BOOL ImportRecipe(const CString& fileName, DWORD dwFormat, CString& name, const CTempLogin* pUser,
                    BOOL bAskLogin = TRUE);

  // Limits. The group's channels keep theirs raw; these work in the measuring range and, with
  // bUnit while the application runs as run time, in the variable's secondary unit. A string
  // variable has none, a bit the fixed limits 0 and 1.
  // The value's limits: its variable's own (bVariableLimits) or its channel's; FALSE when the
  // variable or the channel is missing, TRUE for a string variable with min and max untouched.
  BOOL GetChannelLimits(const CObWert& value, double& dMin, double& dMax, BOOL bVariableLimits, BOOL bUnit) const;
  // May the value take the number: compared in single precision with one unit of the last
  // place of tolerance; TRUE while the limits check (REZEPTUR/MINMAX) is off.
  BOOL CheckMinMax(const CObWert& value, double dNumber, BOOL bVariableLimits) const;
  BOOL GetChannelMin(const CString& name, double& dValue, BOOL bUnit) const;
  BOOL GetChannelMax(const CString& name, double& dValue, BOOL bUnit) const;
  BOOL GetChannelMinText(const CString& name, CString& text) const;
  BOOL GetChannelMaxText(const CString& name, CString& text) const;
  // A new channel limit inside the variable's own limits; strings and bits keep theirs.
  BOOL SetChannelMin(const CString& name, double dValue, BOOL bUnit);
  BOOL SetChannelMax(const CString& name, double dValue, BOOL bUnit);
  // The arithmetic operations of the recipe commands on every numeric value of the recipe:
  // 0 +, 2 -, 4 *, 6 /, 8 plus percent, 16 minus percent, 18 percent of. A value whose result
  // leaves its limits stays; a refused operand (a division by 0, a percentage outside 0..100)
  // changes nothing and gives FALSE.
  enum : LONG { kAdd = 0, kSubtract = 2, kMultiply = 4, kDivide = 6, kAddPercent = 8, kSubtractPercent = 16,
                kPercentOf = 18 };
  BOOL ApplyRecipeArithmetic(const CString& recipeName, double dOperand, LONG nOperation);

  // Recipes: the group takes the recipe's reference and becomes its group.
  void AppendRecipe(CObRezept* pRezept);
  CObRezept* FindRecipeByName(const CString& name) const;
  const CObList& GetRecipes() const { return m_recipes; }
  INT_PTR GetRecipeCount() const { return m_recipes.GetCount(); }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  WORD GetType() const { return m_wType; }
  void SetType(WORD w) { m_wType = w; }
  DWORD GetVersion() const { return m_dwVersion; }
  void SetVersion(DWORD dw) { m_dwVersion = dw; }
  DWORD GetRes2() const { return m_dwRes2; }
  void SetRes2(DWORD dw) { m_dwRes2 = dw; }
  DWORD GetRes3() const { return m_dwRes3; }
  void SetRes3(DWORD dw) { m_dwRes3 = dw; }
  // The group's own flag, also for its property holder: a property written marks it.
  bool IsModified() const override { return m_bModified != FALSE; }
  void SetModified(bool b) override {
    CPropBase::SetModified(b);
    m_bModified = b ? TRUE : FALSE;
  }
  BOOL IsMultiTasking() const { return m_bMultiTasking; }
  BOOL IsLimitsCheck() const { return m_bLimitsCheck; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_systemModelGroups; }
  CObRezepturenBase* GetParentCollection() const { return m_pParent; }
  void SetParentCollection(CObRezepturenBase* pParent) { m_pParent = pParent; }

  // The holder: scripts reach the properties through DynProperties.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "Type", "Version", "Res2", "Res3", "Name" (only read: the collection renames) and
  // "SystemModelGroup" (the equipment-group links in their stored form).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CObRezepturen"); }
  static CPropStatic m_cStatic;
  // The equipment-group links as the archive of the project's link context; the entry is
  // enabled only while the application has its global project.
  virtual void WriteSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  virtual tagPropError ReadSystemModelGroups(QV_CMemFile& file, int nFlag);

  // Automation ("IRGMRecipeGroup"); every member works through the server on a client.
  enum : DISPID {
    DISPID_RGMGROUP_PARENT = 1,
    DISPID_RGMGROUP_VARIABLECOUNT = 2,
    DISPID_RGMGROUP_RECIPECOUNT = 3,
    DISPID_RGMGROUP_RECIPEITEM = 4,
    DISPID_RGMGROUP_VARIABLEITEM = 5,
    DISPID_RGMGROUP_DELETEVARIABLE = 6,
    DISPID_RGMGROUP_DELETERECIPE = 7,
    DISPID_RGMGROUP_ADDVARIABLE = 8,
    DISPID_RGMGROUP_CREATERECIPE = 9,
    DISPID_RGMGROUP_RENAMERECIPE = 10,
    DISPID_RGMGROUP_SAVE = 21,
  };

 protected:
  DECLARE_DISPATCH_MAP()
  // The project's collection, with a reference added; none without a project.
  LPDISPATCH DispParent();
  LONG DispVariableCount() { return static_cast<LONG>(GetVariableCount()); }
  LONG DispRecipeCount() { return static_cast<LONG>(GetRecipeCount()); }
  // The recipe (with its values) or the variable by name or position, with a reference added.
  LPDISPATCH DispRecipeItem(const VARIANT& posOrName);
  LPDISPATCH DispVariableItem(const VARIANT& posOrName);
  BOOL DispDeleteRecipe(const VARIANT& posOrName);
  BOOL DispDeleteVariable(const VARIANT& posOrName);
  // The project's process variable of the automation object joins the group's variables;
  // FALSE for an unknown variable or one the group has.
  BOOL DispAddVariable(LPDISPATCH pVariable);
  // An empty name asks for a made one; none for a name the group has.
  LPDISPATCH DispCreateRecipe(LPCTSTR pszName);
  BOOL DispRenameRecipe(LPCTSTR pszOldName, LPCTSTR pszNewName);
  // Stores the group through its parent collection; FALSE without one.
  BOOL DispSave();

 private:
  void Init();
  // The property entries' getters and setters.
  template <class T, T CObRezepturen::*pField>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = this->*pField;
  }
  template <class T, T CObRezepturen::*pField>
  tagPropError SetFieldProp(const T& value, int) {
    this->*pField = value;
    return PROP_OK;
  }
  // The channel's lower or upper limit (bMax), set as SetChannelMin and SetChannelMax tell.
  // The recipe's values of the names into its write values, then the write; bSkipClosed leaves
  // out spontaneous values of variables not open for writing.
  BOOL ExecuteValues(const CString& name, const CStringList& names, BOOL bSkipClosed, LONG& nState);
  // The GUID of the project a variable query names: the given one, else the group project's.
  GUID QueriedGuid(const GUID* pGuid) const;
  // The process variable of the group's project that is the automation object; none for
  // another object.
  CVariableRT* VariableOfDispatch(LPDISPATCH pVariable) const;
  BOOL SetChannelBound(const CString& name, bool bMax, double dValue, BOOL bUnit);
  void ReadSettings();
  // The export or import file: a name without drive goes into the export folder; the format's extension.
  CString TextFilePath(const CString& fileName, DWORD dwFormat) const;
  BOOL StepRecipeName(const CString& name, CString& result, bool bForward) const;
  // The multitasking switch of a storing operation.
  BOOL IsMultiTaskingFor(BOOL bLocal) const { return m_bMultiTasking && !bLocal; }
  // The project when it works against a server and the operation is not local; else none.
  CProjektRT* ServedBy(BOOL bLocal) const;
  // The request to the server and its result, the arrived answer handed to the use; after a 0
  // this group may be gone.
  LONG Ask(CProjektRT& server, CNetRequest_ObRezepturen& request, const CRGM_AnswerWait::Use& use = nullptr);
  // A request of this group (the user's name when one acts).
  std::unique_ptr<CNetRequest_ObRezepturen> Request(SHORT nKind, CObject* pPayload, const CString& text1,
                                                    const CTempLogin* pUser = nullptr);
  BOOL IndexChannel(CObKanal* pKanal, POSITION pos);
  // Takes the channel out of both indexes; its list position, or none.
  POSITION UnindexChannel(const CObKanal* pKanal);
  void ReindexChannels();
  // New channels for every element of each listed variable that has none, numbered in the
  // list's order; channels kept whose number changes become reordered ones.
  void AddSelectedVariables(const CPtrList& variables, CObKanalList& added);
  // The variable list in the list's order, each variable's channels by ascending element.
  void OrderBySelection(const CPtrList& variables);
  void ClearChannelIndexes();
  // The project GUID text under which a channel is indexed: the nil GUID's for the own project.
  CString IndexGuidText(const GUID* pGuid) const;

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_systemModelGroups;
  std::map<CString, POSITION> m_positionsByName;
  std::map<std::tuple<CString, DWORD, LONG>, CObKanal*> m_channelsByVariable;
  CObKanalList m_variables;
  CObKanalList m_reordered;
  CObList m_recipes;
  std::map<CString, LONG> m_filterCounts;
  // The untranslated texts of the last filled filter combo, by item data ("no filter" first).
  mutable std::vector<CString> m_filterEntries;
  BOOL m_bModified = FALSE;
  BOOL m_bMultiTasking = FALSE;
  BOOL m_bLimitsCheck = TRUE;
  DWORD m_dwReserved = 0;
  CString m_strName;
  WORD m_wType = 0;
  DWORD m_dwVersion = kRecordVersion;
  DWORD m_dwRes2 = 0;
  DWORD m_dwRes3 = 0;
  CObRezepturenBase* m_pParent = nullptr;
  std::unique_ptr<CRGM_AnswerWait> m_pWait;
};

using CObRezepturenPtr = std::unique_ptr<CObRezepturen, rgm::CRelease>;
