// CFktQOXBefAktivierung: the function "Command activate" (type 60). It carries an activation
// mode (-2 to 8) and hands it to every command element on every open screen, which then makes
// the command of that activation key available (mode 0: none).
#pragma once

#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_BEF_AKTIVIERUNG = 60;
// The message that carries the mode to the screens and their elements (WM_USER + 114).
inline constexpr UINT WM_BEF_AKTIVIERUNG = WM_USER + 114;
inline constexpr SHORT BEF_MODE_MIN = -2;
inline constexpr SHORT BEF_MODE_MAX = 8;

class CFktQOXBefAktivierung : public CFktBase {
  DECLARE_SERIAL(CFktQOXBefAktivierung)

 public:
  explicit CFktQOXBefAktivierung(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the mode as one word.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_BEF_AKTIVIERUNG; }
  // A mode in -2..8 goes synchronously to the main window, which passes it on to every screen;
  // any other mode sends nothing and answers FALSE.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // No parameter text.
  BOOL GetParamText(CString&) override { return FALSE; }

  SHORT GetMode() const { return m_nMode; }
  void SetMode(SHORT nMode) { m_nMode = nMode; }

  // The base's entries, then "Mode" (-2 to 8).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktQOXBefAktivierung"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CFktQOXBefAktivierung; }
  static CPropStatic m_cStatic;

 protected:
  void GetModeProp(SHORT& nMode, CPropParam*, int&) { nMode = m_nMode; }
  tagPropError SetModeProp(const SHORT& nMode, int);

 private:
  SHORT m_nMode = 0;
};
