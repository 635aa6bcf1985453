#include "vynor/Archiv/ArvBackupFile.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CArvBackupFile, QV_CBackupFile, 0)

void CArvBackupFile::Serialize(CArchive& ar) {
  QV_CVersion version(1, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_pSecond ? 1 : 0);
    if (m_pSecond) m_pSecond->Serialize(ar);
  } else {
    BYTE bySecond = 0;
    ar >> bySecond;
    if (bySecond != 0) {
      auto pSecond = std::make_unique<QV_CBackupFile>();
      pSecond->Serialize(ar);
      m_pSecond = std::move(pSecond);
    }
  }
  QV_CBackupFile::Serialize(ar);
}
