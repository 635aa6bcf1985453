/*
 * Ties a project's lifetime to the application host: construction makes it the host's current
 * object and destruction gives that place up. The remaining members are plain defaults that answer
 * FALSE or do nothing.
 */
#include "vynor/RiDira32/MvbMfcProjectBase.h"

#include "vynor/RiDira32/MvbHost.h"

IMPLEMENT_DYNCREATE(CMvbMfcProjectBase, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CMvbMfcProjItemBase, QV_VBABaseCmdTarget)

CMvbMfcProjectBase::CMvbMfcProjectBase() {
  if (CMvbMfcAppHost* pHost = CMvbMfcAppHost::GetAppHost()) pHost->SetCurrentObject(this);
}

CMvbMfcProjectBase::~CMvbMfcProjectBase() {
  CMvbMfcAppHost* pHost = CMvbMfcAppHost::GetAppHost();
  // A project built later may have taken the place already, so it is cleared just when it still
  // names this one.
  if (pHost != nullptr && pHost->GetCurrentObject() == this) pHost->SetCurrentObject(nullptr);
  if (m_pStorage != nullptr) m_pStorage->Release();
}

BOOL CMvbMfcProjectBase::SaveProject(LPCTSTR, DWORD) { return FALSE; }

BOOL CMvbMfcProjectBase::Reserved26(LPCTSTR) { return FALSE; }

BOOL CMvbMfcProjectBase::QueryEngineProject(DWORD) { return FALSE; }

void CMvbMfcProjectBase::SetCompanionFlag(BOOL) {}

BOOL CMvbMfcProjectBase::GetCompanionFlag() const { return FALSE; }

BOOL CMvbMfcProjectBase::SaveToFile() { return SaveProject(m_strProjectFile, 0); }
