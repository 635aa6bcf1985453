// What a property getter reports besides the value: the result code of every property
// write, one choice of a choice list, and the state record (enabled, style, limits,
// choices, precision).
#pragma once

#include "platform/com_olevariant.h"
#include "platform/framework.h"

// The result of a property setter and of the entries' write operations.
enum tagPropError : DWORD {
  PROP_OK = 0,             // accepted
  PROP_OUTOFLIMITS = 1,    // outside the limits, a limit not a number, or not available
  PROP_UNRESOLVED = 2,     // entry or holder not resolvable, or the getter not callable
  PROP_CHANGED = 4,        // accepted; the object's other properties may have changed
  PROP_NOTAVAILABLE = 6,   // the operation does not exist for this member, or no holder
  PROP_CREATED = 8,        // a callback created a new sub-object
  PROP_UNKNOWNNAME = 100,  // a write by name found no property of that name
  PROP_READONLY = 101,     // a write by name met a property reported disabled
};

// One item of a choice list: a text and the value it stands for.
class CPropChoice : public CObject {
  DECLARE_DYNCREATE(CPropChoice)

 public:
  CPropChoice() = default;
  CPropChoice(const CString& strText, DWORD dwValue) : m_strText(strText), m_dwValue(dwValue) {}
  // The text is the language text nTextId.
  CPropChoice(UINT nTextId, DWORD dwValue);

  const CString& GetText() const { return m_strText; }
  void SetText(const CString& strText) { m_strText = strText; }
  DWORD GetValue() const { return m_dwValue; }
  void SetValue(DWORD dwValue) { m_dwValue = dwValue; }

 private:
  CString m_strText;
  DWORD m_dwValue = 0;
};

class CPropParam {
 public:
  // Which values a getter reported.
  enum : DWORD {
    FLAG_ENABLED = 0x1,
    FLAG_STYLE = 0x2,
    FLAG_LOWER = 0x4,
    FLAG_UPPER = 0x8,
    FLAG_CHOICES = 0x10,
    FLAG_PRECISION = 0x20,
    FLAG_SPARE = 0x40,
    FLAG_SECOND_SWITCH = 0x80,
  };

  CPropParam() { Reset(); }
  CPropParam(const CPropParam&) = delete;
  CPropParam& operator=(const CPropParam&) = delete;
  virtual ~CPropParam() { Reset(); }

  // Back to the state of a fresh record; deletes the choices. The limits keep their values,
  // only their flags are cleared.
  void Reset();
  // Copies the other's values and appends copies of its choices.
  void CopyFrom(const CPropParam& other);

  DWORD GetFlags() const { return m_dwFlags; }

  void SetEnabled(BOOL bEnabled);
  BOOL IsEnabled() const { return (m_dwFlags & FLAG_ENABLED) == 0 || m_bEnabled != 0; }
  BOOL GetEnabledValue() const { return m_bEnabled; }

  void SetStyle(DWORD dwStyle);
  DWORD GetStyle() const { return m_dwStyle; }

  void SetLowerLimit(const VARIANT& var);
  void SetUpperLimit(const VARIANT& var);
  COleVariant GetLowerLimit() const { return m_lower; }
  COleVariant GetUpperLimit() const { return m_upper; }

  void SetPrecision(int nPrecision);
  signed char GetPrecision() const { return m_nPrecision; }

  CPropChoice* AddChoice(const CString& strText, DWORD dwValue);
  CPropChoice* AddChoiceById(UINT nTextId, DWORD dwValue);
  CPropChoice* AddEmptyChoice();
  const CList<CPropChoice*, CPropChoice*>& GetChoices() const { return m_choices; }
  BOOL HasChoices() const { return (m_dwFlags & FLAG_CHOICES) != 0; }
  // Reports a choice list that may stay empty.
  void SetChoicesReported() { m_dwFlags |= FLAG_CHOICES; }
  // The text of the first choice with exactly this value; false (text unchanged) when the
  // record reports no choice list or none has the value.
  bool FindChoiceText(DWORD dwValue, CString& strText) const;

  void SetSpareValue(DWORD dwValue);
  void SetSecondSwitch(DWORD dwValue);
  DWORD GetSecondSwitch() const { return m_dwSecondSwitch; }

 private:
  CPropChoice* Append(CPropChoice* pChoice);

  DWORD m_dwFlags = 0;
  BOOL m_bEnabled = TRUE;
  DWORD m_dwStyle = 0;
  COleVariant m_lower;
  COleVariant m_upper;
  CList<CPropChoice*, CPropChoice*> m_choices;
  signed char m_nPrecision = -1;
  BYTE m_byCopied = 1;
  DWORD m_dwSpare = 0;
  DWORD m_dwSecondSwitch = 1;
  DWORD m_dwLast = 0;
};
