// Frames and frame lists as automation objects ("Template", "Templates").
#include <algorithm>

#include "platform/variant.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/TemplateList.h"

BEGIN_DISPATCH_MAP(CSchablonenPrototyp, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CSchablonenPrototyp, "Parent", DISPID_PARENT, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_FUNCTION_ID(CSchablonenPrototyp, "Copy", DISPID_COPY, Copy, VT_BOOL, VTS_DISPATCH)
  DISP_FUNCTION_ID(CSchablonenPrototyp, "Save", DISPID_SAVE, Save, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CSchablonenPrototyp, "Import", DISPID_IMPORT, Import, VT_I4, VTS_BSTR)
  DISP_FUNCTION_ID(CSchablonenPrototyp, "Export", DISPID_EXPORT, Export, VT_I4, VTS_BSTR)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CTemplateList, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CTemplateList, "Parent", DISPID_PARENT, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CTemplateList, "Count", DISPID_COUNT, GetAutomationCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CTemplateList, "Item", DISPID_ITEM, Item, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CTemplateList, "Create", DISPID_CREATE, Create, VT_DISPATCH, VTS_BSTR VTS_BOOL)
  DISP_FUNCTION_ID(CTemplateList, "Add", DISPID_ADD, Add, VT_BOOL, VTS_DISPATCH)
  DISP_FUNCTION_ID(CTemplateList, "Delete", DISPID_DELETE, Delete, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(CTemplateList, "Import", DISPID_IMPORT, Import, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(CTemplateList, "Export", DISPID_EXPORT, Export, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(CTemplateList, "Sort", DISPID_SORT, Sort, VT_BOOL, VTS_BSTR VTS_BOOL)
  DISP_FUNCTION_ID(CTemplateList, "Restrict", DISPID_RESTRICT, Restrict, VT_BOOL, VTS_BSTR)
END_DISPATCH_MAP()

namespace {

CTemplateList* ListOf(const CSchablonenPrototyp& frame) {
  CProjekt* pProjekt = frame.GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetTemplateList() : nullptr;
}

LPDISPATCH DispatchOf(CCmdTarget* pTarget) { return pTarget != nullptr ? pTarget->GetIDispatch(TRUE) : nullptr; }

}  // namespace

LPDISPATCH CSchablonenPrototyp::GetParent() { return DispatchOf(ListOf(*this)); }

BOOL CSchablonenPrototyp::Copy(LPDISPATCH pSource) {
  const CTemplateList* pList = ListOf(*this);
  const CSchablonenPrototyp* pFrame = pList != nullptr ? pList->FindByDispatch(pSource) : nullptr;
  if (pFrame == nullptr) return FALSE;
  const CString name = GetName();
  const DWORD dwOwner = GetOwnerValue();
  Assign(*pFrame);
  SetOwnerValue(dwOwner);
  SetName(name, FALSE);
  // Storing the changed frame is the engineering side's; nothing is written at run time.
  SetModified(true);
  return TRUE;
}

BOOL CSchablonenPrototyp::Save() { return IsModified() ? TRUE : FALSE; }

LONG CTemplateList::GetAutomationCount() {
  const CTemplateList* pGlobal = GlobalList();
  return static_cast<LONG>(GetCount() + (pGlobal != nullptr ? pGlobal->GetCount() : 0));
}

CSchablonenPrototyp* CTemplateList::FrameAtStep(ULONGLONG nStep) const {
  for (const CTemplateList* pList : {static_cast<const CTemplateList*>(this), GlobalList()}) {
    if (pList == nullptr) continue;
    if (nStep < pList->m_names.size()) return std::next(pList->m_names.begin(), static_cast<std::ptrdiff_t>(nStep))->second;
    nStep -= pList->m_names.size();
  }
  return nullptr;
}

LPDISPATCH CTemplateList::Item(const VARIANT& index) {
  if (IsBstrVariant(index)) {
    const BSTR bstrName = (index.vt & VT_BYREF) ? *index.pbstrVal : index.bstrVal;
    BOOL bGlobal = FALSE;
    return DispatchOf(FindFrame(u"_" + CString(bstrName != nullptr ? bstrName : u""), bGlobal));
  }
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, &index, 0, VT_R8)) || !(number.dblVal >= 0.0) ||
      number.dblVal >= 18446744073709551616.0)
    return nullptr;
  return DispatchOf(FrameAtStep(static_cast<ULONGLONG>(number.dblVal)));
}

LPDISPATCH CTemplateList::Create(LPCTSTR pszName, BOOL) {
  const CString name = CSchablonenPrototyp::MakeInternalName(pszName);
  BOOL bGlobal = FALSE;
  if (FindFrame(name, bGlobal) != nullptr) AfxThrowOleDispatchException(ERROR_OBJECT_EXISTS, u"Object already exists");
  CSchablonenPrototyp* pFrame = NewFrame();
  if (pFrame == nullptr) return nullptr;
  if (!pFrame->SetName(name, TRUE)) {
    pFrame->ExternalRelease();
    return nullptr;
  }
  pFrame->SetModified(true);
  return pFrame->GetIDispatch(TRUE);
}

BOOL CTemplateList::Add(LPDISPATCH pDispatch) {
  CSchablonenPrototyp* pFrame = FindByDispatch(pDispatch);
  BOOL bGlobal = FALSE;
  if (pFrame == nullptr || FindFrame(pFrame->GetName(), bGlobal) != nullptr) return FALSE;
  // A known frame was renamed without the list: it leaves its old entry, so that the list holds
  // (and releases) it once.
  const auto old = std::find_if(m_names.begin(), m_names.end(), [pFrame](const auto& entry) { return entry.second == pFrame; });
  if (old != m_names.end()) RemoveFrame(CString(old->first));
  return AddFrame(pFrame->GetName(), pFrame, TRUE);
}

BOOL CTemplateList::Delete(LPCTSTR pszName) { return DeleteFrame(CSchablonenPrototyp::MakeInternalName(pszName)); }
