// One property of a class: name, id, group, flags, display text and the state record its
// getter fills. The typed entries derive from it and add the getter, the setter and the
// value conversions of their value type.
#pragma once

#include <functional>

#include "platform/framework.h"
#include "platform/variant.h"
#include "vynor/Prop/PropParam.h"

class CPropBase;

// The type codes that GetVarType answers: VARIANT types below 200, the runtime's own kinds
// from 200 on.
enum PropTypeCode : WORD {
  PROPTYPE_PROJEKT = 200,
  PROPTYPE_VARIABLE = 201,
  PROPTYPE_FUNCTION = 202,
  PROPTYPE_MDIFUNKTION = 203,
  PROPTYPE_SCHRIFT = 204,
  PROPTYPE_AKTIVE_X = 206,
  PROPTYPE_VBAMAKRO = 207,
  PROPTYPE_COLOR = 208,
  PROPTYPE_FILE = 209,
  PROPTYPE_SHORTCUT = 212,
  PROPTYPE_REMA = 213,
  PROPTYPE_ZEIT = 214,
  PROPTYPE_DATUM = 215,
  PROPTYPE_COMBI = 216,
  PROPTYPE_MULTI = 217,
  PROPTYPE_MELDETEXT = 218,
  PROPTYPE_LOGSCHRIFT = 220,
  PROPTYPE_FKTPARAM = 221,
  PROPTYPE_IMAGELIST = 222,
  PROPTYPE_MEMFILE = 223,
  PROPTYPE_KNOTEN = 224,
  PROPTYPE_FKTTYPE = 225,
  PROPTYPE_VARIABLE_DYN = 226,
  PROPTYPE_COMPUTER = 227,
  PROPTYPE_PICTURE = 228,
  PROPTYPE_DATETIME = 229,
  PROPTYPE_FUNCTION_DYN = 230,
  PROPTYPE_DATETIME64 = 231,
  PROPTYPE_DBD_STATUS = 232,
  PROPTYPE_PREVIEW = 234,
  PROPTYPE_AKZ = 236,
};

// The group of a property outside any group.
inline constexpr DWORD PROP_NO_GROUP = 0xFFFFFFFF;

class CPropEntryBase : public CObject {
  DECLARE_DYNCREATE(CPropEntryBase)

 public:
  CPropEntryBase() : CPropEntryBase(CString(), 0, 0, 0) {}
  CPropEntryBase(const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags);
  CPropEntryBase(const CPropEntryBase&) = delete;
  CPropEntryBase& operator=(const CPropEntryBase&) = delete;
  ~CPropEntryBase() override = default;

  // Copies the description (not the getter and setter; the typed entries add those).
  virtual void Assign(const CPropEntryBase* pOther);
  // Lets the getter report the property's state into pParam.
  virtual void GetParam(CPropBase* pHolder, CPropParam* pParam);
  virtual void GetText(CPropBase* pHolder, CString& strText);
  // Writes the value parsed from the text; the outcome is not reported.
  virtual void SetText(CPropBase* pHolder, const CString& strText);
  virtual void GetDisplayText(CPropBase* pHolder, CString& strText);
  virtual WORD GetVarType() const { return 0; }
  // Empties the variant and reads the value into it; false when there is none.
  virtual bool GetVariant(CPropBase* pHolder, VARIANT* pVar);
  virtual tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var);
  virtual bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB);
  virtual bool IsLinkEmpty(CPropBase* pHolder);
  bool IsChildId() const { return HIWORD(m_dwId) != 0; }
  virtual tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget);
  virtual tagPropError Reapply(CPropBase* pHolder, int nFlag);
  virtual int Compare(CPropBase* pHolderA, CPropBase* pHolderB);
  virtual bool IsReference() const { return false; }

  // The display text; loaded from the language texts (low 16 bits of the id) when empty, or
  // when bReload asks for it and the text was not set explicitly.
  const CString& GetPropDisplayText(bool bReload = false);
  void SetPropDisplayText(const CString& strText);

  const CString& GetName() const { return m_strName; }
  DWORD GetId() const { return m_dwId; }
  WORD GetTextId() const { return LOWORD(m_dwId); }
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
  DWORD GetGroup() const { return m_dwGroup; }
  // The property number: the member's dispatch id in the class's automation interface.
  LONG GetSecondKey() const { return m_nSecondKey; }
  void SetSecondKey(LONG nKey) { m_nSecondKey = nKey; }
  WORD GetHelpTextId() const { return m_wHelpTextId; }
  void SetHelpTextId(WORD wId) { m_wHelpTextId = wId; }
  // The second flag word: marks the descriptions set on single entries (0x40, 0x80), which
  // the runtime stores and copies only.
  DWORD GetExtraFlags() const { return m_dwExtraFlags; }
  void SetExtraFlags(DWORD dwFlags) { m_dwExtraFlags = dwFlags; }
  DWORD GetEditKind() const { return m_dwEditKind; }
  void SetEditKind(DWORD dwEditKind) { m_dwEditKind = dwEditKind; }
  LONG GetDisplayWidth() const { return m_nDisplayWidth; }
  void SetDisplayWidth(LONG nWidth) { m_nDisplayWidth = nWidth; }
  LONG GetMaxLength() const { return m_nMaxLength; }
  void SetMaxLength(LONG nMaxLength) { m_nMaxLength = nMaxLength; }
  // The 16-bit text id of a collection node's command (such as "New").
  WORD GetCommandTextId() const { return m_wCommandTextId; }
  void SetCommandTextId(WORD wId) { m_wCommandTextId = wId; }
  // The description's option word (1, 2, 4 or 8) for the editors of a configuration tool.
  DWORD GetOptionWord() const { return m_dwOptionWord; }
  void SetOptionWord(DWORD dwOption) { m_dwOptionWord = dwOption; }
  // Whether the entry offers an own-value flag beside its value (a limit of a variable that
  // may follow its data type's limit).
  bool HasOwnValueMark() const { return m_bOwnValueMark; }
  void SetOwnValueMark(bool bMark) { m_bOwnValueMark = bMark; }
  // A default value; HasDefault tells whether one was set.
  bool HasDefault() const { return m_bHasDefault; }
  double GetDefaultValue() const { return m_dDefault; }
  void SetDefaultValue(double dValue) {
    m_dDefault = dValue;
    m_bHasDefault = true;
  }
  // A further member function of the holder's object that the property model calls for the
  // entry, with a holder of its choosing; PROP_NOTAVAILABLE when the entry has none or the
  // object is not of the callback's class.
  template <class C>
  void SetCallback(tagPropError (C::*pCallback)(CPropBase*)) {
    m_callback = [pCallback](CObject* pObject, CPropBase* pArg) {
      C* pThis = dynamic_cast<C*>(pObject);
      return pThis == nullptr ? PROP_NOTAVAILABLE : (pThis->*pCallback)(pArg);
    };
  }
  bool HasCallback() const { return static_cast<bool>(m_callback); }
  tagPropError CallCallback(CPropBase* pHolder, CPropBase* pArg);
  // The state the getter reported last into the entry's own record.
  CPropParam& GetState() { return m_state; }
  const CPropParam& GetState() const { return m_state; }

 private:
  CString m_strName;
  CString m_strDisplayText;
  bool m_bDisplayTextFixed = false;
  DWORD m_dwId;
  LONG m_nSecondKey = -1;
  DWORD m_dwFlags;
  LONG m_nMaxLength = 0;
  DWORD m_dwGroup;
  WORD m_wHelpTextId = 0;
  DWORD m_dwExtraFlags = 0;
  DWORD m_dwEditKind = 0;
  LONG m_nDisplayWidth = 50;
  WORD m_wCommandTextId = 0;
  DWORD m_dwOptionWord = 0;
  bool m_bOwnValueMark = false;
  bool m_bHasDefault = false;
  double m_dDefault = 0.0;
  std::function<tagPropError(CObject*, CPropBase*)> m_callback;
  CPropParam m_state;
};
