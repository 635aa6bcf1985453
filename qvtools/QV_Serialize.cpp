#include "qvtools/QV_Serialize.h"

#include <typeinfo>

#include "qvtools/QV_Version.h"

IMPLEMENT_DYNAMIC(QV_CSerialize, CObject)

const GUID QV_CSerialize::NilUuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

QV_CSerialize::QV_CSerialize(CArchive* pArchive, CProjekt* pProjekt, const GUID& projektGuid, WORD wProjektVersion,
                             CDocument* pDocument, CObject* pData)
    : QV_CSerialize(pProjekt, projektGuid, wProjektVersion, pDocument, pData) {
  pArchive->m_pDocument = this;
}

QV_CSerialize::QV_CSerialize(CProjekt* pProjekt, const GUID& projektGuid, WORD wProjektVersion, CDocument* pDocument,
                             CObject* pData)
    : m_pData(pData),
      m_pDocument(pDocument),
      m_pProjekt(pProjekt),
      m_projektGuid(projektGuid),
      m_wProjektVersion(wProjektVersion) {}

QV_CSerialize* QV_CSerialize::FromArchive(const CArchive& ar) {
  CObject* pDocument = ar.m_pDocument;
  if (pDocument == nullptr) return nullptr;
  // Every record of an archive asks for its context, which is nearly always of this class
  // itself: its exact type spares the cast's walk through the class tree.
  if (typeid(*pDocument) == typeid(QV_CSerialize)) return static_cast<QV_CSerialize*>(pDocument);
  return dynamic_cast<QV_CSerialize*>(pDocument);
}

WORD QV_CSerialize::ProjektVersion(const CArchive& ar) {
  const QV_CSerialize* pContext = FromArchive(ar);
  return pContext ? pContext->GetProjektVersion() : 0;
}

void QV_CSerialize::Serialize(CArchive& ar) {
  QV_CVersion version(1, ProjektVersion(ar));
  version.Serialize(ar);
  BYTE bytes[16];
  if (ar.IsStoring()) {
    vyn::GuidToBytes(m_projektGuid, bytes);
    ar.Write(bytes, sizeof bytes);
  } else {
    if (ar.Read(bytes, sizeof bytes) != sizeof bytes) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_projektGuid = vyn::GuidFromBytes(bytes);
  }
}
