/*
 * Holds the settings of one driver connection: two addresses with ports, a timeout and some
 * switches. Copying, comparing and archiving run the CDrvCfg part first and then the fields added
 * here; a free function shortens names.
 */
#include "qvtools/SoftPlcCfg.h"

IMPLEMENT_SERIAL(CKestrinDrvCfg, CDrvCfg, 0)

CKestrinDrvCfg::CKestrinDrvCfg() { m_ComNetAddress = KESTRIN_NET_ADDRESS; }

CKestrinDrvCfg::CKestrinDrvCfg(const CKestrinDrvCfg& source) : CDrvCfg() { Assign(source); }

CKestrinDrvCfg& CKestrinDrvCfg::operator=(const CKestrinDrvCfg& source) {
  Assign(source);
  return *this;
}

CKestrinDrvCfg::~CKestrinDrvCfg() = default;

void CKestrinDrvCfg::Assign(const CKestrinDrvCfg& source) {
  if (this == &source) return;
  CDrvCfg::Assign(source);
  m_Version = source.m_Version;
  m_IP = source.m_IP;
  m_IP2 = source.m_IP2;
  m_PortAdr = source.m_PortAdr;
  m_PortAdr2 = source.m_PortAdr2;
  m_Timeout = source.m_Timeout;
  m_CaseSens = source.m_CaseSens;
  m_EventMode = source.m_EventMode;
  m_IgnorePLCTimeStamps = source.m_IgnorePLCTimeStamps;
}

bool CKestrinDrvCfg::Compare(const CDrvCfg& other) const {
  if (!CDrvCfg::Compare(other)) return false;
  // With equal base parts, an object of another kind counts as equal, since it has no fields of
  // this class to compare.
  if (!other.IsKindOf(RUNTIME_CLASS(CKestrinDrvCfg))) return true;
  const auto& o = static_cast<const CKestrinDrvCfg&>(other);
  return m_Version == o.m_Version && m_IP == o.m_IP && m_IP2 == o.m_IP2 && m_PortAdr == o.m_PortAdr &&
         m_PortAdr2 == o.m_PortAdr2 && m_Timeout == o.m_Timeout && m_CaseSens == o.m_CaseSens &&
         m_EventMode == o.m_EventMode && m_IgnorePLCTimeStamps == o.m_IgnorePLCTimeStamps;
}

void CKestrinDrvCfg::Serialize(CArchive& ar) {
  CDrvCfg::Serialize(ar);
  // Under another net address neither direction touches the fields below, so a load leaves them as
  // they were.
  if (m_ComNetAddress != KESTRIN_NET_ADDRESS) return;
  // The same tests steer storing and loading; both must skip the same fields, or later reads would
  // be shifted.
  const bool bAddress2 = CDrvCfgVer::ArchiveHolds(ar, KESTRIN_DATE_ADDRESS2);
  const bool bTimeStamps = CDrvCfgVer::ArchiveHolds(ar, KESTRIN_DATE_TIMESTAMPS);
  if (ar.IsStoring()) {
    ar << m_Version << m_IP << m_PortAdr << m_Timeout << m_CaseSens << m_EventMode;
    if (bAddress2) ar << m_IP2 << m_PortAdr2;
    if (bTimeStamps) ar << static_cast<DWORD>(m_IgnorePLCTimeStamps);
  } else {
    ar >> m_Version >> m_IP >> m_PortAdr >> m_Timeout >> m_CaseSens >> m_EventMode;
    if (bAddress2) ar >> m_IP2 >> m_PortAdr2;
    if (bTimeStamps) {
      DWORD value = 0;
      ar >> value;
      m_IgnorePLCTimeStamps = static_cast<int>(value);
    }
  }
}

// A brace outranks a slash and stays in the result: a/b{c} gives {c}, a/b gives b, and a name with
// neither comes back whole.
CString RemoveKestrinPrefix(LPCTSTR lpszName) {
  const CString name(lpszName);
  const int brace = name.ReverseFind(_T('{'));
  if (brace >= 0) return name.Mid(brace);
  const int slash = name.ReverseFind(_T('/'));
  if (slash >= 0) return name.Mid(slash + 1);
  return name;
}
