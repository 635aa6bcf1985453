// The printing services of the application: the default printer's device context, the printer
// lookup with its device mode, the record of a print run, and the supervision of the print spooler, which publishes the number of
// waiting print jobs and the age of the oldest one into two variables of the start project.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "platform/ui_gdi.h"
#include "platform/ui_print.h"

class CVariableRT;

// The record of one print run, on the printing path's stack.
struct VYN_PRINTRUN {
  DWORD dwHandOver = 0;     // non-zero: hand the status to the online printer
  DWORD dwStatus = 0;       // the status for the online printer
  DWORD dwPrinterBound = 0; // non-zero: the run is bound to the online printer
};

// The default printer's context, which the caller deletes; null without a printer. The
// printer key ("Alarm_Offl", "ListDrucker", "WERTE") and the record are accepted for every
// caller, who all print on the default printer.
HDC GetDefaultPrinterDC(LPCWSTR pszPrinterKey, VYN_PRINTRUN* pRun);
// The form of the callers that name their configured printers.
HDC GetDefaultPrinterDC(const CStringArray& printerNames, int nUnused, VYN_PRINTRUN* pRun);

// The printer lookup: the driver, device and output names of the named printer and its device
// mode (dmSize + dmDriverExtra bytes), as the platform's default printer hands them back; every
// name means that printer. FALSE without a printer.
BOOL FindPrinter(LPCWSTR pszPrinterName, CString& driver, CString& device, CString& port, std::vector<BYTE>& devMode);
// A device-names block: the three offsets in characters and the default flag, then the driver,
// device and output names with their terminators.
std::vector<BYTE> BuildDevNames(const CString& driver, const CString& device, const CString& port);
// The context of the printer a block of BuildDevNames names, set up by the device mode (or
// none); null without a printer. The caller deletes it.
HDC GetPrinterDC(const std::vector<BYTE>& devNames, const DEVMODE* pDevMode);
void InitPrintRun(VYN_PRINTRUN& run);
// At the end of every run: with both flags set, the status goes to the start project's online
// printer.
void EndPrintRun(const VYN_PRINTRUN& run);

class CPrintJobSupervisor {
 public:
  // The spooler's job count, as the main frame hears it.
  void SetJobCount(DWORD dwCount);
  // The main frame's 500 ms work: looks the variables up once, then writes the count and the
  // age in seconds of the current run of jobs when they change.
  void OnTimer();

  BOOL IsActive() const { return m_bActive; }
  DWORD GetJobCount() const { return m_dwJobCount; }

 private:
  // Looks up the variables of the start project; FALSE while there is none.
  BOOL Initialise();

  BOOL m_bActive = TRUE;
  BOOL m_bInitialised = FALSE;
  DWORD m_dwJobCount = 0;
  DWORD m_dwPublishedCount = 0xFFFFFFFF;  // nothing published yet
  LONGLONG m_llOldestJob = 0;
  LONGLONG m_llPublishedAge = -1;
  CVariableRT* m_pCountVariable = nullptr;
  CVariableRT* m_pAgeVariable = nullptr;
};
