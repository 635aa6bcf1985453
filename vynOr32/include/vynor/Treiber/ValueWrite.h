// The runtime's one road for writing values to the controllers and for reading a variable's
// value from its driver at once. A write list (WP values, kept by the caller) is split by the
// project's network role into what goes to the server or the partner and what this computer's
// drivers write; the local part becomes one poke command per driver. A read asks the driver
// only for variables whose value has no time stamp yet.
#pragma once

#include "platform/framework.h"

class CDrvCmdPokeValue;
class CProjekt;
class CTrb;
class CVariableRT;
class CVerbindungsListe;
class SL;
class W;
class WP;

using CVarWPMap = CMap<CVariableRT*, CVariableRT*, WP*, WP*>;

// The write kinds of WriteValueFromText.
enum VALUE_TEXT_KINDs : int { VALUE_TEXT_SET = 1, VALUE_TEXT_KIND2 = 2, VALUE_TEXT_STATUS = 3 };

// The command words of a value to write.
enum WP_COMMANDs : DWORD {
  WP_CMD_SET_VALUE = 1,
  WP_CMD_STATUS_BITS = 2,
  WP_CMD_KIND2 = 16,
  WP_CMD_BIT27 = 32,
  WP_CMD_BIT20 = 64,
  WP_CMD_WITH_STATUS = 128,
  WP_CMD_WITH_TIME = 256,
};

// TRUE when every part of the write succeeded. The values stay the caller's.
BOOL WriteValueList(CVerbindungsListe* pListe, const SL& values);
// The values for the server or partner and those this computer writes; values without a
// variable are dropped, a list not given receives nothing.
void SplitValuesByTarget(CVerbindungsListe* pListe, const SL& values, SL* pNetList, SL* pLocalList);
// One poke command per driver; every driver is tried, TRUE when all succeeded.
BOOL WriteValuesToDrivers(CVerbindungsListe* pListe, const SL& values);
BOOL PokeValuesToDriver(CTrb& driver, const SL& values);
// TRUE when the command was executed and reports success.
BOOL SendPokeCommand(CTrb& driver, CDrvCmdPokeValue& cmd);

// The variable's value: its stored value when that has a time stamp, else the driver's answer;
// FALSE (out unchanged) when nothing could be read.
BOOL ReadVariableValue(W& out, CVariableRT& variable);
BOOL ReadValuesFromDrivers(CVarWPMap& values);
// The values of one driver's variables: those without a stored value are asked of the driver
// with one value read; FALSE when its answer is no value list or lacks one of them.
BOOL ReadDriverValues(DWORD dwTrbId, CVarWPMap& values);
// Each WP takes the answer's first value of its channel number.
BOOL CopyReadValues(const SL& answer, CVarWPMap& values);

// The status bits that a text names by their short texts with their digits ("M1=1,OFF=0"):
// bits 0 to 15 become the first value's status and mask (command bit 2); OFF (bit 20) and
// ALT_VAL (bit 27) are values of their own commands, ALT_VAL in the second value when both are
// named. The commands are added to those the values have.
void SetStatusBitsFromText(CProjekt* pProjekt, const CString& text, WP& first, WP& second);

// A value, a write kind or status bits given as text; FALSE when the text is refused (a number
// outside the variable's range) or the kind is unknown. Status bits are named by their short
// texts with their digits ("M1=1,OFF=0"): bits 0 to 15 become the status and its mask, OFF
// (bit 20) and ALT_VAL (bit 27) are written as values of their own commands.
BOOL WriteValueFromText(int nKind, LPCWSTR pszText, CVariableRT& variable, ULONGLONG ullStatus, DWORD dwSeconds,
                        WORD wMilliseconds, BOOL bStatusGiven, BOOL bTimeGiven);
