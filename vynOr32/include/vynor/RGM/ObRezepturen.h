// CObRezepturen: one recipe group, a working copy of the stored group: its variables
// (CObKanal, each linked to a process variable), its recipes (CObRezept) and its header
// fields. The collection (CObRezepturenBase) loads or creates it and hands it to the caller,
// who owns it. The group holds one reference of each variable and recipe in its lists.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CObRezept;
class CObRezepturenBase;

inline constexpr IID IID_IRGMRecipeGroup = {0x9eff41f0, 0x5af2, 0x4d04, {0x84, 0x51, 0x24, 0xc6, 0xbb, 0x84, 0xf4, 0x2f}};

class CObRezepturen : public QV_VBABaseCmdTarget {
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
  const CObKanalList& GetVariables() const { return m_variables; }
  CObKanalList& GetVariables() { return m_variables; }
  INT_PTR GetVariableCount() const { return m_variables.GetCount(); }

  // Storing (local: this runtime's own store; a network client refuses the rest until it can
  // ask its server). The header, the variables and the recipe headers (values not loaded).
  BOOL LoadGroupData(BOOL bLocal);
  // The header, every variable and the changed recipes with their values.
  BOOL StoreGroup(BOOL bShowProgress, BOOL bLocal);
  // The values of the recipe of that name, once.
  BOOL LoadRecipeValues(const CString& name, BOOL bLocal);
  // The values of every recipe; each recipe's modified flag becomes bSetModified.
  BOOL LoadAllRecipes(BOOL bSetModified, BOOL bShowProgress, BOOL bLocal);
  // The loaded recipe of that name or, with an empty name, every loaded and modified recipe:
  // headers, then values.
  BOOL SaveRecipes(const CString& name, BOOL bShowProgress, BOOL bLocal);

  // The texts of the variables whose process variable exists, in the group's order; the
  // others leave the group and its store.
  BOOL GetVariableNames(CStringList& names, BOOL bLocal);
  // The recipe of that name, with its values loaded when bLoad.
  CObRezept* FindRecipe(const CString& name, BOOL bLoad, BOOL bLocal);
  // Writes every value of the recipe (actions 2 and 9 only to variables open for writing).
  BOOL ExecuteRecipe(const CString& name, LONG& nState);
  // The recipe takes its variables' current values.
  BOOL ReadRecipe(const CString& name);
  // The recipe's text export (format 0, "txt"; the others fail): a file name without a drive
  // goes by its file-name part into the project's export folder ([PATH] EXPORTPFAD), with the
  // recipe's name appended when bAppendName. The recipe's stored values are exported.
  BOOL ExportRecipe(const CString& name, DWORD dwFormat, const CString& fileName, BOOL bAppendName);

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
  BOOL IsModified() const { return m_bModified; }
  void SetModified(BOOL b) { m_bModified = b ? TRUE : FALSE; }
  BOOL IsMultiTasking() const { return m_bMultiTasking; }
  BOOL IsLimitsCheck() const { return m_bLimitsCheck; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_systemModelGroups; }
  CObRezepturenBase* GetParentCollection() const { return m_pParent; }
  void SetParentCollection(CObRezepturenBase* pParent) { m_pParent = pParent; }

 private:
  void Init();
  void ReadSettings();
  // The multitasking switch of a storing operation.
  BOOL IsMultiTaskingFor(BOOL bLocal) const { return m_bMultiTasking && !bLocal; }
  // A network client has no store of its own.
  BOOL IsServedRemotely(BOOL bLocal) const;
  BOOL IndexChannel(CObKanal* pKanal, POSITION pos);
  void ReindexChannels();
  void ClearChannelIndexes();
  // The project GUID text under which a channel is indexed: the nil GUID's for the own project.
  CString IndexGuidText(const GUID* pGuid) const;

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_systemModelGroups;
  std::map<CString, POSITION> m_positionsByName;
  std::map<std::tuple<CString, DWORD, LONG>, CObKanal*> m_channelsByVariable;
  CObKanalList m_variables;
  CObList m_recipes;
  std::map<CString, LONG> m_filterCounts;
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
};

using CObRezepturenPtr = std::unique_ptr<CObRezepturen, rgm::CRelease>;
