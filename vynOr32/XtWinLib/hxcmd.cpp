// The table's command executor, its commands, moving columns and rows, and table files.
#include "vynor/XtWinLib/hxcmd.h"

#include <algorithm>
#include <string>

#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxdlg.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxnode.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr int kNoFile = -14;
constexpr int kPathSize = 256;
// A table being saved grows in memory by this many bytes at a time.
constexpr DWORD kSaveGrowth = 1 << 16;

// Property masks of the clear commands, without and with formulas kept.
struct ClearMasks {
  DWORD plain;
  DWORD keepFormulas;
};
constexpr ClearMasks kClearAll{0xFF081E, 0xFF080E};
constexpr ClearMasks kClearContents{0x16, 0x6};
constexpr ClearMasks kClearFormats{0xFF0808, 0xFF0808};

// The wait cursor while a command works.
class WaitCursor {
 public:
  WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
  ~WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

bool Protected(const HXTblInfo* lpI) { return !(lpI->head.flags & kHXProtectOff); }

bool NeedsUnlockedAnchor(int command) {
  switch (command) {
    case XTC_CLEARALL: case XTC_CLEARCONTENTS: case XTC_CLEARFORMATS: case XTC_CUT: case XTC_DELETE:
    case XTC_FILLDOWN: case XTC_FILLRIGHT: case XTC_INSERT: case XTC_PASTE: case XTC_PASTEFORMATS:
    case XTC_PASTEFORMULAS: case XTC_PASTECONTENTS: return true;
    default: return false;
  }
}

// While protection applies: no change from a locked anchor cell, copy and save or new only as
// the permission word allows. The test leaves the interface's range on the anchor cell.
bool Permitted(HXTblInfo* lpI, int command) {
  if (!Protected(lpI)) return true;
  const WORD permit = lpI->lpT->wPermit;
  if (command == XTC_COPY) return permit & kHXPermitCopy;
  if (command == XTC_SAVE || command == XTC_NEW) return permit & kHXPermitSave;
  if (!NeedsUnlockedAnchor(command)) return true;
  const HWND window = lpI->head.window;
  XTSelectCell(window, lpI->ptAnchor[0], lpI->ptAnchor[1]);
  return XTGetLocked(window) == 0;
}

void LoadRange(HXTblInfo* lpI, BOOL byOperator) {
  SHORT* range = lpI->lpT->rcCmdRange;
  if (byOperator) {
    range[0] = lpI->ptAnchor[0], range[1] = lpI->ptAnchor[1];
    range[2] = lpI->ptCur[0], range[3] = lpI->ptCur[1];
  } else {
    std::copy_n(lpI->rcRange, 4, range);
  }
}

bool Vetoed(HXTblInfo* lpI, int code, BOOL byOperator) { return byOperator && HXTNotify(lpI, code, nullptr) != 0; }

int Span(HXTblInfo* lpI, BOOL rows, int* first, int* last, BOOL trim) {
  const HXTable* t = lpI->lpT;
  const SHORT* r = t->rcCmdRange;
  const int a = rows ? r[1] : r[0], b = rows ? r[3] : r[2];
  const int count = rows ? t->nRows : t->nCols;
  *first = std::min(a, b);
  *last = std::max(a, b);
  if (*first < 0) {
    *first = 0;
    *last = count - 1;
    while (trim && *last > 0 && HXLineHidden(lpI, rows, static_cast<SHORT>(*last))) --*last;
  }
  return *last > *first ? 1 : 0;
}

int NextLine(HXTblInfo* lpI, BOOL rows, int index) {
  const int count = rows ? lpI->lpT->nRows : lpI->lpT->nCols;
  do {
    ++index;
  } while (index >= -1 && index < count && HXLineHidden(lpI, rows, static_cast<SHORT>(index)));
  return index;
}

// Calls the function for every visible cell of the spans, rows outer.
template <class Visit>
int ForVisibleCells(HXTblInfo* lpI, BOOL trim, Visit visit) {
  int c1, c2, r1, r2;
  HXTblColSpan(lpI, &c1, &c2, trim);
  HXTblRowSpan(lpI, &r1, &r2, trim);
  for (int row = HXTblNextRow(lpI, r1 - 1); row <= r2; row = HXTblNextRow(lpI, row)) {
    for (int col = HXTblNextCol(lpI, c1 - 1); col <= c2; col = HXTblNextCol(lpI, col)) {
      if (const int result = visit(col, row)) return result;
    }
  }
  return 0;
}

void Repaint(HXTblInfo* lpI) {
  int c1, c2, r1, r2;
  HXTblColSpan(lpI, &c1, &c2, FALSE);
  HXTblRowSpan(lpI, &r1, &r2, FALSE);
  HXInvalidateRange(lpI, HXCell(c1, r1), HXCell(c2, r2));
  HXCtlRefresh(lpI);
}

// At once for the operator or with automatic calculation; else it is left pending.
void Recalculate(HXTblInfo* lpI, BOOL byOperator, BOOL all) {
  if (byOperator || (lpI->lpT->dwFlags & kHXTAutoCalc)) {
    WaitCursor wait;
    HXTblRecalc(lpI, all);
  } else {
    lpI->head.flags |= kHXRecalcPending;
  }
}

int Clear(HXTblInfo* lpI, int command, BOOL byOperator) {
  static constexpr int kCodes[] = {XTN_CLEARALL, XTN_CLEARCONTENTS, XTN_CLEARFORMATS};
  static constexpr ClearMasks kMasks[] = {kClearAll, kClearContents, kClearFormats};
  const int which = command - XTC_CLEARALL;
  if (Vetoed(lpI, kCodes[which], byOperator)) return 0;
  HXTable* t = lpI->lpT;
  const DWORD mask = t->bKeepFormulas ? kMasks[which].keepFormulas : kMasks[which].plain;
  ForVisibleCells(lpI, TRUE, [&](int col, int row) {
    HXTClearProps(lpI, t, col, row, mask);
    return 0;
  });
  Repaint(lpI);
  if (command != XTC_CLEARFORMATS) {
    HXTblMarkRange(lpI);
    Recalculate(lpI, byOperator, TRUE);
  }
  return 0;
}

int Cut(HXTblInfo* lpI, BOOL byOperator) {
  if (Vetoed(lpI, XTN_CUT, byOperator)) return 0;
  if (byOperator) XTSelectCurrent(lpI->head.window);
  const int result = HXTblCommand(lpI, XTC_COPY, FALSE);
  return result == 0 ? HXTblCommand(lpI, XTC_CLEARCONTENTS, FALSE) : result;
}

int Fill(HXTblInfo* lpI, BOOL down, BOOL byOperator) {
  if (Vetoed(lpI, down ? XTN_FILLDOWN : XTN_FILLRIGHT, byOperator)) return 0;
  int c1, c2, r1, r2;
  const int cols = HXTblColSpan(lpI, &c1, &c2, TRUE);
  const int rows = HXTblRowSpan(lpI, &r1, &r2, TRUE);
  if (!(down ? rows : cols)) return kXTOutOfRange;
  SHORT* range = lpI->rcRange;
  const auto set = [range](int a, int b, int c, int d) {
    range[0] = static_cast<SHORT>(a), range[1] = static_cast<SHORT>(b);
    range[2] = static_cast<SHORT>(c), range[3] = static_cast<SHORT>(d);
  };
  down ? set(c1, r1, c2, r1) : set(c1, r1, c1, r2);
  int result = HXTblCommand(lpI, XTC_COPY, FALSE);
  if (result != 0) return result;
  down ? set(c1, r1 + 1, c2, r2) : set(c1 + 1, r1, c2, r2);
  result = HXTblCommand(lpI, XTC_PASTE, FALSE);
  if (result != 0) return result;
  if (OpenClipboard(lpI->head.window)) {
    EmptyClipboard();
    CloseClipboard();
  }
  Recalculate(lpI, byOperator, FALSE);
  return 0;
}

// Whether the command range names whole rows (columns), and may change them.
bool WholeRows(const HXTblInfo* lpI) { return std::min(lpI->lpT->rcCmdRange[0], lpI->lpT->rcCmdRange[2]) < 0; }
bool WholeCols(const HXTblInfo* lpI) { return std::min(lpI->lpT->rcCmdRange[1], lpI->lpT->rcCmdRange[3]) < 0; }
bool MayChange(const HXTblInfo* lpI, BOOL rows) {
  return !Protected(lpI) || (lpI->lpT->dwFlags & (rows ? kHXTRowInsDel : kHXTColInsDel));
}

void NotifyAt(HXTblInfo* lpI, BOOL rows, int index) {
  lpI->ptNotify[0] = static_cast<SHORT>(rows ? -1 : index);
  lpI->ptNotify[1] = static_cast<SHORT>(rows ? index : -1);
}

int Insert(HXTblInfo* lpI, BOOL byOperator) {
  bool rows = WholeRows(lpI) && MayChange(lpI, TRUE);
  const bool cols = WholeCols(lpI) && MayChange(lpI, FALSE);
  if (rows && cols) rows = lpI->lpT->nRows == 0;
  if (!rows && !cols) return 0;
  int first, last;
  Span(lpI, rows, &first, &last, TRUE);
  int inserted = 0;
  for (int i = first; i <= last;) {
    NotifyAt(lpI, rows, i);
    if (byOperator && HXTNotify(lpI, XTN_INSERT, nullptr)) {
      --last;
      continue;
    }
    if ((rows ? HXInsertRowView(lpI, i) : HXInsertColView(lpI, i)) != 0) break;
    HXTNotify(lpI, XTN_INSERTED, nullptr);
    ++inserted;
    ++i;
  }
  if (inserted) {
    HXTblRefresh(lpI, TRUE);
    HXTblCommand(lpI, XTC_CALCALL, FALSE);
  }
  return inserted;
}

int Delete(HXTblInfo* lpI, BOOL byOperator) {
  const bool rows = WholeRows(lpI) && MayChange(lpI, TRUE);
  const bool cols = WholeCols(lpI) && MayChange(lpI, FALSE);
  if (!rows && !cols) return HXTblCommand(lpI, XTC_CLEARCONTENTS, byOperator);
  if (rows && cols) return kXTOutOfRange;
  int first, last;
  Span(lpI, rows, &first, &last, TRUE);
  int deleted = 0;
  for (int i = last; i >= first;) {
    NotifyAt(lpI, rows, i);
    if (byOperator && HXTNotify(lpI, XTN_DELETE, nullptr)) {
      ++first;
      continue;
    }
    if ((rows ? HXDeleteRowView(lpI, i) : HXDeleteColView(lpI, i)) != 0) break;
    ++deleted;
    --i;
  }
  if (deleted) {
    HXTblRefresh(lpI, TRUE);
    HXTblCommand(lpI, XTC_CALC, FALSE);
  }
  return deleted;
}

int Paste(HXTblInfo* lpI, int command, BOOL byOperator) {
  static constexpr int kCodes[] = {XTN_PASTE, XTN_PASTEFORMATS, XTN_PASTEFORMULAS, XTN_PASTECONTENTS};
  if (Vetoed(lpI, kCodes[command - XTC_PASTE], byOperator)) return 0;
  const int result = HXTblPaste(lpI, command, byOperator);
  if (result != 0) return result;
  Recalculate(lpI, byOperator, FALSE);
  Repaint(lpI);
  return 0;
}

int NewTable(HXTblInfo* lpI) {
  lpI->szFile[0] = 0;
  HXTable* t = HXTCreate(kHXTVersion, lpI, nullptr, u"Untitled", kHXTNewFlags, 50, 70, 0, 0, TRUE);
  if (!t) return HXV_NO_MEMORY;
  return static_cast<int>(SendMessage(lpI->head.window, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(t)));
}

int Run(HXTblInfo* lpI, int command, BOOL byOperator) {
  switch (command) {
    case XTC_ENDEDIT: HXCtlAcceptEdit(lpI); return 0;
    case XTC_VETO: lpI->head.flags |= kHCtlCancel; return 0;
    case XTC_CANCELEDIT: HXCtlCancelEdit(lpI); return 0;
    case XTC_CLEARALL: case XTC_CLEARCONTENTS: case XTC_CLEARFORMATS: return Clear(lpI, command, byOperator);
    case XTC_COPY: return Vetoed(lpI, XTN_COPY, byOperator) ? 0 : HXTblCopy(lpI);
    case XTC_CUT: return Cut(lpI, byOperator);
    case XTC_DELETE: return Delete(lpI, byOperator);
    case XTC_CALCRANGE:
      HXTblMarkRange(lpI);
      Recalculate(lpI, byOperator, TRUE);
      return 0;
    case XTC_FILLDOWN: return Fill(lpI, TRUE, byOperator);
    case XTC_FILLRIGHT: return Fill(lpI, FALSE, byOperator);
    case XTC_INSERT: return Insert(lpI, byOperator);
    case XTC_SAVE: return lpI->szFile[0] ? HXTblSaveFile(lpI, lpI->szFile) : HXTblDialog(lpI, 1);
    case XTC_PASTE: case XTC_PASTEFORMATS: case XTC_PASTEFORMULAS: case XTC_PASTECONTENTS:
      return Paste(lpI, command, byOperator);
    case XTC_CALC:
      if (byOperator) HXTblMarkRange(lpI);
      Recalculate(lpI, byOperator, byOperator);
      return 0;
    case XTC_CALCALL:
      HXTRecalcAll(lpI, lpI->lpT);
      Recalculate(lpI, byOperator, TRUE);
      return 0;
    case XTC_RELAYOUT: Repaint(lpI); return 0;
    case XTC_BEGINEDIT: return HXCtlSetState(lpI, 5, TRUE);
    case XTC_NEW: return NewTable(lpI);
    default: return 0;
  }
}

int ForProgram(HWND hwnd, int command) {
  HXTblInfo* lpI = HXTGetInfo(hwnd);
  if (!lpI) return kXTFailed;
  const int result = HXTblCommand(lpI, command, FALSE);
  XTSetLastError(lpI, result);
  return result;
}

int MoveLines(HXTblInfo* lpI, BOOL rows, int to, BOOL byOperator) {
  HXTable* t = lpI->lpT;
  if (!t) return kXTFailed;
  const int axis = rows ? 1 : 0;
  const SHORT* from = byOperator ? lpI->ptAnchor : lpI->rcRange;
  const SHORT* until = byOperator ? lpI->ptCur : lpI->rcRange + 2;
  int first = std::min(from[axis], until[axis]);
  const int last = std::max(from[axis], until[axis]);
  if (first < 0 || (to >= first && to <= last)) return kXTFailed;
  if (byOperator) {
    NotifyAt(lpI, rows, to);
    if (HXTNotify(lpI, rows ? XTN_MOVEROWS : XTN_MOVECOLS, nullptr)) return kXTFailed;
  }
  const int offset = to - first;
  for (int n = last - first + 1; n > 0; --n) {
    rows ? HXTMoveRow(t, first, first + offset) : HXTMoveCol(t, first, first + offset);
    if (offset < 0) ++first;
  }
  HXTblRefresh(lpI, TRUE);
  return 0;
}

std::u16string WithExtension(LPCWSTR path) {
  std::u16string name(path ? path : u"");
  if (name.find(u'.') == std::u16string::npos) name += u".XRS";
  return name;
}

LPCWSTR FilePart(LPCWSTR path) {
  LPCWSTR part = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/') part = p + 1;
  return part;
}

// A table still titled "Untitled" or after the file it came from is named after the new file.
void RetitleFor(HXTblInfo* lpI, LPCWSTR path) {
  HXTable* t = lpI->lpT;
  if (!t->Title || !t->Title[0]) return;
  if (lstrcmpiW(t->Title, u"Untitled") != 0 && lstrcmpiW(t->Title, FilePart(lpI->szFile)) != 0) return;
  hstrset(&t->Title, FilePart(path));
}

void CopyPath(HXTblInfo* lpI, const std::u16string& path) {
  const size_t n = std::min<size_t>(path.size(), kPathSize - 1);
  std::copy_n(path.begin(), n, lpI->szFile);
  lpI->szFile[n] = 0;
}

}  // namespace

int HXTblCommand(HXTblInfo* lpI, int command, BOOL byOperator) {
  if (!lpI->lpT) return kXTFailed;
  if (byOperator && !Permitted(lpI, command)) return kXTFailed;
  LoadRange(lpI, byOperator);
  return Run(lpI, command, byOperator);
}

int XTCommand(HWND hwnd, int command) { return ForProgram(hwnd, command); }
int XTCmdEndEdit(HWND hwnd) { return ForProgram(hwnd, XTC_ENDEDIT); }
int XTCmdVeto(HWND hwnd) { return ForProgram(hwnd, XTC_VETO); }
int XTCmdCancelEdit(HWND hwnd) { return ForProgram(hwnd, XTC_CANCELEDIT); }
int XTCmdClearAll(HWND hwnd) { return ForProgram(hwnd, XTC_CLEARALL); }
int XTCmdClearContents(HWND hwnd) { return ForProgram(hwnd, XTC_CLEARCONTENTS); }
int XTCmdClearFormats(HWND hwnd) { return ForProgram(hwnd, XTC_CLEARFORMATS); }
int XTCmdCopy(HWND hwnd) { return ForProgram(hwnd, XTC_COPY); }
int XTCmdCut(HWND hwnd) { return ForProgram(hwnd, XTC_CUT); }
int XTCmdDelete(HWND hwnd) { return ForProgram(hwnd, XTC_DELETE); }
int XTCmdCalcRange(HWND hwnd) { return ForProgram(hwnd, XTC_CALCRANGE); }
int XTCmdFillDown(HWND hwnd) { return ForProgram(hwnd, XTC_FILLDOWN); }
int XTCmdFillRight(HWND hwnd) { return ForProgram(hwnd, XTC_FILLRIGHT); }
int XTCmdInsert(HWND hwnd) { return ForProgram(hwnd, XTC_INSERT); }
int XTCmdSave(HWND hwnd) { return ForProgram(hwnd, XTC_SAVE); }
int XTCmdPaste(HWND hwnd) { return ForProgram(hwnd, XTC_PASTE); }
int XTCmdPasteFormats(HWND hwnd) { return ForProgram(hwnd, XTC_PASTEFORMATS); }
int XTCmdPasteFormulas(HWND hwnd) { return ForProgram(hwnd, XTC_PASTEFORMULAS); }
int XTCmdPasteContents(HWND hwnd) { return ForProgram(hwnd, XTC_PASTECONTENTS); }
int XTCmdCalc(HWND hwnd) { return ForProgram(hwnd, XTC_CALC); }
int XTCmdCalcAll(HWND hwnd) { return ForProgram(hwnd, XTC_CALCALL); }
int XTCmdRelayout(HWND hwnd) { return ForProgram(hwnd, XTC_RELAYOUT); }
int XTCmdNone(HWND hwnd) { return ForProgram(hwnd, XTC_NONE); }
int XTCmdBeginEdit(HWND hwnd) { return ForProgram(hwnd, XTC_BEGINEDIT); }
int XTCmdNew(HWND hwnd) { return ForProgram(hwnd, XTC_NEW); }

int HXTblColSpan(HXTblInfo* lpI, int* first, int* last, BOOL trim) { return Span(lpI, FALSE, first, last, trim); }
int HXTblRowSpan(HXTblInfo* lpI, int* first, int* last, BOOL trim) { return Span(lpI, TRUE, first, last, trim); }
int HXTblNextCol(HXTblInfo* lpI, int index) { return NextLine(lpI, FALSE, index); }
int HXTblNextRow(HXTblInfo* lpI, int index) { return NextLine(lpI, TRUE, index); }

void HXTblMarkRange(HXTblInfo* lpI) {
  HXTable* t = lpI->lpT;
  int c1, c2, r1, r2;
  HXTblColSpan(lpI, &c1, &c2, TRUE);
  HXTblRowSpan(lpI, &r1, &r2, TRUE);
  for (int row = r1; row <= r2; ++row) {
    for (int col = c1; col <= c2; ++col) {
      auto* node = reinterpret_cast<HXNode*>(static_cast<DWORD_PTR>(HXTGetPropLong(t, col, row, kHXPropNode)));
      if (!node) continue;
      if (node->precedents) node->flags |= 1;
      HXNodeCollectDependents(lpI, node, &t->lpPending);
    }
  }
}

int HXTblRecalc(HXTblInfo* lpI, BOOL all) {
  HXTable* t = lpI->lpT;
  if (!t || t->bInRecalcList) return 0;
  lpI->head.flags &= static_cast<WORD>(~kHXRecalcPending);
  t->lpI = lpI;
  return HXTRecalcPending(lpI, t, all);
}

int HXTblMoveCols(HXTblInfo* lpI, int to, BOOL byOperator) { return MoveLines(lpI, FALSE, to, byOperator); }
int HXTblMoveRows(HXTblInfo* lpI, int to, BOOL byOperator) { return MoveLines(lpI, TRUE, to, byOperator); }

int XTMoveCols(HWND hwnd, int to) {
  HXTblInfo* lpI = HXTGetInfo(hwnd);
  if (!lpI) return kXTFailed;
  const int result = HXTblMoveCols(lpI, to, FALSE);
  XTSetLastError(lpI, result);
  return result;
}

int XTMoveRows(HWND hwnd, int to) {
  HXTblInfo* lpI = HXTGetInfo(hwnd);
  if (!lpI) return kXTFailed;
  const int result = HXTblMoveRows(lpI, to, FALSE);
  XTSetLastError(lpI, result);
  return result;
}

int HXTblLoadFile(HXTblInfo* lpI, LPCWSTR path, DWORD firstOption, DWORD secondOption) {
  const std::u16string name = WithExtension(path);
  HStream* stream = SOpenFile(name.c_str());
  if (!stream) return kNoFile;
  SCopyPathIfExists(name.c_str(), lpI->szFile, kPathSize);
  if (lpI->bAbort) {
    SClose(stream);
    return kNoFile;
  }
  HXCtlSetState(lpI, 0, TRUE);
  // The new table is read before the old one goes, so that a damaged file loses nothing.
  HXTable* table = HXTLoad(lpI, stream, firstOption, secondOption);
  SClose(stream);
  if (!table) return kNoFile;
  if (lpI->bAbort) {
    HXTDestroy(table);
    return kXTFailed;
  }
  return static_cast<int>(SendMessage(lpI->head.window, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(table)));
}

int HXTblSaveFile(HXTblInfo* lpI, LPCWSTR path) {
  if (!lpI->lpT) return kXTFailed;
  WaitCursor wait;
  RetitleFor(lpI, path);
  const std::u16string name = WithExtension(path);
  // The table is laid out in memory and replaces the file in one step, so that a save that
  // fails leaves the file as it was.
  HStream* memory = SNewMem(0, kSaveGrowth);
  if (!memory) return kXTFailed;
  int result = HXTSave(lpI->lpT, memory, kHXTVersion);
  if (result == 0) {
    const BYTE* bytes = SGetMemPtr(memory);
    const UINT size = static_cast<UINT>(SGetMemSize(memory));
    if (SaveRemanentFile(name.c_str(), [&](CArchive& ar) { ar.Write(bytes, size); })) {
      CopyPath(lpI, name);
    } else {
      MessageBeep(0);
      result = kNoFile;
    }
  }
  SClose(memory);
  return result;
}

int XTOpen(HWND hwnd, LPCWSTR path, DWORD option) { return XTOpenEx(hwnd, path, option, 0); }

int XTOpenEx(HWND hwnd, LPCWSTR path, DWORD firstOption, DWORD secondOption) {
  HXTblInfo* lpI = HXTGetInfo(hwnd);
  if (!lpI) return kXTFailed;
  WaitCursor wait;
  const int result = lpI->bAbort ? kXTFailed : HXTblLoadFile(lpI, path, firstOption, secondOption);
  XTSetLastError(lpI, result);
  return result;
}

int XTSave(HWND hwnd, LPCWSTR path) {
  HXTblInfo* lpI = HXTGetInfo(hwnd);
  if (!lpI) return kXTFailed;
  const int result = HXTblSaveFile(lpI, path);
  XTSetLastError(lpI, result);
  return result;
}
