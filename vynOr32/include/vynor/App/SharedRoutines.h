// Small routines that screens, elements, the value history and the help share: the nested
// selection of the system font into a device context, the standard screen's creation, the packing of one value-history entry
// into its 24-byte file record, and the running project of an object's project link.
#pragma once

#include "platform/framework.h"
#include "platform/ui_dc.h"

class CBildView;
class CFktBase;
class CProjekt;
class CProjektPtr;
class CProjektRT;
class CWnd;
struct TemplateRecord;

// TRUE selects the stock system font into the device context on the first of nested calls and
// keeps the font it replaced; FALSE on the last matching call puts that font back. Counted per
// device context, so drawing threads with contexts of their own do not disturb each other.
// Always TRUE.
BOOL SelectSystemFontNested(HDC hDC, BOOL bSelect);

// The creation function of the standard screen type 0: a plain screen window that creates its
// screen in the frame window; null (nothing left behind) when that fails.
CBildView* CreateStandardScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);

// One value-history entry in memory.
struct HD_ENTRY {
  DWORD dwFirst = 0;
  BYTE value[8] = {};
  DWORD dwSeconds = 0;
  WORD wMilliseconds = 0;
  ULONGLONG qwStatus = 0;
  WORD wLast = 0;
};

inline constexpr int HD_RECORD_SIZE = 24;

// bPack: the entry into the record (only the low 32 bits of the status); else the record into
// the entry (the status's high 32 bits 0). Little-endian, byte by byte. Always TRUE.
BOOL PackHDRecord(BOOL bPack, BYTE* pRecord, HD_ENTRY& entry);

// The running project that the object's project link gives; null when it gives none.
CProjektRT* GetHolderProjekt2(const CProjektPtr& link);
