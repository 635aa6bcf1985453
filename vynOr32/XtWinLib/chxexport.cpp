// The table wrapper's text export and formula listing.
#include <string>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/chxapi.h"
#include "vynor/XtWinLib/hxdlg.h"
#include "vynor/XtWinLib/hxpaint.h"

namespace {

// Writes a table to a text file, either as one separated line per row or as a listing of the cells
// whose formula text begins with an equals sign. Both exports settle the file name, let pending
// messages run, open the file and then walk the rows, polling the messages again after each row so
// that an ending application stops them. The project held as the table's user data supplies
// encoding, separator and translation, and each has a fallback for a table without one.
constexpr UINT kOpenFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr int kCellTextSize = 500;
constexpr int kFormulaSize = 400;
constexpr int kFileNameSize = 270;

// The table's host project (its user data), or null.
CProjekt* HostOf(CXTableOps* table) { return static_cast<CProjekt*>(table->GetUserData()); }

// UTF-16 with the project's export switch set, 8-bit text without it; UTF-16 without a project.
UINT EncodingOf(const CProjekt* project) {
  if (!project) return 0;
  return project->GetUnicodeExportFlag() ? QV_CStdioFile::translateUnicode : QV_CStdioFile::translateAnsi;
}

bool Aborted(CXTableOps* table) { return table->GetOption(6000) == 1; }
// Lets pending messages run; false when the application is ending.
bool Running() { return c_qvtoolsMultitasking(0, 0) != 0; }

// A null name is refused before Open is tried, and both failures end in the same log entry.
bool OpenFor(QV_CStdioFile& file, LPCWSTR name, const CProjekt* project) {
  if (name && file.Open(name, kOpenFlags, EncodingOf(project), nullptr)) return true;
  qv_ErrorLog(u"chxapi", __LINE__, u"Datei läßt sich nicht öffnen");
  return false;
}

// With askFile the operator chooses the file in the project's reports folder; false when the
// dialog was cancelled. Without, the given name stays.
bool ChooseFile(CXTableOps* table, BOOL askFile, LPCWSTR& fileName, WCHAR (&chosen)[kFileNameSize]) {
  if (!askFile) return true;
  if (!XTFileDialog(table->GetTableHwnd(), HostOf(table), u"txt", chosen, kFileNameSize, 1, IDS_XT_TEXT_FILTER))
    return false;
  // The name now points into the caller's array, so that array has to live until the file has been
  // opened.
  fileName = chosen;
  return true;
}

CString Separator(const CProjekt* project) {
  CString separator(u";");
  if (project) project->GetProfileString(separator, u"TABELLE", u"TRENNZEICHEN", u";", FALSE);
  // The word TAB in the profile stands for a tab character; the comparison is exact, so other
  // spellings are used as literal separators.
  if (separator == u"TAB") separator = u"\t";
  return separator;
}

}  // namespace

// Each column adds its separator even when it has no text, which keeps the columns aligned: "A",
// nothing and "C" give "A;;C;". A row in which no cell delivered text becomes a bare line end. On
// an abort the caller's line stays as it was.
BOOL CXTableOps::GetRowText(int row, CString& line, HCURSOR cursor, LPCWSTR separator) {
  CProjekt* project = HostOf(this);
  const int cols = GetCols();
  CString text;
  bool seen = false;
  for (int col = 0; col < cols; ++col) {
    if (Aborted(this)) return FALSE;
    if (cursor) SetCursor(cursor);
    WCHAR cell[kCellTextSize] = {};
    const SHORT at[2] = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
    if (GetCellText(cell, kCellTextSize, at)) {
      text += project ? project->Translate(cell) : CString(cell);
      seen = true;
    }
    text += separator;
  }
  line = seen ? text : CString();
  line += u"\r\n";
  return TRUE;
}

// Returns 1 for a full export and also for a cancelled dialog, 0 for an abort, an ending
// application or a file that cannot be opened. The rows written before a stop stay in the file.
int CXTableOps::ExportText(BOOL askFile, LPCWSTR fileName) {
  CProjekt* project = HostOf(this);
  if (Aborted(this)) return 0;
  WCHAR chosen[kFileNameSize] = {};
  if (!ChooseFile(this, askFile, fileName, chosen)) return 1;
  if (!Running()) return 0;
  QV_CStdioFile file;
  if (!OpenFor(file, fileName, project)) return 0;
  const CString separator = Separator(project);
  bool complete = Running() && !Aborted(this);
  for (int row = 0, rows = GetRows(); complete && row < rows; ++row) {
    CString line;
    complete = !Aborted(this) && GetRowText(row, line, nullptr, separator);
    if (complete && !Aborted(this)) file.WriteString(line);
    complete = complete && Running();
  }
  file.Close();
  return complete ? 1 : 0;
}

int CXTableOps::ExportFormulas(BOOL askFile, LPCWSTR fileName) {
  CProjekt* project = HostOf(this);
  WCHAR chosen[kFileNameSize] = {};
  if (!ChooseFile(this, askFile, fileName, chosen)) return 1;
  if (!Running()) return 0;
  QV_CStdioFile file;
  if (!OpenFor(file, fileName, project)) return 0;
  bool running = true;
  for (int row = 0, rows = GetRows(), cols = GetCols(); running && row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      // GetFormula takes no coordinates, so the cell is selected first; the selection made here is
      // not put back afterwards.
      SelectCell(col, row);
      WCHAR formula[kFormulaSize] = {};
      if (GetFormula(formula, kFormulaSize) == 0 || formula[0] != u'=') continue;
      WCHAR name[16];
      HXColumnLabel(col, name);
      CString entry;
      // Rows count from 0 inside and from 1 in the listing, so row 4 is printed as 5.
      entry.Format(u"%s / %d  ", name, row + 1);
      entry += formula;
      entry += u"\r\n" + CString(u'-', 51) + u"\r\n";
      file.SeekToEnd();
      file.WriteString(entry);
    }
    running = Running();
  }
  file.Close();
  return running ? 1 : 0;
}
