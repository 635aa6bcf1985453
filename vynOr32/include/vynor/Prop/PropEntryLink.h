// The rules of the link members (links to variables and functions, also a screen element's):
// one template over the link class and a traits class that builds, names, compares and
// resolves links of that class. The named link entries come with their link classes.
#pragma once

#include "platform/com_interfaces.h"
#include "qvtools/QV_Variant.h"
#include "platform/variant.h"
#include "vynor/Prop/PropEntryValue.h"

class CProjekt;

// What a traits class answers, for a link class L:
//   static constexpr WORD kVarType;          the member's type code
//   static constexpr bool kElementLink;      whether IsLinkEmpty reads the link
//   static L Make(CProjekt*);                an empty link of the project
//   static L FromText(CProjekt*, const CString&);
//   static L FromId(CProjekt*, DWORD);       the object with this id (of the project)
//   static bool FromDispatch(CProjekt*, IDispatch*, L&);  false when no object has it
//   static CString Text(const L&);
//   static bool Equal(const L&, const L&);
//   static bool IsEmpty(const L&);
//   static IDispatch* Dispatch(const L&);    with a reference for the caller, or null
template <class Link, class Traits>
class CPropEntryLink : public CPropEntryValue<Link> {
 public:
  using CPropEntryValue<Link>::CPropEntryValue;

  WORD GetVarType() const override { return Traits::kVarType; }
  bool IsReference() const override { return true; }

  void GetText(CPropBase* pHolder, CString& strText) override { strText = Traits::Text(ReadLink(pHolder, 1)); }
  void SetText(CPropBase* pHolder, const CString& strText) override {
    this->CallSetter(pHolder, Traits::FromText(ProjectOf(pHolder), strText), 1);
  }
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override {
    VariantInit(pVar);
    if (pHolder == nullptr) return false;
    IDispatch* pDispatch = Traits::Dispatch(ReadLink(pHolder, 1));
    if (pDispatch == nullptr) return false;
    pVar->vt = VT_DISPATCH;
    pVar->pdispVal = pDispatch;
    return true;
  }
  // A name (string), an automation object (1 when it is no object of the project), or an
  // id (the VARIANT coerced to VT_UI4; 1 when it does not coerce).
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override {
    if (pHolder == nullptr) return PROP_NOTAVAILABLE;
    CProjekt* pProjekt = ProjectOf(pHolder);
    if (var.vt == VT_BSTR || var.vt == (VT_BSTR | VT_BYREF))
      return this->CallSetter(pHolder, Traits::FromText(pProjekt, c_funktionVariantToCString(&var)), 1);
    if (var.vt == VT_DISPATCH) {
      Link link = Traits::Make(pProjekt);
      if (var.pdispVal == nullptr || !Traits::FromDispatch(pProjekt, var.pdispVal, link)) return PROP_OUTOFLIMITS;
      return this->CallSetter(pHolder, link, 1);
    }
    VARIANT id;
    VariantInit(&id);
    if (FAILED(VariantChangeType(&id, &var, 0, VT_UI4))) return PROP_OUTOFLIMITS;
    return this->CallSetter(pHolder, Traits::FromId(pProjekt, id.ulVal), 1);
  }
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override {
    return Traits::Equal(ReadLink(pHolderA, 0), ReadLink(pHolderB, 0));
  }
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override {
    return Traits::Text(ReadLink(pHolderA, 0)).CompareNoCase(Traits::Text(ReadLink(pHolderB, 0)));
  }
  bool IsLinkEmpty(CPropBase* pHolder) override { return Traits::kElementLink && Traits::IsEmpty(ReadLink(pHolder, 0)); }
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override {
    Link link = Traits::Make(ProjectOf(pTarget));
    int nArg = 1;
    this->CallGetter(pSource, link, nullptr, nArg);
    return this->CallSetter(pTarget, link, nArg);
  }

 private:
  static CProjekt* ProjectOf(CPropBase* pHolder) { return pHolder ? pHolder->GetPropProject() : nullptr; }
  // The link the getter fills, built for the holder's project.
  Link ReadLink(CPropBase* pHolder, int nArg) {
    Link link = Traits::Make(ProjectOf(pHolder));
    this->CallGetter(pHolder, link, nullptr, nArg);
    return link;
  }
};
