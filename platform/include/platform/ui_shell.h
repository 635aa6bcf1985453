// The shell's namespace as the device has it, and its folder browser.
//
// Item-id lists name entries of the device's file system. A list is a chain of SHITEMIDs, each
// a byte count (USHORT, little-endian, counting itself) followed by one path level's name in
// UTF-16LE without a terminator; a 0 count ends the chain. The empty list (the 0 count alone)
// is the namespace root: the device's root folder "\" ("My Device"). So "\My Documents\Plant"
// is [26 "My Documents"] [12 "Plant"] [0]. Lists are allocated with the COM task allocator:
// CoTaskMemFree, ILFree and the IMalloc of SHGetMalloc free them.
#pragma once

#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/ui_window.h"

#pragma pack(push, 1)
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
#pragma pack(pop)
typedef SHITEMID* LPSHITEMID;
typedef const SHITEMID* LPCSHITEMID;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

// The task allocator's interface.
extern const IID IID_IMalloc;  // {00000002-0000-0000-C000-000000000046}
struct IMalloc : public IUnknown {
  STDMETHOD_(void*, Alloc)(SIZE_T cb) PURE;
  STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) PURE;
  STDMETHOD_(void, Free)(void* pv) PURE;
  // The usable size of the block, which is at least the size asked for; -1 for null.
  STDMETHOD_(SIZE_T, GetSize)(void* pv) PURE;
  // -1: the allocator cannot tell whether it made a block.
  STDMETHOD_(int, DidAlloc)(void* pv) PURE;
  STDMETHOD_(void, HeapMinimize)() PURE;
};
typedef IMalloc* LPMALLOC;
// The process's task allocator (one object, not reference counted); S_OK.
HRESULT SHGetMalloc(LPMALLOC* ppMalloc);

void ILFree(LPITEMIDLIST pidl);
// The list of an existing file or folder: a device path ("\A\B", "\" for the root), or a
// Linux path or relative path that lies under the device root. Each level keeps the spelling
// found on the disk. Null when the entry does not exist or lies outside the device root.
LPITEMIDLIST ILCreateFromPathW(LPCWSTR pszPath);
#define ILCreateFromPath ILCreateFromPathW

// The device path of a list ("\" for the root) into a buffer of MAX_PATH characters; FALSE
// (and an empty buffer) for a null or malformed list or a path too long.
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath);
// A bitmap file (".bmp", device or Linux path) as a DIB section; null for any other file.
HBITMAP SHLoadDIBitmap(LPCTSTR szFileName);
#define SHGetPathFromIDList SHGetPathFromIDListW

// Special folders of the device. CSIDL_DESKTOP and CSIDL_DRIVES are the namespace root (the
// device has one file system, whose root holds the storage cards); the others are folders under
// the root as the device lays them out:
//   CSIDL_PERSONAL "\My Documents", CSIDL_WINDOWS "\Windows", CSIDL_PROGRAM_FILES
//   "\Program Files", CSIDL_APPDATA "\Application Data", CSIDL_DESKTOPDIRECTORY
//   "\Windows\Desktop", CSIDL_PROGRAMS "\Windows\Programs", CSIDL_STARTUP "\Windows\StartUp",
//   CSIDL_FAVORITES "\Windows\Favorites", CSIDL_RECENT "\Windows\Recent", CSIDL_FONTS
//   "\Windows\Fonts".
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTUP 0x0007
#define CSIDL_RECENT 0x0008
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_DRIVES 0x0011
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001A
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026
// The list of a special folder into *ppidl (the caller frees it). E_INVALIDARG for an id the
// device does not have or a null ppidl; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the
// folder does not exist. hwndOwner is not used: nothing is asked of the operator.
HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int nFolder, LPITEMIDLIST* ppidl);

// The folder browser.
#define BIF_RETURNONLYFSDIRS 0x0001u  // OK only for a folder of the file system that exists
#define BIF_STATUSTEXT 0x0004u        // a status line under the title (BFFM_SETSTATUSTEXT)
#define BIF_EDITBOX 0x0010u           // an edit box for the folder's name or a path
#define BIF_VALIDATE 0x0020u          // with BIF_EDITBOX: a typed name that names no folder goes
                                      // to the callback as BFFM_VALIDATEFAILED

// Messages to the callback.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILEDW 4
#define BFFM_VALIDATEFAILED BFFM_VALIDATEFAILEDW
// Messages the callback sends to the browser window.
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONW (WM_USER + 103)
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_SETSELECTION BFFM_SETSELECTIONW
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTW

typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;  // the tree's top folder; null for the namespace root
  LPWSTR pszDisplayName;   // MAX_PATH characters: the chosen folder's display name
  LPCWSTR lpszTitle;       // the text above the tree
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;  // passed to the callback
  int iImage;     // 0: the layer keeps no system image list
};
typedef BROWSEINFOW BROWSEINFO;
typedef BROWSEINFOW* LPBROWSEINFOW;
typedef BROWSEINFOW* LPBROWSEINFO;

// A modal dialog (class "#32770", owned by hwndOwner) with the title, the status line
// (BIF_STATUSTEXT), a tree of folders (a SysTreeView32 filled lazily from the root, which
// starts expanded and selected), the edit box (BIF_EDITBOX), and OK (IDOK) and Cancel
// (IDCANCEL). The callback gets BFFM_INITIALIZED once the dialog and its controls exist, and
// BFFM_SELCHANGED with the selected list after that and on every change of the selection.
// BFFM_SETSELECTION selects a path (wParam TRUE, lParam LPCWSTR) or a list (wParam FALSE) and
// answers TRUE when it lies under the root; BFFM_SETSTATUSTEXT sets the status line (lParam
// LPCWSTR); BFFM_ENABLEOK enables OK when lParam is not 0.
// The edit box shows the selected folder's name; on OK, a changed text names a folder: a
// device path, or a name or relative path under the selected folder. When it names none, the
// callback gets BFFM_VALIDATEFAILED (lParam the text) with BIF_VALIDATE and the dialog closes
// with no result unless the callback answers non-zero; without BIF_VALIDATE the browser beeps
// and stays open.
// Returns the chosen folder's list (the caller frees it) with its display name in
// pszDisplayName, or null on Cancel (and when the dialog cannot be made).
LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOW lpbi);
#define SHBrowseForFolder SHBrowseForFolderW

namespace vyn {
// Control ids inside the browser window, for programs and tests that look at its parts.
constexpr int kBrowseTitleId = 0x3742;
constexpr int kBrowseStatusId = 0x3743;
constexpr int kBrowseTreeId = 0x3741;
constexpr int kBrowseEditId = 0x3744;
}  // namespace vyn

// Shell execution. The verb "open" (or none) starts a program as CreateProcess does (with the
// parameters as its command line); any other file, a folder among them, goes to the device's
// opener (VYN_SHELL_OPEN, else the text value Open of HKEY_LOCAL_MACHINE\Software\vyn\Shell),
// run without a shell with the file's Linux path as one more word. Without an opener, or for
// another verb, FALSE with ERROR_NO_ASSOCIATION. SEE_MASK_NOCLOSEPROCESS hands out the
// process handle in hProcess (null otherwise); the show command is not looked at.
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

struct SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};
typedef SHELLEXECUTEINFOW* LPSHELLEXECUTEINFOW;
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo);
#define SHELLEXECUTEINFO SHELLEXECUTEINFOW
#define LPSHELLEXECUTEINFO LPSHELLEXECUTEINFOW
#define ShellExecuteEx ShellExecuteExW
