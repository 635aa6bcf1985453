// The parameter records of the reload, focus, token, alarm-group and time functions:
// QV_CNachladen, QV_CSetFocus, QV_CFktToken, QV_CAlarmgruppe and CUhrzeit. Each writes its
// version tag in the 32-bit form, with the project version of the archive's serialization
// context (CUhrzeit: of its variable link's project).
#pragma once

#include <array>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/ProjektVariable.h"

// The further words of the reload and token records, stored and copied unchanged.
inline constexpr int FKT_RECORD_SPARE_WORDS = 10;
using CFktRecordSpares = std::array<DWORD, FKT_RECORD_SPARE_WORDS>;

class QV_CNachladen : public CObject {
  DECLARE_SERIAL(QV_CNachladen)

 public:
  QV_CNachladen() = default;

  // The tag (sub-version 1), IsAll and the ten further words.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CNachladen* pOther);

  BOOL IsAll() const { return m_dwIsAll != 0; }
  void SetAll(BOOL b) { m_dwIsAll = b ? 1 : 0; }
  CFktRecordSpares& GetSpares() { return m_spares; }

 private:
  DWORD m_dwIsAll = 0;
  CFktRecordSpares m_spares{};
};

// Directions of the set-focus record: forward and backward in the left/right order, backward
// and forward in the up/down order. The main window hands the record to the screen in the focus
// frame (WM_USER + 246, the record's address in lParam).
inline constexpr SHORT FOCUS_DIRECTION_NEXT = 0;
inline constexpr SHORT FOCUS_DIRECTION_PREVIOUS = 1;
inline constexpr SHORT FOCUS_DIRECTION_UP = 2;
inline constexpr SHORT FOCUS_DIRECTION_DOWN = 3;

class QV_CSetFocus : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CSetFocus)

 public:
  QV_CSetFocus() = default;
  QV_CSetFocus(SHORT nDirection, BOOL bOnElement, const CString& strElementName)
      : m_bIsOnElement(bOnElement ? TRUE : FALSE), m_strElementName(strElementName) {
    SetDirection(nDirection);
  }

  // The tag (sub-version 1), Direction as 32 bits, the element name, IsOnElement.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CSetFocus* pOther);
  using CPropBase::Assign;

  SHORT GetDirection() const { return static_cast<SHORT>(m_dwDirection); }
  void SetDirection(SHORT n) { m_dwDirection = static_cast<DWORD>(static_cast<LONG>(n)); }
  BOOL IsOnElement() const { return m_bIsOnElement; }
  void SetOnElement(BOOL b) { m_bIsOnElement = b ? TRUE : FALSE; }
  const CString& GetElementName() const { return m_strElementName; }
  void SetElementName(const CString& s) { m_strElementName = s; }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CSetFocus"); }
  static CPropStatic m_cStatic;

 protected:
  void GetDirectionProp(SHORT& value, CPropParam*, int&) { value = GetDirection(); }
  tagPropError SetDirectionProp(const SHORT& value, int) {
    SetDirection(value);
    return PROP_OK;
  }
  void GetOnElementProp(bool& value, CPropParam*, int&) { value = m_bIsOnElement != 0; }
  tagPropError SetOnElementProp(const bool& value, int) {
    m_bIsOnElement = value ? TRUE : FALSE;
    return PROP_OK;
  }
  void GetElementNameProp(CString& value, CPropParam*, int&) { value = m_strElementName; }
  tagPropError SetElementNameProp(const CString& value, int) {
    m_strElementName = value;
    return PROP_OK;
  }

 private:
  DWORD m_dwDirection = 0;
  BOOL m_bIsOnElement = FALSE;
  CString m_strElementName;
};

class QV_CFktToken : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CFktToken)

 public:
  QV_CFktToken() = default;

  // The tag (sub-version 1), Token and the ten further words.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CFktToken* pOther);
  using CPropBase::Assign;

  SHORT GetToken() const { return static_cast<SHORT>(m_dwToken); }
  void SetToken(SHORT n) { m_dwToken = static_cast<DWORD>(static_cast<LONG>(n)); }
  CFktRecordSpares& GetSpares() { return m_spares; }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CFktToken"); }
  static CPropStatic m_cStatic;

 protected:
  void GetTokenProp(SHORT& value, CPropParam*, int&) { value = GetToken(); }
  tagPropError SetTokenProp(const SHORT& value, int) {
    SetToken(value);
    return PROP_OK;
  }

 private:
  DWORD m_dwToken = 0;
  CFktRecordSpares m_spares{};
};

class QV_CAlarmgruppe : public CObject {
  DECLARE_SERIAL(QV_CAlarmgruppe)

 public:
  QV_CAlarmgruppe() = default;

  // The tag (sub-version 2), IsAdvise, GroupNr and, in tags from sub-version 2, GroupName.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CAlarmgruppe* pOther);

  BOOL IsAdvise() const { return m_bIsAdvise; }
  void SetAdvise(BOOL b) { m_bIsAdvise = b ? TRUE : FALSE; }
  DWORD GetGroupNr() const { return m_dwGroupNr; }
  void SetGroupNr(DWORD dw) { m_dwGroupNr = dw; }
  const CString& GetGroupName() const { return m_strGroupName; }
  void SetGroupName(const CString& s) { m_strGroupName = s; }

 private:
  BOOL m_bIsAdvise = FALSE;
  DWORD m_dwGroupNr = 0;
  CString m_strGroupName;
};

class CUhrzeit : public CObject, public CPropBase {
  DECLARE_SERIAL(CUhrzeit)

 public:
  explicit CUhrzeit(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt), m_Variable(pProjekt) {}
  CUhrzeit(const CUhrzeit&) = delete;
  CUhrzeit& operator=(const CUhrzeit&) = delete;

  // The tag (sub-version 3) and the variable link; records older than (6000, 3) hold the
  // variable's number instead (none before sub-version 2).
  void Serialize(CArchive& ar) override;
  virtual void OnSetProjekt(CProjekt* pProjekt);
  void Assign(const CUhrzeit* pOther);
  using CPropBase::Assign;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CProjektVariable& GetVariableLink() { return m_Variable; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CUhrzeit"); }
  static CPropStatic m_cStatic;

 protected:
  void GetVariableProp(CProjektVariable& value, CPropParam*, int&) { value = m_Variable; }
  tagPropError SetVariableProp(const CProjektVariable& value, int) {
    m_Variable = value;
    return PROP_OK;
  }

 private:
  CProjekt* m_pProjekt;
  CProjektVariable m_Variable;
};
