#include "vynor/Treiber/TrbAdviseRequest.h"

#include "qvtools/DrvVariable.h"
#include "qvtools/QV_ContainerStore.h"
#include "vynor/Treiber/Trb.h"

namespace {

// The schema byte of the advise command's own block.
constexpr BYTE kListSchema = 1;

}  // namespace

void CTrbAdviseRequest::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    CDrvCmdAdviseVar::Serialize(ar);
    return;
  }
  ar << kListSchema << GetVerbName();
  StoreDescriptions(ar);
  CCmdDrv::Serialize(ar);
}

// The owning list's form with the command list's item class: head, class, count, then each
// description as an item of that class.
void CTrbAdviseRequest::StoreDescriptions(CArchive& ar) const {
  const QV_CDrvVariableArray& list = GetArrDefVar();
  vyn::StoreContainerHead(ar, true);
  vyn::StoreItemClass(ar, list.GetStaticSerial());
  ar.WriteCount(static_cast<DWORD_PTR>(m_variables.size()));
  CDrvVariable description;
  for (const CVariableRT* pVariable : m_variables) {
    m_pTrb->FillDrvVariable(*pVariable, description);
    vyn::StoreItem<CDrvVariable>(ar, &description, list.GetStaticSerial());
  }
}

void CTrbAdviseRequest::ReleaseRequest() {
  std::vector<const CVariableRT*>().swap(m_variables);
  CDrvCmdAdviseVar::ReleaseRequest();
}
