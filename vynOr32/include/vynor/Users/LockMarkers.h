// The user list's lock markers, as screen elements draw them: whether a project shows them,
// whether the active user may operate at a password level, the two marker pictures and the
// padlock's colours. The default shows markers in a project with a user list whose
// DISPLAY_LOCK_STATE is not 0, with the project's lock pictures and colours; a test installs
// its own settings.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;

class CLockMarkerSettings : public QV_Replaceable<CLockMarkerSettings> {
 public:
  virtual ~CLockMarkerSettings() = default;

  virtual BOOL IsShown(CProjekt* pProjekt);
  // Asked without a report to the user.
  virtual BOOL MayOperate(CProjekt* pProjekt, int nPasswordLevel);
  virtual CString GetLockedPicture(CProjekt* pProjekt);
  virtual CString GetRefusedPicture(CProjekt* pProjekt);
  // Palette colours of the padlock.
  virtual DWORD GetFillColor(CProjekt* pProjekt);
  virtual DWORD GetLineColor(CProjekt* pProjekt);
};
