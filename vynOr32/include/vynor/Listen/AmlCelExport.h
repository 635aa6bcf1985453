// The list export: the file a run writes into the project's export folder, the question
// before an existing file is replaced, the text writers of the alarm and the event list, and
// the export job that gathers the entries the modules deliver and writes the file when the
// last answer has arrived. Only the text export ("CSV", ".TXT") writes a file.
#pragma once

#include <memory>

#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektListener.h"

class CProjekt;
class QV_CAmlCelFilter;

// The target of a run on the given day: the export folder (made when missing), then the file
// name, or for SQL "base;table". FALSE, logged, when the postfix would leave the folder.
BOOL BuildExportPath(CProjekt* pProjekt, const QV_CAmlCelFilter& filter, const CTime& day, CString& strPath);
// The generated name of a day: "A" or "C", yymmdd and the postfix.
CString GeneratedExportName(bool bAlarm, const CTime& day, const CString& strPostfix);

// The overwrite question for an existing file; false when the export does not take place.
// Yes replaces the file, No appends to it.
bool CheckExportFile(CProjekt* pProjekt, const CString& strPath);
// One line per entry, every column followed by ";", the comment when there is one, CR LF; in
// UTF-16 with bUnicode, else Windows-1252, an existing file keeping its own encoding. FALSE,
// logged, when the file cannot be written or the message pump asks to stop.
bool ExportAmlText(CProjekt* pProjekt, QV_CEintraege& entries, const CString& strPath, bool bUnicode);
bool ExportCelText(CProjekt* pProjekt, QV_CEintraege& entries, const CString& strPath, bool bUnicode);

class CAmlCelExportAuftrag : public CProjektListener {
 public:
  enum Kind : DWORD { kDBase = 0, kText = 1, kXML = 2, kSQL = 3 };

  CAmlCelExportAuftrag(CProjekt* pProjekt, const CString& strPath, bool bAlarm, DWORD dwKind, bool bUnicode);
  ~CAmlCelExportAuftrag() override = default;

  // Takes the delivered entries over; the last awaited answer writes the file.
  BOOL OnListe(QV_CEintraege* pListe) override;
  // Writes the gathered entries; a kind other than text writes nothing.
  bool Export();

  void SetPendingAnswers(LONG nCount) { m_nPending = nCount; }
  LONG GetPendingAnswers() const { return m_nPending; }
  QV_CEintraege& GetEntries() { return *m_pEntries; }

 private:
  CProjektPtr m_projekt;
  BYTE m_byAlarm;
  DWORD m_dwKind;
  BYTE m_byUnicode;
  CString m_strPath;
  std::unique_ptr<QV_CEintraege> m_pEntries;
  LONG m_nPending = 0;
};
