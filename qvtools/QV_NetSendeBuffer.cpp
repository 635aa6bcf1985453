/*
 * Carries one outgoing message body in a memory file, together with three variants, a module type
 * and a priority. The ownership flag decides whether the destructor, TakeOver and loading delete
 * the body or just forget the pointer. TakeOver moves everything out of another buffer, and
 * Serialize stores or rebuilds the same fields in one fixed order.
 */
#include "qvtools/QV_NetSendeBuffer.h"

IMPLEMENT_SERIAL(QV_CNetSendeBuffer, CObject, 0)

namespace {

constexpr UINT kBodyGrowBytes = 1024;

void CopyIfGiven(QV_CVariant& target, const VARIANT* pSource) {
  if (pSource) target = pSource;
}

}  // namespace

QV_CNetSendeBuffer::QV_CNetSendeBuffer() = default;

QV_CNetSendeBuffer::QV_CNetSendeBuffer(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel,
                                       DWORD dwModulTyp, QV_CMemFile* pData, BYTE byPrio, BOOL bOwnsData)
    : m_bOwnsData(bOwnsData), m_dwModulTyp(dwModulTyp), m_pData(pData), m_byPrio(byPrio) {
  CopyIfGiven(m_vProjekt, pProjekt);
  CopyIfGiven(m_vZiel, pZiel);
  CopyIfGiven(m_vQuelle, pQuelle);
}

QV_CNetSendeBuffer::~QV_CNetSendeBuffer() { DeleteOwnedData(); }

void QV_CNetSendeBuffer::DeleteOwnedData() {
  if (m_bOwnsData) delete m_pData;
  m_pData = nullptr;
}

// The ownership flag stays as it was, so the caller must know whether it now has to delete the
// body.
QV_CMemFile* QV_CNetSendeBuffer::TakeData() {
  QV_CMemFile* pData = m_pData;
  m_pData = nullptr;
  return pData;
}

void QV_CNetSendeBuffer::TakeOver(QV_CNetSendeBuffer& other) {
  if (&other == this) return;
  m_vProjekt.Attach(other.m_vProjekt);
  m_vZiel.Attach(other.m_vZiel);
  m_vQuelle.Attach(other.m_vQuelle);
  m_dwModulTyp = other.m_dwModulTyp;
  m_byPrio = other.m_byPrio;
  // The old body must go while the flag still describes it; copying the other flag first could
  // delete a borrowed body.
  DeleteOwnedData();
  m_bOwnsData = other.m_bOwnsData;
  m_pData = other.TakeData();
}

void QV_CNetSendeBuffer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_vProjekt << m_vZiel << m_vQuelle << m_dwModulTyp << m_byPrio;
    if (m_pData) {
      // Storing moves the file position, so it is put back for whoever reads the body next.
      const ULONGLONG position = m_pData->GetPosition();
      m_pData->Serialize(ar);
      m_pData->Seek(static_cast<LONGLONG>(position), CFile::begin);
    } else {
      // Loading reads a body in either case, so something must stand in its place.
      ar << DWORD{0};
    }
    return;
  }
  ar >> m_vProjekt >> m_vZiel >> m_vQuelle >> m_dwModulTyp >> m_byPrio;
  DeleteOwnedData();
  m_bOwnsData = TRUE;
  m_pData = new QV_CMemFile(kBodyGrowBytes);
  m_pData->Serialize(ar);
}
