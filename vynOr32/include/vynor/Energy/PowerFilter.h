// CPowerFilter: the parameters of a command-input screen: the response variable whose command
// group the screen operates, the screen mode, the command asked for (command variable, type and
// value) and what is handed to the screen when it opens (the reservation of the object, the
// operator's entries kept over a rebuild, a running select before operate).
#pragma once

#include <memory>

#include "vynor/Energy/PowerMDIReload.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

class CSelectBeforeOperate;
class CVarSelection;

// The command-input screen's type.
inline constexpr WORD BILD_TYPE_POWERMDI = 26;

// Screen modes of the command-input screen.
enum : DWORD {
  POWERMDI_MODE_START = 0,
  POWERMDI_MODE_CHOOSE = 1,
  POWERMDI_MODE_UNLOCK = 2,
  POWERMDI_MODE_EXECUTE = 3,
  POWERMDI_MODE_LOCK = 4,
  POWERMDI_MODE_WAIT = 5,
};

// The command type of a filter that asks for no command.
inline constexpr DWORD POWERFILTER_NO_COMMAND = 1000;

class CPowerFilter : public CBildFilter {
  DECLARE_SERIAL(CPowerFilter)

 public:
  explicit CPowerFilter(CProjekt* pProjekt = nullptr);
  CPowerFilter(CProjekt* pProjekt, const CProjektVariable& response, DWORD dwMode, const CProjektVariable& command,
               DWORD dwCommandType, ULONGLONG ullCommandValue);
  CPowerFilter(const CPowerFilter&) = delete;
  CPowerFilter& operator=(const CPowerFilter&) = delete;
  // Deletes the select before operate, releases the reservation, deletes the reload record.
  ~CPowerFilter() override;

  // A version tag (sub-version 3): mode, command type and value (from 6210.2), the reload
  // record (from 6210.3), the response link, the command link (from 6210.2), then the base.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The base, the links, mode, command type and value and a copy of the reload record; the
  // select before operate goes, the reservation stays.
  void Assign(const CBildFilter* pOther) override;
  // The filter has no input dialog at run time.
  BOOL Input(CPropertySheet*, CFktBild*) override { return FALSE; }
  // " - [response variable, mode text]", then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  // Take-over operations hand the object to the caller; setters delete (release) the old one.
  CVarSelection* TakeSelection();
  void SetSelection(CVarSelection* pSelection);
  CVarSelection* GetSelection() const { return m_pSelection; }
  CPowerMDIReload* TakeReload() { return m_pReload.release(); }
  void SetReload(CPowerMDIReload* pReload) { m_pReload.reset(pReload); }
  CPowerMDIReload* GetReload() const { return m_pReload.get(); }
  CSelectBeforeOperate* TakeSelectBeforeOperate();
  void SetSelectBeforeOperate(CSelectBeforeOperate* pSBO);
  CSelectBeforeOperate* GetSelectBeforeOperate() const { return m_pSBO.get(); }

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // The base's entries, then "Level" (the mode as a byte) and "ILock" (the response link).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CPowerFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CPowerFilter; }
  static CPropStatic m_cStatic;

  CProjektVariable m_response;
  CProjektVariable m_command;
  DWORD m_dwMode = POWERMDI_MODE_CHOOSE;
  DWORD m_dwCommandType = POWERFILTER_NO_COMMAND;
  ULONGLONG m_ullCommandValue = 0;

 private:
  void GetLevelProp(signed char& value, CPropParam*, int&) { value = static_cast<signed char>(m_dwMode); }
  tagPropError SetLevelProp(const signed char& value, int);
  void GetILockProp(CProjektVariable& value, CPropParam*, int&) { value = m_response; }
  tagPropError SetILockProp(const CProjektVariable& value, int);

  CVarSelection* m_pSelection = nullptr;
  std::unique_ptr<CPowerMDIReload> m_pReload;
  std::unique_ptr<CSelectBeforeOperate> m_pSBO;
};
