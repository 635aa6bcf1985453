/*
 * Keeps data blocks in a file beside a day file: a 4-byte header, then slots of DATEN_SLOT bytes.
 * Schreibe appends a slot and returns its offset, which the caller keeps and later passes to Lese
 * with the same path. As slots start at 4, offset 0 can stand for a failed write.
 */
#include "vynor/Alarme/DatenDatei.h"

#include <algorithm>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"

namespace {

constexpr DWORD kKopf = 4;

}  // namespace

CString CDatenDatei::PfadZu(const CString& strTagesDatei) {
  CString strPfad = strTagesDatei;
  // Without a separator both searches give -1 and the name starts at 0: "A1.x" becomes "D1.x".
  const int nName = std::max(strPfad.ReverseFind(u'\\'), strPfad.ReverseFind(u'/')) + 1;
  if (nName < strPfad.GetLength()) strPfad.SetAt(nName, u'D');
  return strPfad;
}

DWORD CDatenDatei::Schreibe(const CString& strPfad, const std::vector<BYTE>& daten) {
  // Shorter data is padded with zeros, longer data is cut to the slot.
  std::vector<BYTE> slot(DATEN_SLOT, 0);
  std::copy_n(daten.begin(), std::min<size_t>(daten.size(), DATEN_SLOT), slot.begin());
  try {
    CFile datei;
    const UINT nModus = CFile::modeReadWrite | CFile::typeBinary | CFile::shareDenyWrite;
    // modeCreate would empty an existing file.
    if (!datei.Open(strPfad, nModus | (QV_FileSystem::FileExists(strPfad) ? 0u : static_cast<UINT>(CFile::modeCreate)))) {
      AfxThrowArchiveException(CArchiveException::badSchema, strPfad);
    }
    const ULONGLONG nLaenge = datei.GetLength();
    if (nLaenge < kKopf) {
      const BYTE kopf[kKopf] = {1, 0, 0, 0};
      datei.Write(kopf, kKopf);
    }
    // An incomplete last slot is overwritten: after 2.5 slots the new one starts at 4 + 2 *
    // DATEN_SLOT.
    const DWORD dwOffset = nLaenge < kKopf ? kKopf : static_cast<DWORD>((nLaenge - kKopf) / DATEN_SLOT * DATEN_SLOT + kKopf);
    datei.Seek(dwOffset, CFile::begin);
    datei.Write(slot.data(), DATEN_SLOT);
    return dwOffset;
  } catch (CException* pError) {
    pError->Delete();
    CString strText;
    strText.Format(u"Error writing file %s", strPfad.GetString());
    qv_ErrorLog(u"eintrag", __LINE__, strText);
    return 0;
  }
}

BOOL CDatenDatei::Lese(const CString& strPfad, DWORD dwOffset, std::vector<BYTE>& daten) {
  CFile datei;
  if (dwOffset < kKopf || !datei.Open(strPfad, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return FALSE;
  // Added in 64 bits, so a large offset cannot wrap past the check.
  if (static_cast<ULONGLONG>(dwOffset) + DATEN_SLOT > datei.GetLength()) return FALSE;
  std::vector<BYTE> slot(DATEN_SLOT);
  datei.Seek(dwOffset, CFile::begin);
  if (datei.Read(slot.data(), DATEN_SLOT) != DATEN_SLOT) return FALSE;
  daten = std::move(slot);
  return TRUE;
}
