// The tree of archive objects that mirrors the running project's archives: the archives by
// name, each with the collection of its archived variables and an (always empty) collection of
// filters. The archive manager builds it each time it reads its archives and releases it
// before the next read and at its end. The objects are not enabled for automation: they only
// link into the archive core. Each object is created with one reference, which its parent
// holds; a parent unlinks and releases its children before it goes.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CArchivVerw;
class CVbaArchive;
class QV_CArchiv;
class QV_CVarArv;

class CVbaArchiveCollection : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVbaArchiveCollection)

 public:
  CVbaArchiveCollection() = default;
  explicit CVbaArchiveCollection(CArchivVerw* pVerw) : m_pVerw(pVerw) {}
  ~CVbaArchiveCollection() override;

  // One archive object per archive of the manager, under the manager's key.
  void Fill();
  void Unlink() { m_pVerw = nullptr; }
  INT_PTR GetCount() const { return m_archives.GetCount(); }
  CVbaArchive* Find(const CString& strName) const;

 private:
  CArchivVerw* m_pVerw = nullptr;
  CMap<CString, LPCTSTR, CVbaArchive*, CVbaArchive*> m_archives{10};
};

class CVbaArchiveVariable : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVbaArchiveVariable)

 public:
  CVbaArchiveVariable() = default;
  CVbaArchiveVariable(QV_CVarArv* pVariable, QV_VBABaseCmdTarget* pParent)
      : m_pVariable(pVariable), m_pParent(pParent) {}

  void Unlink() {
    m_pVariable = nullptr;
    m_pParent = nullptr;
  }
  QV_CVarArv* GetVariable() const { return m_pVariable; }

 private:
  QV_CVarArv* m_pVariable = nullptr;
  QV_VBABaseCmdTarget* m_pParent = nullptr;
};

class CVbaArchiveVariableCollection : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVbaArchiveVariableCollection)

 public:
  CVbaArchiveVariableCollection() = default;
  CVbaArchiveVariableCollection(QV_CArchiv* pArchiv, CVbaArchive* pParent) : m_pArchiv(pArchiv), m_pParent(pParent) {}
  ~CVbaArchiveVariableCollection() override;

  // One variable object per archived variable, head to tail.
  void Fill();
  void Unlink() {
    m_pArchiv = nullptr;
    m_pParent = nullptr;
  }

  POSITION GetHeadPosition() const { return m_variables.GetHeadPosition(); }
  POSITION GetTailPosition() const { return m_variables.GetTailPosition(); }
  CVbaArchiveVariable* GetNext(POSITION& pos) const {
    return static_cast<CVbaArchiveVariable*>(m_variables.GetNext(pos));
  }
  CVbaArchiveVariable* GetPrev(POSITION& pos) const {
    return static_cast<CVbaArchiveVariable*>(m_variables.GetPrev(pos));
  }
  CVbaArchiveVariable* GetAt(POSITION pos) const { return static_cast<CVbaArchiveVariable*>(m_variables.GetAt(pos)); }
  void SetAt(POSITION pos, CVbaArchiveVariable* pVariable) { m_variables.SetAt(pos, pVariable); }
  POSITION FindIndex(INT_PTR nIndex) const { return m_variables.FindIndex(nIndex); }
  POSITION Find(CVbaArchiveVariable* pVariable, POSITION startAfter = nullptr) const {
    return m_variables.Find(pVariable, startAfter);
  }
  BOOL IsEmpty() const { return m_variables.IsEmpty(); }
  INT_PTR GetCount() const { return m_variables.GetCount(); }

 private:
  QV_CArchiv* m_pArchiv = nullptr;
  CVbaArchive* m_pParent = nullptr;
  CObList m_variables{10};
};

// Nothing fills it.
class CVbaArchiveFilterCollection : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVbaArchiveFilterCollection)

 public:
  CVbaArchiveFilterCollection() = default;
  explicit CVbaArchiveFilterCollection(CVbaArchive* pParent) : m_pParent(pParent) {}
  ~CVbaArchiveFilterCollection() override { m_pParent = nullptr; }

  void Unlink() { m_pParent = nullptr; }
  BOOL IsEmpty() const { return m_filters.IsEmpty(); }

 private:
  CVbaArchive* m_pParent = nullptr;
  CObList m_filters{10};
};

class CVbaArchive : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVbaArchive)

 public:
  CVbaArchive() = default;
  CVbaArchive(QV_CArchiv* pArchiv, CVbaArchiveCollection* pParent);
  ~CVbaArchive() override;

  void Unlink() {
    m_pArchiv = nullptr;
    m_pParent = nullptr;
  }
  QV_CArchiv* GetArchiv() const { return m_pArchiv; }
  CVbaArchiveVariableCollection* GetVariables() const { return m_pVariables; }
  CVbaArchiveFilterCollection* GetFilters() const { return m_pFilters; }

 private:
  QV_CArchiv* m_pArchiv = nullptr;
  CVbaArchiveCollection* m_pParent = nullptr;
  CVbaArchiveVariableCollection* m_pVariables = nullptr;
  CVbaArchiveFilterCollection* m_pFilters = nullptr;
};
