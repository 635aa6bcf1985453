// The spreadsheet table window's instance record: the common control head, the view state and
// the table record it shows. The window keeps it in its first window word and answers the
// library's info request (HCM_GETINFO) with it.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDList.h"

struct HXTable;
struct HXList;

struct HXTblInfo {
  HCtlHeader head;
  DWORD bAbort;      // a load in progress stops while it is set
  DWORD dwHostWord;  // the owner's word, never read by the table
  INT nLeftCol;
  INT nTopRow;
  SHORT ptNotify[2];
  SHORT ptAnchor[2];
  SHORT ptCur[2];
  SHORT rcRange[4];
  INT nLastError;
  HXList* lpCurList;
  SHORT nListItem;
  HWND hWndTool;
  HWND hWndCtl;
  HMENU hMenu;
  HXTable* lpT;
  SHORT nVScrollPos;
  SHORT nVScrollMax;
  SHORT nHScrollPos;
  SHORT nHScrollMax;
  HArray* haRecalc;  // 32-bit words: the stack of the formula dependency walks
  HArray* haColWidths;
  HArray* haRowHeights;
  DWORD bSizesFixed;
  HWND hWndCtls[4];
  RECT rcUpdate;
  WCHAR szFile[256];
  void* lpRecBuffer;
  void* lpCreateParams;
  void* lpUserData;  // the owner's object: the project of text translation and the file dialog
};

// The instance record of a table window; null for a null window or one without a record.
inline HXTblInfo* HXTGetInfo(HWND window) {
  return window ? reinterpret_cast<HXTblInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)) : nullptr;
}
