/*
 * Keeps the entries of each screen under the screen's name and moves them between memory and
 * BAlarm.bin in the project's system directory. SerializeDatei opens the file and sets up the
 * archive's project context, then Serialize handles the version record and the screens. The file
 * holds no number of screens, so Laden reads until the archive reports its end. Older versions are
 * converted while reading, and m_bGeaendert then tells that the content differs from the file.
 */
#include "vynor/Alarme/BaProjektBilder.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {

constexpr WORD kSubVersion = 4;
constexpr UINT kPuffer = 4096;

std::u16string Schluessel(const CString& text) { return std::u16string(text.View()); }

}  // namespace

// Storing puts out the newest form without any version test; loading picks the fields by the
// version. A new field therefore needs a version test on the loading side only.
void CBaEintrag::Serialize(CArchive& ar, const QV_CVersion& version) {
  if (ar.IsStoring()) {
    ar << m_wArt << m_dwElement << m_dwVariable << m_strName;
    if (m_wArt == BA_ART_BILDWECHSEL) m_Funktion.Serialize(ar);
    WriteGuidBytes(ar, m_guidProjekt);
    ar << m_wErsteKlasse;
    for (WORD wKlasse : m_awKlassen) ar << wKlasse;
    return;
  }
  ar >> m_wArt >> m_dwElement >> m_dwVariable >> m_strName;
  if (m_wArt == BA_ART_BILDWECHSEL && version.IstVersion(6211, 4)) m_Funktion.Serialize(ar);
  if (version.IstVersion(6200, 2)) {
    m_guidProjekt = ReadGuidBytes(ar);
  } else {
    CString text;
    ar >> text;
    // Older files hold the GUID as text. UuidFromString wants a writable buffer, hence the copy; a
    // text that does not parse gives the nil GUID.
    std::u16string puffer(text.View());
    if (UuidFromString(puffer.data(), &m_guidProjekt) != RPC_S_OK) UuidCreateNil(&m_guidProjekt);
  }
  if (version.IstVersion(6200, 3)) {
    ar >> m_wErsteKlasse;
    for (WORD& wKlasse : m_awKlassen) ar >> wKlasse;
  }
}

CString CBaProjektBilder::GetDateiPfad() const {
  CString path;
  if (GetProjekt() != nullptr) GetProjekt()->MakeFilePathNoRT(path, ProjektDir::System, u"BAlarm.bin");
  return path;
}

// The result points into the map and goes stale with Leeren; an unknown screen gives null.
const CBaEintragListe* CBaProjektBilder::GetEintraege(const CString& strBild) const {
  const auto it = m_bilder.find(Schluessel(strBild));
  return it != m_bilder.end() ? &it->second : nullptr;
}

void CBaProjektBilder::SetEintraege(const CString& strBild, CBaEintragListe eintraege) {
  m_bilder[Schluessel(strBild)] = std::move(eintraege);
}

void CBaProjektBilder::Leeren() {
  m_bilder.clear();
  // With the mark gone, the next SerializeDatei(FALSE) reads the file again.
  m_bGeladen = 0;
}

void CBaProjektBilder::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsLoading()) {
    Laden(ar, version);
    return;
  }
  for (const auto& [name, eintraege] : m_bilder) {
    // A screen without entries is left out and is therefore unknown after the next load.
    if (eintraege.empty()) continue;
    ar << CString(name.c_str()) << static_cast<LONG>(eintraege.size());
    for (const auto& pEintrag : eintraege) pEintrag->Serialize(ar, version);
  }
}

void CBaProjektBilder::Laden(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6000, 1)) {
    m_bilder.clear();
    return;
  }
  const BOOL bMitGuid = !version.IstVersion(6204, 4);
  const CString strGuid = GetProjekt() != nullptr ? GetProjekt()->GetGuidString() : CString();
  try {
    for (;;) {
      CString strName;
      LONG nAnzahl = 0;
      ar >> strName >> nAnzahl;
      // The handler below passes this on, because it only takes the end of the file as a normal
      // finish.
      if (nAnzahl < 0) AfxThrowArchiveException(CArchiveException::badIndex);
      CBaEintragListe eintraege;
      for (LONG i = 0; i < nAnzahl; ++i) {
        auto pEintrag = std::make_unique<CBaEintrag>();
        pEintrag->Serialize(ar, version);
        eintraege.push_back(std::move(pEintrag));
      }
      // In this older form the project's GUID precedes the screen name: with the GUID text "G1",
      // "G1Pump" is kept as "Pump". Names with another prefix are skipped, but only after their
      // entries have been read, so the archive stays in step.
      if (bMitGuid) {
        m_bGeaendert = 1;
        if (strGuid.IsEmpty() || strName.Left(strGuid.GetLength()) != strGuid) continue;
        strName = strName.Mid(strGuid.GetLength());
      }
      m_bilder[Schluessel(strName)] = std::move(eintraege);
    }
  } catch (CArchiveException* e) {
    // The end of the file ends the screens; a record it cuts short is dropped.
    if (e->m_cause != CArchiveException::endOfFile) throw;
    e->Delete();
  }
}

// A load that succeeded is not repeated: further calls return TRUE at once. A failed one empties
// the screens and clears m_bGeladen, so it is tried again.
BOOL CBaProjektBilder::SerializeDatei(BOOL bSpeichern) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  auto mitKontext = [this, pProjekt](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    Serialize(ar);
  };
  if (bSpeichern) {
    // If saving fails, m_bGeaendert keeps its value.
    if (!SaveRemanentFile(GetDateiPfad(), mitKontext)) return FALSE;
    m_bGeaendert = 0;
    return TRUE;
  }
  if (m_bGeladen) return TRUE;
  m_bGeladen = 1;
  CFile file;
  if (!file.Open(GetDateiPfad(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) {
    Leeren();
    return FALSE;
  }
  // Cleared before the read, so that a file of the old naming form leaves the mark set.
  m_bGeaendert = 0;
  try {
    CArchive ar(&file, CArchive::load, kPuffer);
    mitKontext(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    Leeren();
    return FALSE;
  }
  return TRUE;
}
