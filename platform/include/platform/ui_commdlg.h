// The file dialogs: a modal dialog that picks a file of the device's file system to open or to
// save, starting in a folder, listing its subfolders and the files that the chosen filter lets
// through.
#pragma once

#include "platform/types.h"
#include "platform/ui_message.h"
#include "platform/ui_print.h"
#include "platform/ui_window.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u  // save: an existing file is replaced only after Yes
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u      // the process's folder is never changed here anyway
#define OFN_ENABLEHOOK 0x00000020u       // lpfnHook gets WM_INITDIALOG and the CDN_ notifications
#define OFN_PATHMUSTEXIST 0x00000800u    // a file's folder must exist (always so here)
#define OFN_FILEMUSTEXIST 0x00001000u    // open: the file must exist
#define OFN_EXPLORER 0x00080000u

// CommDlgExtendedError codes of the file dialogs.
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  // Pairs of zero-terminated texts (description, patterns separated by ';'), ended by an
  // empty text; null lists every file.
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 is the first pair. The chosen pair afterwards.
  // In: the initial file name (a device path, a name, or empty); out: the chosen file's device
  // path. nMaxFile characters with the terminator.
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;  // out: the chosen file's name, when given
  DWORD nMaxFileTitle;
  // The folder shown first; else the folder of the initial file name, else the device root.
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;  // null: "Open" or "Save As"
  DWORD Flags;
  WORD nFileOffset;     // out: where the name starts in lpstrFile
  WORD nFileExtension;  // out: where the extension starts (past the '.'), else the terminator
  LPCWSTR lpstrDefExt;  // added with a '.' to a name typed without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
typedef OPENFILENAMEW OPENFILENAME;
typedef OPENFILENAMEW* LPOPENFILENAMEW;
typedef OPENFILENAMEW* LPOPENFILENAME;

// The notifications the hook gets in WM_NOTIFY (hwndFrom the dialog), with an OFNOTIFY.
#define CDN_FIRST (0U - 601)
#define CDN_INITDONE (CDN_FIRST - 0x0000)     // the dialog and its controls are set up
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)    // another file is selected in the list
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002) // another folder is shown
#define CDN_FILEOK (CDN_FIRST - 0x0005)       // OK with a file: a non-zero answer keeps the dialog open

struct OFNOTIFYW {
  NMHDR hdr;
  LPOPENFILENAMEW lpOFN;
  LPWSTR pszFile;  // CDN_FILEOK: the chosen file's device path
};
typedef OFNOTIFYW OFNOTIFY;
typedef OFNOTIFYW* LPOFNOTIFY;

// The dialog (class "#32770", owned by hwndOwner). TRUE after OK with lpstrFile filled; FALSE
// after Cancel (CommDlgExtendedError 0) or on an error (its code: CDERR_STRUCTSIZE for a short
// record; FNERR_BUFFERTOOSMALL, with the size needed in the first character of lpstrFile).
// Typing a folder, or a pattern with '*' or '?', shows that folder or filters by the pattern;
// a name typed without extension gets lpstrDefExt.
BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn);
#define GetOpenFileName GetOpenFileNameW
#define GetSaveFileName GetSaveFileNameW

namespace vyn {
// Control ids inside the file dialog, for programs and tests that look at its parts.
constexpr int kFileFolderId = 0x0440;  // the folder shown, as a device path
constexpr int kFileListId = 0x0460;    // "[..]", "[folder]" entries, then the files
constexpr int kFileNameId = 0x0480;
constexpr int kFileTypeId = 0x0470;
}  // namespace vyn
