// The configured column layouts of list screens: a module view holds the ordered columns of one
// module's list, view lists group named module views, and the module-view collection holds the
// view lists by name. The property model reads and builds all three through element lists.
#pragma once

#include "platform/afx_map.h"
#include "platform/afx_templ.h"
#include "platform/framework.h"
#include "vynor/MainFrame/QV_ViewColumn.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

typedef CTypedPtrList<CObList, QV_CViewColumn*> QV_CViewColumnList;

class QV_CModuleView : public CCmdTarget, public CPropBase {
  DECLARE_DYNCREATE(QV_CModuleView)

 public:
  QV_CModuleView() = default;
  explicit QV_CModuleView(CProjekt* pProjekt) : m_projekt(pProjekt) {}
  QV_CModuleView(const QV_CModuleView& other) : CCmdTarget(), CPropBase() { Copy(other); }
  ~QV_CModuleView() override;

  // Appends a column with the next ID unless one with the same caption exists; the ID counter
  // advances either way.
  virtual bool AddColumn(const CString& name, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat, SHORT nCellType);
  virtual bool AddColumn(const CString& name, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat,
                         const CString& dropList);
  // The name is the language library's text of the id, translated by the project.
  virtual bool AddColumn(UINT nTextId, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat, SHORT nCellType);
  virtual bool AddColumn(UINT nTextId, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat, const CString& dropList);
  virtual bool FindColumnByText(const CString& text, QV_CViewColumn*& pColumn);
  virtual bool FindColumnById(SHORT nId, QV_CViewColumn*& pColumn);
  virtual POSITION FindColumnPosById(SHORT nId);
  virtual void RemoveAllColumns();
  virtual const CString& GetName() const { return m_strName; }
  // Called with the list's project when the view joins a view list.
  virtual void OnSetProjekt(CProjekt*) {}
  virtual void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
  virtual BOOL IsVisible() const { return m_bVisible; }
  // Project, name, ID counter, visibility and copies of every column.
  virtual void Copy(const QV_CModuleView& source);
  virtual QV_CModuleView* CreateNew() { return new QV_CModuleView; }
  virtual QV_CViewColumn* CloneColumn(const QV_CViewColumn& column) { return new QV_CViewColumn(column); }
  // Moves the column behind the one at the index (0-based, counted before the move).
  virtual bool MoveColumnById(int nIndex, SHORT nId);
  virtual bool MoveColumn(int nIndex, QV_CViewColumn* pColumn);
  // The list screen's own work; the base has none.
  virtual int FillColumns() { return 0; }
  virtual int ReadColumnWidths() { return 0; }
  virtual int CreateDefaultColumns() { return 0; }
  virtual int FillCells() { return 0; }

  void SetName(const CString& name) { m_strName = name; }
  SHORT GetId() const { return m_nId; }
  QV_CViewColumnList& GetColumns() { return m_columns; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 protected:
  // A concrete view's record: name, ID, then the columns (count, each as an object).
  void SerializeView(CArchive& ar);

 private:
  static CPropStatic m_cStatic;
  bool AddNewColumn(std::unique_ptr<QV_CViewColumn> pColumn);
  std::unique_ptr<QV_CViewColumn> NewColumn(const CString& name, SHORT nAlignment, SHORT nWidth, SHORT nCellFormat);
  CString TextOf(UINT nTextId) const;

  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetIdProp(SHORT& value, CPropParam*, int&) { value = m_nId; }
  tagPropError SetIdProp(const SHORT& value, int);
  void GetVisibleProp(bool& value, CPropParam*, int&) { value = m_bVisible != FALSE; }
  tagPropError SetVisibleProp(const bool& value, int);
  void GetColumnNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetColumnNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  CProjektPtr m_projekt;
  QV_CViewColumnList m_columns;
  CString m_strName;
  SHORT m_nId = 0;
  BOOL m_bVisible = TRUE;
};

typedef CTypedPtrList<CObList, QV_CModuleView*> QV_CModuleViewList;

class QV_CViewList : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CViewList)

 public:
  QV_CViewList() = default;
  QV_CViewList(CProjekt* pProjekt, const CString& name) : m_projekt(pProjekt), m_strName(name) {}
  QV_CViewList(const QV_CViewList& other) : CObject(), CPropBase() { Copy(other); }
  ~QV_CViewList() override;

  virtual void RemoveAll();
  virtual DWORD GetValue() const { return m_dwValue; }
  virtual INT_PTR GetCount() const { return m_views.GetCount(); }
  virtual const CString& GetName() const { return m_strName; }
  // Takes the view unless one of its name is in the list; the view then makes its default columns.
  virtual bool Add(QV_CModuleView* pView);
  virtual bool Remove(const CString& name);
  virtual POSITION GetFirst(QV_CModuleView*& pView);
  virtual bool GetNext(POSITION& pos, QV_CModuleView*& pView);
  virtual bool FindByClass(CRuntimeClass* pClass, QV_CModuleView*& pView);
  virtual bool FindByName(const CString& name, QV_CModuleView*& pView);
  virtual void Copy(const QV_CViewList& source);
  virtual QV_CModuleView* CloneModuleView(const QV_CModuleView& view);

  void SetName(const CString& name) { m_strName = name; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  // A version tag, the name, then the module views (count, each as an object).
  void Serialize(CArchive& ar) override;

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

 private:
  static CPropStatic m_cStatic;

  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetViewNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetViewNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  CProjektPtr m_projekt;
  QV_CModuleViewList m_views;
  CString m_strName;
  DWORD m_dwValue = 0;
};

class QV_CModuleViews : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CModuleViews)

 public:
  QV_CModuleViews() = default;
  // With bStandard, a view list "Standard" of the project is made.
  QV_CModuleViews(CProjekt* pProjekt, const CString& name, BOOL bStandard);
  ~QV_CModuleViews() override;

  virtual bool Lookup(const CString& name, QV_CViewList*& pList) const;
  virtual void RemoveAll();
  virtual void Copy(const QV_CModuleViews& source);
  virtual QV_CViewList* CloneViewList(const QV_CViewList& list) { return new QV_CViewList(list); }
  // Takes the list under its name; false, and the caller keeps it, when the name is taken.
  virtual bool AddViewList(QV_CViewList* pList);
  virtual bool RemoveViewList(const CString& name);
  virtual POSITION GetFirstViewList(QV_CViewList*& pList) const;
  virtual bool GetNextViewList(POSITION& pos, QV_CViewList*& pList) const;
  // Into the named list, "Standard" without a name; false when there is no such list.
  virtual bool AddModuleView(QV_CModuleView* pView, LPCTSTR pszList = nullptr);
  virtual bool RemoveModuleView(const CString& view, const CString& list);
  virtual POSITION GetFirstModuleView(const CString& list, QV_CModuleView*& pView);
  virtual bool GetNextModuleView(POSITION& pos, const CString& list, QV_CModuleView*& pView);

  INT_PTR GetCount() const { return m_lists.GetCount(); }
  const CString& GetName() const { return m_strName; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  // A version tag, the name, then the view lists (count, each name and list as an object).
  void Serialize(CArchive& ar) override;

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  // The property model is done: view lists it made join the collection by their names.
  void ClearPropInfo() override;

 private:
  static CPropStatic m_cStatic;

  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetListNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetListNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  CProjektPtr m_projekt;
  CString m_strName;
  CMap<CString, LPCTSTR, QV_CViewList*, QV_CViewList*> m_lists;
};
