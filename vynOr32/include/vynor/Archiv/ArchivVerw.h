// The archive manager of a running project: the archive definitions of "archiv.cmp" by short
// name, their start and stop, and the archive thread that writes their cycles and ends their
// periods.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"

class CProjektRT;
class QV_CArchiv;

class CArchivVerw : public CDateiCompile {
 public:
  explicit CArchivVerw(CProjektRT* pProjekt);
  CArchivVerw(const CArchivVerw&) = delete;
  CArchivVerw& operator=(const CArchivVerw&) = delete;
  ~CArchivVerw() override;

  // Reads (FALSE) or writes "archiv.cmp"; a read releases the archives first.
  BOOL LoadStore(BOOL bStore);
  BOOL Compile(BOOL bStore) override { return LoadStore(bStore); }
  // The map of archives (count, then key and archive object), then the tag.
  void Serialize(CArchive& ar);

  // Takes the archive over under its short name (replacing and deleting one of the same name).
  void AddArchiv(QV_CArchiv* pArchiv);
  // Each lookup and each step of a walk holds the map's lock for itself only.
  QV_CArchiv* FindArchiv(const CString& strName) const;
  BOOL LookupUnderLock(LPCTSTR pszName, QV_CArchiv*& pArchiv) const;
  POSITION GetStartPosition() const;
  void GetNextArchiv(POSITION& pos, CString& strName, QV_CArchiv*& pArchiv) const;
  BOOL IsEmpty() const;
  INT_PTR GetCount() const;

  // Deletes every archive.
  void ReleaseArchives();

  CProjektRT* GetProjektRT() const { return m_pProjekt; }
  // Bit 5: [ARCHIV] ZEIT_AUTOMATISCH is set.
  DWORD GetOptionBits() const { return m_dwOptionBits; }
  BYTE GetPartnerPriority() const { return m_nPartnerPriority; }

 private:
  CProjektRT* m_pProjekt;
  mutable CCriticalSection m_mapLock;
  CMap<CString, LPCTSTR, QV_CArchiv*, QV_CArchiv*> m_archive;
  DWORD m_dwOptionBits = 0;
  BYTE m_nPartnerPriority = 1;
};
