// CEleFenst: the window element. It puts a standard control window of the platform on the
// screen (static text, button, list box, edit field, scroll bar, combo box, list view, tree
// view) as a child of the screen window, with the element's translated text, colours and font,
// shows and hides it with the element's visibility and forwards keyboard activation and the
// screen's notifications to it. The window paints itself; the element draws nothing.
#pragma once

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/SkinSettings.h"

// The class sub-version of the window element's record.
inline constexpr WORD ELE_FENST_SUBVERSION = 7;
// The number of window classes the element knows (its short F picks one).
inline constexpr int ELE_FENST_CLASS_COUNT = 9;
inline constexpr char16_t ELEFENST_SOURCE[] = u"..\\vynOr32\\Dynele32\\ELEFENST";

// The window-class numbers the element treats apart.
enum EleFenstClass : int {
  ELEFENST_STATIC = 0,
  ELEFENST_BUTTON = 1,
  ELEFENST_LISTBOX = 2,
  ELEFENST_OWN_BUTTON = 5,
  ELEFENST_LISTVIEW = 7,
  ELEFENST_TREEVIEW = 8,
};

// The platform class name of a window-class number; null outside the table.
LPCWSTR EleFenstClassName(int nClass);

class CEleFenst : public CEleDyn {
  DECLARE_SERIAL(CEleFenst)

 public:
  CEleFenst() = default;

  // The version tag, the process-linked record, then the window's fields; the options and skin
  // settings from 6500/7 on.
  void Serialize(CArchive& ar) override;
  BOOL SetElementFocus(int nMode) override;
  // Creates the window (or takes the one the screen window makes), then links the variables,
  // sets the font and registers the hot key. FALSE without a window.
  BOOL ConnectVariables() override;
  void Draw(CDC*, BOOL) override {}
  void OnBlinkPhase() override;
  HCURSOR GetCursor() override;
  void OnVisibleChanged() override;
  void OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) override;
  BOOL OwnsWindow(HWND hWnd) override;
  BOOL IsWindowElement() override { return TRUE; }
  void GetWindowColors(COLORREF& text, COLORREF& back) override;
  BOOL ActivateByKey() override { return SendToEnabledWindow(WM_LBUTTONDOWN); }
  BOOL WantsKeyboard() override { return TRUE; }
  BOOL ReleaseByKey() override { return SendToEnabledWindow(WM_LBUTTONUP); }
  void GetWindowText(CString& text) override { text = m_strWindowText; }
  HWND GetWindowHandle() override { return m_hWnd; }
  int GetFontNumber() override { return m_wFontNumber; }
  // Classes 0, 1 and 5 keep the text and show its translation; the others show it unchanged.
  void SetText(const CString& text) override;
  DWORD GetId() override { return m_dwControlId != 0 ? m_dwControlId : m_dwWordC; }

  int GetWindowClass() const { return m_nShortF; }
  BOOL IsWindowShown() const { return m_bWindowShown; }
  // A list view's drawing options: the selection not displayed, and the grid lines' widths,
  // pen styles and colours (colour values as they stand), horizontal or vertical.
  BOOL IsSelectionHidden() const { return m_byOption2 != 0; }
  WORD GetGridWidth(BOOL bVertical) const { return bVertical ? m_wOption2 : m_wOption1; }
  DWORD GetGridStyle(BOOL bVertical) const { return m_dwOption[bVertical ? 1 : 0]; }
  COLORREF GetGridColor(BOOL bVertical) const { return m_dwOption[bVertical ? 3 : 2]; }

  DWORD m_dwWindowStyle = 0;
  WORD m_wHotkeyCode = 0;
  DWORD m_dwExStyle = 0;
  DWORD m_dwReserved = 0;
  DWORD m_dwHotkeyModifiers = 0;
  CString m_strWindowText{u"Success is your future"};
  BYTE m_byOption1 = 0;
  BYTE m_byOption2 = 0;
  WORD m_wOption1 = 1;
  WORD m_wOption2 = 1;
  DWORD m_dwOption[4] = {0, 0, 0, 0};
  CSkinSettings m_skin[3];

 private:
  BOOL CreateOwnWindow();
  // The translation of the window text shown as the window's text.
  void ShowTranslatedText();
  // The font of the font number, and for an owner-drawn list box the item height to match.
  void ApplyFont();
  BOOL SendToEnabledWindow(UINT nMessage);
  void ResetOptions();

  HWND m_hWnd = nullptr;
  BOOL m_bWindowShown = TRUE;
};
