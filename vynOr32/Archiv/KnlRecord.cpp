/*
 * Holds the stored description of one archived variable and the running statistics of a period,
 * and moves both between memory and storage. A record goes to disk as a packed byte block through
 * Write and Read, or into a CArchive through Serialize, and the two layouts differ. Statistics are
 * gathered by AddValue, turned into results by ClosePeriod and restarted by Reset; they have a
 * versioned and a fixed archive form. The writing and reading sides of a layout must name the
 * fields in the same order.
 */
#include "vynor/Archiv/KnlRecord.h"

#include <algorithm>
#include <cstring>

#include "ArchivBytes.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CKnlRecord, CObject, 0)
IMPLEMENT_SERIAL(CBerVar, CObject, 1)

using archiv_bytes::ReadValue;

namespace {

constexpr WORD kKnlSubVersion = 1;
constexpr WORD kBerVarSubVersion = 1;

// The entry holds a one-byte length: a longer name is cut to 255 characters.
BYTE StoredLength(const CString& strText) { return static_cast<BYTE>(std::min(strText.GetLength(), 255)); }

bool ReadShortText(CFile& file, CString& strText) {
  // The length byte comes first and says how many characters follow, so a length of 0 gives an
  // empty name.
  BYTE nLength = 0;
  return ReadValue(file, nLength) && archiv_bytes::ReadUnits(file, strText, nLength);
}

WORD LinkVersion(const CProjektVariable& link) {
  const CProjekt* pProjekt = link.GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

}  // namespace

// The base is default-constructed because MFC's CObject cannot be copied; the fields then come
// from operator=, which stays the one place that lists them.
CKnlRecord::CKnlRecord(const CKnlRecord& other) : CObject() { *this = other; }

CKnlRecord& CKnlRecord::operator=(const CKnlRecord& other) {
  if (this == &other) return *this;
  m_nRecordSize = other.m_nRecordSize;
  m_nVersion = other.m_nVersion;
  m_strShortName = other.m_strShortName;
  m_strSourceVar = other.m_strSourceVar;
  m_Variable = other.m_Variable;
  m_nCalculation = other.m_nCalculation;
  m_nSourceCalc = other.m_nSourceCalc;
  m_nValueCount = other.m_nValueCount;
  m_bText = other.m_bText;
  return *this;
}

// Characters take two bytes each, and the lengths are the cut ones that Write uses. Names of 8 and
// 3 characters add 16 + 6 = 22 bytes to kFixedSize; a name of 300 adds 510, not 600.
WORD CKnlRecord::GetSize() const {
  return static_cast<WORD>(kFixedSize + 2 * StoredLength(m_strShortName) + 2 * StoredLength(m_strSourceVar));
}

BOOL CKnlRecord::Write(CFile& file) {
  // Zero means the size has not been set yet. Another value, for instance one that came in through
  // Read, is written as it stands.
  if (m_nRecordSize == 0) m_nRecordSize = GetSize();
  const BYTE nShort = StoredLength(m_strShortName);
  const BYTE nSource = StoredLength(m_strSourceVar);
  // The link is written to memory first, so a failure there returns before a byte has reached the
  // real file.
  CMemFile link;
  if (!m_Variable.WriteRaw(link)) return FALSE;
  archiv_bytes::CPiece piece;
  piece.w(m_nRecordSize).b(m_nVersion).b(nShort).units(m_strShortName.GetString(), nShort);
  piece.b(nSource).units(m_strSourceVar.GetString(), nSource);
  piece.b(static_cast<BYTE>(m_nCalculation)).b(static_cast<BYTE>(m_nSourceCalc));
  BYTE rawLink[CProjektVariable::RAW_SIZE] = {};
  // Writing left the position at the end of the memory file; without the rewind the read below
  // would get no bytes.
  link.SeekToBegin();
  if (link.Read(rawLink, sizeof rawLink) != sizeof rawLink) return FALSE;
  piece.raw(rawLink, sizeof rawLink);
  piece.dw(m_nValueCount).b(m_bText ? 1 : 0);
  // The whole record leaves in one piece. A file exception is turned into FALSE, and MFC
  // exceptions caught by pointer must be freed with Delete.
  try {
    piece.WriteTo(file);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CKnlRecord::Read(CFile& file) {
  try {
    BYTE bText = 0;
    // The chain follows the field order of Write and stops at the first part that fails. Parts
    // read before that point have already replaced the old members, so a record is not usable
    // after FALSE.
    if (!ReadValue(file, m_nRecordSize) || !ReadValue(file, m_nVersion) || !ReadShortText(file, m_strShortName) ||
        !ReadShortText(file, m_strSourceVar) || !ReadValue(file, m_nCalculation) || !ReadValue(file, m_nSourceCalc) ||
        !m_Variable.ReadRaw(file) || !ReadValue(file, m_nValueCount) || !ReadValue(file, bText))
      return FALSE;
    m_bText = bText != 0;
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

void CKnlRecord::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project has to be set before the version object is built, because LinkVersion takes its
    // number from the link's project and falls back to 0 without one.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_Variable.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kKnlSubVersion, LinkVersion(m_Variable));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    // m_nVersion has no place in this layout, so loading leaves it as it was.
    ar << m_nRecordSize << m_strShortName << m_strSourceVar << static_cast<BYTE>(m_nCalculation)
       << static_cast<BYTE>(m_nSourceCalc) << m_nValueCount << static_cast<BYTE>(m_bText ? 1 : 0);
  } else {
    BYTE nCalculation = 0;
    BYTE nSourceCalc = 0;
    BYTE bText = 0;
    ar >> m_nRecordSize >> m_strShortName >> m_strSourceVar >> nCalculation >> nSourceCalc >> m_nValueCount >> bText;
    // The detour through signed char restores negative numbers: -1 is stored as byte 255 and comes
    // back as -1.
    m_nCalculation = static_cast<signed char>(nCalculation);
    m_nSourceCalc = static_cast<signed char>(nSourceCalc);
    m_bText = bText != 0;
  }
  m_Variable.Serialize(ar);
}

// The fields are listed by hand because MFC's CObject has no usable assignment. Reset relies on
// this list too: a new field missing here would survive a Reset with its old value.
CBerVar& CBerVar::operator=(const CBerVar& other) {
  m_nTime = other.m_nTime;
  m_nEndTime = other.m_nEndTime;
  m_nResStatus = other.m_nResStatus;
  m_nResMinStatus = other.m_nResMinStatus;
  m_nResMaxStatus = other.m_nResMaxStatus;
  m_nResMinTime = other.m_nResMinTime;
  m_nResMaxTime = other.m_nResMaxTime;
  m_dSum = other.m_dSum;
  m_dMin = other.m_dMin;
  m_dMax = other.m_dMax;
  m_dResSum = other.m_dResSum;
  m_dResMean = other.m_dResMean;
  m_dResMin = other.m_dResMin;
  m_dResMax = other.m_dResMax;
  m_nCount = other.m_nCount;
  m_nStatus = other.m_nStatus;
  m_nMinStatus = other.m_nMinStatus;
  m_nMaxStatus = other.m_nMaxStatus;
  m_nMinTime = other.m_nMinTime;
  m_nMaxTime = other.m_nMaxTime;
  m_nCount2 = other.m_nCount2;
  m_nCount3 = other.m_nCount3;
  return *this;
}

void CBerVar::Serialize(CArchive& ar) {
  QV_CVersion version(kBerVarSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nTime << m_nEndTime << m_nResStatus << m_nResMinStatus << m_nResMaxStatus << m_nResMinTime << m_nResMaxTime;
    ar << m_dSum << m_dMin << m_dMax << m_dResSum << m_dResMean << m_dResMin << m_dResMax << m_nCount;
    ar << m_nStatus << m_nMinStatus << m_nMaxStatus << m_nMinTime << m_nMaxTime << m_nCount2 << m_nCount3;
  } else {
    ar >> m_nTime >> m_nEndTime >> m_nResStatus >> m_nResMinStatus >> m_nResMaxStatus >> m_nResMinTime >> m_nResMaxTime;
    ar >> m_dSum >> m_dMin >> m_dMax >> m_dResSum >> m_dResMean >> m_dResMin >> m_dResMax >> m_nCount;
    ar >> m_nStatus >> m_nMinStatus >> m_nMaxStatus >> m_nMinTime >> m_nMaxTime >> m_nCount2 >> m_nCount3;
  }
}

// Unversioned block of 30 words, 120 bytes. Its status entries carry just the low 32 bits. The
// zero in word 7 is filler that puts the first double at word 8, byte 32, a multiple of eight.
void CBerVar::SerializeFixed(CArchive& ar) {
  if (ar.IsStoring()) {
    archiv_bytes::CPiece block;
    block.dw(m_nTime).dw(m_nEndTime);
    block.dw(static_cast<DWORD>(m_nResStatus)).dw(static_cast<DWORD>(m_nResMinStatus)).dw(static_cast<DWORD>(m_nResMaxStatus));
    block.dw(m_nResMinTime).dw(m_nResMaxTime).dw(0);
    block.d(m_dSum).d(m_dMin).d(m_dMax).d(m_dResSum).d(m_dResMean).d(m_dResMin).d(m_dResMax).dw(m_nCount);
    block.dw(static_cast<DWORD>(m_nStatus)).dw(static_cast<DWORD>(m_nMinStatus)).dw(static_cast<DWORD>(m_nMaxStatus));
    block.dw(m_nMinTime).dw(m_nMaxTime).dw(m_nCount2).dw(m_nCount3);
    block.WriteTo(ar);
    return;
  }
  DWORD words[30] = {};
  // A short read throws before the first member is changed.
  if (ar.Read(words, sizeof words) != sizeof words) AfxThrowArchiveException(CArchiveException::endOfFile);
  const auto word = [&](int i) { return words[i]; };
  const auto dbl = [&](int i) {
    // A double covers two words, so dbl(8) joins words 8 and 9 and the next one starts at 10.
    // Copying the bytes avoids reading a DWORD array through a double pointer, which C++ does not
    // allow.
    double d = 0.0;
    std::memcpy(&d, &words[i], sizeof d);
    return d;
  };
  m_nTime = word(0);
  m_nEndTime = word(1);
  m_nResStatus = word(2);
  m_nResMinStatus = word(3);
  m_nResMaxStatus = word(4);
  m_nResMinTime = word(5);
  m_nResMaxTime = word(6);
  m_dSum = dbl(8);
  m_dMin = dbl(10);
  m_dMax = dbl(12);
  m_dResSum = dbl(14);
  m_dResMean = dbl(16);
  m_dResMin = dbl(18);
  m_dResMax = dbl(20);
  m_nCount = word(22);
  m_nStatus = word(23);
  m_nMinStatus = word(24);
  m_nMaxStatus = word(25);
  m_nMinTime = word(26);
  m_nMaxTime = word(27);
  m_nCount2 = word(28);
  m_nCount3 = word(29);
}

void CBerVar::Reset(double dValue) {
  // The start time is the one value kept; it must be saved before the assignment below overwrites
  // it with the default.
  const DWORD nTime = m_nTime;
  *this = CBerVar();
  m_nTime = nTime;
  m_dResSum = m_dResMean = m_dResMin = m_dResMax = dValue;
  m_nResStatus = m_nResMinStatus = m_nResMaxStatus = 0x40000;
}

void CBerVar::AddValue(double dValue, ULONGLONG nStatus, DWORD dwTime) {
  // The first value of a period seeds minimum and maximum, so leftovers from the period before
  // never take part in a comparison.
  if (m_nCount == 0) {
    m_dSum = 0.0;
    m_nStatus = 0;
    m_dMin = m_dMax = dValue;
    m_nMinStatus = m_nMaxStatus = nStatus;
    m_nMinTime = m_nMaxTime = dwTime;
  } else if (dValue < m_dMin) {
    m_dMin = dValue;
    m_nMinStatus = nStatus;
    m_nMinTime = dwTime;
  } else if (dValue > m_dMax) {
    m_dMax = dValue;
    m_nMaxStatus = nStatus;
    m_nMaxTime = dwTime;
  }
  m_dSum += dValue;
  // The sum status collects the bits of the values added since the period began, while minimum and
  // maximum keep the status of their own value.
  m_nStatus |= nStatus;
  ++m_nCount;
}

void CBerVar::ClosePeriod(DWORD dwEnd) {
  m_nEndTime = dwEnd;
  // A period without values gets zero results marked as substitutes, and the return keeps the mean
  // from dividing by zero.
  if (m_nCount == 0) {
    m_dResSum = m_dResMean = m_dResMin = m_dResMax = 0.0;
    m_nResStatus = m_nResMinStatus = m_nResMaxStatus = CArchivRecord::kStatusSubstitute;
    m_nResMinTime = m_nResMaxTime = dwEnd;
    return;
  }
  // Values 4, 2 and 9 give sum 15, mean 5, minimum 2 and maximum 9.
  m_dResSum = m_dSum;
  m_dResMean = m_dSum / m_nCount;
  m_nResStatus = m_nStatus;
  m_dResMin = m_dMin;
  m_nResMinStatus = m_nMinStatus;
  m_nResMinTime = m_nMinTime;
  m_dResMax = m_dMax;
  m_nResMaxStatus = m_nMaxStatus;
  m_nResMaxTime = m_nMaxTime;
  // Setting the count to 0 is what makes the next AddValue seed afresh; m_dMin and m_dMax can
  // therefore keep their old contents.
  m_nCount = 0;
  m_dSum = 0.0;
  m_nStatus = 0;
}
