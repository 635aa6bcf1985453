// The record with which the network state machines of one project talk to each other (life
// messages, file lists and fetches, project updates, server switches) and with which the
// network service reports a closed link.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class QV_CSystemDaten : public CObject {
  DECLARE_SERIAL(QV_CSystemDaten)

 public:
  // For loading: request type 0, time-out 30000 ms, no sender.
  QV_CSystemDaten();
  // The sender is this computer's host name; every other field starts at 0 or empty.
  QV_CSystemDaten(DWORD dwRequestType, DWORD dwTimeout);
  // Deletes the objects of the list.
  ~QV_CSystemDaten() override;
  QV_CSystemDaten(const QV_CSystemDaten&) = delete;
  QV_CSystemDaten& operator=(const QV_CSystemDaten&) = delete;

  // Version tag (sub-version 1, 32-bit version), time-out, request number, request type,
  // second name, sender, sub-kind, second parameter, reload flag, object list.
  void Serialize(CArchive& ar) override;

  DWORD m_dwRequestType = 0;
  DWORD m_dwTimeout = 30000;
  DWORD m_dwRequestNumber = 0;
  WORD m_wReload = 0;
  DWORD m_dwSubKind = 0;
  DWORD m_dwParam2 = 0;
  CString m_strSender;
  CString m_strName2;
  QV_CObList m_objects{1024};
  // The computer the network's envelope names as the sender (not part of the record's data);
  // empty for a record that did not come over the network.
  CString m_strEnvelopeSender;
};
