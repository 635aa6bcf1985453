// System variables: one CSysVar per variable of a system driver. The object computes its value
// through its provider (Update), takes values that the runtime or an operator writes
// (SetValue), detects changes, stamps them with status, telegram number and time, and hands
// changed values to the system driver, which delivers them to the variable like a driver value.
// The families hold a bit, a signed or unsigned 32-bit number or a text; the user-defined types
// (1000 and above) keep their value in the system driver's user-value store.
#pragma once

#include <atomic>

#include "platform/framework.h"
#include "platform/framework_threads.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjektRT;
class CSysVar;
class CSystemTreiber;
class CVariableRT;

// How a system-variable type computes its value: fills the variant (empty keeps the current
// value) and the status low word; false stores nothing.
using SysVarUpdateFn = bool (*)(CSysVar& sysVar, QV_CVariant& value, DWORD& dwStatus);

// Status bits that system variables set and test.
inline constexpr DWORD SYSVAR_STATUS_SPONT = 0x20000;        // bit 17: a spontaneous value
inline constexpr DWORD SYSVAR_STATUS_INVALID = 0x40000;      // bit 18
inline constexpr DWORD SYSVAR_STATUS_N_UPDATE = 0x20000000;  // bit 29: not updated
inline constexpr DWORD SYSVAR_STATUS_T_STD = 0x40000000;     // bit 30: standard time
inline constexpr DWORD SYSVAR_STATUS_HI_POKE_ACK = 0x100;    // bit 40: acknowledge the write
inline constexpr DWORD SYSVAR_STATUS_HI_POKE_DONE = 0x200;   // bit 41: the write is done

class CSysVar {
 public:
  CSysVar(const CSysVar&) = delete;
  CSysVar& operator=(const CSysVar&) = delete;
  virtual ~CSysVar() = default;

  // One advise more (the first publishes the held value or computes one) or one less; whether
  // any is open.
  bool Advise(bool bOn);
  // Every field but the lock, the status and the value (the families copy the value too).
  virtual bool Assign(const CSysVar& other);
  // A copy without variable that takes over the open advises.
  CSysVar* Clone();
  // Assign from the old object, which keeps no advise; the cached variable is resolved anew.
  virtual bool TakeOver(CSysVar& old);

  // Stores a value; bit 40 of the status first publishes the old value as acknowledgement.
  // Whether it counted as a change.
  virtual bool SetValue(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, const _timeb* pTime);
  // The held value stored again with the not-updated bit cleared (bUpdated) or set, read and
  // stored under the lock.
  void StoreUpdated(bool bUpdated);
  virtual bool SetValueAt(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                          WORD wMilliseconds);
  // The provider computes the value and stores it with SetValue (status 0, the time given).
  virtual bool Update(const _timeb* pTime) = 0;
  // The held value; an object without value first computes one.
  virtual void GetValue(QV_CVariant& out) = 0;
  // Update when no value is held yet; whether one is held afterwards.
  bool Refresh(const _timeb* pTime);
  // The family's change test and store, around StoreStamp.
  virtual void StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi,
                          DWORD dwSeconds, WORD wMilliseconds, const _timeb* pTime) = 0;

  // Value, telegram number, status and time stamp into the W.
  bool FillW(W& value);
  // Hands the object to the system driver's send queue.
  bool Publish();
  bool PublishIfAdvised();
  // Publishes the held value once with bit 40 (and 41 with both) set.
  bool SendPokeAcknowledge(bool bBoth);
  // The time stamp from the record (now when none); bit 30 follows its daylight flag.
  void SetTimeFrom(const _timeb* pTime, WORD wTelegram);
  // new > old + rising hysteresis, or new < old - falling hysteresis (tolerant comparisons).
  bool IsChangeBeyondHysteresis(double dNew, double dOld);

  bool IsAdvised() const { return m_nAdviseCount > 0; }
  LONG GetAdviseCount() const { return m_nAdviseCount; }
  bool HasValue() const { return m_dwSeconds != 0; }
  // Resolved through the variable link on first use; null for an object without variable.
  CVariableRT* GetVariable();
  DWORD GetVarId() const { return m_link.GetId(); }
  WORD GetTelegram() const { return m_wTelegram; }
  WORD GetTypNr() const { return m_wTypNr; }
  WORD GetDataType() const { return m_wDataType; }
  ULONGLONG GetStatus() const { return m_ullStatus; }
  DWORD GetSeconds() const { return m_dwSeconds; }
  WORD GetMilliseconds() const { return m_wMilliseconds; }
  bool IsEventDriven() const { return m_bEventDriven; }
  bool IsLocal() const { return m_bLocal; }
  bool IsStandbyValue() const { return m_bStandbyValue; }
  bool IsStandbyMirrored() const { return m_bStandbyMirrored; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CSystemTreiber* GetTreiber() const { return m_pTreiber; }

 protected:
  // With a variable: link, type number from its address, its data type and standby option,
  // the type's flags. Without one: the project alone, the family's data type, flags 0 1 0 0.
  CSysVar(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber,
          WORD wFamilyDataType);

  // The status, telegram number and time stamp part of StoreValue; under the lock.
  void StoreStamp(bool& bChanged, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds, WORD wMilliseconds,
                  const _timeb* pTime);
  // The variable's configured string length when above 255, else 255.
  int GetMaxTextLength();
  // Update through the provider; without one the held value is stored again.
  bool UpdateWith(SysVarUpdateFn pfnProvider, const _timeb* pTime);
  // The held value as the family's variant.
  virtual void GetHeld(QV_CVariant&) const {}

  CCriticalSection m_lock;  // value, status, time stamp, telegram number

 private:
  bool m_bEventDriven = false;
  bool m_bLocal = true;
  bool m_bStandbyValue = false;
  bool m_bStandbyMirrored = false;
  std::atomic<LONG> m_nAdviseCount{0};  // read by the update thread
  // Stamped under the lock by the thread that stores the value; whether there is a value at
  // all is asked without it (the math thread's pass, an advise on the main thread).
  std::atomic<DWORD> m_dwSeconds{0};
  WORD m_wMilliseconds = 0;
  CVariableRT* m_pVariable = nullptr;
  bool m_bVariableResolved = false;
  ULONGLONG m_ullStatus = 0;
  CProjektVariable m_link;
  WORD m_wTelegram = 1;
  WORD m_wTypNr = 0xFFFF;
  WORD m_wDataType = 0;
  CProjektRT* m_pProjekt;
  CSystemTreiber* m_pTreiber;
};

// A family holding a 32-bit number: bit (0 or 1), signed or unsigned.
class CSysVarNumber : public CSysVar {
 public:
  enum class Kind { kBit, kSigned, kUnsigned };

  CSysVarNumber(Kind kind, CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber,
                SysVarUpdateFn pfnProvider, DWORD dwInitial);

  bool Assign(const CSysVar& other) override;
  bool Update(const _timeb* pTime) override;
  void GetValue(QV_CVariant& out) override;
  void StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                  WORD wMilliseconds, const _timeb* pTime) override;

  Kind GetKind() const { return m_kind; }
  // The raw 32 bits: 0/1, a LONG's bits or a DWORD.
  DWORD GetRaw() const { return m_dwValue; }

 private:
  // A byte, a signed or an unsigned long.
  void GetHeld(QV_CVariant& out) const override;
  // The variant's number as the family stores it: tolerant bit, saturating truncation.
  DWORD Convert(const QV_CVariant& value) const;
  double AsDouble(DWORD dwRaw) const;

  Kind m_kind;
  SysVarUpdateFn m_pfnProvider;
  DWORD m_dwValue;
};

class CSysVarString : public CSysVar {
 public:
  CSysVarString(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber,
                SysVarUpdateFn pfnProvider);

  bool Assign(const CSysVar& other) override;
  bool Update(const _timeb* pTime) override;
  void GetValue(QV_CVariant& out) override;
  void StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                  WORD wMilliseconds, const _timeb* pTime) override;
  // The first min(length, maximum) characters; the maximum is the variable's string length
  // when above 255, else 255.
  void StoreText(const CString& text);
  const CString& GetText() const { return m_strValue; }

 private:
  void GetHeld(QV_CVariant& out) const override;

  SysVarUpdateFn m_pfnProvider;
  CString m_strValue;
};

// Types 101 to 168: fields of the project's (101 to 133, 167) or the application's (134 to 166,
// 168) statistics record. A write resets the statistic behind the type instead of storing.
class CSysVarStatistik : public CSysVarNumber {
 public:
  CSysVarStatistik(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber);

  bool SetValue(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, const _timeb* pTime) override;
  bool SetValueAt(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                  WORD wMilliseconds) override;
  bool Update(const _timeb* pTime) override;
};

// Types 1000 and above: the value lives in the system driver's user-value store under the
// type number, shared by every variable of that type and kept across restarts.
class CSysVarUser : public CSysVar {
 public:
  CSysVarUser(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber);

  bool Assign(const CSysVar& other) override;
  bool TakeOver(CSysVar& old) override;
  bool Update(const _timeb* pTime) override;
  void GetValue(QV_CVariant& out) override;
  void StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                  WORD wMilliseconds, const _timeb* pTime) override;

 private:
  bool GetStored(QV_CVariant& value) const;
  // Whether the variable shows another value (or none yet).
  bool DiffersFromVariable(const QV_CVariant& value);
};

// A new object for the type number, or null for a number that no system variable has.
CSysVar* CreateSysVar(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber);
