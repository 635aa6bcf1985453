// The network window of a network connection: a hidden window of the main thread that takes
// received messages, module statuses and role-switch requests from other threads and hands
// them to the connection there. It acts only on the records it posted itself.
#pragma once

#include <mutex>
#include <set>

#include "platform/afx_wnd.h"
#include "platform/framework.h"

class QV_CNetProjectAdviseSink;
class QV_CNetStatus;
class QV_CMemFile;
struct CNetMsgHeader;

inline constexpr UINT WM_NET_EMPFANGSDATEN = 2014;
inline constexpr UINT WM_NET_MODULESTATUS = 2015;
inline constexpr UINT WM_NET_SWITCHSERVER = 2016;

class QV_CWndThreadSwitch : public CWnd {
  DECLARE_DYNAMIC(QV_CWndThreadSwitch)

 public:
  explicit QV_CWndThreadSwitch(QV_CNetProjectAdviseSink* pOwner);
  // Records still queued are freed unhandled.
  ~QV_CWndThreadSwitch() override;

  // Creates the hidden, disabled pop-up window on the calling thread.
  BOOL CreateNetWindow();

  // Post a record (the window takes it over; FALSE, and it stays the caller's, when posting
  // failed) or send a status and wait until it was delivered.
  BOOL PostEmpfangsDaten(CNetMsgHeader* pHeader, QV_CMemFile* pBody);
  BOOL PostModuleStatus(WORD wRole, QV_CNetStatus* pStatus);
  BOOL SendModuleStatus(WORD wRole, QV_CNetStatus* pStatus);
  BOOL PostSwitchServer(BOOL bServerFailed);

  LRESULT OnEmpfangsDaten(WPARAM wParam, LPARAM lParam);
  LRESULT OnModuleStatus(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchServerMsg(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Whether the record was posted by this window and not yet taken; it is taken now.
  bool Take(const void* pRecord);
  void Remember(const void* pRecord);
  void FreeQueued();

  QV_CNetProjectAdviseSink* m_pOwner;
  std::mutex m_lock;
  std::set<const void*> m_posted;
};
