// CFktUnits, "Unit conversion" (135), activates conversion units of the project's base units and
// tells every screen; CFktRTProfile, "Runtime profiles" (136), opens the profile administration,
// loads or saves a profile of the active user.
#pragma once

#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_UNITS = 135;
inline constexpr SHORT FKT_TYPE_RT_PROFILE = 136;
// Sent to the main window after a unit switch (wParam 0, lParam the project); it passes it to
// every screen.
inline constexpr UINT WM_UNITS_SWITCHED = WM_USER + 278;

class CFktUnits : public CFktBase {
  DECLARE_SERIAL(CFktUnits)

 public:
  explicit CFktUnits(CProjekt* pProjekt = nullptr, const CStringList* pPrimary = nullptr,
                     const CStringList* pSecondary = nullptr);

  // The base record, a version tag (sub-version 1), the base-unit list and the conversion-unit
  // list, each a count and its texts.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_UNITS; }
  int GetPriority() const override { return 2; }
  // Switches the units and applies them to every variable, then tells the main window; FALSE
  // without one (the units are switched all the same).
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return FALSE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // Text 7823 for one conversion unit, else 7822 with their number.
  BOOL GetParamText(CString& strText) override;

  CStringList& GetPrimaryUnits() { return m_primary; }
  CStringList& GetSecondaryUnits() { return m_secondary; }
  // Each name followed by ";"; setting splits at every ";", empty pieces included, and keeps a
  // rest after the last ";" that is not empty.
  static CString JoinUnits(const CStringList& list);
  static void SplitUnits(const CString& text, CStringList& list);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktUnits"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetPrimaryProp(CString& value, CPropParam*, int&) { value = JoinUnits(m_primary); }
  tagPropError SetPrimaryProp(const CString& value, int) {
    SplitUnits(value, m_primary);
    return PROP_OK;
  }
  void GetSecondaryProp(CString& value, CPropParam*, int&) { value = JoinUnits(m_secondary); }
  tagPropError SetSecondaryProp(const CString& value, int) {
    SplitUnits(value, m_secondary);
    return PROP_OK;
  }

 private:
  CStringList m_primary{10};
  CStringList m_secondary{10};
};

class CFktRTProfile : public CFktBase {
  DECLARE_SERIAL(CFktRTProfile)

 public:
  enum Modus : DWORD { ADMINISTRATE = 0, LOAD = 1, SAVE = 2 };
  enum LoadModus : DWORD { LOAD_DEFAULT = 0, LOAD_LAST = 1, LOAD_NAME = 2, LOAD_VARIABLE = 3 };
  enum SaveModus : DWORD { SAVE_DEFAULT = 0, SAVE_NAME = 1, SAVE_VARIABLE = 2 };

  explicit CFktRTProfile(CProjekt* pProjekt = nullptr)
      : CFktBase(pProjekt), m_LoadVar(pProjekt), m_SaveVar(pProjekt) {}

  // The base record, a version tag (sub-version 2), the mode; from (6500, 2) the load and save
  // modes, their names and their variable links.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_RT_PROFILE; }
  int GetPriority() const override { return 1; }
  // Mode 0 shows the profile administration (FALSE); mode 1 loads the named profile of the
  // active user, mode 2 saves the open screens as it (not for "0000"): the manager's answer,
  // FALSE without a name.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // Text 8373 + mode with the profile it names.
  BOOL GetParamText(CString& strText) override;

  DWORD m_dwModus = ADMINISTRATE;
  DWORD m_dwLoadModus = LOAD_DEFAULT;
  DWORD m_dwSaveModus = SAVE_DEFAULT;
  CString m_strLoadName;
  CString m_strSaveName;
  CProjektVariable m_LoadVar;
  CProjektVariable m_SaveVar;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktRTProfile"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  template <class T, T CFktRTProfile::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CFktRTProfile::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }

 private:
  // The profile's name for loading or saving: a fixed name, the given one or the variable's
  // value as text (empty without a variable).
  CString ProfileName() const;
  // For the text: the fixed name, the given one or "VAR:'<link>'".
  CString NameText() const;
};
