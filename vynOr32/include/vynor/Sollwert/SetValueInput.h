// The operator's side of a set value given by parameters: which value is meant (fixed,
// relative step, toggle, text), and its hand-over to the interlocking check, which writes it.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CFktSwNeu;
class CProjekt;
class CTempLogin;
class CVariableRT;
class CWnd;

// Input modes of a process-linked element (bits 0-1 of its input flags).
enum SETVALUE_INPUT_MODE : BYTE {
  SETVALUE_INPUT_VALUE = 0,
  SETVALUE_INPUT_PROGRAM = 1,
  SETVALUE_INPUT_COMMAND = 2,
  SETVALUE_INPUT_DIRECT_VALUE = 3,
};

// What a process-linked element supplies to its set value input: its first linked variable,
// its input settings and its set value with the limits, raw in the signal range.
struct SETVALUE_ELEMENT_INPUT {
  CVariableRT* pVariable = nullptr;
  BYTE byInputMode = SETVALUE_INPUT_VALUE;
  BOOL bRelative = FALSE;    // input flags bit 2
  BOOL bDirect = FALSE;      // flag word bit 8
  SHORT nInputLock = 0;      // nonzero: no input
  WORD wPasswordLevel = 0;
  BOOL bSignature = FALSE;   // the input asks for a signature
  CString strSignature;      // the signature's comment text
  BOOL bHasValue = FALSE;    // set value, minimum and maximum are all available
  double dValue = 0.0;
  double dMin = 0.0;
  double dMax = 0.0;
  CString strText;           // the fixed text of text variables
  BOOL bPercent = FALSE;     // the numeric dialog works in percent of the measuring range
  WORD wNumberFormat = 0;
  BOOL bKeyboardScreen = FALSE;  // the element may use a keyboard screen
  CString strKeyboardScreen;     // empty: the default one
  CString strProgram;        // input mode 1
  CRect rect{0, 0, 0, 0};    // the element's rectangle in screen coordinates
  CString strElementName;
  CString strScreenName;     // the element's screen
};

// An operator operated a process-linked element: checks the variable, the operating switch,
// the element's lock, the operating token, the user list's authorization of the password level
// and signature (which may offer a temporary login, lasting for this one input) and the limits,
// then writes the element's value and enters the change into the event list. 0 when nothing
// was done, 1 when the value was written. A value is asked for unless direct (keyboard screen,
// else dialog; a cancelled dialog writes nothing). Input mode 1 starts the element's set value
// program (0).
int ElementSetValueInput(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element, WPARAM wPosition1,
                         LPARAM lPosition2);

// 0 when the parameters name no variable that takes set values, or when the operator cancelled
// the dialog; 1 otherwise. Unless direct, the value is asked for (keyboard screen, else
// dialog). A written value is entered into the event list. With IsWriteSync the
// write waits up to 30 s for the acknowledgement, and with the project's PokeAckInCel its
// result is entered too.
int InputParameterSetValue(HWND hParent, CFktSwNeu& parameters, WPARAM wPosition1, LPARAM lPosition2, SHORT nMonitor,
                           CTempLogin* pLogin, BOOL bFromElement);

// Opens the keyboard screen (an element's own, when it may use one; else the default name) on
// the calling monitor, with a keyboard filter on the variable: the text, the raw limits and the
// number format. The value is written when the screen is confirmed. FALSE when there is none,
// so that the input falls back to its dialog.
BOOL OpenKeyboardScreen(CProjekt* pProjekt, CVariableRT* pVariable, LPCWSTR pszDefaultName, const CString& strText,
                        double dMin, double dMax, WORD wNumberFormat, const SETVALUE_ELEMENT_INPUT* pElement,
                        WPARAM wPosition1, LPARAM lPosition2, SHORT nMonitor);

// The command input of the element's variable: the command-input screen of its command group
// (the group's screen in the group's project) opens at the position on the input window's
// monitor, with a filter on the variable in the start mode and no command asked for; the
// screen's process flow reserves, checks and executes. A variable without command group, or a
// group whose response variable does not resolve, gives a diagnosis record (texts 6945, 6944)
// naming the variable, the screen and the element.
void OpenCommandInput(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element, WPARAM wPosition1,
                      LPARAM lPosition2);

// The set value program of the parameters, its rectangle the parent window's client area in
// screen coordinates; FALSE when it does not start.
BOOL StartParameterSetValueProgram(HWND hParent, CFktSwNeu& parameters);
