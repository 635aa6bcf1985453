#include "vynor/Netz/WndThreadSwitch.h"

#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RtStatistik.h"

IMPLEMENT_DYNAMIC(QV_CWndThreadSwitch, CWnd)

BEGIN_MESSAGE_MAP(QV_CWndThreadSwitch, CWnd)
  ON_MESSAGE(WM_NET_EMPFANGSDATEN, OnEmpfangsDaten)
  ON_MESSAGE(WM_NET_MODULESTATUS, OnModuleStatus)
  ON_MESSAGE(WM_NET_SWITCHSERVER, OnSwitchServerMsg)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kExStyle = 0x00040000;
constexpr DWORD kStyle = 0x88000000;

}  // namespace

QV_CWndThreadSwitch::QV_CWndThreadSwitch(QV_CNetProjectAdviseSink* pOwner) : m_pOwner(pOwner) {}

QV_CWndThreadSwitch::~QV_CWndThreadSwitch() {
  if (m_hWnd) {
    FreeQueued();
    DestroyWindow();
  }
}

BOOL QV_CWndThreadSwitch::CreateNetWindow() {
  static const CString className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  return CreateEx(kExStyle, className, u"", kStyle, 0, 0, 0, 0, nullptr, nullptr);
}

void QV_CWndThreadSwitch::Remember(const void* pRecord) {
  std::lock_guard lock(m_lock);
  m_posted.insert(pRecord);
}

bool QV_CWndThreadSwitch::Take(const void* pRecord) {
  std::lock_guard lock(m_lock);
  return m_posted.erase(pRecord) != 0;
}

void QV_CWndThreadSwitch::FreeQueued() {
  MSG msg;
  while (PeekMessage(&msg, m_hWnd, WM_NET_EMPFANGSDATEN, WM_NET_MODULESTATUS, PM_REMOVE)) {
    if (msg.message == WM_NET_EMPFANGSDATEN && Take(reinterpret_cast<void*>(msg.wParam))) {
      delete reinterpret_cast<CNetMsgHeader*>(msg.wParam);
      delete reinterpret_cast<QV_CMemFile*>(msg.lParam);
    } else if (msg.message == WM_NET_MODULESTATUS && Take(reinterpret_cast<void*>(msg.lParam))) {
      delete reinterpret_cast<QV_CNetStatus*>(msg.lParam);
    }
  }
}

BOOL QV_CWndThreadSwitch::PostEmpfangsDaten(CNetMsgHeader* pHeader, QV_CMemFile* pBody) {
  Remember(pHeader);
  if (m_hWnd && PostMessage(WM_NET_EMPFANGSDATEN, reinterpret_cast<WPARAM>(pHeader), reinterpret_cast<LPARAM>(pBody)))
    return TRUE;
  Take(pHeader);
  return FALSE;
}

BOOL QV_CWndThreadSwitch::PostModuleStatus(WORD wRole, QV_CNetStatus* pStatus) {
  Remember(pStatus);
  if (m_hWnd && PostMessage(WM_NET_MODULESTATUS, wRole, reinterpret_cast<LPARAM>(pStatus))) return TRUE;
  Take(pStatus);
  return FALSE;
}

BOOL QV_CWndThreadSwitch::SendModuleStatus(WORD wRole, QV_CNetStatus* pStatus) {
  if (!m_hWnd) return FALSE;
  Remember(pStatus);
  SendMessage(WM_NET_MODULESTATUS, wRole, reinterpret_cast<LPARAM>(pStatus));
  return TRUE;
}

BOOL QV_CWndThreadSwitch::PostSwitchServer(BOOL bServerFailed) {
  return m_hWnd && PostMessage(WM_NET_SWITCHSERVER, static_cast<WPARAM>(bServerFailed), 0);
}

LRESULT QV_CWndThreadSwitch::OnEmpfangsDaten(WPARAM wParam, LPARAM lParam) {
  if (!Take(reinterpret_cast<void*>(wParam))) return FALSE;
  auto* pHeader = reinterpret_cast<CNetMsgHeader*>(wParam);
  auto* pBody = reinterpret_cast<QV_CMemFile*>(lParam);
  if (pBody == nullptr) {
    delete pHeader;
    return FALSE;
  }
  m_pOwner->GetProjekt()->GetStatistik().ReceiveQueueChanged(false);
  GetApplicationStatistik().ReceiveQueueChanged(false);
  m_pOwner->ProcessReceivedData(pHeader, pBody);
  return TRUE;
}

LRESULT QV_CWndThreadSwitch::OnModuleStatus(WPARAM wParam, LPARAM lParam) {
  if (!Take(reinterpret_cast<void*>(lParam))) return FALSE;
  std::unique_ptr<QV_CNetStatus> pStatus(reinterpret_cast<QV_CNetStatus*>(lParam));
  const WORD wRole = static_cast<WORD>(wParam);
  if (wRole <= NETROLE_STANDBY) m_pOwner->DeliverModuleStatus(wRole, *pStatus);
  return TRUE;
}

LRESULT QV_CWndThreadSwitch::OnSwitchServerMsg(WPARAM wParam, LPARAM) {
  CString server;
  m_pOwner->OnSwitchServer(server, static_cast<BOOL>(wParam));
  return TRUE;
}
