/*
 * Records membership in equipment groups as lists of GUID links and filters objects by them. A
 * link stores just the GUID; names are looked up through the project's manager whenever text is
 * requested, so renamed groups show their current path. Lists own their links and can be copied,
 * compared regardless of order and serialized. The block functions wrap that serialization in a
 * memory file together with the project's GUID and version, and the filter uses them to pass its
 * links through the property system.
 */
#include "vynor/Projekt/SystemModelGroupLink.h"

#include <algorithm>
#include <vector>

#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/SystemModel.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropServices.h"

// Links are stored with their runtime class and created again from it while loading, so renaming
// the class would make stored lists unreadable.
IMPLEMENT_SERIAL(CSystemModelGroupLink, CObject, 0)
IMPLEMENT_SERIAL(CSystemModelFilter, CObject, 0)

CPropStatic CSystemModelFilter::m_cStatic(u"CSystemModelFilter");

// Reading and writing build their context here, so both sides see the same project identity and
// version. Without a project the context carries the nil UUID and version 0.
std::unique_ptr<QV_CSerialize> MakeLinkContext(CProjekt* pProjekt) {
  if (pProjekt == nullptr) return std::make_unique<QV_CSerialize>(nullptr, QV_CSerialize::NilUuid, 0);
  return std::make_unique<QV_CSerialize>(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
}

BOOL WriteLinkBlock(QV_CMemFile& file, CObject* pObject, CProjekt* pProjekt) {
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(pProjekt);
  return c_funktionSerializeObjectInFileDirekt(&file, pObject, pContext.get());
}

BOOL ReadLinkBlock(QV_CMemFile& file, CObject* pObject, CProjekt* pProjekt) {
  // The file position may still be at the end from writing, so reading has to rewind first.
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(pProjekt);
  return c_funktionSerializeFileInObjectDirekt(&file, pObject, pContext.get());
}

// ---- CSystemModelGroupLink ----

CSystemModelGroupLink::CSystemModelGroupLink(const CGuid& identity) { m_identity.SetGuid(identity.GetGuid()); }

// The version word comes before the GUID. It has to be read even though its value is not
// evaluated, or the GUID would start two bytes too early.
void CSystemModelGroupLink::Serialize(CArchive& ar) {
  WORD wVersion = 0;
  if (ar.IsStoring())
    ar << wVersion;
  else
    ar >> wVersion;
  m_identity.Serialize(ar);
}

// ---- CSystemModelGroupLinkList ----

namespace {

// The parts joined: after each part but the last the separator, when the text so far is
// not empty.
CString JoinParts(const std::vector<CString>& parts, LPCWSTR pszSeparator) {
  CString strText;
  for (size_t i = 0; i < parts.size(); ++i) {
    strText += parts[i];
    // Empty parts keep their place once there is text: "A", "", "B" gives "A;;B". Leading empty
    // parts leave no separator, so "", "A" gives "A".
    if (i + 1 < parts.size() && !strText.IsEmpty()) strText += pszSeparator;
  }
  return strText;
}

std::vector<CString> SortedGuidTexts(const CSystemModelGroupLinkList& links) {
  std::vector<CString> texts;
  for (POSITION pos = links.GetHeadPosition(); pos != nullptr;) texts.push_back(links.GetNext(pos)->GetIdentity().GetText());
  std::sort(texts.begin(), texts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  return texts;
}

}  // namespace

void CSystemModelGroupLinkList::DeleteAll() {
  // The list object is released along with its links; Links() creates a new one when it is next
  // needed.
  if (!m_pLinks) return;
  while (!m_pLinks->IsEmpty()) delete m_pLinks->RemoveHead();
  m_pLinks.reset();
}

CSystemModelGroupLinkList::CLinks& CSystemModelGroupLinkList::Links() {
  if (!m_pLinks) m_pLinks = std::make_unique<CLinks>();
  return *m_pLinks;
}

// Gives either the GUID texts or the group paths, joined by a line break or a semicolon. Without a
// project the text stays empty, even if GUID texts are requested.
void CSystemModelGroupLinkList::GetText(CString& strText, bool bGuidText, CProjekt* pProjekt, bool bLineBreak,
                                        bool bSort) const {
  strText.Empty();
  if (pProjekt == nullptr) return;
  CSystemModelManager* pManager = GetPropServices(pProjekt)->GetSystemModelManager(pProjekt);
  std::vector<CString> parts;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const CGuid& identity = GetNext(pos)->GetIdentity();
    CString strPart;
    if (bGuidText)
      strPart = identity.GetText();
    else if (pManager != nullptr)
      pManager->GetGroupPath(&identity, strPart);
    // A GUID the manager does not know adds an empty part, so it still takes a place in the joined
    // text.
    parts.push_back(strPart);
  }
  if (bSort) std::sort(parts.begin(), parts.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  strText = JoinParts(parts, bLineBreak ? u"\r\n" : u";");
}

POSITION CSystemModelGroupLinkList::FindByGuid(const CGuid& identity) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on, so the position of the link being compared has to be kept beforehand.
    const POSITION current = pos;
    if (GetNext(pos)->GetIdentity().GetText() == identity.GetText()) return current;
  }
  return nullptr;
}

void CSystemModelGroupLinkList::CopyFrom(const CSystemModelGroupLinkList& other) {
  // Copying a list to itself has to stop here, because DeleteAll would destroy the source.
  if (&other == this) return;
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;)
    AddTail(new CSystemModelGroupLink(other.GetNext(pos)->GetIdentity()));
}

// Order does not matter but duplicates do: A, B equals B, A, while A, A, B differs from A, B, B.
// The equal counts also keep the index into the second vector within range.
bool CSystemModelGroupLinkList::IsEqual(const CSystemModelGroupLinkList& other) const {
  if (GetCount() != other.GetCount()) return false;
  const std::vector<CString> mine = SortedGuidTexts(*this);
  const std::vector<CString> theirs = SortedGuidTexts(other);
  for (size_t i = 0; i < mine.size(); ++i)
    if (mine[i].CompareNoCase(theirs[i]) != 0) return false;
  return true;
}

void CSystemModelGroupLinkList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(GetCount());
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      CSystemModelGroupLink* pLink = GetNext(pos);
      ar.WriteClass(pLink->GetRuntimeClass());
      pLink->Serialize(ar);
    }
    return;
  }
  // Loading appends to the links already present, so callers that want a replacement clear the
  // list first, as CSystemModelFilter does.
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    CRuntimeClass* pClass = ar.ReadClass(RUNTIME_CLASS(CSystemModelGroupLink));
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    auto* pLink = dynamic_cast<CSystemModelGroupLink*>(pObject.get());
    if (pLink == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    pLink->Serialize(ar);
    AddTail(pLink);
    // Ownership is given up only after AddTail has succeeded; if reading or adding throws before
    // that, the link is freed.
    pObject.release();
  }
}

// ---- CSystemModelFilter ----

bool CSystemModelFilter::Match(CPropBase* pObject) {
  // Null never matches, not even with an empty filter, which otherwise lets each object through.
  // With several links, membership in one of the groups is enough.
  if (pObject == nullptr) return false;
  if (m_links.GetCount() == 0) return true;
  for (POSITION pos = m_links.GetHeadPosition(); pos != nullptr;)
    if (pObject->IsInSystemModelGroup(&m_links.GetNext(pos)->GetIdentity())) return true;
  return false;
}

void CSystemModelFilter::Serialize(CArchive& ar) {
  QV_CVersion version(1, 0);
  version.SerializeDW(ar);
  // The list's Serialize appends, so the old links have to go before loading.
  if (!ar.IsStoring()) m_links.DeleteAll();
  m_links.Serialize(ar);
}

void CSystemModelFilter::WriteToFile(QV_CMemFile& file, CPropParam* pParam, int&) {
  // The field can be edited only while at least one project is in the list; the links are written
  // either way.
  if (pParam != nullptr) pParam->SetEnabled(!CProjektListe::Get().GetProjekte().empty());
  WriteLinkBlock(file, &m_links, m_pProjekt);
}

tagPropError CSystemModelFilter::ReadFromFile(QV_CMemFile& file, int) {
  m_links.DeleteAll();
  if (ReadLinkBlock(file, &m_links, m_pProjekt)) return PROP_OK;
  // A failed read may already have added some links, so they are removed and the filter is left
  // empty instead of half filled.
  m_links.DeleteAll();
  return PROP_OUTOFLIMITS;
}

void CSystemModelFilter::Assign(const CSystemModelFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_pProjekt = pOther->m_pProjekt;
  // Makes new link objects, so both filters can be changed or destroyed independently.
  m_links.CopyFrom(pOther->m_links);
}

void CSystemModelFilter::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_AKZ(&CSystemModelFilter::WriteToFile, &CSystemModelFilter::ReadFromFile,
                                       u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, PROP_NO_GROUP, 0x6));
  pInfo->CompleteEntries();
}
