#include "vynor/RiDira32/MvbMfcProjectBase.h"

IMPLEMENT_DYNCREATE(CMvbMfcProjectBase, QV_VBABaseCmdTarget)
IMPLEMENT_DYNCREATE(CMvbMfcProjItemBase, QV_VBABaseCmdTarget)

BOOL CMvbMfcProjectBase::SaveProject(LPCTSTR, DWORD) { return FALSE; }

BOOL CMvbMfcProjectBase::Reserved26(LPCTSTR) { return FALSE; }

BOOL CMvbMfcProjectBase::QueryEngineProject(DWORD) { return FALSE; }

void CMvbMfcProjectBase::SetCompanionFlag(BOOL) {}

BOOL CMvbMfcProjectBase::GetCompanionFlag() const { return FALSE; }

BOOL CMvbMfcProjectBase::SaveToFile() { return SaveProject(m_strProjectFile, 0); }
