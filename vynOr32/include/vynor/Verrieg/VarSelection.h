// The driver selection of a command variable (CVarSelection): a one-of-N reservation of the
// variable at its controller, sent to the variable's driver, kept alive by sending it again
// every 5 s while it is on the active list, and released. A selection is ended by Release,
// never deleted directly: one whose send still runs is deleted by the main frame's timer.
#pragma once

#include "platform/framework.h"
#include "qvtools/DSelect_1_N.h"
#include "vynor/Bilder/UsageCounter.h"

class CVariableRT;

// Sub-commands of a selection, and the driver's acknowledgement.
enum : DWORD { VARSEL_SELECT = 0, VARSEL_REFRESH = 1, VARSEL_DESELECT = 2, VARSEL_DONE = 4 };

class CVarSelection {
 public:
  // The exchange with the variable's driver: the driver's answer (the caller deletes it), or
  // null. Replaceable for tests; null restores the driver request.
  using ExchangeFn = CObject* (*)(CVariableRT& variable, CDSelect_1_N& select);
  static void SetExchange(ExchangeFn pfn);

  // A time-out of 0 ms is the selection's default of 10000 ms. The notify flag gates no
  // notification on this system; with the deferred-delete flag a released selection waits on
  // the released list for the timer instead of being deleted at once.
  CVarSelection(CVariableRT* pVariable, DWORD dwTimeout, BYTE bNotify, BYTE bDeferredDelete);
  CVarSelection(const CVarSelection&) = delete;
  CVarSelection& operator=(const CVarSelection&) = delete;
  // Deselects a held selection and leaves both lists.
  virtual ~CVarSelection();

  // TRUE when the selection is held (or there is no variable); a refused select is sent once
  // more. FALSE while a send of this selection runs. A held selection joins the active list
  // when asked to.
  BOOL Select(BYTE bAddToList);
  // Sends the selection again once its 5 s have passed; TRUE while it is held. Without the
  // driver's hold flag nothing is sent and the answer is FALSE.
  BOOL Refresh();
  // TRUE when the deselection was sent and acknowledged (or there is no variable).
  BOOL Deselect();
  BOOL SelectOrRefresh();
  // Ends the selection for its owner (once): deselects and deletes it now or, deferred, later.
  void Release();
  // Sends the selection with its current sub-command; TRUE when the driver acknowledged it,
  // whose hold flag it then takes.
  BOOL Send();

  BOOL IsSelected() const { return m_bSelected; }
  BOOL IsReleased() const { return m_bReleased; }
  BOOL IsSending() const { return m_Usage.IsUsed(); }
  const CDSelect_1_N& GetSelect() const { return m_Select; }

  // The main frame's timer: refreshes the selections of the active list (a selection no longer
  // held leaves it) and deletes the released selections whose sends have ended.
  static void TimerTick();
  // Deletes the released selections and empties the active list, whose selections their owners
  // release (when the lists are destroyed).
  static void ClearList();
  static size_t GetActiveCount();
  static size_t GetReleasedCount();

 private:
  static constexpr DWORD kRefreshMs = 5000;

  CDSelect_1_N m_Select;
  CVariableRT* m_pVariable = nullptr;
  DWORD m_dwRefreshDeadline = 0;
  BYTE m_bSelected = 0;
  CUsageCounter m_Usage;
  BYTE m_bNotify = 0;
  BYTE m_bDeferredDelete = 0;
  BYTE m_bReleased = 0;
};
