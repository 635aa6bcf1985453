// The table clipboard: a private format whose cells travel in a table file of the user's own,
// and CF_UNICODETEXT with tab-separated cells; copying, rendering and pasting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui_clipboard.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxentry.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr DWORD kAllProps = 0x3BFF083F;
constexpr DWORD kFormatProps = 0xFF0808;
constexpr DWORD kFormulaProps = 0x10;
constexpr DWORD kContentProps = 0x6;
// Without display texts and the word property while protection applies.
constexpr DWORD kProtectedOut = 0x5;
constexpr int kCellTextSize = 598;
constexpr int kFormatBlock = 16;
constexpr const char* kRowTag = "Paste,szRow (hxcmd)";

bool Protected(const HXTblInfo* lpI) { return !(lpI->head.flags & kHXProtectOff); }

// A folder of the user's own, made with mode 0700; one that is no folder, belongs to another
// user or that others may enter is refused (empty).
std::string PrivateFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return folder;
}

// The clipboard file's folder: the user's own, and in it one of this process. The clipboard that
// announces the file is the process's own, so another runtime of the user must not replace the
// file between a copy and a paste.
std::string ClipFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime && *runtime) {
    folder = std::string(runtime) + "/vyn-xtable";
  } else {
    const char* temp = std::getenv("TMPDIR");
    folder = std::string(temp && *temp ? temp : "/tmp") + "/vyn-xtable-" + std::to_string(::getuid());
  }
  if (PrivateFolder(folder).empty()) return {};
  return PrivateFolder(folder + "/" + std::to_string(::getpid()));
}

std::string ClipPath() {
  const std::string folder = ClipFolder();
  return folder.empty() ? std::string() : folder + "/~XTCB.TMP";
}

// The file is removed and made again, never through a link or over another's file.
bool WriteClipFile(HStream* stream) {
  const std::string path = ClipPath();
  if (path.empty()) return false;
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const BYTE* bytes = SGetMemPtr(stream);
  size_t left = static_cast<size_t>(SGetMemSize(stream));
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t written = ::write(fd, bytes, left);
    ok = written > 0;
    if (ok) bytes += written, left -= static_cast<size_t>(written);
  }
  return ::close(fd) == 0 && ok;
}

// The file's bytes as a memory stream; null when it is missing, a link, not the user's own or
// cannot be read.
HStream* ReadClipFile() {
  const std::string path = ClipPath();
  if (path.empty()) return nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  HStream* stream = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
    stream = SNewMem(static_cast<DWORD>(st.st_size), 4096);
    BYTE chunk[4096];
    ssize_t got;
    while (stream && (got = ::read(fd, chunk, sizeof chunk)) > 0) SWrite(stream, chunk, static_cast<DWORD>(got));
    if (stream && got < 0) {
      SClose(stream);
      stream = nullptr;
    }
    if (stream) SSeek(stream, 0);
  }
  ::close(fd);
  return stream;
}

struct Spans {
  int c1, c2, r1, r2;
};

Spans SpansOf(HXTblInfo* lpI, BOOL trim) {
  Spans s{};
  HXTblColSpan(lpI, &s.c1, &s.c2, trim);
  HXTblRowSpan(lpI, &s.r1, &s.r2, trim);
  return s;
}

// The visible lines from first to last.
int CountVisible(HXTblInfo* lpI, BOOL rows, int first, int last) {
  int count = 0;
  for (int i = rows ? HXTblNextRow(lpI, first - 1) : HXTblNextCol(lpI, first - 1); i <= last;
       i = rows ? HXTblNextRow(lpI, i) : HXTblNextCol(lpI, i))
    ++count;
  return count;
}

HANDLE RenderText(HXTblInfo* lpI) {
  const Spans s = SpansOf(lpI, TRUE);
  std::u16string text;
  WCHAR cell[kCellTextSize];
  for (int row = HXTblNextRow(lpI, s.r1 - 1); row <= s.r2; row = HXTblNextRow(lpI, row)) {
    for (int col = HXTblNextCol(lpI, s.c1 - 1); col <= s.c2; col = HXTblNextCol(lpI, col)) {
      cell[0] = 0;
      HXTGetCellText(lpI->lpT, col, row, cell, kCellTextSize, TRUE);
      text += cell;
      text += col < s.c2 ? u"\t" : u"\r\n";
    }
  }
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (text.size() + 1) * sizeof(WCHAR));
  if (block) std::memcpy(LocalLock(block), text.c_str(), text.size() * sizeof(WCHAR));
  return block;
}

HANDLE RenderTable(HXTblInfo* lpI) {
  HXTable* t = lpI->lpT;
  const Spans s = SpansOf(lpI, TRUE);
  const DWORD mask = Protected(lpI) ? kAllProps & ~kProtectedOut : kAllProps;
  XTClipFileDelete();
  const int cols = CountVisible(lpI, FALSE, s.c1, s.c2), rows = CountVisible(lpI, TRUE, s.r1, s.r2);
  HXTable* copy = HXTCreate(kHXTVersion, nullptr, nullptr, u"", t->dwFlags, static_cast<SHORT>(cols),
                            static_cast<SHORT>(rows), 0, 0, TRUE);
  if (!copy) return nullptr;
  int at = 0;
  for (int row = HXTblNextRow(lpI, s.r1 - 1); row <= s.r2; row = HXTblNextRow(lpI, row), ++at) {
    int col = HXTblNextCol(lpI, s.c1 - 1);
    for (int to = 0; col <= s.c2; col = HXTblNextCol(lpI, col), ++to)
      HXTCopyCellProps(nullptr, copy, to, at, t, col, row, mask, FALSE);
  }
  HStream* stream = SNewMem(4096, 4096);
  const bool written = stream && HXTSave(copy, stream, 0) == 0 && WriteClipFile(stream);
  if (stream) SClose(stream);
  HXTDestroy(copy);
  if (!written) return nullptr;
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, kFormatBlock);
  if (block) std::memcpy(LocalLock(block), u"HXTbl", 5 * sizeof(WCHAR));
  return block;
}

// Clipboard text split into lines: a line ends at CR or LF, and every CR and LF after it
// belongs to its break, so blank lines make no rows.
struct ParsedText {
  struct Line {
    LPCWSTR start;
    int length;
  };
  std::vector<Line> lines;
  int fields = 0;   // the largest field count of a line
  int longest = 0;  // the longest line
};

ParsedText Parse(LPCWSTR text) {
  ParsedText parsed;
  for (LPCWSTR p = text; p && *p;) {
    LPCWSTR end = p;
    int fields = 1;
    while (*end && *end != u'\r' && *end != u'\n') fields += *end++ == u'\t';
    parsed.lines.push_back({p, static_cast<int>(end - p)});
    parsed.fields = std::max(parsed.fields, fields);
    parsed.longest = std::max(parsed.longest, static_cast<int>(end - p));
    while (*end == u'\r' || *end == u'\n') ++end;
    p = end;
  }
  return parsed;
}

// The source of a paste: a table read from the clipboard file, or the clipboard's text.
struct Source {
  HXTable* table = nullptr;
  ParsedText text;
  int cols = 0, rows = 0;
  ~Source() {
    if (table) HXTDestroy(table);
  }
};

int LoadTableSource(HXTblInfo* lpI, Source* source) {
  HStream* stream = ReadClipFile();
  if (!stream) return kXTFailed;
  source->table = HXTLoad(nullptr, stream, FALSE, lpI->lpT->bKeepFormulas);
  SClose(stream);
  if (!source->table) return HXV_NO_MEMORY;
  source->cols = source->table->nCols;
  source->rows = source->table->nRows;
  return 0;
}

// Sizes the target to the source: the block must match or either side be one line; a source
// of several lines sets the length, cut at the table's last visible line.
int FitTarget(HXTblInfo* lpI, const Source& source, Spans* target) {
  const HXTable* t = lpI->lpT;
  const int vc = CountVisible(lpI, FALSE, target->c1, target->c2);
  const int vr = CountVisible(lpI, TRUE, target->r1, target->r2);
  const auto fits = [](int n, int v) { return n == v || n == 1 || v == 1; };
  if (!fits(source.cols, vc) || !fits(source.rows, vr)) return kXTOutOfRange;
  const auto stretch = [lpI](BOOL rows, int first, int n, int count) {
    int last = rows ? HXTblNextRow(lpI, first - 1) : HXTblNextCol(lpI, first - 1);
    for (int k = 1; k < n; ++k) {
      const int next = rows ? HXTblNextRow(lpI, last) : HXTblNextCol(lpI, last);
      if (next >= count) break;
      last = next;
    }
    return last;
  };
  if (source.cols > 1) target->c2 = stretch(FALSE, target->c1, source.cols, t->nCols);
  if (source.rows > 1) target->r2 = stretch(TRUE, target->r1, source.rows, t->nRows);
  return target->c2 < t->nCols && target->r2 < t->nRows ? 0 : kXTOutOfRange;
}

bool Skipped(HXTblInfo* lpI, int col, int row) {
  const HXTable* t = lpI->lpT;
  return t->bReadOnly || (Protected(lpI) && HXTGetPropWord(lpI->lpT, col, row, kHXPropLocked));
}

int PasteTableCell(HXTblInfo* lpI, const HXTable* source, int sc, int sr, int col, int row, DWORD mask) {
  HXTable* t = lpI->lpT;
  auto* from = const_cast<HXTable*>(source);
  if (mask & (1u << kHXPropValue)) {
    HXVal value{};
    if (HXTGetProp(from, sc, sr, kHXPropValue, &value) == 0) {
      HXValEmpty(&t->newValue);
      HXValCopy(&t->newValue, &value);
      HXCtlStoreValue(lpI, static_cast<SHORT>(col), static_cast<SHORT>(row));
      HXValEmpty(&t->newValue);
    }
  }
  return HXTCopyCellProps(lpI, t, col, row, from, sc, sr, mask, TRUE);
}

// One field of the text into the cell: "NULL" empties it, a formula is refused with -6 (there
// is no formula language) and leaves the cell as it was, anything else is recognised as a
// number, date, time, truth value or text.
int PasteField(HXTblInfo* lpI, LPCWSTR field, int col, int row) {
  if (field[0] == u'=') return kXTNoFormulas;
  HXTable* t = lpI->lpT;
  HXValEmpty(&t->newValue);
  if (lstrcmpiW(field, u"NULL") != 0) HXParseEntry(field, &t->newValue, nullptr);
  HXCtlStoreValue(lpI, static_cast<SHORT>(col), static_cast<SHORT>(row));
  HXValEmpty(&t->newValue);
  return 0;
}

// The tab-separated fields of a line.
std::vector<std::u16string> FieldsOf(LPCWSTR line) {
  std::vector<std::u16string> fields;
  LPCWSTR rest = line;
  for (int n = 1 + static_cast<int>(std::count(line, line + wcslen(line), u'\t')); n > 0; --n)
    fields.emplace_back(HStrTranslateChars(rest, u'\t', 0, 0, 0, &rest));
  return fields;
}

// The fields of one line into the visible cells of the row; when no line has two fields the
// one field fills every column, else a shorter line leaves the rest of the row.
int PasteTextRow(HXTblInfo* lpI, const ParsedText& text, LPCWSTR line, const Spans& target, int row) {
  const std::vector<std::u16string> fields = FieldsOf(line);
  int result = 0;
  size_t j = 0;
  for (int col = HXTblNextCol(lpI, target.c1 - 1); col <= target.c2; col = HXTblNextCol(lpI, col), ++j) {
    const size_t k = text.fields > 1 ? j : 0;
    if (k >= fields.size()) break;
    if (Skipped(lpI, col, row)) continue;
    if (PasteField(lpI, fields[k].c_str(), col, row) == kXTNoFormulas) result = kXTNoFormulas;
  }
  return result;
}

int PasteText(HXTblInfo* lpI, const Source& source, const Spans& target) {
  auto* row = static_cast<LPWSTR>(XTAlloc((source.text.longest + 1) * sizeof(WCHAR), 0, kRowTag));
  if (!row) return HXV_NO_MEMORY;
  int result = 0;
  size_t k = 0;
  for (int r = HXTblNextRow(lpI, target.r1 - 1); r <= target.r2; r = HXTblNextRow(lpI, r)) {
    const ParsedText::Line& line = source.text.lines[std::min(k++, source.text.lines.size() - 1)];
    hstrcpyn(row, line.start, line.length + 1);
    if (PasteTextRow(lpI, source.text, row, target, r) == kXTNoFormulas) result = kXTNoFormulas;
  }
  XTFree(row, kRowTag);
  return result;
}

int PasteTable(HXTblInfo* lpI, const Source& source, const Spans& target, DWORD mask) {
  int sr = 0;
  for (int row = HXTblNextRow(lpI, target.r1 - 1); row <= target.r2; row = HXTblNextRow(lpI, row)) {
    int sc = 0;
    for (int col = HXTblNextCol(lpI, target.c1 - 1); col <= target.c2; col = HXTblNextCol(lpI, col)) {
      if (!Skipped(lpI, col, row)) {
        if (const int result = PasteTableCell(lpI, source.table, sc, sr, col, row, mask)) return result;
      }
      if (source.cols > 1) ++sc;
    }
    if (source.rows > 1) ++sr;
  }
  return 0;
}

DWORD MaskOf(const HXTblInfo* lpI, int command) {
  DWORD mask = command == XTC_PASTEFORMATS    ? kFormatProps
               : command == XTC_PASTEFORMULAS ? kFormulaProps
               : command == XTC_PASTECONTENTS ? kContentProps
                                              : kAllProps;
  return Protected(lpI) ? mask & ~kProtectedOut : mask;
}

// The clipboard's text, parsed, with the clipboard closed again.
bool LoadTextSource(HXTblInfo* lpI, Source* source) {
  if (!OpenClipboard(lpI->head.window)) return false;
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  source->text = Parse(data ? static_cast<LPCWSTR>(LocalLock(data)) : nullptr);
  CloseClipboard();
  source->cols = source->text.fields;
  source->rows = static_cast<int>(source->text.lines.size());
  return source->rows > 0;
}

}  // namespace

LPWSTR XTClipFileName(WCHAR buffer[MAX_PATH]) {
  const std::u16string path = vyn::Utf8ToUtf16(ClipPath());
  hstrcpyn(buffer, path.c_str(), MAX_PATH);
  return buffer;
}

BOOL XTClipFileExists() {
  const std::string path = ClipPath();
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

BOOL XTClipFileDelete() {
  const std::string path = ClipPath();
  if (path.empty()) return FALSE;
  const BOOL bDeleted = ::unlink(path.c_str()) == 0;
  // The process's folder goes with the file; an empty one made by looking goes as well.
  ::rmdir(path.substr(0, path.rfind('/')).c_str());
  return bDeleted;
}

int HXTblCopy(HXTblInfo* lpI) {
  const UINT format = XTClipboardFormat();
  if (!OpenClipboard(lpI->head.window)) return 0;
  if (EmptyClipboard()) {
    HXTblRenderClipboard(lpI, format);
    SetClipboardData(CF_UNICODETEXT, nullptr);
  }
  CloseClipboard();
  return 0;
}

int HXTblRenderClipboard(HXTblInfo* lpI, UINT format) {
  if (!lpI->lpT) return 0;
  HANDLE block = format == CF_UNICODETEXT                        ? RenderText(lpI)
                 : format != 0 && format == XTClipboardFormat() ? RenderTable(lpI)
                                                                 : nullptr;
  if (!block) return 0;
  if (SetClipboardData(format, block)) return 1;
  LocalFree(block);
  return 0;
}

int HXTblPaste(HXTblInfo* lpI, int command, BOOL byOperator) {
  Source source;
  const UINT format = XTClipboardFormat();
  const bool table = format && IsClipboardFormatAvailable(format);
  if (table) {
    if (const int result = LoadTableSource(lpI, &source)) return result;
  } else if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !LoadTextSource(lpI, &source)) {
    return 0;
  }
  Spans target = SpansOf(lpI, FALSE);
  if (const int result = FitTarget(lpI, source, &target)) return result;
  const int result = table ? PasteTable(lpI, source, target, MaskOf(lpI, command)) : PasteText(lpI, source, target);
  if (result != 0 && result != kXTNoFormulas) return result;
  HXInvalidateRange(lpI, HXCell(target.c1, target.r1), HXCell(target.c2, target.r2));
  if (byOperator) {
    HXSetCurrent(lpI, static_cast<SHORT>(target.c2), static_cast<SHORT>(target.r2), FALSE, FALSE, FALSE);
    HXSetCurrent(lpI, static_cast<SHORT>(target.c1), static_cast<SHORT>(target.r1), FALSE, TRUE, TRUE);
    // A program learns of a refused formula from its command's result; the operator's parent
    // is told here.
    if (result == kXTNoFormulas) XTSetLastError(lpI, result);
  }
  return result;
}
