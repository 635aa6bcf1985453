// The keyboard-aware controls of the runtime's dialogs: edit, combo box, tree and list controls
// that open an on-screen key tool window beside themselves while they have the input focus on a
// touch panel (RT TOUCHSCREEN not 0), and close it when the focus leaves; the edit of a screen's
// window element, which opens the project's dialog keyboard screen ("DIALOGKBD") instead; edits
// that mirror their text into system variable 188, admit only the characters of a number base,
// or tell their property page when typing starts and ends.
#pragma once

#include <memory>

#include "platform/afx_ctl.h"
#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"
#include "vynor/Projekt/ProjektBase.h"

class CEleFenst;
class CEleObj;
class CProjektRT;

// Keyboard style bits that the controls test; the key tool window reads the others.
inline constexpr DWORD KBD_STYLE_NO_KEYTOOL = 0x1000;      // an edit opens no key tool window
inline constexpr DWORD KBD_STYLE_DIALOG_KBD_FIRST = 0x2000;  // none where "DIALOGKBD" exists
// Sent to a property page while typing: wParam 1 typing, 0 the edit lost the focus.
inline constexpr UINT WM_PAGE_EDIT_NOTIFY = 1299;

// Makes the key tool windows. The key tool window's module installs its own; until then no
// window is made and the controls work as plain controls.
class CKeyToolWindows : public QV_Replaceable<CKeyToolWindows> {
 public:
  virtual ~CKeyToolWindows() = default;
  // A shown key tool window beside the control's rectangle (screen coordinates), owned by the
  // caller, which destroys and deletes it; null when none is made.
  virtual CWnd* Create(CProjekt*, CWnd* /*pParent*/, const CRect& /*rect*/, DWORD /*dwKbdStyle*/, float /*fScale*/) {
    return nullptr;
  }
};

// Whether the application runs as the run time (the configuration side opens no keyboards).
BOOL IsRuntimeApplication();
// Backspace, and the characters of the base: 1 hexadecimal, 2 binary, 3 octal, any other
// value decimal digits with ".", "," and "-".
BOOL IsNumberBaseChar(WORD wBase, UINT nChar);
// The edit's text into system variable 188 of the project, as a string; nothing without a
// running project or for a password edit, whose text network peers must not read.
void MirrorEditText(CProjektRT* pProjekt, HWND hEdit, const CString& text);

// The project link of the keyboard-aware controls.
class CKbdProjektLink {
 public:
  explicit CKbdProjektLink(CProjekt* pProjekt) : m_Projekt(pProjekt) {}
  void SetProjekt(CProjekt* pProjekt) { m_Projekt.SetProjekt(pProjekt); }
  BOOL IsMitProjekt() const { return m_Projekt.IsMitProjekt(); }
  CProjekt* GetProjektI() const { return m_Projekt.GetProjektI(); }
  // The held project, else the application's current one.
  CProjekt* GetProjekt() const;
  // Null while the application is not the run time; else GetProjekt as running project.
  CProjektRT* GetProjektRT() const;
  CProjektRT* GetProjektRTI() const;

 private:
  CProjektPtr m_Projekt;
};

// The key tool window a control owns while it has the focus.
class CKbdKeyTool {
 public:
  ~CKbdKeyTool() { Close(); }
  BOOL IsOpen() const { return m_pWnd != nullptr; }
  // The style the open window was made with; 0 when none is open.
  DWORD GetStyle() const { return m_pWnd != nullptr ? m_dwStyle : 0; }
  // Opens one beside the control (TOUCHSCREEN and KEYBOARD_PERCENT of the project).
  void Open(CProjekt* pProjekt, CWnd& control, DWORD dwStyle);
  void Close();
  // Shows a hidden one again without activating it.
  void ShowAgain();
  // Forgets the window without destroying it (the control was attached to an existing item).
  void Forget() { m_pWnd = nullptr; }

 private:
  CWnd* m_pWnd = nullptr;
  DWORD m_dwStyle = 0;
};

// TOUCHSCREEN of the project's RT settings is not 0.
BOOL IsTouchPanel(CProjekt* pProjekt);

class CEditKbd : public CEdit, public CKbdProjektLink {
 public:
  CEditKbd(CProjekt* pProjekt, DWORD dwKbdStyle);
  ~CEditKbd() override = default;

  // The style of the key tool window open now; 0 when none is open.
  virtual DWORD GetKbdStyle() { return m_keyTool.GetStyle(); }
  // The style of the next opening.
  virtual void SetKbdStyle(DWORD dwStyle) { m_dwKbdStyle = dwStyle; }
  DWORD GetStoredKbdStyle() const { return m_dwKbdStyle; }
  // Closes the key tool window; for classes that handle the focus loss themselves.
  void OnKillFocus();

 protected:
  void PreSubclassWindow() override;
  // The focus arrived: the key tool window opens under the rules of the edit.
  BOOL OnSetFocusNotify();
  BOOL OnKillFocusNotify();
  void OnDestroy();
  void OnLButtonDown(UINT nFlags, POINT point);

  CKbdKeyTool m_keyTool;
  DWORD m_dwKbdStyle;

  DECLARE_MESSAGE_MAP()
};

class CComboBoxKbd : public CComboBox, public CKbdProjektLink {
 public:
  CComboBoxKbd(CProjekt* pProjekt, DWORD dwKbdStyle);
  virtual DWORD GetKbdStyle() { return m_keyTool.GetStyle(); }
  virtual void SetKbdStyle(DWORD dwStyle) { m_dwKbdStyle = dwStyle; }

 protected:
  void PreSubclassWindow() override;
  // Drop-down lists get no keyboard; the style's bit 0x1000 does not count here.
  BOOL OnSetFocusNotify();
  BOOL OnKillFocusNotify();
  void OnDestroy();

  CKbdKeyTool m_keyTool;
  DWORD m_dwKbdStyle;

  DECLARE_MESSAGE_MAP()
};

// The label editor of a tree or list opens keyboards like any CEditKbd.
class CTreeCtrlKbd : public CTreeCtrl, public CKbdProjektLink {
 public:
  CTreeCtrlKbd(CProjekt* pProjekt, DWORD dwKbdStyle);
  ~CTreeCtrlKbd() override;
  DWORD GetKbdStyle() { return m_edit.GetKbdStyle(); }
  void SetKbdStyle(DWORD dwStyle);
  // The label editor, attached to the embedded edit; null when no label is edited.
  CEditKbd* GetEditControl();

 protected:
  void OnBeginLabelEdit(NMHDR* pHeader, LRESULT* pResult);

  DWORD m_dwKbdStyle;
  CEditKbd m_edit;

  DECLARE_MESSAGE_MAP()
};

class CListCtrlKbd : public CListCtrl, public CKbdProjektLink {
 public:
  CListCtrlKbd(CProjekt* pProjekt, DWORD dwKbdStyle);
  ~CListCtrlKbd() override;
  DWORD GetKbdStyle() { return m_edit.GetKbdStyle(); }
  void SetKbdStyle(DWORD dwStyle);
  CEditKbd* GetEditControl();
  // Starts editing the item's label (unless one is edited) and answers the embedded edit.
  CEditKbd* EditLabel(int nItem);

 protected:
  void OnBeginLabelEdit(NMHDR* pHeader, LRESULT* pResult);

  DWORD m_dwKbdStyle;
  CEditKbd m_edit;

  DECLARE_MESSAGE_MAP()
};

// The edit of a screen's window element: an element that asks for a keyboard (WantsKeyboard)
// opens the project's dialog keyboard screen through the main window, which stays open while
// the focus is in it or its controls.
class CVynorEdit : public CEditKbd {
 public:
  CVynorEdit(CProjekt* pProjekt, CEleObj* pElement);
  // An edit of a dialog, without element, with the keyboard style.
  CVynorEdit(CProjekt* pProjekt, DWORD dwKbdStyle);
  ~CVynorEdit() override;
  // The edit of a screen's window element, in the element's rectangle of pParent with its id,
  // styles (with a sunken edge) and text translated through the project; null when it cannot
  // be created.
  static std::unique_ptr<CVynorEdit> CreateOverWindow(CProjekt* pProjekt, CEleFenst& window, const CRect& rect,
                                                      CWnd* pParent);
  HWND GetKeyboardWnd() const { return m_hKeyboard; }

 protected:
  // Forgets a keyboard window that went, opens one when none is recorded; the edit takes the
  // focus.
  void CheckOwnKbd();
  // Closes the recorded keyboard unless the window that has the focus now lies in it.
  void CloseOwnKbd();
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnRButtonDown(UINT nFlags, POINT point);
  BOOL OnSetFocusNotify();
  void OnKillFocus(CWnd* pNewWnd);

  HWND m_hKeyboard = nullptr;
  CEleObj* m_pElement;

  DECLARE_MESSAGE_MAP()
};

// An edit whose text system variable 188 of the running project shows.
class CEditKbdSysText : public CEditKbd {
 public:
  using CEditKbd::CEditKbd;

 protected:
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  BOOL OnChangeNotify();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

// The base of the runtime's value edits (values, times, passwords typed over an element): a
// keyboard-aware edit whose text system variable 188 shows while it is open.
class CValueEditKbd : public CEditKbdSysText {
 public:
  using CEditKbdSysText::CEditKbdSysText;
};

// Admits only the characters of its number base (0 decimal, 1 hexadecimal, 2 binary, 3 octal).
class CEditKbdNumBase : public CEditKbdSysText {
 public:
  CEditKbdNumBase(CProjekt* pProjekt, DWORD dwKbdStyle, WORD wBase = 0)
      : CEditKbdSysText(pProjekt, dwKbdStyle), m_wBase(wBase) {}
  WORD GetNumberBase() const { return m_wBase; }
  void SetNumberBase(WORD wBase) { m_wBase = wBase; }

 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

  WORD m_wBase;

  DECLARE_MESSAGE_MAP()
};

// A push button that opens a key tool window while it has the focus (a button notifying its
// focus, BS_NOTIFY); check boxes, owner-drawn and other buttons whose low style bits are 3 get none.
class CButtonKbd : public CButton, public CKbdProjektLink {
 public:
  CButtonKbd(CProjekt* pProjekt, DWORD dwKbdStyle) : CKbdProjektLink(pProjekt), m_dwKbdStyle(dwKbdStyle) {}
  DWORD GetKbdStyle() const { return m_keyTool.GetStyle(); }

 protected:
  void PreSubclassWindow() override;
  void OnSetFocusNotify();
  void OnKillFocusNotify() { m_keyTool.Close(); }
  void OnDestroy();

  CKbdKeyTool m_keyTool;
  DWORD m_dwKbdStyle;

  DECLARE_MESSAGE_MAP()
};

// Tells the parent page (WM_PAGE_EDIT_NOTIFY) that typing goes on, and that it ended.
class CPageNotifyEdit : public CEdit {
 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);

  DECLARE_MESSAGE_MAP()
};
