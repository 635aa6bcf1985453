// CVariableRT: a process variable while its project runs: the value as the driver delivered
// it, the same value in the measuring range (the scaled value), a free user value, the lists
// through which the runtime is told about the variable (connected screen elements, advise
// clients, value users), the value-history buffer and the run-time flags. Values are stored
// and converted in the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SWert.h"
#include "qvtools/W.h"
#include "qvtools/WP_WS.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Variablen/VarAdviseList.h"
#include "vynor/Variablen/VariableBase.h"

class CBildDoc;
class CVerrieg;
class QV_CEintraege;
class CProjektRT;
class CSecondaryUnit;
class CVarMatrixState;
class CZustand;
class CVarVerw;

// Bits of the run-time flags.
enum VariableRTFlag : BYTE {
  VARRT_ADVISED = 1u << 0,
  VARRT_NET_ADVISED = 1u << 1,
  VARRT_HAS_CONNECTIONS = 1u << 2,
  VARRT_HAS_DEPENDENTS = 1u << 3,
  VARRT_REMA_BLINK = 1u << 4,
  VARRT_BLINK_ACK = 1u << 5,
  VARRT_BLINKING = 1u << 6,
  VARRT_NO_TOKEN_CHECK = 1u << 7,
};

// The message by which another thread asks the main window for a variable's stored value:
// the variable as first, a W to fill as second parameter.
inline constexpr UINT WM_VARIABLE_VALUE_REQUEST = 0x511;

// The status a variable removed by a reload shows: switched off, alternate value, not updated.
inline constexpr ULONGLONG VARRT_STATUS_OFF_ALTERNATE = 0x28100000;

class CVariableRT : public CVariableBase {
  DECLARE_SERIAL(CVariableRT)

 public:
  CVariableRT();
  CVariableRT(CProjekt* pProjekt, DWORD dwId, CSimpleType* pType, DWORD dwDriverId, WORD wDriverObjectType);
  CVariableRT(const CVariableRT& other);
  CVariableRT& operator=(const CVariableRT&) = delete;
  ~CVariableRT() override;

  using CVariableBase::Assign;
  // The configuration, the run-time state and flags 0, 1 and 3.
  virtual void Assign(const CVariableRT& other);

  // Values. SetValueW stores a value as the driver delivered it and rebuilds the scaled
  // value; FALSE for null.
  BOOL SetValueW(const W* pValue);
  BOOL UpdateVariant();
  const W& GetStoredValue() const { return m_value; }
  // The value object held inside the variable.
  W* GetWert() { return &m_value; }
  // -1 while the blink acknowledgement bit is set, else 0.
  LONG GetBlinkAckFlag() const { return (m_byFlags & VARRT_BLINK_ACK) ? -1 : 0; }
  const QV_CVariant& GetScaledVariant() const { return m_scaled; }
  // The user value; the writable one gives the variable its block of seldom-used fields.
  const QV_CVariant& GetUserValue() const { return Seldom().userValue; }
  QV_CVariant& GetUserValue() { return MakeSeldom().userValue; }
  void SetUserValue(const VARIANT& value);
  // A value counts as present when it has a time stamp.
  BOOL HasValue() const { return m_value.GetTimeSek() != 0; }
  // The stored value while advise clients keep it up to date, else a read through the driver.
  bool GetValueW(W& out);
  // The scaled value, or its element for an array variable.
  BOOL GetScaledVariant(VARIANT& out, LONG nIndex) const;
  BOOL GetValue(double& dOut, LONG nIndex) const;
  // Measuring range; without a stored value read through the driver and converted.
  BOOL GetScaledValue(double& dOut, LONG nIndex);
  // As GetScaledValue, with the value's status; another thread asks the main window for the
  // stored value and reads through the driver when it has none.
  BOOL GetScaledValueAndStatus(double& dOut, ULONGLONG& ullStatus, LONG nIndex);
  // The main window's answer to WM_VARIABLE_VALUE_REQUEST: 1 with the stored value copied
  // when it has a time stamp, else 0.
  static LRESULT AnswerValueRequest(WPARAM wParam, LPARAM lParam);
  BOOL GetRawValue(double& dOut, LONG nIndex);
  BOOL GetStoredRawValue(double& dOut, LONG nIndex) const;
  BOOL GetRawValueText(CString& out, LONG nIndex);
  BOOL GetScaledValueText(CString& out, LONG nIndex);
  using CVariableBase::GetValueText;
  BOOL GetValueText(CString& out, LONG nIndex) const;
  virtual BOOL GetDisplayValueText(CString& out);

  // The selected conversion unit (none: values show in the variable's own unit).
  void SetSecondaryUnit(CSecondaryUnit* pUnit);
  CSecondaryUnit* GetSecondaryUnit() const { return Seldom().pSecondaryUnit; }
  double ToSecondaryUnit(double dValue) const;
  // Unchanged without a unit or with a factor of 0.
  double FromSecondaryUnit(double dValue) const;
  const CString& GetUnitText() const;
  // The decimals plus the unit's shift, not below 0.
  WORD GetDecimals() const;
  // The value in the conversion unit with its decimals.
  void FormatNumber(CString& out, double dValue) const override;

  // Automation members of the value. "Value" reads as E_PENDING while no advise client keeps
  // the value current or it has none yet.
  void GetAutomationValue(VARIANT& out, const VARIANT& index);
  // The value read through GetValueW: an array whole (index -1 or missing) and raw, a text
  // element as text, a number element converted; E_INVALIDARG for a text index of an array,
  // E_FAIL when nothing can be read.
  VARIANT& GetValueVariant(VARIANT& out, const VARIANT& index);
  DWORD GetStatusValue() const { return static_cast<DWORD>(m_value.GetStatus()); }
  DWORD GetStatusExtValue() const { return static_cast<DWORD>(m_value.GetStatus() >> 32); }
  BSTR GetStatusString();
  BOOL IsOnline() const { return m_pAdvise && !m_pAdvise->IsEmpty() && HasValue(); }

  // Value writes of scripts: nothing while the operating switch is 0 and, except for the
  // status text, while setting values is not active; values outside the measuring range
  // ([0, 1] for bits) write nothing.
  void PutValue(const VARIANT& index, const VARIANT& value);
  void WriteElement(SHORT nIndex, const VARIANT& value);
  void WriteArray(const VARIANT& value);
  void PutValueWithStatus(const VARIANT& value, ULONGLONG ullStatus, DWORD dwSeconds, WORD wMilliseconds);
  void PutStatusText(const CString& text);

  // Locks of the command processing, through the lock engine of the variable's own project;
  // FALSE without that project or engine, or when the engine refuses. A lock re-evaluates the
  // variable's interlocking state.
  BOOL Lock(CProjektRT* pProjekt, const CString& text1, const CString& text2, const CString& text3);
  BOOL Unlock(CProjektRT* pProjekt, const CString& text1, const CString& text2);

  // The members of the dispatch interface, by their dispatch ids.
  enum DispId : DISPID {
    VARDISP_PVID = 2,
    VARDISP_DATATYPE = 7,
    VARDISP_RANGEMIN = 12,
    VARDISP_RANGEMAX = 13,
    VARDISP_VALUE = 14,
    VARDISP_STATUSVALUE = 16,
    VARDISP_STATUSSTRING = 17,
    VARDISP_LASTUPDATETIME = 18,
    VARDISP_LASTUPDATEMS = 19,
    VARDISP_USERVALUE = 23,
    VARDISP_LIMITS = 24,
    VARDISP_ISONLINE = 26,
    VARDISP_READONLY = 27,
    VARDISP_ISARRAY = 28,
    VARDISP_ARRAYSIZE = 29,
    VARDISP_SETVALUEWITHSTATUS = 36,
    VARDISP_SETVALUEWITHSTATUSEX = 56,
    VARDISP_STATUSEXTVALUE = 57,
    VARDISP_SECONDARYUNITNAME = 58,
    VARDISP_SECONDARYUNITDIGITS = 59,
    VARDISP_CALCSECONDARY = 60,
    VARDISP_CALCPRIMARY = 61,
    VARDISP_EDLIMITCOUNT = 39,
    VARDISP_EDLIMITITEM = 40,
    VARDISP_CREATEEDLIMIT = 41,
    VARDISP_DELETEEDLIMIT = 42
  };

  // Connected screen elements, under the list's lock.
  BOOL AddConnectedObject(CObject* pElement);
  BOOL RemoveConnectedObject(CObject* pElement);
  void CallConnectedObjectsOp20();
  void NotifyConnectedObjects();
  // Asked for every delivered value: read without Seldom()'s fallback.
  const QV_CObListSync* GetConnectedObjects() const { return m_pSeldom ? m_pSeldom->pConnected.get() : nullptr; }
  // Holds the draw locks of the screens whose elements show the variable while it lives: the
  // screens' drawing threads read the value under them, so the main thread changes the value and
  // the elements' state under them. Most variables are shown by no element: they take no lock,
  // and the test for it costs no call.
  class ScreensDrawLock {
   public:
    explicit ScreensDrawLock(const CVariableRT& variable) {
      if (variable.IsShownByElements()) LockScreens(*variable.m_pSeldom->pConnected);
    }
    ~ScreensDrawLock() {
      if (!m_docs.empty()) UnlockScreens();
    }
    ScreensDrawLock(const ScreensDrawLock&) = delete;
    ScreensDrawLock& operator=(const ScreensDrawLock&) = delete;

   private:
    void LockScreens(QV_CObListSync& connected);
    void UnlockScreens();

    std::vector<CBildDoc*> m_docs;
  };

  // Owned lists, replaced (the old one deleted) by the setters.
  void SetValueUsers(CObList* pList);
  void SetAdviseList(CVarAdviseList* pList);
  // The text records that alarm processing attaches to the variable.
  void SetTextRecords(QV_CEintraege* pList);
  QV_CEintraege* GetTextRecords() const { return Seldom().pTextRecords.get(); }
  // The variable's current alarms, in the order they came; the alarms belong to the alarm
  // module's list, which enters and removes them. Null before the first alarm came.
  QV_CEintraege* GetAlarmList() const { return Seldom().pAlarms.get(); }
  QV_CEintraege& ProvideAlarmList();
  CVarAdviseList* GetAdviseList() const { return m_pAdvise.get(); }
  // Made on first use: most variables have no value users.
  CObList* GetValueUsers();

  // The value history: block size records of 40 bytes, allocated by the history.
  virtual WORD GetHistoryBlockSize() const { return Seldom().wHistoryBlockSize; }
  virtual void SetHistoryBlockSize(WORD w);
  void SetHistoryValues(_SWERT* pValues);
  _SWERT* GetHistoryValues() const { return Seldom().pHistory; }
  DWORD GetHistoryPosition() const { return Seldom().dwHistoryPosition; }
  void SetHistoryPosition(DWORD dw);
  DWORD GetConnectionState() const { return Seldom().dwConnectionState; }
  void SetConnectionState(DWORD dw);

  // The reaction-matrix state holder, released by the variable. EnsureMatrixState makes one
  // for the variable alone when there is none and create is set.
  CVarMatrixState* GetMatrixState() const { return m_pMatrixState; }
  void SetMatrixState(CVarMatrixState* pHolder);
  virtual void EnsureMatrixState(BOOL bCreate);
  // The state of the holder's matrix that a state id names; null when there is none.
  CZustand* GetLimitState(LONG nStateId) const;
  // The variables whose reaction matrix refers to this one (not owned); the list loader
  // fills them and sets flag 3. The array is made on first use; FindDependents gives null
  // while there is none; asked for every delivered value, so read without Seldom()'s fallback.
  CArray<CVariableRT*, CVariableRT*>& GetDependents();
  const CArray<CVariableRT*, CVariableRT*>* FindDependents() const {
    return m_pSeldom ? m_pSeldom->pDependents.get() : nullptr;
  }
  CUsageCounter& GetUsageCounter() { return m_usageCounter; }
  // Asks the processor for the memory that storing a value will read, in two steps a few values
  // apart: 0 the variable itself, 1 its matrix state holder and advise list. Only reads the
  // variable's own members. Inline in VariableRTPrefetch.h.
  template <int nStage>
  void PrefetchForValue() const;

  // Sets flag 0 (advised) and flag 1 (advised over the network) when the matrix, the
  // project's network role or the variable's options need the value; never clears them.
  virtual void UpdateAdviseNeed();
  // After a reload replaced the old variable: the states of the dependents' matrices that
  // linked to the old variable link to the new one.
  static void RelinkReferences(CVariableRT& newVariable, CVariableRT& oldVariable);

  // The variable's command group from the project's interlocking list, when the variable is
  // under interlocking; the list gives its command groups to their variables itself.
  void AttachInterlock();
  CVerrieg* GetInterlock() const { return Seldom().pInterlock; }
  void SetInterlock(CVerrieg* pGroup);
  // TRUE when the variable takes set values; else, when asked, whether the variable has a
  // command group.
  BOOL IsSelectedByOwnCommand(BOOL bAsk) const;

  BYTE GetRunFlags() const { return m_byFlags; }
  void SetRunFlag(BYTE byFlag, BOOL bSet);
  void SetAdvised(BOOL b) { SetRunFlag(VARRT_ADVISED, b); }
  BOOL IsAdvisedForGood() const { return (m_byFlags & VARRT_ADVISED) != 0; }
  // Set while at least one connection has the variable in its connection list.
  BOOL HasConnections() const { return (m_byFlags & VARRT_HAS_CONNECTIONS) != 0; }
  void SetHasConnections(BOOL b) { SetRunFlag(VARRT_HAS_CONNECTIONS, b); }
  // The connection list holds blanked entries, removed once the variable is no longer used.
  BOOL IsPurgePending() const { return m_bPurgePending; }
  void SetPurgePending(BOOL b) { m_bPurgePending = b ? TRUE : FALSE; }
  // A state text of a matrix shows the variable's value.
  BOOL IsShownInStateText() const { return m_bShownInStateText; }
  void SetShownInStateText(BOOL b) { m_bShownInStateText = b ? TRUE : FALSE; }
  BOOL GetRemaBlink() const { return (m_byFlags & VARRT_REMA_BLINK) != 0; }
  void SetRemaBlink(BOOL b) { SetRunFlag(VARRT_REMA_BLINK, b); }
  BOOL IsOptionBit5() const { return (m_byFlags & VARRT_BLINK_ACK) != 0; }
  void SetBlinkAckFlag(BOOL b) { SetRunFlag(VARRT_BLINK_ACK, b); }
  BOOL IsBlinking() const { return (m_byFlags & VARRT_BLINKING) != 0; }
  void SetBlinking(BOOL b) { SetRunFlag(VARRT_BLINKING, b); }
  // Clears the blink bits 6, 5 and 4; a variable that was blinking tells its elements.
  void ResetBlinking();
  BOOL GetRunFlag7() const { return (m_byFlags & VARRT_NO_TOKEN_CHECK) != 0; }
  // Whether the limit values compare in the measuring range rather than the signal range.
  // The variable record holds no such option, so they compare in the signal range.
  virtual BOOL IsRangeCompare() const { return FALSE; }
  // The soft-PLC option: a soft-PLC program also finds the variable under its name with every
  // "." as "_". The variable record holds no such option, so it is off unless set.
  BOOL IsPlcVariable() const { return m_bPlcVariable; }
  void SetPlcVariable(BOOL b) { m_bPlcVariable = b ? 1 : 0; }

  // Reload: the run-time state of another object, whether the binding is the same, the
  // handover from the old object to the new one, the removed variable's alternate value.
  virtual void CopyRuntimeState(const CVariableRT& other);
  virtual void CopyAdviseList(const CVariableRT& other);
  virtual BOOL IsSameBinding(const CVariableRT& other) const;
  // TRUE when a property or a limit value's property differs from the other's, or one of
  // this variable's limit values is missing on either side.
  virtual BOOL PropertiesDiffer(CVariableRT& other);
  virtual BOOL ReloadFrom(CVarVerw* pNewList, CVariableRT& newVariable);
  virtual BOOL SetOffWithAlternateValue(CVarVerw* pNewList);
  // The own value users learn their list and position and use this variable; the other's
  // list is emptied (its objects are not deleted).
  virtual void TakeValueUsers(CVariableRT& other);

  // The property description (VariableRTProps.cpp): the configured variable's, then the six
  // value attributes offered to the automation model.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CVariableRT"); }
  static CPropBase* CreatePropBase();

  // Tag (sub-version 1), the configured variable, history position and block size, the flag
  // bytes of flags 0, 2, 3, 4, 5 and 6.
  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  // The dispatch members.
  VARIANT DispGetValue(const VARIANT& index);
  void DispSetValue(const VARIANT& index, const VARIANT& value);
  VARIANT DispGetUserValue() { return QV_CVariant(Seldom().userValue).Detach(); }
  void DispSetUserValue(const VARIANT& value) { SetUserValue(value); }
  LONG DispGetStatusValue() { return static_cast<LONG>(GetStatusValue()); }
  LONG DispGetStatusExtValue() { return static_cast<LONG>(GetStatusExtValue()); }
  BSTR DispGetStatusString() { return GetStatusString(); }
  void DispSetStatusString(LPCTSTR pszText) { PutStatusText(pszText); }
  DATE DispGetLastUpdateTime();
  SHORT DispGetLastUpdateMilliSeconds() { return static_cast<SHORT>(m_value.GetTimeMilliSek()); }
  BOOL DispIsOnline() { return IsOnline(); }
  void DispSetValueWithStatus(const VARIANT& value, LONG nStatus, LONG nSeconds, SHORT nMilliseconds);
  void DispSetValueWithStatusEx(const VARIANT& value, LONG nLow, LONG nHigh, LONG nSeconds, SHORT nMilliseconds);
  BSTR DispGetSecondaryUnitName() { return SysAllocString(GetUnitText()); }
  SHORT DispGetSecondaryUnitDigits() { return static_cast<SHORT>(GetDecimals()); }
  double DispCalcSecondaryUnitValue(double d) { return ToSecondaryUnit(d); }
  double DispCalcPrimaryUnitValue(double d) { return FromSecondaryUnit(d); }
  LONG DispGetPvID() { return static_cast<LONG>(GetId()); }
  LONG DispEdLimitCount() { return static_cast<LONG>(EdLimitCount()); }
  // The matrix state holder's automation object (with a reference); null without a holder.
  LPDISPATCH GetMatrixStateDispatch();
  LONG DispGetDataType() { return GetDataType(); }
  double DispGetRangeMin() { return GetRangeMin(); }
  void DispSetRangeMin(double d) { SetRangeMin(d); }
  double DispGetRangeMax() { return GetRangeMax(); }
  void DispSetRangeMax(double d) { SetRangeMax(d); }
  BOOL DispGetReadOnly() { return !GetInOut(); }
  BOOL DispGetIsArray() { return GetArraySizeOld() > 1; }
  LONG DispGetArraySize() { return static_cast<LONG>(GetArraySizeOld()); }
  void DispSetArraySize(LONG n) { SetArraySizeOld(static_cast<DWORD>(n)); }

  // The value attributes: value and user value are read and written; status, status text
  // and time stamp are read only.
  void GetValueProp(QV_CVariant& value, CPropParam*, int&) { value = m_scaled; }
  tagPropError SetValueProp(const QV_CVariant& value, int);
  void GetUserValueProp(QV_CVariant& value, CPropParam*, int&) { value = Seldom().userValue; }
  tagPropError SetUserValueProp(const QV_CVariant& value, int);
  void GetStatusValueProp(ULONGLONG& value, CPropParam*, int&) { value = m_value.GetStatus(); }
  void GetStatusStringProp(CString& value, CPropParam*, int&);
  void GetLastUpdateTimeProp(DWORD& value, CPropParam*, int&) { value = m_value.GetTimeSek(); }
  void GetLastUpdateTimeMilliSecondsProp(WORD& value, CPropParam*, int&) { value = m_value.GetTimeMilliSek(); }

  void Initialise();
  // Whether screen elements show the variable.
  bool IsShownByElements() const { return GetConnectedObjects() != nullptr; }
  // A number over a number of the same variant type, in a variable of a numeric data type whose
  // scaled value is a double already: stored and scaled as StoreValue does it, in place. False,
  // with nothing changed, for any other value.
  bool StoreSameTypeNumber(const W& value) {
    const VARTYPE vt = value.GetWert().vt;
    if (vt != m_value.GetWert().vt || !vyn::HoldsPlainPayload(vt) || W::IsString(value.GetDataType()) ||
        m_scaled.vt != VT_R8)
      return false;
    m_value = value;
    m_scaled.dblVal = RawToValue(value.COleVariantToDouble(0));
    return true;
  }
  // The value and its scaled value, under the draw locks of the screens that show the variable.
  BOOL StoreValue(const W& value);
  // The scaled value from the current value.
  void RebuildScaled();
  // The raw value of an element through a read, FALSE when nothing can be read.
  BOOL ReadElement(W& value, LONG nIndex);
  BOOL FormatText(CString& out, const VARIANT& value, BOOL bScale) const;
  // Whether a value may be written: inside the measuring range, [0, 1] for a bit.
  BOOL IsWritable(double dValue) const;
  // A write request for every element of the variable, its array created.
  std::unique_ptr<WP> NewArrayRequest() const;
  void WriteRequest(std::unique_ptr<WP> pRequest);
  CVarVerw* GetVarVerw() const;
  // With SV_VBA, a set-value event of a script's write: the old text (read by oldText, only
  // with SV_Act) and the new one.
  void LogScriptWrite(const std::function<CString()>& oldText, const CString& newText);
  CString OldValueText();
  CString OldStatusText();
  // Deletes the own text records and copies the other's, record by record.
  void CopyTextRecords(const CVariableRT& other);

  // The fields that storing a value reads lie together, from the value to the purge mark,
  // so that they take as few cache lines as can be. No gaps between them: the flag bytes lie
  // in the usage counter's tail padding.
  // The value: owned by the main thread, which changes it under the draw locks of the screens
  // that show the variable (ScreensDrawLock); their drawing threads read it under their lock.
  W m_value;
  QV_CVariant m_scaled;
  std::unique_ptr<CVarAdviseList> m_pAdvise;
  CVarMatrixState* m_pMatrixState = nullptr;
  [[no_unique_address]] CUsageCounter m_usageCounter;
  // The run flags change on the main thread; the screens' drawing threads read the blink bits.
  std::atomic<BYTE> m_byFlags{0};
  BYTE m_bPurgePending = FALSE;
  BYTE m_bShownInStateText = FALSE;
  BYTE m_bPlcVariable = 0;
  struct SeldomFields;
  std::unique_ptr<SeldomFields> m_pSeldom;

  // The fields that few variables use lie in a block of their own, made when one of them is
  // first given something else than its initial value; without the block they read as
  // initial.
  struct SeldomFields {
    // Screen elements show few variables, and few have dependents.
    std::unique_ptr<QV_CObListSync> pConnected;
    std::unique_ptr<CArray<CVariableRT*, CVariableRT*>> pDependents;
    QV_CVariant userValue;
    std::unique_ptr<CObList> pValueUsers;
    std::unique_ptr<QV_CEintraege> pTextRecords;
    std::unique_ptr<QV_CEintraege> pAlarms;
    CSecondaryUnit* pSecondaryUnit = nullptr;
    // Allocated by the history, released through SetHistoryValues.
    _SWERT* pHistory = nullptr;
    CVerrieg* pInterlock = nullptr;
    DWORD dwHistoryPosition = 0;
    DWORD dwConnectionState = 0;
    WORD wHistoryBlockSize = 0;
  };
  // What a variable without the block reads; its zeroed storage reads so before it is built.
  static const SeldomFields kNoSeldomFields;
  const SeldomFields& Seldom() const { return m_pSeldom ? *m_pSeldom : kNoSeldomFields; }
  SeldomFields& MakeSeldom();
};
