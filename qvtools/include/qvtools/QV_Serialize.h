// The serialization context: attached to an archive's document member, it tells every
// Serialize, however deeply nested, for which project (and project version) it reads or
// writes. No context means the current version and no project.
#pragma once

#include "platform/framework.h"

class CProjekt;
class CDocument;

class QV_CSerialize : public CObject {
  DECLARE_DYNAMIC(QV_CSerialize)

 public:
  // Attaches itself to the archive, which must be given.
  QV_CSerialize(CArchive* pArchive, CProjekt* pProjekt, const GUID& projektGuid, WORD wProjektVersion,
                CDocument* pDocument = nullptr, CObject* pData = nullptr);
  // For callers that attach the context themselves.
  QV_CSerialize(CProjekt* pProjekt, const GUID& projektGuid, WORD wProjektVersion, CDocument* pDocument = nullptr,
                CObject* pData = nullptr);
  // Does not detach itself from an archive.
  ~QV_CSerialize() override = default;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  GUID GetProjektGuid() const { return m_projektGuid; }
  // As stored: 0 stands for the current version.
  WORD GetProjektVersion() const { return m_wProjektVersion; }
  CDocument* GetDocument() const { return m_pDocument; }
  void SetDocument(CDocument* pDocument) { m_pDocument = pDocument; }
  CObject* GetData() const { return m_pData; }
  void SetDataObject(CObject* pData) { m_pData = pData; }

  // A version tag (sub-version 1, the version of the archive's context) and the GUID bytes.
  void Serialize(CArchive& ar) override;

  // The context attached to an archive, or null.
  static QV_CSerialize* FromArchive(const CArchive& ar);
  // The project version of the archive's context; 0 when none is attached.
  static WORD ProjektVersion(const CArchive& ar);

  static const GUID NilUuid;

 private:
  CObject* m_pData;
  CDocument* m_pDocument;
  CProjekt* m_pProjekt;
  GUID m_projektGuid;
  WORD m_wProjektVersion;
};
