// The common write path of every set value: the eight set value modes and the commands each
// sends, the preparation of the value to write from the variable, the hand-over to the
// project's connections, the optional wait for the controller's acknowledgement, the
// interlocking check that performs the write when the action is allowed, and the stepping
// rule of relative set values.
#pragma once

#include "platform/framework.h"

class CVariableRT;
class CTempLogin;
class WP;

// Write status of a waited write.
enum SETVALUE_STATUS : int {
  SETVALUE_ACK_POSITIVE = 1,
  SETVALUE_TEXT_REFUSED = 2,
  SETVALUE_ACK_NEGATIVE = 3,
  SETVALUE_PENDING = 4,
  SETVALUE_LOOP_ENDED = 5,
  SETVALUE_TIMEOUT = 6,
};

// The commands of a mode (0 to 7): code, whether it carries the entered value, else its
// constant; code 0 is no command.
struct SETVALUE_COMMAND {
  DWORD dwCode;
  BOOL bCarriesValue;
  WORD wConstant;
};
// Null for a mode outside 0 to 7 or without such a command.
const SETVALUE_COMMAND* GetFirstSetValueCommand(WORD wMode);
const SETVALUE_COMMAND* GetSecondSetValueCommand(WORD wMode);

// Address description, primitive type, data type, channel number and priority of the
// variable.
void PrepareWriteValue(WP& value, const CVariableRT& variable);
// The first command of the mode and its value; a QOC with bit 7 selects (command flag 0x800)
// and is applied only to command 0x01. Always TRUE.
BOOL PrepareFirstCommand(WP& value, WORD wMode, double dValue, BYTE byQOC);
// FALSE when the mode has no first command or the text is not a value of the type (the value
// is then emptied).
BOOL PrepareFirstCommandText(WP& value, WORD wMode, LPCWSTR pszText);
BOOL PrepareSecondCommand(WP& value, WORD wMode, double dValue);
BOOL PrepareSecondCommandText(WP& value, WORD wMode, LPCWSTR pszText);
// Writes the value through the connections of the variable's project and empties it.
BOOL SendWriteValue(CVariableRT& variable, WP& value);

// The write of one set value (raw, in the signal range; the text for text variables). With
// bWait, modes whose first command carries the value wait up to dwTimeout ms for the
// acknowledgement, keeping the message loop running. FALSE only for a refused text or the end
// of the message loop.
BOOL SendSetValueCommand(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText, BOOL bWait,
                         DWORD dwTimeout, int* pStatus, BYTE byQOC);
// The acknowledgement of a waited write: 1 or 3 once the value carries its poke
// acknowledgement.
BOOL OnWriteAcknowledge(int* pStatus, CVariableRT* pVariable);

// The interlocking check of the set value (the short form of CVerriegCheck), which writes
// when the action is allowed: nonzero when written. 0 when the interlocking refuses it
// (logged; the status stays pending) or for a text the type cannot take (status 2).
BYTE CheckInterlocking(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText);
BYTE CheckInterlockingEx(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText, BOOL bWait,
                         DWORD dwTimeout, int* pStatus);
// Kept for the screens' word: the same check.
inline BYTE CheckVerriegelung(WORD wMode, CVariableRT* pVariable, double dValue, LPCWSTR pszText) {
  return CheckInterlocking(wMode, pVariable, dValue, pszText);
}

// The relative set value: value + step in the measuring range, held within minimum and
// maximum (with a beep), back in the signal range.
double StepSetValue(const CVariableRT& variable, double dRaw, double dStep, double dMin, double dMax);

// The event list's entries of a set value change, as system events of the variable's
// project. Old and new value are in the measuring range; unless bAlways, the variable's
// "Logging" setting filters: "Nothing" enters none, "Only with dyn. Element" none for a set
// value that did not come from an element (bNotFromElement). With "Old and new value" the
// entry shows both. The entry names the user of pLogin, a function execution's temporary
// login, else the active user.
void LogSetValueChange(CVariableRT* pVariable, double dOld, double dNew, BOOL bNotFromElement, CTempLogin* pLogin,
                       WORD wMode, BOOL bAlways);
// As LogSetValueChange for texts, with the variable's unit behind both; texts too long for an
// entry line of 79 characters are shortened, each ending in "...".
void LogSetValueTextChange(CVariableRT* pVariable, const CString& strOld, const CString& strNew,
                           BOOL bNotFromElement, CTempLogin* pLogin, WORD wMode, BOOL bAlways);
// The entry of a waited write's result: successful for status 1, else not successful.
void LogSetValueWriteResult(CVariableRT* pVariable, int nStatus, CTempLogin* pLogin);
