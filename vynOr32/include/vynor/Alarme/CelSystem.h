// CCelSystem: an event of the chronological event list that the runtime writes about its own
// doings (started, stopped, a login, an acknowledgement...). Any part of the runtime builds one
// and posts it; only the main thread enters events, other threads' events wait in the project
// until the main thread posts them.
#pragma once

#include "platform/framework.h"

class CCel;
class CProjektRT;
class CVariableRT;

// The user a system event carries while the project has no user list.
inline constexpr char16_t CEL_SYSTEM_USER[] = u"SYSTEM";

class CCelSystem : public CObject {
  DECLARE_SERIAL(CCelSystem)

 public:
  // An empty event: now, no text, no variable.
  explicit CCelSystem(CProjektRT* pProjekt = nullptr);
  // pszUser: the identification of the user who caused the event; null for the active user.
  CCelSystem(CProjektRT* pProjekt, LPCTSTR pszText, CVariableRT* pVariable, LPCTSTR pszUser);
  // The text from the string resources.
  CCelSystem(CProjektRT* pProjekt, UINT nTextId, CVariableRT* pVariable, LPCTSTR pszUser);
  CCelSystem(const CCelSystem& other);
  CCelSystem& operator=(const CCelSystem& other) {
    Assign(other);
    return *this;
  }
  ~CCelSystem() override = default;

  // A version tag in its DWORD form (none below 6000), time, milliseconds, status, value,
  // text, user, computer, variable id, group, class. Loading looks the variable up in the
  // context's project.
  void Serialize(CArchive& ar) override;
  virtual void Assign(const CCelSystem& other);

  // Hands the event to the computer that keeps the event list; the event stays the caller's.
  // bNetz: send it also while the network flag is set. bHauptThread: the caller is the main
  // thread's drain of the pending events (others are parked when not on the main thread).
  // FALSE without project, event module or entry list, or when the list refuses the event.
  BOOL Post(BOOL bNetz, BOOL bHauptThread) const;
  // Posts and deletes the project's pending events in the order they were parked.
  static void PostPending(CProjektRT& projekt);

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CVariableRT* GetVariable() const { return m_pVariable; }

  DWORD m_dwZeit = 0;
  ULONGLONG m_qwStatus = 0;
  WORD m_wMs = 0;
  double m_dWert = 0.0;
  CString m_strText;
  CString m_strUser;
  CString m_strComputer;
  WORD m_wGruppe = 0;
  WORD m_wKlasse = 0;

 private:
  void Fuelle(LPCTSTR pszText, CVariableRT* pVariable, LPCTSTR pszUser);

  CProjektRT* m_pProjekt = nullptr;
  CVariableRT* m_pVariable = nullptr;
};
