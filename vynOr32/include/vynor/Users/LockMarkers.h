// The user list's lock markers, as screen elements draw them: whether a project shows them,
// whether the active user may operate at a password level, the two marker pictures and the
// padlock's colours. The user list is not part of this build; the default shows no markers,
// and a user list (or a test) installs its own settings.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;

class CLockMarkerSettings : public QV_Replaceable<CLockMarkerSettings> {
 public:
  virtual ~CLockMarkerSettings() = default;

  virtual BOOL IsShown(CProjekt*) { return FALSE; }
  // Asked without a report to the user.
  virtual BOOL MayOperate(CProjekt*, int /*nPasswordLevel*/) { return TRUE; }
  virtual CString GetLockedPicture(CProjekt*) { return CString(); }
  virtual CString GetRefusedPicture(CProjekt*) { return CString(); }
  // Palette colours of the padlock.
  virtual DWORD GetFillColor(CProjekt*) { return 0; }
  virtual DWORD GetLineColor(CProjekt*) { return 0; }
};
