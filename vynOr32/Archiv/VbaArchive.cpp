/*
 * Wraps the archives of an archive manager, and the variables in them, as automation objects.
 * CVbaArchiveCollection::Fill makes a CVbaArchive for each archive, keyed by name, and each of
 * these creates its own variable and filter collections. A parent holds one reference to each
 * child; on destruction it unlinks the child before releasing it, because a child referenced
 * elsewhere lives on after its parent.
 */
#include "vynor/Archiv/VbaArchive.h"

#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"

IMPLEMENT_DYNCREATE(CVbaArchiveCollection, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CVbaArchive, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CVbaArchiveVariableCollection, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CVbaArchiveVariable, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CVbaArchiveFilterCollection, QV_VBABaseCmdTarget)

CVbaArchiveCollection::~CVbaArchiveCollection() {
  for (POSITION pos = m_archives.GetStartPosition(); pos != nullptr;) {
    CString strName;
    CVbaArchive* pArchive = nullptr;
    m_archives.GetNextAssoc(pos, strName, pArchive);
    pArchive->Unlink();
    pArchive->InternalRelease();
  }
  m_archives.RemoveAll();
}

void CVbaArchiveCollection::Fill() {
  if (m_pVerw == nullptr) return;
  for (POSITION pos = m_pVerw->GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    m_pVerw->GetNextArchiv(pos, strName, pArchiv);
    // The reference that comes with new belongs to the map; the collection's destructor gives it
    // back.
    auto* pArchive = new CVbaArchive(pArchiv, this);
    CVbaArchive* pOld = nullptr;
    if (m_archives.Lookup(strName, pOld)) pOld->InternalRelease();
    m_archives.SetAt(strName, pArchive);
    // Variables are wrapped right away, while the filter collection stays as its constructor left
    // it.
    pArchive->GetVariables()->Fill();
  }
}

// The pointer remains the collection's: no reference is added for the caller, and an unknown name
// gives nullptr.
CVbaArchive* CVbaArchiveCollection::Find(const CString& strName) const {
  CVbaArchive* pArchive = nullptr;
  return m_archives.Lookup(strName, pArchive) ? pArchive : nullptr;
}

CVbaArchive::CVbaArchive(QV_CArchiv* pArchiv, CVbaArchiveCollection* pParent)
    : m_pArchiv(pArchiv),
      m_pParent(pParent),
      m_pVariables(new CVbaArchiveVariableCollection(pArchiv, this)),
      m_pFilters(new CVbaArchiveFilterCollection(this)) {}

CVbaArchive::~CVbaArchive() {
  Unlink();
  if (m_pVariables != nullptr) {
    m_pVariables->Unlink();
    m_pVariables->InternalRelease();
  }
  if (m_pFilters != nullptr) {
    m_pFilters->Unlink();
    m_pFilters->InternalRelease();
  }
}

CVbaArchiveVariableCollection::~CVbaArchiveVariableCollection() {
  Unlink();
  // Each wrapper leaves the list before its release, so the list never holds a pointer to a
  // deleted object.
  while (!m_variables.IsEmpty()) {
    auto* pVariable = static_cast<CVbaArchiveVariable*>(m_variables.RemoveHead());
    pVariable->Unlink();
    pVariable->InternalRelease();
  }
}

void CVbaArchiveVariableCollection::Fill() {
  if (m_pArchiv == nullptr) return;
  // Null entries of the archive's list are passed over and get no wrapper.
  for (POSITION pos = m_pArchiv->GetHeadPosition(); pos != nullptr;)
    if (auto* pVariable = static_cast<QV_CVarArv*>(m_pArchiv->GetNext(pos)))
      m_variables.AddTail(new CVbaArchiveVariable(pVariable, this));
}
