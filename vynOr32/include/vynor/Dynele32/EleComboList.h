// CEleComboList: the combo and list box element. It shows a fixed list of entries; the entry
// whose value matches the first variable is selected, and choosing one writes its value, runs
// its function, or both. The entries show in a child window of the screen, a list box or a
// drop-down list, that draws its items itself in the element's colours.
#pragma once

#include "platform/afx_ctl.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/vynFunctions/DynEleFkt.h"

// The class sub-version of the element's record.
inline constexpr WORD ELE_COMBOLIST_SUBVERSION = 5;

// One entry: the text shown, the value written on choosing it (when SetValue is on) and the
// function run on choosing it.
class CComboListEntryNew : public CObject, public CPropBase {
  DECLARE_SERIAL(CComboListEntryNew)

 public:
  CComboListEntryNew() = default;
  explicit CComboListEntryNew(CProjekt* pProjekt) : m_Function(pProjekt), m_projekt(pProjekt) {}
  CComboListEntryNew(CProjekt* pProjekt, const class CComboListEntry& older);
  CComboListEntryNew(const CComboListEntryNew& other) : CObject(), CPropBase() { *this = other; }
  CComboListEntryNew& operator=(const CComboListEntryNew& other);

  // The function link's record, then text, value and the set-value byte; no version tag.
  // Loading gives the entry the archive's project after the link.
  void Serialize(CArchive& ar) override;
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  // Property holder: "Text", "Value", "Function" and "SetValue".
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CComboListEntryNew"); }
  static CPropBase* CreatePropBase() { return new CComboListEntryNew; }
  static CPropStatic m_cStatic;

  BOOL m_bSetValue = TRUE;
  CString m_strText;
  CString m_strValue;
  CDynEleFkt m_Function;

 private:
  void GetTextProp(CString& value, CPropParam*, int&) { value = m_strText; }
  tagPropError SetTextProp(const CString& value, int);
  void GetValueProp(CString& value, CPropParam*, int&) { value = m_strValue; }
  tagPropError SetValueProp(const CString& value, int);
  void GetFunctionProp(CDynEleFkt& value, CPropParam*, int&) { value = m_Function; }
  tagPropError SetFunctionProp(const CDynEleFkt& value, int);
  void GetSetValueProp(bool& value, CPropParam*, int&) { value = m_bSetValue != 0; }
  tagPropError SetSetValueProp(const bool& value, int);

  CProjektPtr m_projekt;
};

// The entry of older screen files: text and value.
class CComboListEntry : public CObject {
  DECLARE_SERIAL(CComboListEntry)

 public:
  CComboListEntry() = default;
  explicit CComboListEntry(const CComboListEntryNew& entry) : m_strText(entry.m_strText), m_strValue(entry.m_strValue) {}
  void Serialize(CArchive& ar) override;

  CString m_strText;
  CString m_strValue;
};

class CEleComboList;

// The list box of the element: owner-drawn items, and the operator's choice committed on a
// release of the button or a key.
class CComboListListBox : public CListBox {
 public:
  virtual BOOL Create(CEleComboList* pElement, DWORD dwStyle);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

  int m_nLastSelection = -1;
  BOOL m_bScrolling = FALSE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CEleComboList* m_pElement = nullptr;
  DWORD m_dwStyle = 0;
};

// The drop-down list of the element: owner-drawn items, and the operator's choice committed when
// the selection is accepted or on a key.
class CComboListComboBox : public CComboBox {
 public:
  virtual BOOL Create(CEleComboList* pElement, DWORD dwStyle);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  int m_nLastSelection = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  CEleComboList* m_pElement = nullptr;
  DWORD m_dwStyle = 0;
};

class CEleComboList : public CEleDyn {
  DECLARE_SERIAL(CEleComboList)

 public:
  CEleComboList();
  ~CEleComboList() override;

  // The version tag, the process-linked record, the control kind and the entries (in the older
  // form before 6220/4), the pending value text from 6200/2, the keep flag from 6210/3 and the
  // selection colours from 6500/5.
  void Serialize(CArchive& ar) override;
  BOOL GetText(CString& text) override {
    text = m_strPendingValueText;
    return TRUE;
  }
  int GetElementType() override { return 24; }
  // Creates the window with the entries; the element's flag word then marks it operable.
  BOOL ConnectVariables() override;
  // Enables the window while the element is not locked; the window draws its items.
  void Draw(CDC* pDC, BOOL bAlone) override;
  // The first variable's value selects the matching entry.
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  BOOL OnLButtonUp(UINT, CPoint) override { return TRUE; }
  BOOL ActivateByKey() override { return TRUE; }
  BOOL ReleaseByKey() override { return TRUE; }
  void OnVisibleChanged() override;
  void HideWindow() override;
  // A language switch re-creates the window with the translated entries, keeping the selection.
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL OwnsWindow(HWND hWnd) override { return m_bWindowCreated && hWnd != nullptr && hWnd == GetWindow()->GetSafeHwnd(); }
  BOOL IsWindowElement() override { return TRUE; }
  void GetWindowColors(COLORREF& text, COLORREF& back) override;
  BOOL WantsKeyboard() override { return TRUE; }

  // The window of the control kind, or null before it is created.
  CWnd* GetWindow();
  // Writes the entry's value and runs its function: TRUE when the window keeps the choice.
  BOOL HandleSelection(int nIndex);
  // The window's selection follows the entry that matches the variable.
  void ApplySelection();
  // Draws one item of either window in the element's colours; the markers on the item that
  // the window names.
  void DrawListItem(LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMarkers);
  // The height of the element's font.
  int GetItemTextHeight(CWnd* pWnd);

  // The index of the first entry whose value matches the variable's: a string variable's text
  // exactly, else its scaled value within the machine epsilon (relative above 1) of the entry's
  // value read as a number; -1 for none.
  int FindEntryFor(CVariableRT* pVariable) const;
  CComboListEntryNew* GetEntry(INT_PTR nIndex) const;
  INT_PTR GetEntryCount() const { return m_entries.GetCount(); }
  // The element takes the entry over.
  void AddEntry(CComboListEntryNew* pEntry) { m_entries.AddTail(pEntry); }

  LONG m_nControlKind = 0;
  CString m_strPendingValueText;
  LONG m_bKeepSelection = 1;
  COLORREF m_selTextColor;
  COLORREF m_selBackColor;

 private:
  void SerializeOlderEntries(CArchive& ar);
  BOOL CreateControl(BOOL bRecreate);
  void FillEntries();
  // Repaints the window at once.
  void RefreshWindow();

  BOOL m_bConnected = FALSE;
  BOOL m_bWindowCreated = FALSE;
  BOOL m_bShownState = TRUE;
  CComboListListBox m_listBox;
  CComboListComboBox m_comboBox;

  QV_CObList m_entries{10};
  // The older entries of the last store in the older form: the archive knows them by address
  // until it is done, so they live as long as the element.
  QV_CObList m_storedOlderEntries{10};
};
