// CObRezept: one named and numbered recipe of a recipe group, with one value (CObWert) per
// group variable, created when first needed, two comments, who changed and who last sent it
// and when, its write options and the authorization level needed to change it. It owns its
// values; its group owns it.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "platform/com_olevariant.h"
#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Rezeptur/RecipeWriteMap.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CObRezepturen;
class CObWert;
class CVariableRT;
class CVerbindung;
class WP;
struct _timeb;


class CObRezept : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CObRezept)

 public:
  CObRezept();
  explicit CObRezept(CProjekt* pProjekt, LPCWSTR pszName = u"");
  CObRezept(const CObRezept& other);
  CObRezept& operator=(const CObRezept&) = delete;
  ~CObRezept() override;

  // Tag (from project version 6221), load and modified flags, reserved word, name, number,
  // from 6221.1 the previous number, comments, users and times, the values, write options and
  // level. Loading gives the values this recipe and enters them in the map.
  void Serialize(CArchive& ar) override;
  // Copies of the other's fields and values; the group becomes none. Nothing onto itself.
  virtual void Assign(const CObRezept& other);
  // Deletes the values; Load becomes false.
  virtual void ClearValues();

  // FALSE when the number stays; with bRecordPrevious the number under which the recipe was
  // stored is kept (once) for the store's report, without it a kept one is cleared.
  BOOL SetRecipeNumber(LONG nNumber, BOOL bRecordPrevious);
  LONG GetPreviousNumber() const { return m_nPreviousNumber; }
  void ClearPreviousNumber() { m_nPreviousNumber = -1; }

  // The write (its values have prepared their write values): every project's list through its
  // variable manager, with WriteSync an acknowledgement of each value awaited (WriteTimeout, 0:
  // 30 s and 100 ms per value), the result published in the system variables 89 to 96.
  // nState: 1 written, 3 a value or a list refused, 4 waiting, 5 abandoned, 6 timed out.
  // TRUE when every list was taken; then the recipe is stamped as sent. A write while one
  // of this recipe waits is refused.
  BOOL WriteRecipe(LONG& nState, const CString& groupName);
  // A write value of the variable without a command: its address, types, channel, priority
  // and, for an array variable, its elements.
  static std::unique_ptr<WP> NewWriteValue(const CVariableRT& variable);
  // The recipe's primary (secondary) write value of the variable, made when it has none.
  WP* GetWriteValue(CVariableRT& variable, BOOL& bCreated, const _timeb& now);
  WP* GetSecondWriteValue(CVariableRT& variable, BOOL& bCreated, const _timeb& now);
  void RemoveWriteValue(CVariableRT& variable);
  void RemoveSecondWriteValue(CVariableRT& variable);
  INT_PTR GetPendingWriteCount() const { return m_primary.lists.GetTotalCount(); }
  // The acknowledgement connection's callback: a write value acknowledged with WR_ACK is
  // done; without WR_SUC the write's state becomes 3.
  static BOOL OnWriteAcknowledged(DWORD_PTR dwRecipe, CVariableRT* pVariable);
  // The values take their variables' current values (with bResetLinks, action 9 becomes 2).
  // In source mode only the values that modify the spontaneous value (actions 2 and 3) read,
  // into their actual number, text and status; the values themselves stay.
  // TRUE when every variable delivered in time; the system variables 179 and 180 tell 1 (all
  // read) or 2 (missing, or delivered invalid). A read while one of this recipe waits is refused.
  BOOL ReadValues(BOOL bSourceMode, BOOL bResetLinks);
  // The same for the values of the variable texts, in the list's order; a missing value of a
  // group variable is made first.
  BOOL ReadNamedValues(const CStringList& names, BOOL bResetLinks);
  // The two halves of a read: the variable joins the read (the first one makes the read
  // connection and fixes the read's mode); the wait for every joined variable, at most 30 s and
  // 100 ms per variable.
  BOOL StartValueRead(CVariableRT& variable, BOOL bSourceMode);
  BOOL WaitForValueRead();
  // Each value of the variable takes its element (action 10 the status text); a value linked
  // to a variable (action 9) then writes it into its source variable.
  static BOOL OnValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable);
  // The same in source mode: each value's actual status, and its actual text or raw number
  // (action 10 only the status).
  static BOOL OnSourceValueRead(DWORD_PTR dwRecipe, CVariableRT* pVariable);
  // A copy of this recipe with its values, in this recipe's group (which does not list it): it
  // takes what the controller holds before a write. None when it cannot be made.
  std::unique_ptr<CObRezept, rgm::CRelease> CopyInGroup();
  // Whether the active user holds the recipe's level; bAsk offers the login when not.
  BOOL MayChange(BOOL bAsk);
  // The recipe was changed: modified, the time and the active user.
  void StampChanged();
  // The recipe was sent: modified, the time and the active user.
  void StampSent();

  // The value for a variable text ("name", "name[n]", "project#name"), made when missing
  // (action 2, the variable's alternate value); none for a name that is no variable of the
  // recipe's group, or no variable at all.
  CObWert* FindOrCreateValue(const CString& variableText);
  // The text export: "VER:3;", the header lines, then a value line per group variable; UTF-16
  // with its byte-order mark unless [DEFAULT] ExpTxtUnicode is 0. The file is replaced only
  // when it is complete.
  BOOL WriteTextExport(CObRezepturen& group, const CString& path);
  // The header fields and values from an export of version 3, 2 or none; name receives the
  // recipe name the file holds. TRUE when the file holds the whole header.
  BOOL ReadTextExport(const CString& path, CString& name);
  // One value line, "variable;action;value;\r\n"; FALSE for a value without variable.
  BOOL WriteValueLine(const CObWert& value, CString& line) const;
  BOOL ReadValueLine(const CString& line);

  // The recipe takes the value (its reference) and enters it under its variable text.
  void AppendValue(CObWert* pValue);
  CObWert* FindValue(const CString& variableText) const;
  // The values keep their links valid when process variables are re-bound: with bSourceOnly
  // the source variable of each linked value (action 9), else each value's variable, which
  // then files the value under its new variable text.
  void ReplaceVariables(const rgm::VariableReplacements& replacements, BOOL bSourceOnly);
  const CObList& GetValues() const { return m_values; }
  INT_PTR GetValueCount() const { return m_values.GetCount(); }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CObRezepturen* GetGroup() const { return m_pGroup; }
  void SetGroup(CObRezepturen* pGroup) { m_pGroup = pGroup; }

  BOOL IsLoaded() const { return m_bLoad; }
  void SetLoaded(BOOL b) { m_bLoad = b ? TRUE : FALSE; }
  // The recipe's own flag, also for its property holder: a property written marks it.
  bool IsModified() const override { return m_bModified != FALSE; }
  void SetModified(bool b) override {
    CPropBase::SetModified(b);
    m_bModified = b ? TRUE : FALSE;
  }
  LONG GetRecipeNumber() const { return m_nNumber; }
  DWORD GetReserved() const { return m_dwReserved; }
  void SetReserved(DWORD dw) { m_dwReserved = dw; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  CString m_strComment1;
  CString m_strComment2;
  CString m_strUserChange;
  COleDateTime m_timeChange;
  CString m_strUserSent;
  COleDateTime m_timeSent;
  BOOL GetWriteSync() const { return m_bWriteSync; }
  void SetWriteSync(BOOL b) { m_bWriteSync = b ? TRUE : FALSE; }
  DWORD GetWriteTimeout() const { return m_dwWriteTimeout; }
  void SetWriteTimeout(DWORD dw) { m_dwWriteTimeout = dw; }
  WORD GetPWLevel() const { return m_wPWLevel; }
  void SetPWLevel(WORD w) { m_wPWLevel = w; }

  // The holder: scripts reach the properties through DynProperties.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // The group's name; empty without group.
  CString GetPropDisplayName() override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "Load" (only read), "RecipeModified", "RecipeNumber", "RecipeName" (only read: the group renames),
  // "Comment1", "Comment2", "UserChange", "TimeChange", "UserSent", "TimeSent" (dates as OLE
  // dates), "WriteSync", "WriteTimeout", "PWLevel".
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CObRezept"); }
  static CPropStatic m_cStatic;

  // Automation ("IRGMRecipe").
  enum : DISPID {
    DISPID_RGMRECIPE_PARENT = 1,
    DISPID_RGMRECIPE_VALUECOUNT = 2,
    DISPID_RGMRECIPE_VALUEITEM = 3,
    DISPID_RGMRECIPE_EXECUTE = 4,
    DISPID_RGMRECIPE_READ = 5,
    DISPID_RGMRECIPE_SAVE = 6,
  };

 protected:
  DECLARE_DISPATCH_MAP()
  // The group, with a reference added; none without project or group.
  LPDISPATCH DispParent();
  // The number of the group's variables; 0 without group.
  LONG DispValueCount();
  // The value of a variable text, or of the group's variable at a position, made when missing;
  // with a reference added.
  LPDISPATCH DispValueItem(const VARIANT& posOrName);
  // Writes the recipe through its group.
  BOOL DispExecute();
  // Reads the values back from the variables and stamps the change.
  BOOL DispRead();
  // Stores the recipe through its group.
  BOOL DispSave();

 private:
  // One set of write values: per project its list, per variable its value.
  struct CWriteSet {
    CRecipeWriteMap lists{TRUE};
    std::map<CVariableRT*, WP*> byVariable;
  };
  void Init();
  // The property entries' getters and setters.
  template <BOOL CObRezept::*pFlag>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = this->*pFlag != FALSE;
  }
  template <BOOL CObRezept::*pFlag>
  tagPropError SetFlagProp(const bool& value, int) {
    this->*pFlag = value ? TRUE : FALSE;
    return PROP_OK;
  }
  template <CString CObRezept::*pText>
  void GetTextProp(CString& value, CPropParam*, int&) {
    value = this->*pText;
  }
  template <CString CObRezept::*pText>
  tagPropError SetTextProp(const CString& value, int) {
    this->*pText = value;
    return PROP_OK;
  }
  template <COleDateTime CObRezept::*pTime>
  void GetTimeProp(double& value, CPropParam*, int&) {
    value = static_cast<DATE>(this->*pTime);
  }
  // Only a valid date is taken.
  template <COleDateTime CObRezept::*pTime>
  tagPropError SetTimeProp(const double& value, int) {
    const COleDateTime time(value);
    if (time.GetStatus() != COleDateTime::valid) return PROP_OUTOFLIMITS;
    this->*pTime = time;
    return PROP_OK;
  }
  void GetNumberProp(DWORD& value, CPropParam*, int&) { value = static_cast<DWORD>(m_nNumber); }
  tagPropError SetNumberProp(const DWORD& value, int);
  void GetTimeoutProp(DWORD& value, CPropParam*, int&) { value = m_dwWriteTimeout; }
  tagPropError SetTimeoutProp(const DWORD& value, int);
  void GetLevelProp(BYTE& value, CPropParam*, int&) { value = static_cast<BYTE>(m_wPWLevel & 0xFF); }
  tagPropError SetLevelProp(const BYTE& value, int);
  void IndexValue(CObWert* pValue);
  // Takes the value's entry out of the name map.
  void UnindexValue(const CObWert* pValue);
  // The value's number or text into its source variable, through the recipe's project.
  void WriteToSource(const CObWert& value) const;
  static WP* WriteValueOf(CWriteSet& set, CVariableRT& variable, BOOL& bCreated, const _timeb& now);
  static void RemoveFrom(CWriteSet& set, CVariableRT& variable);
  static void Clear(CWriteSet& set);
  // Each project's list through its variable manager; FALSE when one is refused.
  static BOOL SendSet(CWriteSet& set);
  BOOL WaitForAcknowledgements(LONG& nState);
  void Publish(LONG nState, const CString& groupName);
  // The value's variable joins the read; with bResetLinks a linked value becomes a plain one.
  void StartValueReadOf(CObWert& value, BOOL bSourceMode, BOOL bResetLinks);
  // The delivery of a read's variable: each of its elements' values of this recipe in turn.
  static BOOL OnRead(DWORD_PTR dwRecipe, CVariableRT* pVariable, BOOL bSourceMode);
  // One step of the progress bar of the group's collection, when there is one.
  void StepProgress() const;

  CProjektPtr m_projekt;
  CObRezepturen* m_pGroup = nullptr;
  BOOL m_bLoad = FALSE;
  BOOL m_bModified = FALSE;
  LONG m_nNumber = -1;
  LONG m_nPreviousNumber = -1;
  DWORD m_dwReserved = 0;
  CString m_strName;
  CObList m_values;
  std::map<CString, CObWert*> m_valueMap;
  BOOL m_bWriteSync = FALSE;
  DWORD m_dwWriteTimeout = 0;
  WORD m_wPWLevel = 0;
  CWriteSet m_primary;
  CWriteSet m_secondary;
  LONG* m_pWriteState = nullptr;
  BOOL m_bWriting = FALSE;
  std::unique_ptr<CVerbindung> m_pReadConnection;
  std::set<CVariableRT*> m_pendingReads;
  BOOL m_bReadError = FALSE;
  BOOL m_bReading = FALSE;
};

using CObRezeptPtr = std::unique_ptr<CObRezept, rgm::CRelease>;
