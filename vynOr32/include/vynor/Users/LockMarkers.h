// The user list's lock markers, as screen elements draw them: whether a project shows them,
// whether the active user may operate at a password level, the two marker pictures and the
// padlock's colours. The user list is not part of this build; the default shows no markers,
// and a user list (or a test) installs its own settings.
#pragma once

#include "platform/framework.h"

class CProjekt;

class CLockMarkerSettings {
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

  static CLockMarkerSettings& Get() { return *Slot(); }
  // Null restores the default.
  static void Set(CLockMarkerSettings* pSettings) { Slot() = pSettings != nullptr ? pSettings : &Default(); }

 private:
  static CLockMarkerSettings& Default() {
    static CLockMarkerSettings settings;
    return settings;
  }
  static CLockMarkerSettings*& Slot() {
    static CLockMarkerSettings* pCurrent = &Default();
    return pCurrent;
  }
};
