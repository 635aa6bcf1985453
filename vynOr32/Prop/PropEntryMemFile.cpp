#include "vynor/Prop/PropEntryMemFile.h"

#include <memory>
#include <vector>

#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_MEMFILE, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryZT_AKZ, CPropEntryZT_MEMFILE)

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

BYTE HexPair(char16_t high, char16_t low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  return (h < 0 || l < 0) ? 0 : static_cast<BYTE>(h * 16 + l);
}

std::vector<BYTE> Contents(QV_CMemFile& file) {
  file.SeekToBegin();
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  return bytes;
}

bool IsStringVariant(const VARIANT& var) { return var.vt == VT_BSTR || var.vt == (VT_BSTR | VT_BYREF); }

bool GuidTextState(CPropBase* pHolder) {
  const DWORD dwState = pHolder ? pHolder->GetPropState() : 0;
  return dwState == CPropStateGuard::AUTOMATION || dwState == CPropStateGuard::RAW;
}

CProjekt* ProjectOf(CPropBase* pHolder) { return pHolder ? pHolder->GetPropProject() : nullptr; }

}  // namespace

// ---- CPropEntryZT_MEMFILE ----

void CPropEntryZT_MEMFILE::ReadFile(CPropBase* pHolder, QV_CMemFile& file) {
  int nArg = 1;
  CallGetter(pHolder, file, nullptr, nArg);
  file.SeekToBegin();
}

void CPropEntryZT_MEMFILE::GetText(CPropBase* pHolder, CString& strText) {
  QV_CMemFile file;
  ReadFile(pHolder, file);
  strText.Empty();
  for (BYTE b : Contents(file)) strText.AppendFormat(u"%02x", static_cast<UINT>(b));
}

tagPropError CPropEntryZT_MEMFILE::WriteText(CPropBase* pHolder, const CString& strText) {
  QV_CMemFile file;
  for (int i = 0; i + 1 < strText.GetLength(); i += 2) {
    const BYTE b = HexPair(strText[i], strText[i + 1]);
    file.Write(&b, 1);
  }
  file.SeekToBegin();
  return CallSetter(pHolder, file, 1);
}

bool CPropEntryZT_MEMFILE::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  CString strText;
  CPropEntryZT_MEMFILE::GetText(pHolder, strText);
  pVar->vt = VT_BSTR;
  pVar->bstrVal = SysAllocString(strText.GetString());
  return true;
}

tagPropError CPropEntryZT_MEMFILE::SetVariant(CPropBase* pHolder, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_NOTAVAILABLE;
  return WriteText(pHolder, PropVariantText(var));
}

tagPropError CPropEntryZT_MEMFILE::CopyValue(CPropBase* pSource, CPropBase* pTarget) {
  QV_CMemFile file;
  ReadFile(pSource, file);
  return CallSetter(pTarget, file, 1);
}

// ---- CPropEntryZT_AKZ ----

void CPropEntryZT_AKZ::LoadLinks(CPropBase* pHolder, CSystemModelGroupLinkList& links) {
  QV_CMemFile file;
  ReadFile(pHolder, file);
  if (file.GetLength() == 0) return;
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(ProjectOf(pHolder));
  CArchive ar(&file, CArchive::load);
  ar.m_pDocument = pContext.get();
  links.Serialize(ar);
  ar.Close();
}

bool CPropEntryZT_AKZ::ReadLinks(CPropBase* pHolder, CSystemModelGroupLinkList& links) {
  try {
    LoadLinks(pHolder, links);
    return true;
  } catch (CException* e) {
    e->Delete();
    links.DeleteAll();
    return false;
  }
}

void CPropEntryZT_AKZ::GetText(CPropBase* pHolder, CString& strText) {
  CSystemModelGroupLinkList links;
  LoadLinks(pHolder, links);
  const bool bGuidText = GuidTextState(pHolder);
  links.GetText(strText, bGuidText, ProjectOf(pHolder), false, !bGuidText);
}

bool CPropEntryZT_AKZ::GetVariant(CPropBase*, VARIANT* pVar) {
  VariantInit(pVar);
  return false;
}

tagPropError CPropEntryZT_AKZ::SetVariant(CPropBase* pHolder, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_NOTAVAILABLE;
  if (!IsStringVariant(var)) return PROP_OUTOFLIMITS;
  return WriteText(pHolder, PropVariantText(var));
}

tagPropError CPropEntryZT_AKZ::WriteText(CPropBase* pHolder, const CString& strText) {
  if (!GuidTextState(pHolder)) return CPropEntryZT_MEMFILE::WriteText(pHolder, strText);
  CSystemModelGroupLinkList links;
  int nStart = 0;
  while (nStart <= strText.GetLength()) {
    int nEnd = strText.Find(u';', nStart);
    if (nEnd < 0) nEnd = strText.GetLength();
    CGuid identity;
    if (identity.SetFromString(strText.Mid(nStart, nEnd - nStart)) == 0) links.AddTail(new CSystemModelGroupLink(identity));
    nStart = nEnd + 1;
  }
  QV_CMemFile file;
  {
    std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(ProjectOf(pHolder));
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = pContext.get();
    links.Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  return CallSetter(pHolder, file, 1);
}
