// The user events an administration page collects while its sheet runs: the sheet's OK posts
// them to the chronological event list in the order they were reported, its cancel (or the
// page's end) drops them unposted.
#pragma once

#include "platform/framework.h"

class CPendingUserEvents {
 public:
  CPendingUserEvents() = default;
  CPendingUserEvents(const CPendingUserEvents&) = delete;
  CPendingUserEvents& operator=(const CPendingUserEvents&) = delete;
  ~CPendingUserEvents() { Drop(); }

  // The list CUserListe::ReportUserEvent appends to.
  CObList* List() { return &m_events; }
  INT_PTR GetCount() const { return m_events.GetCount(); }
  void PostAll();
  void Drop();

 private:
  CObList m_events{10};
};
