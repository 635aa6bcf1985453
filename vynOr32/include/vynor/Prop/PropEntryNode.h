// The node entry, through which a holder reaches its sub-objects, and the variant entry.
#pragma once

#include <cstddef>

#include "qvtools/QV_Variant.h"
#include "vynor/Prop/PropEntryValue.h"

// A node: its getter gives the number of sub-objects (index -1) or one sub-object's holder;
// its setter adds one. The id's high half is the node's index. Nodes have no value.
class CPropEntryZT_KNOTEN : public CPropEntryBase {
  DECLARE_DYNCREATE(CPropEntryZT_KNOTEN)

 public:
  typedef std::function<bool(CObject*, LONG, DWORD&, CPropBase*&, CPropParam*)> NodeGetter;
  typedef std::function<tagPropError(CObject*, LONG, DWORD&, CPropBase*&)> NodeSetter;

  CPropEntryZT_KNOTEN() = default;
  // A heading: a node without sub-objects.
  CPropEntryZT_KNOTEN(const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags)
      : CPropEntryBase(strName, dwId, dwGroup, dwFlags) {}
  // Getter and setter may be members of different classes of the holder's object (a base
  // class's getter, say); the setter may be null.
  template <class CG, class CS>
  CPropEntryZT_KNOTEN(void (CG::*pGet)(LONG, DWORD&, CPropBase*&, CPropParam*),
                      tagPropError (CS::*pSet)(LONG, DWORD&, CPropBase*&), const CString& strName, DWORD dwId,
                      DWORD dwGroup, DWORD dwFlags)
      : CPropEntryBase(strName, dwId, dwGroup, dwFlags), m_get(MakeGetter(pGet)), m_set(MakeSetter(pSet)) {}
  template <class CG>
  CPropEntryZT_KNOTEN(void (CG::*pGet)(LONG, DWORD&, CPropBase*&, CPropParam*), std::nullptr_t,
                      const CString& strName, DWORD dwId, DWORD dwGroup, DWORD dwFlags)
      : CPropEntryBase(strName, dwId, dwGroup, dwFlags), m_get(MakeGetter(pGet)) {}

  void Assign(const CPropEntryBase* pOther) override;
  WORD GetVarType() const override { return PROPTYPE_KNOTEN; }
  // The node getter for the node's index, on the resolved holder.
  void GetParam(CPropBase* pHolder, CPropParam* pParam) override;
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  tagPropError SetVariant(CPropBase*, const VARIANT&) override { return PROP_OK; }
  tagPropError CopyValue(CPropBase*, CPropBase*) override { return PROP_OK; }

  // The getter and setter on the object that pHolder carries, without resolving the id.
  bool CallNodeGetter(CPropBase* pHolder, LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam* pParam);
  tagPropError CallNodeSetter(CPropBase* pHolder, LONG nIndex, DWORD& dwCount, CPropBase*& pSub);
  bool HasNodeSetter() const { return static_cast<bool>(m_set); }

 private:
  template <class C>
  static NodeGetter MakeGetter(void (C::*pGet)(LONG, DWORD&, CPropBase*&, CPropParam*)) {
    return [pGet](CObject* pObject, LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam* pParam) {
      C* pThis = dynamic_cast<C*>(pObject);
      if (pThis != nullptr) (pThis->*pGet)(nIndex, dwCount, pSub, pParam);
      return pThis != nullptr;
    };
  }
  template <class C>
  static NodeSetter MakeSetter(tagPropError (C::*pSet)(LONG, DWORD&, CPropBase*&)) {
    return [pSet](CObject* pObject, LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
      C* pThis = dynamic_cast<C*>(pObject);
      return pThis == nullptr ? PROP_UNRESOLVED : (pThis->*pSet)(nIndex, dwCount, pSub);
    };
  }

  NodeGetter m_get;
  NodeSetter m_set;
};

// A variant value: compared by value, shown as text; no text write, no VARIANT access.
class CPropEntryVT_VARIANT : public CPropEntryValue<QV_CVariant> {
  DECLARE_DYNCREATE(CPropEntryVT_VARIANT)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_VARIANT, CPropEntryValue<QV_CVariant>, QV_CVariant)

 public:
  WORD GetVarType() const override { return VT_VARIANT; }
  // The value by the standard coercion to a string; empty when it has none.
  void GetText(CPropBase* pHolder, CString& strText) override;
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override;
};
