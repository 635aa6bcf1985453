// The name entry's record.
#include "vynor/Fahrplan/DizTreeItem.h"

IMPLEMENT_SERIAL(QV_CDizTreeItem, CObject, 0)

namespace {

constexpr WORD kVersion = 1;

}  // namespace

void QV_CDizTreeItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_strName << static_cast<WORD>(m_dwPicture) << m_dwState;
    ar.Write(&m_key, sizeof m_key);
    return;
  }
  WORD wVersion = 0;
  WORD wPicture = 0;
  ar >> wVersion >> m_strName >> wPicture >> m_dwState;
  m_dwPicture = wPicture;
  if (wVersion >= 1 && ar.Read(&m_key, sizeof m_key) != sizeof m_key) {
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}
