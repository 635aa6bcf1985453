// CFktBildUebersicht, "Show overview window" (96): opens, toggles or closes the main frame's
// overview windows with the parameters of its COverviewInfo record (what to do, the style, four
// colours and the rectangle). Made by class name only.
#pragma once

#include "vynor/Prop/PropBase.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_OVERVIEW_WINDOW = 96;

class COverviewInfo : public CObject, public CPropBase {
  DECLARE_SERIAL(COverviewInfo)

 public:
  enum Action : SHORT { OPEN = 0, TOGGLE = 1, CLOSE = 2 };

  COverviewInfo() = default;

  // A version tag (sub-version 1, the project version of the archive's context), Type and
  // Action as 32 bits, the style, the four colours and the rectangle.
  void Serialize(CArchive& ar) override;
  virtual BOOL Check(LPARAM) { return TRUE; }
  virtual void Notify(LPARAM) {}
  virtual void Assign(const COverviewInfo& other);
  using CPropBase::Assign;

  SHORT GetType() const { return static_cast<SHORT>(m_nType); }
  void SetType(SHORT n) { m_nType = n; }
  SHORT GetAction() const { return static_cast<SHORT>(m_nAction); }
  void SetAction(SHORT n) { m_nAction = n; }
  DWORD GetStyle() const { return m_dwStyle; }
  void SetStyle(DWORD dw) { m_dwStyle = dw; }
  COLORREF GetColor(int n) const { return m_colors[n]; }
  void SetColor(int n, COLORREF color) { m_colors[n] = color; }
  const RECT& GetRect() const { return m_rect; }
  void SetRect(const RECT& rect) { m_rect = rect; }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"COverviewInfo"); }
  static CPropStatic m_cStatic;

 protected:
  // The 16-bit entries store the value sign-extended and read back its low 16 bits.
  template <LONG COverviewInfo::*pField>
  void GetShortProp(SHORT& value, CPropParam*, int&) {
    value = static_cast<SHORT>(this->*pField);
  }
  template <LONG COverviewInfo::*pField>
  tagPropError SetShortProp(const SHORT& value, int) {
    this->*pField = value;
    return PROP_OK;
  }
  template <int N>
  void GetColorProp(DWORD& value, CPropParam*, int&) {
    value = m_colors[N];
  }
  template <int N>
  tagPropError SetColorProp(const DWORD& value, int) {
    m_colors[N] = value;
    return PROP_OK;
  }
  void GetStyleProp(DWORD& value, CPropParam*, int&) { value = m_dwStyle; }
  tagPropError SetStyleProp(const DWORD& value, int) {
    m_dwStyle = value;
    return PROP_OK;
  }
  template <LONG RECT::*pSide>
  void GetSideProp(LONG& value, CPropParam*, int&) {
    value = m_rect.*pSide;
  }
  template <LONG RECT::*pSide>
  tagPropError SetSideProp(const LONG& value, int) {
    m_rect.*pSide = value;
    return PROP_OK;
  }

 private:
  LONG m_nType = 0;
  LONG m_nAction = OPEN;
  DWORD m_dwStyle = 0x00CC0000;
  COLORREF m_colors[4] = {0x00FFFFFF, 0x00C0C0C0, 0x00000000, 0x000000FF};
  RECT m_rect = {0, 0, 100, 100};
};

class CFktBildUebersicht : public CFktBase {
  DECLARE_SERIAL(CFktBildUebersicht)

 public:
  explicit CFktBildUebersicht(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}
  CFktBildUebersicht(const CFktBildUebersicht& other) : CFktBase(nullptr) { Assign(&other); }

  // The base record, a version tag (sub-version 1), the COverviewInfo record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_OVERVIEW_WINDOW; }
  int GetPriority() const override { return 1; }
  // Hands the parameters to the main frame (command 4024); TRUE when it handled them.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // Text 2027 (open), 2029 (toggle) or 2028 (close).
  BOOL GetParamText(CString& strText) override;

  COverviewInfo& GetOverviewInfo() { return m_Info; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildUebersicht"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetInfoNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  COverviewInfo m_Info;
};
