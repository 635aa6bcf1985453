// Structure data types: CComplexType holds its members in declaration order with an index by
// name; a member (CComplexItem, a reference to its own data type) has a name, a place in the
// controller's block (byte and bit offset), an array shape of up to three dimensions with a
// start index of 0 or 1, and its position. CComplexItemEmbed is the member of a simple type.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "vynor/Variablen/BaseType.h"

class CComplexItem : public CProjektType {
  DECLARE_SERIAL(CComplexItem)

 public:
  CComplexItem() { InitAutomation(0, nullptr); }
  CComplexItem(CProjekt* pProjekt, const CString& name) : CProjektType(pProjekt), m_strName(name) {
    InitAutomation(0, nullptr);
  }
  CComplexItem(const CBaseType* pType, const CString& name)
      : CProjektType(pType != nullptr ? pType->GetProjekt() : nullptr, pType), m_strName(name) {
    InitAutomation(0, nullptr);
  }
  CComplexItem(const CComplexItem& other) : CProjektType() {
    InitAutomation(0, nullptr);
    Assign(other);
  }

  // The reference, dimensions, linked flag and start index, then the item data.
  void Assign(const CProjektType& other) override;
  // Member id, parent id, name, offset, bit offset, item index and description.
  virtual void AssignItemData(const CComplexItem& other);
  // The same data type, name, offsets and dimensions.
  virtual BOOL IsSameItem(const CComplexItem& other) const;
  void Info(CString& text) override;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetDescription() const { return m_strDescription; }
  void SetDescription(const CString& text) { m_strDescription = text; }
  DWORD GetItemId() const { return m_dwItemId; }
  void SetItemId(DWORD dw) { m_dwItemId = dw; }
  DWORD GetIdParent() const { return m_dwIdParent; }
  void SetIdParent(DWORD dw) { m_dwIdParent = dw; }
  virtual DWORD GetOffset() const { return m_dwOffset; }
  virtual void SetOffset(DWORD dw) { m_dwOffset = dw; }
  DWORD GetItemIndex() const { return m_dwItemIndex; }
  void SetItemIndex(DWORD dw) { m_dwItemIndex = dw; }
  WORD GetBitOffset() const { return m_wBitOffset; }
  void SetBitOffset(WORD w) { m_wBitOffset = w; }
  virtual DWORD GetDim1() const { return m_dwDim[0]; }
  virtual DWORD GetDim2() const { return m_dwDim[1]; }
  virtual DWORD GetDim3() const { return m_dwDim[2]; }
  virtual void SetDim1(DWORD dw) { m_dwDim[0] = dw; }
  virtual void SetDim2(DWORD dw) { m_dwDim[1] = dw; }
  virtual void SetDim3(DWORD dw) { m_dwDim[2] = dw; }
  BOOL GetHasRef() const { return m_byLinked; }
  void SetHasRef(BOOL b) { m_byLinked = b ? 1 : 0; }
  BYTE GetLBound() const { return m_byLBound; }
  void SetLBound(BYTE by) { m_byLBound = by ? 1 : 0; }

  // Tag (sub-version 6); older than 6203/6 the reference first and the holder; name, offset,
  // bit offset, dimensions, linked flag, item index, start index; the reference.
  void Serialize(CArchive& ar) override;

  // Automation (IComplexItem): the structure type the member belongs to.
  LPDISPATCH DispGetParent();

  // The member's structural settings as properties (ComplexItemProps.cpp).
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }

  void GetIdParentProp(DWORD& value, CPropParam*, int&) { value = m_dwIdParent; }
  tagPropError SetIdParentProp(const DWORD& value, int);
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int);
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  // Name, linked flag, start index and data type are not written through properties.
  template <class T>
  tagPropError SetIgnoredProp(const T&, int) {
    return PROP_OK;
  }
  // An empty description reads as "Structure element" and is then stored so.
  void GetDescriptionProp(CString& value, CPropParam*, int&);
  tagPropError SetDescriptionProp(const CString& value, int);
  template <class T, auto pGet>
  void GetFieldProp(T& value, CPropParam*, int&) {
    value = static_cast<T>((this->*pGet)());
  }
  template <class T, auto pSet>
  tagPropError SetFieldProp(const T& value, int) {
    (this->*pSet)(value);
    return PROP_OK;
  }
  void GetItemIndexProp(DWORD& value, CPropParam* pParam, int&);
  void GetHasRefProp(bool& value, CPropParam* pParam, int&);
  void GetLBoundProp(WORD& value, CPropParam* pParam, int&);
  // The member's type id; with a state the types it may use: visible (or its own) simple
  // types, structure types too while linked, never its own structure.
  virtual void GetIdDataTypProp(DWORD& value, CPropParam* pParam, int&);

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  CString m_strName;
  CString m_strDescription;
  DWORD m_dwItemId = 0xFFFFFFFF;
  DWORD m_dwIdParent = 0xFFFFFFFF;
  DWORD m_dwOffset = 0;
  DWORD m_dwItemIndex = 0;
  WORD m_wBitOffset = 0;
  DWORD m_dwDim[3] = {};
  BYTE m_byLinked = 1;
  BYTE m_byLBound = 1;
};

// The member of a simple type, whose variable parameters are those of its type.
class CComplexItemEmbed : public CComplexItem {
  DECLARE_SERIAL(CComplexItemEmbed)

 public:
  using CComplexItem::CComplexItem;
  CComplexItemEmbed() = default;
  CComplexItemEmbed(const CComplexItemEmbed& other) : CComplexItem(other) {}

  // The structural settings and, forwarded, the settings of the member's simple type.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  // Marking the member modified marks its data type too.
  void SetModified(bool bModified) override;
  // Reported enabled.
  void GetIdDataTypProp(DWORD& value, CPropParam* pParam, int&) override;

  // The locked accessors: each calls the data type's accessor while the type's holder has the
  // member's access mode, which it gets back afterwards, also when the accessor throws. A
  // member whose type is not found leaves a getter's value as it is and refuses a setter.
  template <class T, auto pGet>
  void GetLockedProp(T& value, CPropParam* pParam, int& nArg);
  template <class T, auto pSet>
  tagPropError SetLockedProp(const T& value, int nArg);
  void GetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  tagPropError SetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);
  tagPropError OnNewLimit(CPropBase* pHolder);
};

// The members, owning, item class CComplexItem; copies keep their own class. The array releases
// its members from their module: a member that a script holds outlives it as one without module.
class CComplexItemArray : public QV_CArray<CComplexItem*, CComplexItem*, CComplexItem> {
 public:
  CComplexItemArray() : QV_CArray(true, RUNTIME_CLASS(CComplexItem)) {}
  ~CComplexItemArray() override { RemoveAll(); }
  CComplexItemArray& operator=(const CComplexItemArray& src) {
    QV_CArray::operator=(src);
    return *this;
  }
  CComplexItem* CreateType(const CComplexItem* pSource) override;
  void DeleteItem(CComplexItem* pItem) override;
};

class CComplexType : public CBaseType, public CPropBase {
  DECLARE_SERIAL(CComplexType)

 public:
  CComplexType() { SetPropHolder(this); }
  CComplexType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName) : CBaseType(pProjekt, dwId, pszName) {
    SetPropHolder(this);
  }
  CComplexType(const CComplexType&) = delete;
  CComplexType& operator=(const CComplexType&) = delete;

  // Every member takes the project.
  void OnSetProjekt(CProjekt* pProjekt) override;
  void Info(CString& text) override;
  // The base part, the holder's count, the description, copies of the members (the index
  // rebuilt) and the equipment groups.
  void Assign(const CBaseType& other) override;
  BOOL IsComplex() const override { return TRUE; }
  // The base test, the same member count and every member the same item in pairs.
  BOOL IsSameType(const CBaseType* pOther) const override;
  // Also when it or one of its members was edited.
  BOOL IsReplacedBy(const CBaseType& fresh) const override;
  DWORD GetSubItemCount() const override { return static_cast<DWORD>(m_items.GetSize()); }
  // Every member's type must be found and allowed in turn; no members allow any driver.
  BOOL IsAllowedForDriver(const CTrb* pTrb, WORD wObjType) const override;
  LPDISPATCH GetSubItem(LONG nIndex) override;
  // TRUE without another type, with another count or a member differing by its count.
  BOOL DiffersFrom(const CComplexType* pOther) const;

  // Appends a member (the type owns it from then on) and indexes it by name.
  void AddItem(CComplexItem* pItem);
  CComplexItem* GetItem(INT_PTR nIndex) const;
  CComplexItem* GetFirstItem(INT_PTR& pos) const;
  CComplexItem* GetNextItem(INT_PTR& pos) const;
  CComplexItem* FindItemByName(const CString& name) const;
  CComplexItem* FindItemByType(const CBaseType* pType, INT_PTR nStart) const;
  CComplexItem* FindItemById(DWORD dwId) const;
  // An invisible type with exactly one member: that member's type.
  CBaseType* GetSingleItemType() const;
  // TRUE when the structure contains no member of structure type dwId, however deep.
  static BOOL ContainsNot(const CComplexType* pStructure, DWORD dwId);
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // The members as sub-objects, the name, description, equipment groups and flags.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  // Tag (sub-version 5), the base record, the members, the holder, from 6500/5 the groups.
  void Serialize(CArchive& ar) override;

  // A script that holds one of the members finds it without module too.
  void LeaveModule() override;

  // A negative index counts the members; another gives the member's holder, the count then
  // being 1 for a member not linked with its data type. Nothing is added through the node.
  void GetItemsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetItemsNode(LONG, DWORD&, CPropBase*&) { return PROP_OK; }
  // An empty description reads as "Structure datatype" and is then stored so.
  void GetDescriptionProp(CString& value, CPropParam*, int&);
  void GetSystemModelGroupProp(QV_CMemFile& file, CPropParam*, int&);
  tagPropError SetSystemModelGroupProp(QV_CMemFile& file, int);
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int);

 protected:
  // The type's end releases its members.
  void DetachModule() override;

 private:
  void RebuildIndex();

  CSystemModelGroupLinkList m_groups;
  CComplexItemArray m_items;
  CMap<CString, LPCTSTR, CComplexItem*, CComplexItem*> m_index{10};
};
