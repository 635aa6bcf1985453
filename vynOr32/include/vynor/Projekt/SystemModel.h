// The equipment model of a project: named models, each a tree of named equipment groups,
// every node identified by a GUID. Models and groups are property holders, so that scripts
// read and extend the model by property name; a model also reads itself from XML.
#pragma once

#include <functional>

#include "platform/framework.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

class CSystemModel;
class CSystemModelGroup;
class TiXmlElement;

// The deepest level of groups read from XML (top-level groups are level 1).
inline constexpr int SYSTEMMODEL_MAX_XML_LEVEL = 64;

// An ordered list of groups: a model's top-level groups or a group's children. Owns them.
class CSystemModelGroupList : public CObject {
  DECLARE_DYNAMIC(CSystemModelGroupList)

 public:
  CSystemModelGroupList() = default;
  CSystemModelGroupList(const CSystemModelGroupList&) = delete;
  CSystemModelGroupList& operator=(const CSystemModelGroupList&) = delete;
  ~CSystemModelGroupList() override { DeleteGroups(); }

  void AddTail(CSystemModelGroup* pGroup) { m_groups.AddTail(pGroup); }
  INT_PTR GetCount() const { return m_groups.GetCount(); }
  POSITION GetHeadPosition() const { return m_groups.GetHeadPosition(); }
  CSystemModelGroup* GetNext(POSITION& pos) const { return m_groups.GetNext(pos); }
  // The group at the index; null outside the list.
  CSystemModelGroup* GetAt(INT_PTR nIndex) const;

  CSystemModelGroup* FindByName(const CString& strName) const;
  // The first group whose GUID text equals the holder's; with bDeep each group's subtree is
  // searched before the next group.
  CSystemModelGroup* FindByGuid(const CGuid& identity, bool bDeep) const;
  bool ContainsName(const CString& strName) const { return FindByName(strName) != nullptr; }
  bool Contains(const CSystemModelGroup* pGroup) const;
  bool ContainsDeep(const CSystemModelGroup* pGroup) const;
  CSystemModelGroup* GetNextOf(const CSystemModelGroup* pGroup) const;
  CSystemModelGroup* GetPrevOf(const CSystemModelGroup* pGroup) const;
  // Moves a direct child before the sibling (or its former previous neighbour, or to the
  // head), or after the sibling (or its former next neighbour, or to the tail).
  bool MoveUp(CSystemModelGroup* pGroup, CSystemModelGroup* pSibling = nullptr);
  bool MoveDown(CSystemModelGroup* pGroup, CSystemModelGroup* pSibling = nullptr);
  // Takes a direct child out of the list, without deleting it.
  bool Detach(CSystemModelGroup* pGroup);
  bool RemoveAndDelete(CSystemModelGroup* pGroup);
  // "Equipment group %d" with the first n of 1..1000 that no direct child bears; empty
  // when all are taken.
  CString MakeUniqueName() const;
  // Reads one group element with its child groups into this list. Groups deeper than
  // SYSTEMMODEL_MAX_XML_LEVEL are skipped with their subtrees, and logged once.
  void LoadGroupFromXml(TiXmlElement* pElement, CSystemModel* pModel, CSystemModelGroup* pParent);
  // Deletes every group with its subtree.
  void DeleteGroups();

 protected:
  // What one XML load carries from group to group.
  struct XmlLoad {
    bool bDepthReported = false;
  };
  void LoadGroupLevel(TiXmlElement* pElement, CSystemModel* pModel, CSystemModelGroup* pParent, int nLevel,
                      XmlLoad& load);
  // Appends copies of the source's groups and their subtrees, each with a new GUID.
  void CopyGroups(const CSystemModelGroupList& source, CSystemModel* pModel, CSystemModelGroup* pParent);
  // The node property: the number of groups (negative index) or the group at the index.
  void GetGroupNode(LONG nIndex, DWORD& dwState, CPropBase*& pSub) const;
  // Appends a new group with the unique default name and a new GUID.
  CSystemModelGroup* AddNewGroup(CSystemModel* pModel, CSystemModelGroup* pParent);

 private:
  CList<CSystemModelGroup*, CSystemModelGroup*> m_groups;
};

// What models and groups share: the project, the identity, the name, the list of groups
// below and the property part, whose modification marks the project's manager.
class CSystemModelNode : public CSystemModelGroupList, public CPropBase {
  DECLARE_DYNAMIC(CSystemModelNode)

 public:
  // Takes the identity's GUID (its text regenerated in lower case).
  CSystemModelNode(CProjekt* pProjekt, const CGuid& identity, const CString& strName);

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  const CGuid& GetIdentity() const { return m_identity; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  // Property accessors; writing the name leaves the node unmarked.
  void GetNameProp(CString& strName, CPropParam*, int&) { strName = m_strName; }
  tagPropError SetNameProp(const CString& strName, int);
  void GetGroupsProp(LONG nIndex, DWORD& dwState, CPropBase*& pSub, CPropParam*) { GetGroupNode(nIndex, dwState, pSub); }

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  // Marks the project's manager, not the node.
  void SetModified(bool bModified) override;

 protected:
  // Appends a new group below this node, as the node's group property does, and marks the
  // manager.
  tagPropError AddGroupBelow(CSystemModel* pModel, CSystemModelGroup* pParent, DWORD& dwState, CPropBase*& pSub);

 private:
  CProjektPtr m_projekt;
  CGuid m_identity;
  CString m_strName;
};

class CSystemModel : public CSystemModelNode {
  DECLARE_DYNAMIC(CSystemModel)

 public:
  CSystemModel() : CSystemModel(nullptr, CGuid(), CString()) {}
  CSystemModel(CProjekt* pProjekt, const CGuid& identity, const CString& strName)
      : CSystemModelNode(pProjekt, identity, strName) {}

  static CPropBase* CreatePropBase() { return new CSystemModel; }

  // Reads every child element of a "Groups" element as a top-level group.
  void LoadGroupsFromXml(TiXmlElement* pGroups);
  void DeleteAllGroups() { DeleteGroups(); }
  void CopyGroupsFrom(const CSystemModelGroupList& source) { CopyGroups(source, this, nullptr); }

  void GetGuidProp(CString& strGuid, CPropParam*, int&) { strGuid = GetIdentity().GetText(); }
  tagPropError AddGroupProp(LONG, DWORD& dwState, CPropBase*& pSub) { return AddGroupBelow(this, nullptr, dwState, pSub); }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSystemModel"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;
};

class CSystemModelGroup : public CSystemModelNode {
  DECLARE_DYNAMIC(CSystemModelGroup)

 public:
  CSystemModelGroup() : CSystemModelGroup(nullptr, CGuid(), CString(), nullptr, nullptr) {}
  CSystemModelGroup(CProjekt* pProjekt, const CGuid& identity, const CString& strName, CSystemModel* pModel,
                    CSystemModelGroup* pParent)
      : CSystemModelNode(pProjekt, identity, strName), m_pParent(pParent), m_pModel(pModel) {}

  static CPropBase* CreatePropBase() { return new CSystemModelGroup; }

  // The parent's full name (the model's name for a top-level group), ".", the name.
  CString GetFullName() const;
  CSystemModelGroup* GetParent() const { return m_pParent; }
  void SetParent(CSystemModelGroup* pParent) { m_pParent = pParent; }
  CSystemModel* GetModel() const { return m_pModel; }
  void SetModel(CSystemModel* pModel) { m_pModel = pModel; }
  BYTE GetFlag() const { return m_byFlag; }
  void SetFlag(BYTE byFlag) { m_byFlag = byFlag; }
  void DeleteChildren() { DeleteGroups(); }
  void CopyChildrenFrom(const CSystemModelGroup& source) { CopyGroups(source, m_pModel, this); }

  tagPropError AddGroupProp(LONG, DWORD& dwState, CPropBase*& pSub) {
    return AddGroupBelow(m_pModel, this, dwState, pSub);
  }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSystemModelGroup"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;

 private:
  CSystemModelGroup* m_pParent = nullptr;
  CSystemModel* m_pModel = nullptr;
  BYTE m_byFlag = 1;
};

// The models of a project. Owns them.
class CSystemModelList {
 public:
  CSystemModelList() = default;
  CSystemModelList(const CSystemModelList&) = delete;
  CSystemModelList& operator=(const CSystemModelList&) = delete;
  virtual ~CSystemModelList();

 protected:
  CList<CSystemModel*, CSystemModel*> m_models;
};

class CSystemModelManager : public CObject, public CSystemModelList, public CPropBase {
  DECLARE_DYNAMIC(CSystemModelManager)

 public:
  explicit CSystemModelManager(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}

  static CPropBase* CreatePropBase() { return new CSystemModelManager; }

  // Reads one model element: "Name", a later sibling "GUID", and the groups under "Groups".
  // An element without either is skipped with its subtree.
  void LoadModelFromXml(TiXmlElement* pElement);
  // The name of the model, or the full name of the group, whose GUID text equals the
  // holder's; the first model in list order wins. Empty when none does.
  void GetGroupPath(const CGuid* pIdentity, CString& strPath) const;
  void DeleteAllModels();
  bool RemoveModel(CSystemModel* pModel);
  bool RemoveAndDeleteModel(CSystemModel* pModel);
  // Whether the holder asks for models to be loaded (no holder does).
  bool LoadModels() { return QueryPropFlag(1) != 0; }
  // "Equipment model %d" with the first n of 1..1000 no model bears; empty when all are taken.
  CString MakeUniqueName() const;

  INT_PTR GetModelCount() const { return m_models.GetCount(); }
  CSystemModel* GetModel(INT_PTR nIndex) const;
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  void GetModelsProp(LONG nIndex, DWORD& dwState, CPropBase*& pSub, CPropParam*);
  tagPropError AddModelProp(LONG nIndex, DWORD& dwState, CPropBase*& pSub);

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSystemModelManager"); }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;

 private:
  CProjektPtr m_projekt;
};

// A read-only property view of an object that belongs to an equipment group: its project's
// name, its module and its name.
class CGroupEntryProp : public CObject, public CPropBase {
  DECLARE_DYNAMIC(CGroupEntryProp)

 public:
  CGroupEntryProp(CProjekt* pProjekt = nullptr, CPropBase* pEntry = nullptr) : m_projekt(pProjekt), m_pEntry(pEntry) {}

  static CPropBase* CreatePropBase() { return new CGroupEntryProp; }

  void GetProjectProp(CString& strText, CPropParam* pParam, int&);
  void GetModuleProp(CString& strText, CPropParam* pParam, int&);
  void GetNameProp(CString& strText, CPropParam* pParam, int&);

  bool IsSameAs(const CPropBase* pOther) const override;
  void Assign(const CPropBase*) override {}
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CGroupEntryProp"); }
  CProjekt* GetPropProject() const override { return m_projekt.GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;

 private:
  CProjektPtr m_projekt;
  CPropBase* m_pEntry;
};
