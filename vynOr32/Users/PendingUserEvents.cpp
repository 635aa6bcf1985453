/*
 * Drains a list of owned alarm events in list order, either posting each one before deleting it or
 * deleting it without posting.
 */
#include "vynor/Users/PendingUserEvents.h"

#include "vynor/Alarme/CelSystem.h"

void CPendingUserEvents::PostAll() {
  for (POSITION pos = m_events.GetHeadPosition(); pos != nullptr;) {
    auto* pEvent = static_cast<CCelSystem*>(m_events.GetNext(pos));
    pEvent->Post(FALSE, FALSE);
    delete pEvent;
  }
  m_events.RemoveAll();
}

void CPendingUserEvents::Drop() {
  for (POSITION pos = m_events.GetHeadPosition(); pos != nullptr;) delete m_events.GetNext(pos);
  m_events.RemoveAll();
}
