// The clipboard: data blocks by format, owned by the window that emptied it last, rendered
// late on request (WM_RENDERFORMAT) when announced with a null handle, and CF_TEXT and
// CF_UNICODETEXT each made from the other when only one is there. The clipboard is shared by
// the threads of one program.
//
// Data handed to SetClipboardData is a GlobalAlloc or LocalAlloc block (kernel_memory.h);
// the clipboard owns it from then on and frees it when the clipboard is emptied.
#pragma once

#include "platform/kernel_memory.h"
#include "platform/types.h"
#include "platform/winerror.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16

#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// Opens the clipboard for the calling thread on behalf of the window (may be null); FALSE
// (ERROR_ACCESS_DENIED) while another thread has it open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Frees every format; the previous owner hears WM_DESTROYCLIPBOARD; the opening window becomes
// the owner.
BOOL EmptyClipboard();
// Puts the block on the clipboard for the format (replacing what was there); a null handle
// announces the format for the owner to render later. Returns the handle (null for an
// announcement, and on failure with the last error set).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The format's block, rendered by the owner first when it was only announced; valid until the
// clipboard is emptied. Null when the format is not there.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The format after `format` (0: the first); 0 at the end.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// A format number 0xC000..0xFFFF shared with the registered window messages of the same name.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
// The wide-named form is the same function (text is UTF-16 throughout).
inline UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) { return RegisterClipboardFormat(lpszFormat); }
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace vyn {
// The clipboard's part in destroying a window: an owner renders what it only announced
// (WM_RENDERALLFORMATS); what it leaves unrendered goes.
void ClipboardWindowDestroyed(HWND hwnd);
}  // namespace vyn
