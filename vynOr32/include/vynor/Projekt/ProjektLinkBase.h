// CProjektLinkBase: a link to a project by its GUID; a link without a GUID refers to the project
// that owns it. The linked project is looked up among the loaded projects at each use. Also the
// GUID helpers and CArrDWord, a stored array of 32-bit values.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

// The first loaded project (in list order) with that GUID; null for a null GUID or none.
CProjekt* GetProjektByGuid(const GUID* pGuid);
// True when the 16 bytes differ.
BOOL GuidDiffers(const GUID& a, const GUID& b);
// A GUID's 16 bytes in an archive.
GUID ReadGuidBytes(CArchive& ar);
void WriteGuidBytes(CArchive& ar, const GUID& guid);

class CProjektLinkBase : public CObject {
  DECLARE_DYNAMIC(CProjektLinkBase)

 public:
  CProjektLinkBase() = default;
  explicit CProjektLinkBase(CProjekt* pOwner);
  // A linked project that is the owner gives an own-project link.
  CProjektLinkBase(CProjekt* pOwner, CProjekt* pLinked);
  CProjektLinkBase(CProjekt* pOwner, const GUID& linkedGuid);
  CProjektLinkBase(const CProjektLinkBase& other);
  ~CProjektLinkBase() override = default;

  // Stores the GUID of the linked project; null, the nil GUID and the owner's GUID give an
  // own-project link.
  void SetGuid(const GUID* pGuid);
  // The stored GUID, else the owner's, else the nil GUID.
  GUID GetGuid() const;
  // The stored GUID; null for an own-project link.
  const GUID* GetStoredGuid() const { return m_pGuid.get(); }

  BOOL IsMitProjekt() const { return m_projekt.IsMitProjekt(); }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // Moves the link to another owner, keeping the project it points to. Null changes nothing.
  void SetProjekt(CProjekt* pProjekt);
  CProjekt* GetLinkedProjekt() const;

  // Empty and FALSE for an own-project link; "<name>#" and FALSE when the linked project is
  // loaded; text 5635 "<Project does not exist>" and TRUE when it is not.
  virtual BOOL GetLinkText(CString& text) const;
  virtual void CopyFrom(const CProjektLinkBase& other);
  CProjektLinkBase& operator=(const CProjektLinkBase& other);
  // The same GetGuid.
  bool operator==(const CProjektLinkBase& other) const;

  // The text form of GetGuid; empty when it has none.
  void GetGuidText(CString& text) const;
  // The part of a link text before its first "#"; empty when it has none.
  static void ProjektNameFromText(LPCWSTR pszText, CString& name);

  void Serialize(CArchive& ar) override;

 private:
  CProjektPtr m_projekt;
  std::unique_ptr<GUID> m_pGuid;
};

class CArrDWord : public CDWordArray {
  DECLARE_SERIAL(CArrDWord)

 public:
  CArrDWord() = default;
  // Stored as the framework's array: a count, then each value as 4 bytes.
  // Replaces the values with the other's.
  virtual void Assign(const CArrDWord& other);
};
