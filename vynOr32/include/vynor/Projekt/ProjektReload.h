// The reload of a running project: a context that collects which compiled module files changed,
// and the steps that modules queue during the reload and that run once all lists are replaced.
#pragma once

#include <utility>

#include "platform/framework.h"
#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektBase.h"

// To the main window and its screens: a reload of the project (lParam) begins (wParam 0), takes
// its lists over (1) or has ended (2).
inline constexpr UINT WM_PROJEKT_RELOAD = WM_USER + 230;
// To the main window: the reload read the project's string table (lParam) again; the screens
// translate their texts anew, as after a language change.
inline constexpr UINT WM_PROJEKT_STRINGTABLE_RELOADED = WM_USER + 238;

class CProjektRT;

// A step that a module queues during a reload; it runs after every list has been reloaded.
class CReloadStep : public CObject {
 public:
  ~CReloadStep() override = default;
  virtual BOOL Execute() { return FALSE; }
};

// A step that calls what it was made with.
template <class F>
class CReloadCall : public CReloadStep {
 public:
  explicit CReloadCall(F&& call) : m_call(std::move(call)) {}
  BOOL Execute() override { return m_call(); }

 private:
  F m_call;
};

// The reload of one project. It owns the queued steps (and deletes them newest first).
class CReloadContext : public CObList {
 public:
  explicit CReloadContext(CProjektRT* pProjekt);
  ~CReloadContext() override;
  CReloadContext(const CReloadContext&) = delete;
  CReloadContext& operator=(const CReloadContext&) = delete;

  // Names the changed module files and keeps the screens whose files changed; TRUE when
  // anything changed.
  BOOL FindChangedFiles();
  BOOL HasChangedFile(LPCWSTR pszFile) const;
  BOOL HasChanges() const { return !m_changedFiles.IsEmpty() || !m_changedScreens.IsEmpty(); }

  void BeforeReload();
  BOOL Reload();
  void AfterReload();
  // The values the reload wrote back reach the connections; on a standby they also join its
  // value buffer, behind none of their channel's fresher values.
  void ReAdviseValues();
  void ReAdviseStandby();

  // Takes the step over; it runs after the lists have been reloaded.
  void AddStep(CReloadStep* pStep) { AddTail(pStep); }
  template <class F>
  void AddCall(F call) {
    AddStep(new CReloadCall<F>(std::move(call)));
  }
  CProjektRT* GetProjekt() const;
  const CStringList& GetChangedFiles() const { return m_changedFiles; }
  // The documents of the screens: each open screen offers its own when the reload begins, and
  // those that stay close before the lists are reloaded and open again after.
  CObList& GetChangedScreens() { return m_changedScreens; }
  SL& GetReAdviseValues() { return m_reAdviseValues; }
  void AddChangedFile(LPCWSTR pszFile) { m_changedFiles.AddTail(pszFile); }

 private:
  void KeepChangedScreens();

  CProjektPtr m_projekt;
  CObList m_changedScreens{10};
  CStringList m_changedFiles{10};
  SL m_reAdviseValues;
};
