#include "qvtools/QV_SystemDaten.h"

#include "qvtools/QV_Host.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(QV_CSystemDaten, CObject, 0)

namespace {

constexpr WORD kSubVersion = 1;

// The host name is resolved once: records are built every supervision cycle.
const CString& OwnHostName() {
  static const CString name = c_toolsGetHostname(nullptr, FALSE);
  return name;
}

}  // namespace

QV_CSystemDaten::QV_CSystemDaten() = default;

QV_CSystemDaten::QV_CSystemDaten(DWORD dwRequestType, DWORD dwTimeout)
    : m_dwRequestType(dwRequestType), m_dwTimeout(dwTimeout), m_strSender(OwnHostName()) {}

QV_CSystemDaten::~QV_CSystemDaten() { m_objects.Freigeben(); }

void QV_CSystemDaten::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.SerializeDW(ar);
  if (ar.IsStoring()) {
    ar << m_dwTimeout << m_dwRequestNumber << m_dwRequestType << m_strName2 << m_strSender << m_dwSubKind << m_dwParam2
       << m_wReload;
  } else {
    ar >> m_dwTimeout >> m_dwRequestNumber >> m_dwRequestType >> m_strName2 >> m_strSender >> m_dwSubKind >> m_dwParam2 >>
        m_wReload;
    m_objects.Freigeben();
  }
  m_objects.Serialize(ar);
}
