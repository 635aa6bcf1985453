#include "vynor/Archiv/KnlRecord.h"

#include <algorithm>

#include "ArchivBytes.h"

using archiv_bytes::ReadValue;

namespace {

// The entry holds a one-byte length: a longer name is cut to 255 characters.
BYTE StoredLength(const CString& strText) { return static_cast<BYTE>(std::min(strText.GetLength(), 255)); }

bool ReadShortText(CFile& file, CString& strText) {
  BYTE nLength = 0;
  return ReadValue(file, nLength) && archiv_bytes::ReadUnits(file, strText, nLength);
}

}  // namespace

WORD CKnlRecord::GetEntrySize() const {
  return static_cast<WORD>(kFixedSize + 2 * StoredLength(m_strShortName) + 2 * StoredLength(m_strSourceVar));
}

BOOL CKnlRecord::Write(CFile& file) {
  if (m_wEntrySize == 0) m_wEntrySize = GetEntrySize();
  const BYTE nShort = StoredLength(m_strShortName);
  const BYTE nSource = StoredLength(m_strSourceVar);
  archiv_bytes::CPiece piece;
  piece.w(m_wEntrySize).b(m_nFormat).b(nShort).units(m_strShortName.GetString(), nShort);
  piece.b(nSource).units(m_strSourceVar.GetString(), nSource);
  piece.b(static_cast<BYTE>(m_nCalculation)).b(static_cast<BYTE>(m_nSourceCalc));
  piece.raw(&m_projektGuid, sizeof m_projektGuid).raw(&m_linkGuid, sizeof m_linkGuid);
  piece.dw(m_dwVariableId).dw(m_dwRecordCount).b(m_bString);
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
    if (archiv_bytes::BytesLeft(file) < kFixedSize) return FALSE;
    return ReadValue(file, m_wEntrySize) && ReadValue(file, m_nFormat) && ReadShortText(file, m_strShortName) &&
           ReadShortText(file, m_strSourceVar) && ReadValue(file, m_nCalculation) && ReadValue(file, m_nSourceCalc) &&
           ReadValue(file, m_projektGuid) && ReadValue(file, m_linkGuid) && ReadValue(file, m_dwVariableId) &&
           ReadValue(file, m_dwRecordCount) && ReadValue(file, m_bString);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}
