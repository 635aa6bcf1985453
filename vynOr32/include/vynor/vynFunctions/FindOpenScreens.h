// CFindOpenScreens: a search for the open screen windows of one screen name, on one monitor or
// on every monitor, carried out by the main window's thread (WM_USER + 279 with the search in
// lParam). Each window found is held busy until the search is searched again or destroyed, so
// the caller can work with it. CBildSuchAnfrage is the same search under the names the set-point
// and menu functions use.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class CBildView;
class CBildViewBusyGuard;
class CProjekt;

// The main window's message that runs a search.
inline constexpr UINT WM_FIND_OPEN_SCREENS = WM_USER + 279;

class CFindOpenScreens {
 public:
  // Monitor -1 (65535) searches every monitor; no project takes screens of any project. The
  // name is copied.
  CFindOpenScreens(LPCWSTR pszName, SHORT nMonitor, CProjekt* pProjekt);
  CFindOpenScreens(const CFindOpenScreens&) = delete;
  CFindOpenScreens& operator=(const CFindOpenScreens&) = delete;
  virtual ~CFindOpenScreens();

  // Releases the last result, then has the main window search, waiting for it; TRUE when it
  // answered non-zero. Without a main window nothing is sent: FALSE.
  BOOL Collect();
  // The windows found, in order; null at the end.
  CBildView* First();
  CBildView* Next();

  // ---- what the main window's search uses ----
  const CString& GetName() const { return m_strName; }
  SHORT GetMonitor() const { return m_nMonitor; }
  BOOL IsAllMonitors() const { return m_nMonitor == -1; }
  CProjekt* GetProjekt() const { return m_pProjekt; }
  // Appends the window and holds it busy.
  void AddView(CBildView* pView);
  // Empties the found windows and releases their holds.
  void ReleaseAll();
  INT_PTR GetCount() const { return m_views.GetCount(); }

 private:
  CString m_strName;
  SHORT m_nMonitor;
  CProjekt* m_pProjekt;

 protected:
  CPtrList m_views{10};

 private:
  std::vector<std::unique_ptr<CBildViewBusyGuard>> m_holds;
  POSITION m_posNext = nullptr;
};

class CBildSuchAnfrage : public CFindOpenScreens {
 public:
  using CFindOpenScreens::CFindOpenScreens;

  BOOL Suchen() { return Collect(); }
  // The first screen found; the position then names the second (null when there is none).
  CBildView* GetErstesBild(POSITION& pos) const;
  // The screen at the position (none for null); the position moves on, null after the last.
  CBildView* GetNaechstesBild(POSITION& pos) const;
};
