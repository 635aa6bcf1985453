// Property sheets: a dialog with a tab control whose pages are child dialogs made from their
// own templates when they are first shown. The sheet has no buttons of its own in its client
// area; it answers the commands IDOK, IDCANCEL and the Apply command (0x3021), which its owner's
// buttons, Enter and Esc send, and PSM_PRESSBUTTON.
#pragma once

#include "platform/types.h"
#include "platform/ui_commctrl.h"
#include "platform/ui_dialog.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"

// Page flags.
#define PSP_DEFAULT 0x00000000u
#define PSP_DLGINDIRECT 0x00000001u
#define PSP_USETITLE 0x00000008u
#define PSP_RTLREADING 0x00000010u
#define PSP_HASHELP 0x00000020u
#define PSP_USECALLBACK 0x00000080u
#define PSP_PREMATURE 0x00000400u

// What a page callback is told: the page's dialog is about to be made (answer 0 to refuse),
// and the page is released.
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// Sheet flags.
#define PSH_DEFAULT 0x00000000u
#define PSH_PROPTITLE 0x00000001u
#define PSH_PROPSHEETPAGE 0x00000008u
#define PSH_USEPSTARTPAGE 0x00000040u
#define PSH_NOAPPLYNOW 0x00000080u
#define PSH_USECALLBACK 0x00000100u
#define PSH_HASHELP 0x00000200u
#define PSH_MODELESS 0x00000400u

// What a sheet callback is told: PSCB_PRECREATE with the sheet's own dialog template, which it
// may rewrite in place (it has room for a face name of 32 characters), before the window is
// made; PSCB_INITIALIZED once the sheet's window is set up.
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

// The command of a sheet's Apply button, and the id of the sheet's tab control.
#define ID_APPLY_NOW 0x3021
#define AFX_IDC_TAB_CONTROL 0x3020

struct PROPSHEETPAGEW;
typedef UINT (*LPFNPSPCALLBACKW)(HWND hwnd, UINT uMsg, PROPSHEETPAGEW* ppsp);

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;  // a resource name or MAKEINTRESOURCE id
    LPCDLGTEMPLATE pResource;  // with PSP_DLGINDIRECT
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;  // the tab's text with PSP_USETITLE; else the template's caption
  DLGPROC pfnDlgProc;
  LPARAM lParam;  // the page's WM_INITDIALOG gets a pointer to the sheet's copy of this record
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
typedef PROPSHEETPAGEW PROPSHEETPAGE;
typedef PROPSHEETPAGEW* LPPROPSHEETPAGE;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGE;

struct PropSheetPageRecord;
typedef PropSheetPageRecord* HPROPSHEETPAGE;

typedef int (*PFNPROPSHEETCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam);

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;  // with PSH_USEPSTARTPAGE: the title of the first page shown
  };
  union {
    LPCPROPSHEETPAGE ppsp;  // with PSH_PROPSHEETPAGE
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
typedef PROPSHEETHEADERW PROPSHEETHEADER;
typedef PROPSHEETHEADERW* LPPROPSHEETHEADER;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADER;

// A page record for PropertySheet or PSM_ADDPAGE; a sheet destroys the pages it was given.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGE lppsp);
#define CreatePropertySheetPage CreatePropertySheetPageW
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage);
// Modal: runs the sheet and answers 1 after OK (ID_PSRESTARTWINDOWS or ID_PSREBOOTSYSTEM when
// a page asked for that), 0 after Cancel, -1 when the sheet cannot be made. Modeless
// (PSH_MODELESS): answers the sheet's window; after OK or Cancel PSM_GETCURRENTPAGEHWND answers
// null and the owner destroys it.
INT_PTR PropertySheetW(LPCPROPSHEETHEADER lppsph);
#define PropertySheet PropertySheetW

#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_SETTITLE PSM_SETTITLEW

#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

// Notifications to the pages, in WM_NOTIFY with a PSHNOTIFY; the page's answer is its
// DWLP_MSGRESULT.
#define PSN_FIRST (0U - 200)
#define PSN_SETACTIVE (PSN_FIRST - 0)   // answer 0 to be shown, -1 to be passed over
#define PSN_KILLACTIVE (PSN_FIRST - 1)  // answer TRUE to keep the page shown
#define PSN_APPLY (PSN_FIRST - 2)       // answer PSNRET_*; lParam TRUE when the sheet closes
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)  // answer TRUE to keep the sheet open

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
typedef PSHNOTIFY* LPPSHNOTIFY;

#define PropSheet_SetCurSel(hDlg, hpage, index) \
  SendMessage((hDlg), PSM_SETCURSEL, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(hpage))
#define PropSheet_Changed(hDlg, hwnd) SendMessage((hDlg), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
#define PropSheet_UnChanged(hDlg, hwnd) SendMessage((hDlg), PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd), 0)
#define PropSheet_GetTabControl(hDlg) reinterpret_cast<HWND>(SendMessage((hDlg), PSM_GETTABCONTROL, 0, 0))
#define PropSheet_GetCurrentPageHwnd(hDlg) reinterpret_cast<HWND>(SendMessage((hDlg), PSM_GETCURRENTPAGEHWND, 0, 0))
#define PropSheet_PressButton(hDlg, iButton) PostMessage((hDlg), PSM_PRESSBUTTON, static_cast<WPARAM>(iButton), 0)

namespace vyn {
// Whether a modeless sheet has been ended by OK or Cancel, and with what result (as a modal
// PropertySheet answers it).
bool PropSheetEnded(HWND hwndSheet, INT_PTR* result);
}  // namespace vyn
