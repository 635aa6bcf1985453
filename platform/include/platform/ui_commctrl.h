// The smaller common controls: progress bar, trackbar, up-down control, tab control and
// date-time picker, with their messages, styles and notifications, and InitCommonControls.
#pragma once

#include "platform/types.h"
#include "platform/ui_ctlbase.h"
#include "platform/ui_display.h"
#include "platform/ui_rect.h"
#include "platform/ui_gdi.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"

// Registration. The control classes are registered when the library loads, so these only
// confirm that the requested classes exist.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// The union of the eight single-bit families above, 0x01 to 0x80; the date, extended combo and
// rebar families lie outside it and must be requested separately.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400

void InitCommonControls();
// FALSE when a requested class family is not provided by the layer.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// Messages every common control answers.
#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
// Both special values have a non-zero top byte, which RGB never sets, so they cannot collide with
// a real colour.
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// ---- Progress bar --------------------------------------------------------------------------
#define PROGRESS_CLASS u"msctls_progress32"

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

// Numbers from WM_USER up have a meaning only within one window class: this one equals
// TBM_GETRANGEMIN, so a message sent to the wrong kind of control is taken for another request.
// The two limits are packed into 16-bit halves of lParam; PBM_SETRANGE32 passes them as separate
// parameters.
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

struct PBRANGE {
  int iLow;
  int iHigh;
};
typedef PBRANGE* PPBRANGE;

// ---- Trackbar ------------------------------------------------------------------------------
#define TRACKBAR_CLASS u"msctls_trackbar32"

#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
// The same bit as TBS_LEFT; TBS_VERT decides which meaning applies. The styles with value 0 are
// defaults, so testing for them with & always gives 0.
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
// Takes both limits as 16-bit halves of lParam, minimum in the low word; wider limits go through
// TBM_SETRANGEMIN and TBM_SETRANGEMAX.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)

// Scroll codes a trackbar sends in WM_HSCROLL / WM_VSCROLL.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
// Codes 4 and 5 carry the thumb position in the high word of wParam, which has room for only 16
// bits; TBM_GETPOS gives the position for the other codes.
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Up-down control -----------------------------------------------------------------------
#define UPDOWN_CLASS u"msctls_updown32"

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

// The scroll codes an up-down control sends its parent (the scroll bar's).
#ifndef SB_THUMBPOSITION
#define SB_THUMBPOSITION 4
#endif
#ifndef SB_ENDSCROLL
#define SB_ENDSCROLL 8
#endif

// The limits of the messages that pack positions into 16-bit words; the variants ending in 32 take
// full integers.
#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

// The upper limit goes in the low word and the lower limit in the high word, the opposite of
// UDM_SETRANGE32, which takes the lower limit in wParam and the upper in lParam. For 0 to 100 that
// is MAKELPARAM(100, 0) here, but wParam 0 and lParam 100 there.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

// Unsigned subtraction wraps on purpose: notification codes are negative numbers held in a UINT,
// so this is 4294966575, the bits of -721. Compare them with unsigned values, and keep each
// control's range apart from the others.
#define UDN_FIRST (0U - 721)
#define UDN_DELTAPOS (UDN_FIRST - 1)

struct UDACCEL {
  UINT nSec;
  UINT nInc;
};
typedef UDACCEL* LPUDACCEL;

// UDN_DELTAPOS: the position before the step and the proposed change, which the parent may
// alter; a non-zero answer cancels the step.
struct NMUPDOWN {
  // The header must stay the first member: WM_NOTIFY passes the address of an NMHDR, and the
  // receiver casts it to the full record once the code tells which one it is. The same holds for
  // the other notification records below.
  NMHDR hdr;
  int iPos;
  int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;

// The upper limit comes before the lower one in the parameter list; both are plain ints, so the
// compiler does not notice a swap.
HWND CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                         HWND hBuddy, int nUpper, int nLower, int nPos);

// ---- Tab control ---------------------------------------------------------------------------
#define WC_TABCONTROL u"SysTabControl32"

#define TCS_TABS 0x0000
#define TCS_SINGLELINE 0x0000
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

struct TCITEMW {
  // TCIF_ bits that say which of the other fields take part; a field whose bit is missing is
  // ignored, whatever it holds.
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  // Matters only when text is read back: the capacity of pszText in characters, not bytes.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEMW TCITEM;
typedef TCITEMW* LPTCITEM;
typedef TCITEMW TC_ITEM;

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
// Two bits, 0x0006, so a hit on either the icon or the label is found with &, not with ==.
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;

#define TCN_FIRST (0U - 550)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
// Sent before the selection moves, and a non-zero answer keeps the old tab; TCN_SELCHANGE follows
// only after the move.
#define TCN_SELCHANGING (TCN_FIRST - 2)

struct NMTCKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// ---- Month calendar ------------------------------------------------------------------------
// One month with single-day selection (no multiple selection, day states or week numbers).
#define MONTHCAL_CLASS u"SysMonthCal32"

#define MCS_NOTODAYCIRCLE 0x0008
#define MCS_NOTODAY 0x0010

#define MCM_FIRST 0x1000
#define MCM_GETCURSEL (MCM_FIRST + 1)
#define MCM_SETCURSEL (MCM_FIRST + 2)
#define MCM_GETMINREQRECT (MCM_FIRST + 9)
#define MCM_SETTODAY (MCM_FIRST + 12)
#define MCM_GETTODAY (MCM_FIRST + 13)
#define MCM_HITTEST (MCM_FIRST + 14)
#define MCM_GETRANGE (MCM_FIRST + 17)
#define MCM_SETRANGE (MCM_FIRST + 18)

#define MCHT_NOWHERE 0x00000000u
#define MCHT_TITLE 0x00010000u
#define MCHT_CALENDAR 0x00020000u
// This area has the bits of both MCHT_TITLE and MCHT_CALENDAR, so testing a hit with & against
// either also matches the today link. Mask out the area bits and compare them for equality
// instead.
#define MCHT_TODAYLINK 0x00030000u
#define MCHT_NEXT 0x01000000u
#define MCHT_PREV 0x02000000u
#define MCHT_TITLEBK MCHT_TITLE
// Hit codes combine the area in bits 16 and 17, the part in the low word and the direction in the
// top byte: this one is 0x01010003.
#define MCHT_TITLEBTNNEXT (MCHT_TITLE | MCHT_NEXT | 0x0003u)
#define MCHT_TITLEBTNPREV (MCHT_TITLE | MCHT_PREV | 0x0003u)
#define MCHT_CALENDARBK MCHT_CALENDAR
#define MCHT_CALENDARDATE (MCHT_CALENDAR | 0x0001u)
#define MCHT_CALENDARDATENEXT (MCHT_CALENDARDATE | MCHT_NEXT)
#define MCHT_CALENDARDATEPREV (MCHT_CALENDARDATE | MCHT_PREV)
#define MCHT_CALENDARDAY (MCHT_CALENDAR | 0x0002u)

struct MCHITTESTINFO {
  UINT cbSize;
  POINT pt;
  UINT uHit;
  SYSTEMTIME st;
};
typedef MCHITTESTINFO* PMCHITTESTINFO;

#define MCN_FIRST (0U - 746U)
#define MCN_SELECT (MCN_FIRST)
#define MCN_SELCHANGE (MCN_FIRST - 3)

// MCN_SELCHANGE (the selection moved) and MCN_SELECT (the user picked a day).
struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
typedef NMSELCHANGE* LPNMSELCHANGE;
// Both notifications share one record, so only the code in its header tells a moved selection from
// a day the user picked.
typedef NMSELCHANGE NMSELECT;
typedef NMSELCHANGE* LPNMSELECT;

// ---- Date-time picker ----------------------------------------------------------------------
#define DATETIMEPICK_CLASS u"SysDateTimePick32"

#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_SHORTDATECENTURYFORMAT 0x000C
// Contains the DTS_UPDOWN bit, as DTS_SHORTDATECENTURYFORMAT contains the DTS_LONGDATEFORMAT bit,
// so finding the format takes a comparison of all the format bits, not a test of one.
#define DTS_TIMEFORMAT 0x0009
#define DTS_APPCANPARSE 0x0010
#define DTS_RIGHTALIGN 0x0020

// The same base as MCM_FIRST: DTM_GETSYSTEMTIME and MCM_GETCURSEL are both 0x1001, so a message
// for the drop-down calendar must go to the window DTM_GETMONTHCAL returns, not to the picker.
#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)
#define DTM_GETMONTHCAL (DTM_FIRST + 8)
#define DTM_CLOSEMONTHCAL (DTM_FIRST + 13)
#define DTM_SETFORMATW (DTM_FIRST + 50)
#define DTM_SETFORMAT DTM_SETFORMATW

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

// Flags for the two ends of a range, which travels as an array of two SYSTEMTIME records, minimum
// first; an end without its flag is unlimited.
#define GDTR_MIN 0x0001
#define GDTR_MAX 0x0002

#define DTN_FIRST (0U - 760)
// Codes here count upwards from the base, unlike those of the tab and up-down controls: this one
// is -759 as a signed number.
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)
#define DTN_DROPDOWN (DTN_FIRST + 6)
#define DTN_CLOSEUP (DTN_FIRST + 7)

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  // GDT_VALID or GDT_NONE; with GDT_NONE the user has cleared the date, and st must not be read as
  // one.
  DWORD dwFlags;
  SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;

inline DWORD DateTime_GetSystemtime(HWND hdp, SYSTEMTIME* pst) {
  // The result is unsigned, so GDT_ERROR arrives as 0xFFFFFFFF and a check for a value below zero
  // never succeeds. Use the record only after GDT_VALID.
  return static_cast<DWORD>(SendMessage(hdp, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pst)));
}
inline BOOL DateTime_SetSystemtime(HWND hdp, DWORD gd, const SYSTEMTIME* pst) {
  // GDT_NONE in gd clears the date, which needs a picker with DTS_SHOWNONE; GDT_VALID sets it from
  // pst.
  return static_cast<BOOL>(SendMessage(hdp, DTM_SETSYSTEMTIME, gd, reinterpret_cast<LPARAM>(pst)));
}
inline BOOL DateTime_SetFormat(HWND hdp, LPCTSTR sz) {
  return static_cast<BOOL>(SendMessage(hdp, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(sz)));
}

