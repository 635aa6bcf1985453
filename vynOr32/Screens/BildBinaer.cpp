/*
 * Keeps a binary image of a loaded screen beside the project's pictures, so that the screen can be
 * read back from it. SaveDocBinaer writes the version, stamp and save counter and then the
 * document; LoadDocBinaer reads them in the same order and checks the result against the screen
 * file. An existing image is not overwritten on saving; an unusable or outdated one is deleted on
 * loading, which makes room for a new one. Both directions do nothing when the project setting is
 * off.
 */
#include "vynor/Screens/BildBinaer.h"

#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// Added to the bare screen name: "Pump" has its image in "Pump.BLD".
constexpr char16_t kImageExtension[] = u".BLD";
// Added to the full image path, so "Pump.BLD" is written through "Pump.BLD.tmp" in the same
// directory.
constexpr char16_t kTempSuffix[] = u".tmp";

// What the operator is told about a failed write: the exception's own message, else the
// standard prompt for its cause with the image's path.
CString SaveFailureText(const CException* e, const CString& path) {
  // Archive and file exceptions skip their own message and get a prompt chosen by cause below.
  // Other exceptions use their own text, if they have one.
  char16_t szMessage[512] = {};
  if (!e->IsKindOf(RUNTIME_CLASS(CArchiveException)) && !e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
      e->GetErrorMessage(szMessage, 512))
    return szMessage;
  LPCWSTR pszPrompt = u"Failed to save document %s.";
  if (const auto* pArchive = dynamic_cast<const CArchiveException*>(e)) {
    if (pArchive->m_cause == CArchiveException::endOfFile || pArchive->m_cause == CArchiveException::badIndex ||
        pArchive->m_cause == CArchiveException::badClass || pArchive->m_cause == CArchiveException::badSchema)
      pszPrompt = u"Unexpected file format: %s.";
  } else if (const auto* pFile = dynamic_cast<const CFileException*>(e)) {
    if (pFile->m_cause == CFileException::fileNotFound || pFile->m_cause == CFileException::badPath)
      pszPrompt = u"%s: path not found.";
    else if (pFile->m_cause == CFileException::diskFull)
      pszPrompt = u"Disk full while saving %s.";
    else if (pFile->m_cause == CFileException::accessDenied)
      pszPrompt = u"%s: access denied.";
  }
  CString text;
  text.Format(pszPrompt, path.GetString());
  return text;
}

void Report(const CException* e, LPCWSTR pszFormat, const CString& path) {
  CString text;
  text.Format(pszFormat, path.GetString());
  qv_ReportException(e, text, FALSE);
}

}  // namespace

BOOL CBildBinaer::IsEnabled(CProjekt* pProjekt) {
  // On by default: only SERIALIZE=0 in [DEFAULT] switches the images off. The null test also
  // protects the callers, which use pProjekt without a check after this call.
  return pProjekt != nullptr && pProjekt->GetProfileInt(u"DEFAULT", u"SERIALIZE", 1, FALSE) != 0;
}

CString CBildBinaer::ImagePath(CProjekt* pProjekt, const CString& bildName) {
  CString path;
  pProjekt->MakeFilePath(path, BILD_PICTURES_DIR, bildName + kImageExtension);
  return path;
}

CBildDoc* CBildBinaer::LoadDocBinaer(CProjekt* pProjekt, const TemplateRecord& header, CFktBase* pFunction) {
  if (!IsEnabled(pProjekt)) return nullptr;
  const CString path = ImagePath(pProjekt, RecordText(header.szName));
  CFile file;
  // A missing image is the normal case before the first save, so it returns null without a report.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
  // The document gets no view, so destroying it after a failure runs no close function and leaves
  // no history entry. The unique_ptr owns it until release hands it to the caller.
  auto pDoc = std::make_unique<CBildDoc>(pProjekt, nullptr, pFunction);
  try {
    CArchive ar(&file, CArchive::load, BILD_BINAER_BUFFER);
    ar.SetLoadParams(1024);
    ar.m_strFileName = path;
    CSerializeBild data(FALSE);
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion(), pDoc.get(), &data);
    DWORD dwVersion = 0, dwStamp = 0, dwSaveCounter = 0;
    // The order must match the line in SaveDocBinaer that writes these words.
    ar >> dwVersion >> dwStamp >> dwSaveCounter;
    pDoc->SetStamp(dwVersion, dwStamp, dwSaveCounter);
    pDoc->Serialize(ar);
    pDoc->SetFileName(pDoc->GetBildName() + u".ZPP");
    ar.Close();
  } catch (CException* e) {
    Report(e, u"CBildView::LoadDocBinaer:%s", path);
    e->Delete();
    pDoc.reset();
  }
  // Closed before the check below, since an open file could keep DeleteFileW from removing the
  // image.
  file.Close();
  // An image that failed, or that belongs to another state of the screen file, goes.
  if (!pDoc || pDoc->IsFileChanged(BILD_PICTURES_DIR)) {
    QV_FileSystem::DeleteFileW(path);
    return nullptr;
  }
  return pDoc.release();
}

void CBildBinaer::SaveDocBinaer(CProjekt* pProjekt, CBildDoc& doc) {
  if (!IsEnabled(pProjekt)) return;
  const CString path = ImagePath(pProjekt, doc.GetBildName());
  {
    CFile existing;
    // Any image that can be opened is kept as it is. The inner block closes this handle again
    // before the writing starts.
    if (existing.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;
  }
  const CString tempPath = path + kTempSuffix;
  CFile file;
  if (!file.Open(tempPath, CFile::modeCreate | CFile::modeWrite)) return;
  try {
    // bNoFlushOnDelete matters when an exception unwinds this block: the archive's destructor then
    // does not write out the rest of a half-finished image.
    CDateiCompileArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, BILD_BINAER_BUFFER);
    ar.SetStoreParams(2053, 128);
    ar.SetSafeSave(path, tempPath);
    ar.m_strFileName = path;
    CSerializeBild data(FALSE);
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion(), &doc, &data);
    ar << doc.GetDateiVersion() << doc.GetStampWord() << doc.GetSaveCounter();
    doc.Serialize(ar);
    ar.Finish();
  } catch (CException* e) {
    Report(e, u"CBildView::SaveDocBinaer:%s", path);
    // A CUserException means the user has already been told, so it is logged but brings up no
    // second message.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
      QV_MessageBox(nullptr, SaveFailureText(e, path), MB_ICONEXCLAMATION);
    e->Delete();
  }
}
