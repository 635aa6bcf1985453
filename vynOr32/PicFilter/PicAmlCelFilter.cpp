#include "vynor/PicFilter/PicAmlCelFilter.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"

IMPLEMENT_SERIAL(CPicAmlCelFilter, QV_CAmlCelFilter, 0)
IMPLEMENT_SERIAL(CPicAmlFilter, CPicAmlCelFilter, 0)
IMPLEMENT_SERIAL(CPicCelFilter, CPicAmlCelFilter, 0)

CPropStatic CPicAmlCelFilter::m_cStatic(u"CPicAmlCelFilter");
CPropStatic CPicAmlFilter::m_cStatic(u"CPicAmlFilter");
CPropStatic CPicCelFilter::m_cStatic(u"CPicCelFilter");

namespace {

constexpr WORD kSubVersion = 1;

}  // namespace

void CPicAmlCelFilter::SerializeTag(CArchive& ar) {
  if (ar.IsLoading()) {
    if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

void CPicAmlCelFilter::SerializeOwn(CArchive& ar) {
  SerializeTag(ar);
  QV_CAmlCelFilter::Serialize(ar);
  m_RelPics.Serialize(ar);
}

void CPicAmlCelFilter::Serialize(CArchive& ar) { SerializeOwn(ar); }

void CPicAmlFilter::Serialize(CArchive& ar) {
  SerializeTag(ar);
  SerializeOwn(ar);
}

void CPicCelFilter::Serialize(CArchive& ar) {
  SerializeTag(ar);
  SerializeOwn(ar);
}

void CPicAmlCelFilter::OnSetProjekt(CProjekt* pProjekt) {
  QV_CAmlCelFilter::OnSetProjekt(pProjekt);
  m_RelPics.SetProjekt(pProjekt);
}

void CPicAmlCelFilter::Assign(const CBildFilter* pOther) {
  const auto* pFilter = dynamic_cast<const CPicAmlCelFilter*>(pOther);
  if (pFilter == nullptr || pFilter == this) return;
  QV_CAmlCelFilter::Assign(pFilter);
  m_RelPics.Assign(&pFilter->m_RelPics);
}

bool CPicAmlCelFilter::TakeOverListFilter(const QV_CAmlCelFilter& other) {
  if (&other == this) return true;
  TakeOver(other);
  return CPicTimeFilter::TransferZeitFilter(other.GetTimeFilter(), GetTimeFilter());
}

bool CPicAmlCelFilter::TakeOverTimeFilter(const QV_CZeitFilter& filter) {
  return CPicTimeFilter::TransferZeitFilter(filter, GetTimeFilter());
}

void CPicAmlCelFilter::GetRelPicsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_RelPics;
}

void CPicAmlCelFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  QV_CAmlCelFilter::InitPropEntries(pInfo, 0);
  typedef CPicAmlCelFilter F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetRelPicsNode, nullptr, u"RelPics", 25342, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
