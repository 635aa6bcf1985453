// The spin control "HSpin": a typed edit control with up and down arrows at its right edge.
// The Up and Down keys, the arrows and two messages step a number by a step width, or a date
// and time field by one with or without carrying into the next field, within the edit's limits.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HEdit.h"

struct HSpinInfo : HEditInfo {
  WORD wButtonState;  // the part held down: 1 up arrow, 2 middle grip, 3 down arrow, 0 none
  WORD wSpinFlags;
  double dStep;
};

constexpr WORD kHSpinSplit = 0x0020;  // the arrows are split by a middle grip
constexpr WORD kHSpinPartMask = 0x0003;
enum HSpinPart { kHSpinAll = 0, kHSpinUp = 1, kHSpinGrip = 2, kHSpinDown = 3 };
// Hit-test codes of the arrow strip: up arrow, grip and down arrow.
constexpr int kHSpinHitUp = 31;
constexpr int kHSpinHitGrip = 32;
constexpr int kHSpinHitDown = 33;

// Messages of the spin control.
constexpr UINT HSPM_STEPUP = 1474;
constexpr UINT HSPM_STEPDOWN = 1475;
constexpr UINT HSPM_GETSTEP = 1476;
constexpr UINT HSPM_SETSTEP = 1477;
constexpr UINT HSPM_SETSPLIT = 1478;

// Notifications of the spin control.
constexpr int HSN_RAISEDTOMIN = 1539;
constexpr int HSN_LOWEREDTOMAX = 1540;
constexpr int HSN_BEFOREUP = 1541;
constexpr int HSN_BEFOREDOWN = 1542;

// The fields of a date and time, in stepping order.
enum HSpinField {
  kHSpinFraction = 0,
  kHSpinSecond = 1,
  kHSpinMinute = 2,
  kHSpinHour = 3,
  kHSpinDay = 4,
  kHSpinMonth = 5,
  kHSpinYear = 6,
  kHSpinAmPm = 7
};

// "HSpin" as a copy of the edit class; the edit classes must be registered.
ATOM HSpinRegister();
void HSpinUnregister();
LRESULT CALLBACK HSpinWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HSpinMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
// Steps the value: numbers by the step, dates and times by one field; other types stay.
void HSpinStep(HSpinInfo* info, BOOL up);
// A number (a double) or a date (an HDateTime) into a value buffer of the type and subtype,
// and back; 1 when converted.
int HSpinPutValue(const void* value, void* buffer, WCHAR type, WCHAR subtype);
int HSpinGetValue(void* value, const void* buffer, WCHAR type, WCHAR subtype);
// The start and length of each field (HSpinField order) in the edit's text; -1 for absent ones.
void HSpinParseFields(const HEditInfo* info, int starts[8], int lengths[8]);
void HSpinDrawButtons(HWND window, int part, BOOL pressed, BOOL split);
// While a part is held: the cursor and a step when the pointer is above or below the control.
void HSpinDragCursor(HSpinInfo* info, LPARAM position);
// Steps while a part is held, at once, then after 300 ms, each later wait 5/6 of the last.
void HSpinAutoRepeat(HSpinInfo* info);

// -1 and value = minimum when below it, +1 and value = maximum when above it, else 0.
int HSpinClamp(double* value, const double* minimum, const double* maximum);
int HSpinDaysInMonth(int month, int year);
// Steps one field by one; with carry a field that wraps steps the next one in the same direction.
void HSpinStepField(HDateTime* record, int field, BOOL up, BOOL carry);
