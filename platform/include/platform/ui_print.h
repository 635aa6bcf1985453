// Printing: the printer's device context from the print dialog or CreateDC, and documents
// of pages drawn through the GDI. A page is drawn at the printer's resolution (A4, 300 dots
// per inch unless set otherwise) and goes into a PDF file, one PDF page per page.
//
// The printer is a setting: HKEY_LOCAL_MACHINE\Software\vyn\Printer, value "Folder" (a folder
// that receives "<document name>.pdf") or "Command" (a program and its words, separated by
// spaces, that is run with the PDF's path as its last argument, without a shell), and
// "Resolution" (DWORD, dots per inch). The environment variables VYN_PRINTER_FOLDER,
// VYN_PRINTER_COMMAND and VYN_PRINTER_DPI override them. Without a folder or a command there
// is no printer.
#pragma once

#include "platform/types.h"
#include "platform/winerror.h"

// GetDeviceCaps indices of printers, beyond those of ui_dc.h.
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define DT_RASPRINTER 2

// Print dialog flags: return the default printer's context without showing a dialog.
#define PD_RETURNDEFAULTDC 0x00002000u

// Page setup dialog flags: hand back the default printer's blocks without showing a dialog.
#define PSD_RETURNDEFAULT 0x00000400u

// CommDlgExtendedError codes of the print and page setup dialogs.
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_CREATEICFAILURE 0x100A
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_DIALOGFAILURE 0xFFFF

#define SP_ERROR (-1)

typedef UINT (*LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The print dialog's record (68 bytes on the device, whose size field callers may give).
struct PRINTDLG {
  DWORD cbStruct;
  HWND hwndOwner;
  HDC hdc;  // out: the printer's context, which the caller deletes
  DWORD dwFlags;
  RECT rcMinMargin;
  RECT rcMargin;
  HINSTANCE hinst;
  LPARAM lCustData;
  LPPRINTHOOKPROC pfnPrintHook;
  LPCTSTR pszPrintTemplateName;
  HGLOBAL hglbPrintTemplateResource;
};
typedef PRINTDLG* LPPRINTDLG;

// A printer's device mode: its leading part, the names and sizes, the fields mask and the
// orientation, the one setting this printer takes. dmSize is the size of this part and
// dmDriverExtra the driver's bytes behind it.
#define CCHDEVICENAME 32
#define DM_ORIENTATION 0x00000001u
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

struct DEVMODE {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
};
typedef DEVMODE* LPDEVMODE;

// The driver, device and output names of a printer: their offsets in characters from the start
// of the block, then the names with their terminators.
#define DN_DEFAULTPRN 0x0001

struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;

typedef UINT (*LPPAGESETUPHOOK)(HWND, UINT, WPARAM, LPARAM);
typedef UINT (*LPPAGEPAINTHOOK)(HWND, UINT, WPARAM, LPARAM);

// The page setup dialog's record (84 bytes on the device, whose size field callers may give).
struct PAGESETUPDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // out: the DEVMODE block, which the caller frees with GlobalFree
  HGLOBAL hDevNames;  // out: the DEVNAMES block, likewise
  DWORD Flags;
  POINT ptPaperSize;
  RECT rtMinMargin;
  RECT rtMargin;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPAGESETUPHOOK lpfnPageSetupHook;
  LPPAGEPAINTHOOK lpfnPagePaintHook;
  LPCTSTR lpPageSetupTemplateName;
  HGLOBAL hPageSetupTemplate;
};
typedef PAGESETUPDLG* LPPAGESETUPDLG;

struct DOCINFO {
  int cbSize;
  LPCTSTR lpszDocName;
  LPCTSTR lpszOutput;
  LPCTSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFO* LPDOCINFO;

// No dialog is shown: the answer is always the default printer's context, as with
// PD_RETURNDEFAULTDC. FALSE (CommDlgExtendedError PDERR_NODEFAULTPRN) without a printer.
BOOL PrintDlg(LPPRINTDLG lppd);
DWORD CommDlgExtendedError();
// The page setup dialog shows no dialog: with PSD_RETURNDEFAULT it hands back the default
// printer's blocks (driver and device "PDF", output "PDF:", portrait), which the caller frees.
// FALSE with CommDlgExtendedError PDERR_NODEFAULTPRN without a printer, PDERR_RETDEFFAILURE
// when a block is given, CDERR_DIALOGFAILURE without the flag.
BOOL PageSetupDlg(LPPAGESETUPDLG lppsd);
// A context on the printer; every driver and device name means the one printer. A DEVMODE as
// lpInitData whose fields name the orientation turns the page for DMORIENT_LANDSCAPE.
HDC CreateDC(LPCTSTR lpszDriver, LPCTSTR lpszDevice, LPCTSTR lpszOutput, const void* lpInitData);

// A document's number (> 0), or SP_ERROR. lpszOutput, when given, is the PDF file's path.
int StartDoc(HDC hdc, const DOCINFO* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// Writes the PDF and hands it to the printer's folder or command.
int EndDoc(HDC hdc);
// Drops the document: no file is left.
int AbortDoc(HDC hdc);

// The print jobs: documents from StartDoc until they are dropped, written to the printer's
// folder, or the printer's command that received them has ended. Each change is posted as
// WM_SPOOLERSTATUS to the process's top-level windows.
int GetSpoolerJobCount();
