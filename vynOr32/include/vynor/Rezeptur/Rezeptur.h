// CRezeptur: a standard recipe, a named and ordered set of recipe values (CRezeptSW) with its
// write settings and password level. It writes its values to the variables and reads them back
// (WriteValues, ReadValues), exports and imports itself as a text file, and as automation
// object it is "IRecipe". A recipe held by a manager tells the manager of its changes, which
// enters the events.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Rezeptur/RezeptSW.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjektRT;
class CRecipeWriteMap;
class CRezepturVerw;
class CVariableBase;
class CVariableRT;
class CVerbindung;
class CWnd;


// The status a write reports.
enum RECIPE_STATUSs : DWORD {
  RECIPE_STATUS_WRITTEN = 1,
  RECIPE_STATUS_PENDING = 4,
  RECIPE_STATUS_CANCELLED = 5,
  RECIPE_STATUS_FAILED = 6,
};

class CRezeptur : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CRezeptur)

 public:
  CRezeptur();
  CRezeptur(CProjekt* pProjekt, LPCWSTR pszName);
  // The other's settings and copies of its values (not its name).
  CRezeptur(const CRezeptur& other);
  CRezeptur& operator=(const CRezeptur&) = delete;
  ~CRezeptur() override;

  // The values (count, then each with its class), a record version word (4), the run-time
  // flag, name, type, value count; from version 2 the write settings, from 3 the password
  // level, from 4 the group links. Loading numbers the values 1..n.
  void Serialize(CArchive& ar) override;
  // Project, write settings, password level, copies of the values and the group links; the
  // manager link is cleared. Nothing for the recipe itself.
  virtual void Assign(const CRezeptur* pOther);
  virtual void PropagateToValues();
  virtual void Dump(CString& text) const;
  // TRUE when the active user may act at the recipe's password level.
  virtual BOOL IsAuthorized(BOOL bReport, CWnd* pParent);
  virtual CString GetTypeName(BOOL bPlural) const;

  // The value list.
  CRezeptSW* CreateValue(CVariableBase* pVariable);
  // FALSE when the recipe has a value for that variable; the recipe takes the value.
  BOOL AddValue(CRezeptSW* pValue, BOOL bNotify);
  CRezeptSW* FindValue(const CVariableBase* pVariable) const;
  CRezeptSW* FindValue(const CRezeptSW& sameVariable) const;
  CRezeptSW* GetValueAt(INT_PTR nIndex) const;
  // Takes the value of exactly this variable object out of the list; the caller owns it.
  BOOL DetachValue(const CVariableBase* pVariable);
  BOOL DeleteValueOfVariable(const CVariableBase* pVariable, BOOL bNotify);
  BOOL DeleteValue(CRezeptSW* pValue);
  // Exchanges the list positions and the orders of the two values.
  BOOL SwapValues(CRezeptSW* pA, CRezeptSW* pB);
  // The values in the order in which their variables first stand in the list, numbered on
  // above the last value's order; a value whose variable is not listed or missing is deleted.
  void OrderValuesAs(const CPtrList& variables);
  POSITION GetFirstValuePosition() const { return m_values.GetHeadPosition(); }
  CRezeptSW* GetNextValue(POSITION& pos) const;
  INT_PTR GetValueCount() const { return m_values.GetCount(); }
  BOOL IsEmpty() const { return m_values.IsEmpty(); }
  void RemoveAllValues();

  // Writes the values to their variables (one write per owning project), optionally waiting
  // for the controllers' acknowledgements; dwStatus receives RECIPE_STATUS_*. TRUE only when
  // every value lay in its variable's range and every project's write succeeded.
  BOOL WriteValues(DWORD& dwStatus);
  // The variables' current values into the recipe; TRUE when all of them arrived.
  BOOL ReadValues();
  BOOL AddReadVariable(CVariableRT* pVariable);
  BOOL WaitForReadValues();
  // The callbacks of the write's and the read's connections.
  static BOOL OnValueWritten(DWORD_PTR dwRecipe, CVariableRT* pVariable);
  static BOOL OnValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable);

  // The text file: "VER:3;", name, write settings, level, then one line per value.
  BOOL ExportText(LPCWSTR pszPath) const;
  BOOL ImportText(LPCWSTR pszPath);
  BOOL ImportValueLine(const CString& line);
  BOOL FormatValueLine(const CRezeptSW& value, CString& line) const;

  // The group links in their stored form.
  void SetSystemModelGroups(const CObList& groups);
  const CSystemModelGroupLinkList& GetSystemModelGroupLinks() const { return m_groupLinks; }
  // The property "SystemModelGroup": the group links as a link block; enabled while a global
  // project is loaded.
  virtual void GetSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int&);
  virtual tagPropError LoadSystemModelGroups(QV_CMemFile& file, int);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  CProjektRT* GetProjektRT() const;
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetDBName() const { return m_strDBName; }
  DWORD GetType() const { return m_dwType; }
  DWORD GetValueSum() const { return m_dwValueCount; }
  LONG GetCreatedRT() const { return m_nCreatedRT; }
  void SetCreatedRT(LONG n) { m_nCreatedRT = n; }
  BOOL GetSyncWrite() const { return m_bySyncWrite; }
  void SetSyncWrite(BOOL b) { m_bySyncWrite = b ? 1 : 0; }
  DWORD GetSyncWriteTimeout() const { return m_dwSyncWriteTimeout; }
  void SetSyncWriteTimeout(DWORD dw) { m_dwSyncWriteTimeout = dw; }
  WORD GetPasswordLevel() const { return m_wPasswordLevel; }
  void SetPasswordLevel(WORD w) { m_wPasswordLevel = w; }
  CRezepturVerw* GetVerw() const { return m_pVerw; }
  void SetVerw(CRezepturVerw* pVerw) { m_pVerw = pVerw; }
  // A progress bar that receives one step per written value.
  void SetProgressControl(HWND hWnd) { m_hProgress = hWnd; }

  // The holder; a change marks the manager modified.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  CString GetPropModuleName() override { return GetTypeName(TRUE); }
  void SetModified(bool bModified) override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "GRP_General" with "RecipeName", "PasswordLevel", "SyncWrite" and "SyncWriteTimeout".
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRezeptur"); }
  static CPropBase* CreatePropBase() { return new CRezeptur; }
  static CPropStatic m_cStatic;

  // Automation ("IRecipe").
  enum : DISPID {
    DISPID_RECIPE_PARENT = 1,
    DISPID_RECIPE_COUNT = 3,
    DISPID_RECIPE_ITEM = 4,
    DISPID_RECIPE_CREATE = 5,
    DISPID_RECIPE_DELETE = 6,
    DISPID_RECIPE_EXPORT = 7,
    DISPID_RECIPE_EXECUTEVALUES = 9,
    DISPID_RECIPE_READVALUES = 10,
    DISPID_RECIPE_SAVE = 11,
    DISPID_RECIPE_EXPORTXML = 255,
    DISPID_RECIPE_IMPORTXML = 256,
  };

 protected:
  DECLARE_DISPATCH_MAP()
  LPDISPATCH DispParent();
  LONG DispCount() { return static_cast<LONG>(m_values.GetCount()); }
  LPDISPATCH DispItem(const VARIANT& index);
  LPDISPATCH DispCreate(LONG nVariableId, double dValue, const VARIANT& projekt);
  BOOL DispDelete(LONG nVariableId, const VARIANT& projekt);
  BOOL DispExport(LPCTSTR pszFile);
  BOOL DispExecuteValues();
  BOOL DispReadValues();
  BOOL DispSave();
  BOOL DispXML(LPCTSTR) { return FALSE; }

 private:
  // A name with a point, or an empty one, is refused with a message; the manager renames.
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  // The choices are the project's 128 user groups.
  void GetLevelProp(WORD& value, CPropParam* pParam, int&);
  tagPropError SetLevelProp(const WORD& value, int);
  void GetSyncProp(bool& value, CPropParam*, int&) { value = m_bySyncWrite != 0; }
  tagPropError SetSyncProp(const bool& value, int) {
    m_bySyncWrite = value ? 1 : 0;
    return PROP_OK;
  }
  void GetTimeoutProp(DWORD& value, CPropParam*, int&) { value = m_dwSyncWriteTimeout; }
  tagPropError SetTimeoutProp(const DWORD& value, int) {
    m_dwSyncWriteTimeout = value;
    return PROP_OK;
  }

  void Init();
  void AppendValue(CRezeptSW* pValue);
  POSITION FindPosition(const CRezeptSW* pValue) const;
  // The variable that the automation members name by id in the recipe's project (or, with a
  // project name, in the main project).
  CVariableBase* AutomationVariable(LONG nVariableId, const VARIANT& projekt) const;
  // The write's steps.
  BOOL CollectWrites(CRecipeWriteMap& writes, CVerbindung* pConnection);
  BOOL SendWrites(CRecipeWriteMap& writes);
  BOOL WaitForAcknowledges(CRecipeWriteMap& writes, DWORD& dwStatus);
  void PublishWrite(DWORD dwStatus);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_groupLinks;
  QV_CObList m_values;
  LONG m_nCreatedRT = 0;
  CString m_strName;
  CString m_strDBName;
  DWORD m_dwType = 1;
  DWORD m_dwValueCount = 0;
  CMap<CVariableRT*, CVariableRT*, CVariableRT*, CVariableRT*> m_readMap;
  std::unique_ptr<CVerbindung> m_pReadConnection;
  CRezepturVerw* m_pVerw = nullptr;
  BYTE m_bySyncWrite = 0;
  DWORD m_dwSyncWriteTimeout = 0;
  WORD m_wPasswordLevel = 0;
  CRecipeWriteMap* m_pPendingWrites = nullptr;
  DWORD* m_pdwWriteStatus = nullptr;
  HWND m_hProgress = nullptr;
};

// Releases a recipe by its automation reference (scripts may still hold it).
struct CRezepturRelease {
  void operator()(CRezeptur* pRezeptur) const;
};
using CRezepturPtr = std::unique_ptr<CRezeptur, CRezepturRelease>;
