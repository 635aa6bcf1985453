// CVynMenuItemBase: one entry of a project menu as the operator sees it (caption, pictures,
// check mark, enabled, visible, separator, sub-menu), what choosing it does (its action type
// with function, variable and set value, macro or help topic), who may choose it (level,
// interlocking, signature), and its own sub-items. Every setter marks the project's menu
// storage modified.
#pragma once

#include <memory>

#include "vynor/Prop/PropBase.h"
#include "vynor/Verrieg/CommandServices.h"
#include "vynor/VynMenus/VynMenuItems.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/ProjektFunktion.h"
#include "vynor/RiDira32/VynorIids.h"

class CMenuItemInterlockLink;
class QV_CVersion;
class CVynMenu;

// Action types.
enum MENU_ACTION_TYPE : SHORT {
  MENU_ACTION_NONE = 0,
  MENU_ACTION_FUNCTION = 1,
  MENU_ACTION_SET_VALUE = 2,
  MENU_ACTION_MACRO = 3,
  MENU_ACTION_HELP = 6,
  MENU_ACTION_COMMANDS = 7,
  MENU_ACTION_ACK_ALARMS = 8,
  MENU_ACTION_ACK_BLINKING = 9,
  MENU_ACTION_TOPOLOGY = 16,
  MENU_ACTION_GENERATED_COMMAND = 1000,
  MENU_ACTION_GENERATED_TOPOLOGY = 1001,
};

// The configured name of a command item that shows every command of the group.
inline constexpr char16_t MENU_CMD_AUTO[] = u"ID_CMD_AUTO";

class CVynMenuItemBase : public CVynMenuItems, public CPropBase {
  DECLARE_SERIAL(CVynMenuItemBase)

 public:
  CVynMenuItemBase();
  explicit CVynMenuItemBase(CProjekt* pProjekt);
  CVynMenuItemBase(CProjekt* pProjekt, DWORD dwMenuId, DWORD dwParentId);
  ~CVynMenuItemBase() override;

  DWORD GetID() const { return m_dwID; }
  void SetID(DWORD dwID) { Set(m_dwID, dwID); }
  DWORD GetMenuID() const { return m_dwMenuID; }
  void SetMenuID(DWORD dwID) { Set(m_dwMenuID, dwID); }
  DWORD GetParentID() const { return m_dwParentID; }
  void SetParentID(DWORD dwID) { Set(m_dwParentID, dwID); }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { Set(m_strName, name); }
  const CString& GetCaption() const { return m_strCaption; }
  void SetCaption(const CString& caption) { Set(m_strCaption, caption); }
  const CString& GetToolTip() const { return m_strToolTip; }
  void SetToolTip(const CString& text) { Set(m_strToolTip, text); }
  const CString& GetHelpFile() const { return m_strHelpFile; }
  void SetHelpFile(const CString& file) { Set(m_strHelpFile, file); }
  const CString& GetPicture() const { return m_strPicture; }
  void SetPicture(const CString& file) { Set(m_strPicture, file); }
  const CString& GetBackgroundPicture() const { return m_strBackgroundPicture; }
  void SetBackgroundPicture(const CString& file) { Set(m_strBackgroundPicture, file); }
  BOOL IsSeparator() const { return m_bySeparator; }
  void SetSeparator(BOOL b) { Set(m_bySeparator, Flag(b)); }
  BOOL IsEnabled() const { return m_byEnabled; }
  void SetEnabled(BOOL b) { Set(m_byEnabled, Flag(b)); }
  BOOL IsVisible() const { return m_byVisible; }
  void SetVisible(BOOL b) { Set(m_byVisible, Flag(b)); }
  BOOL IsChecked() const { return m_byChecked; }
  void SetChecked(BOOL b) { Set(m_byChecked, Flag(b)); }
  BOOL IsPopup() const { return m_byPopup; }
  void SetPopup(BOOL b) { Set(m_byPopup, Flag(b)); }
  const CString& GetHelpTopic() const { return m_strHelpTopic; }
  void SetHelpTopic(const CString& topic) { Set(m_strHelpTopic, topic); }
  SHORT GetType() const { return m_nType; }
  void SetType(SHORT nType) { Set(m_nType, nType); }
  SHORT GetPassword() const { return m_nPassword; }
  void SetPassword(SHORT nLevel) { Set(m_nPassword, nLevel); }
  SHORT GetReserved() const { return m_nReserved; }
  void SetReserved(SHORT n) { Set(m_nReserved, n); }
  SHORT GetBackgroundAlignment() const { return m_nBackgroundAlignment; }
  void SetBackgroundAlignment(SHORT n) { Set(m_nBackgroundAlignment, n); }
  DWORD GetKeyData1() const { return m_dwKeyData1; }
  void SetKeyData1(DWORD dw) { Set(m_dwKeyData1, dw); }
  DWORD GetKeyData2() const { return m_dwKeyData2; }
  void SetKeyData2(DWORD dw) { Set(m_dwKeyData2, dw); }
  LONG GetActionNumber() const { return m_nActionNumber; }
  void SetActionNumber(LONG n) { Set(m_nActionNumber, n); }
  CProjektFunktion& GetFunction() { return m_function; }
  const CProjektFunktion& GetFunction() const { return m_function; }
  CProjektVariable& GetVariable() { return m_variable; }
  const CProjektVariable& GetVariable() const { return m_variable; }
  double GetSetValue() const { return m_dSetValue; }
  void SetSetValue(double d) { Set(m_dSetValue, d); }
  BOOL IsVarFromElement() const { return m_byVarFromElement; }
  void SetVarFromElement(BOOL b) { Set(m_byVarFromElement, Flag(b)); }
  BOOL IsShowSetValueDlg() const { return m_byShowSetValueDlg; }
  void SetShowSetValueDlg(BOOL b) { Set(m_byShowSetValueDlg, Flag(b)); }
  BOOL IsUseCurValue() const { return m_byUseCurValue; }
  void SetUseCurValue(BOOL b) { Set(m_byUseCurValue, Flag(b)); }
  WORD GetSecondPassword() const { return m_wSecondPassword; }
  void SetSecondPassword(WORD w) { Set(m_wSecondPassword, w); }

  virtual BOOL GetSignature() const { return m_bySignature; }
  virtual CString GetSignatureText() const { return m_strSignatureText; }
  virtual DWORD GetLocking() const { return m_dwLocking; }
  virtual void SetSignature(BOOL b) { Set(m_bySignature, Flag(b)); }
  virtual void SetSignatureText(const CString& text) { Set(m_strSignatureText, text); }
  virtual void SetLocking(DWORD dw) { Set(m_dwLocking, dw); }

  // Copies every field but the dynamic properties, the sub-items deep; with a menu storage the
  // copy takes a new number, which its direct sub-items take as parent.
  virtual void Assign(const CVynMenuItemBase& other);
  using CVynMenuItems::Assign;
  // Text 8645 "Menu" / 8646 "Menus".
  virtual CString GetKindText(BOOL bPlural) const;
  BOOL IsEqual(const CVynMenuItems&) const override { return FALSE; }

  // The menu numbered MenuID in the project's storage; null without.
  CVynMenu* GetOwnerMenu() const;
  // The item of the owner menu numbered ParentID; null for an item directly under the menu.
  CVynMenuItemBase* GetParentItem() const;
  // The caption up to its first tab, translated.
  CString GetDisplayText() const;
  // The help topic as a number; -1 unless the text is exactly that number.
  int GetHelpTopicNumber() const;
  CString GetFullName() const;
  CString GetMenuName() const;

  // The setter rules of the properties (0 accepted; the other results ask the editor to refresh
  // or tell a refusal). Name: 1 when the list refuses. Type: 7 when it changed to or from 7.
  // Sollwert: 4 when the value was held within the variable's limits.
  LONG PutName(const CString& name);
  LONG PutType(SHORT nType);
  LONG PutVariable(const CProjektVariable& variable);
  LONG PutSollwert(double dValue);
  LONG PutActValue(BOOL bActValue);

  // The link to the interlocking while the entry is shown; 1 when one is attached.
  int ConnectInterlockings(BOOL bRenew);
  void DisconnectInterlockings();
  // 1 while the interlocking blocks the entry; 0 without a link.
  int GetInterlockState() const;

  // The pop-up of the visible sub-items (owner-drawn); its handle, 0 when it cannot be made.
  HMENU CreatePopupMenu();

  // The item's record after its list part: a version tag (sub-version 5) and the fields.
  void Serialize(CArchive& ar) override;

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetOwnerProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CVynMenuItemBase"); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  static CPropStatic m_cStatic;

  // ---- automation ("IVynMenuItem") ----
  // The parent item, else the owner menu.
  LPDISPATCH GetParentAuto();
  LONG GetIDAuto() { return static_cast<LONG>(m_dwID); }
  LONG GetMenuIDAuto() { return static_cast<LONG>(m_dwMenuID); }
  LONG GetParentIDAuto() { return static_cast<LONG>(m_dwParentID); }
  // What the type acts on: the function's number, the variable's id, the macro number or the
  // help topic number; -1 for the other types, whose setter changes nothing.
  LONG GetActionIDAuto();
  void SetActionIDAuto(LONG nId);

 protected:
  CVynMenu* GetCreateMenu(DWORD& dwParentId) const override;
  DECLARE_DISPATCH_MAP()

 private:
  // Property accessors; the entries that depend on the type report whether they are enabled.
  template <class V, auto GET>
  void GetFieldProp(V& value, CPropParam*, int&) {
    value = static_cast<V>((this->*GET)());
  }
  template <class V, auto SET>
  tagPropError SetFieldProp(const V& value, int) {
    (this->*SET)(value);
    return PROP_OK;
  }
  BOOL IsPlainEntry() const { return !m_byPopup && !m_bySeparator; }
  void GetPasswordProp(SHORT& value, CPropParam* pParam, int&);
  void GetLockingProp(DWORD& value, CPropParam* pParam, int&);
  tagPropError SetLockingProp(const DWORD& value, int);
  void GetSignatureProp(bool& value, CPropParam* pParam, int&);
  tagPropError SetSignatureProp(const bool& value, int);
  void GetSignatureTextProp(CString& value, CPropParam* pParam, int&);
  tagPropError SetSignatureTextProp(const CString& value, int);
  void GetCaptionProp(CString& value, CPropParam* pParam, int&);
  void GetNameProp(CString& value, CPropParam* pParam, int&);
  tagPropError SetNameProp(const CString& value, int) { return static_cast<tagPropError>(PutName(value)); }
  tagPropError SetTypeProp(const SHORT& value, int) { return static_cast<tagPropError>(PutType(value)); }
  void GetHelpTopicProp(CString& value, CPropParam* pParam, int&);
  void GetFunctionProp(CProjektFunktion& value, CPropParam* pParam, int&);
  tagPropError SetFunctionProp(const CProjektFunktion& value, int);
  void GetMacroProp(DWORD& value, CPropParam*, int&) { value = static_cast<DWORD>(m_nActionNumber); }
  tagPropError SetMacroProp(const DWORD& value, int);
  void GetVariableProp(CProjektVariable& value, CPropParam* pParam, int&);
  tagPropError SetVariableProp(const CProjektVariable& value, int) {
    return static_cast<tagPropError>(PutVariable(value));
  }
  void GetSetValueFlagProp(bool& value, CPropParam* pParam, int& nArg, BYTE CVynMenuItemBase::*pFlag);
  void GetDialogProp(bool& value, CPropParam* pParam, int& nArg) {
    GetSetValueFlagProp(value, pParam, nArg, &CVynMenuItemBase::m_byShowSetValueDlg);
  }
  void GetActValueProp(bool& value, CPropParam* pParam, int& nArg) {
    GetSetValueFlagProp(value, pParam, nArg, &CVynMenuItemBase::m_byUseCurValue);
  }
  tagPropError SetActValueProp(const bool& value, int) { return static_cast<tagPropError>(PutActValue(value)); }
  void GetSollwertProp(double& value, CPropParam* pParam, int&);
  tagPropError SetSollwertProp(const double& value, int) { return static_cast<tagPropError>(PutSollwert(value)); }

  template <class T>
  void Set(T& field, const T& value) {
    field = value;
    MarkModified();
  }
  static BYTE Flag(BOOL b) { return b ? 1 : 0; }
  void BindReferences(CProjekt* pProjekt);
  void StoreFields(CArchive& ar, const QV_CVersion& version);

  DWORD m_dwID = 0;
  DWORD m_dwMenuID = 0;
  DWORD m_dwParentID = MENU_ITEM_NONE;
  CString m_strName;
  CString m_strCaption;
  CString m_strToolTip;
  CString m_strHelpFile;
  CString m_strPicture;
  CString m_strBackgroundPicture;
  BYTE m_bySeparator = 0;
  BYTE m_byEnabled = 1;
  BYTE m_byVisible = 1;
  BYTE m_byChecked = 0;
  BYTE m_byPopup = 0;
  CString m_strHelpTopic;
  SHORT m_nType = MENU_ACTION_NONE;
  SHORT m_nPassword = 0;
  SHORT m_nReserved = 0;
  SHORT m_nBackgroundAlignment = 0;
  DWORD m_dwKeyData1 = 0;
  DWORD m_dwKeyData2 = 0;
  LONG m_nActionNumber = 0;
  CProjektFunktion m_function;
  CProjektVariable m_variable;
  double m_dSetValue = 0.0;
  BYTE m_byVarFromElement = 0;
  BYTE m_byShowSetValueDlg = 0;
  BYTE m_byUseCurValue = 0;
  CString m_strSignatureText;
  BYTE m_bySignature = 0;
  DWORD m_dwLocking = 0;
  WORD m_wSecondPassword = 0;
  std::unique_ptr<CMenuItemInterlockLink> m_pInterlockLink;
};

// The interlocking link of a shown entry: follows the interlocking's state and grays the entry
// while it blocks.
class CMenuItemInterlockLink : public CInterlockObserver {
 public:
  CMenuItemInterlockLink(CVynMenuItemBase* pItem, CProjekt* pProjekt, DWORD dwInterlocking);
  ~CMenuItemInterlockLink() override;
  CMenuItemInterlockLink(const CMenuItemInterlockLink&) = delete;
  CMenuItemInterlockLink& operator=(const CMenuItemInterlockLink&) = delete;

 protected:
  void OnState(int nState) override;

 private:
  CVynMenuItemBase* m_pItem;
};
