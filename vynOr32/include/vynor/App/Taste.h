// Hot keys: a screen element or a function bound to a key with the modifiers it needs (bit 0
// Shift, bit 1 Alt, bit 2 Ctrl; an unrequired modifier must not be held). The application's
// CTastenListe owns them and sees every key message before it is dispatched; a message a hot
// key takes goes no further. Removal during a dispatch is deferred to its end.
#pragma once

#include "platform/framework.h"
#include "platform/ui.h"

class CEleObj;
class CWnd;

inline constexpr DWORD HOTKEY_SHIFT = 1;
inline constexpr DWORD HOTKEY_ALT = 2;
inline constexpr DWORD HOTKEY_CTRL = 4;

class CTaste : public CObject {
  DECLARE_SERIAL(CTaste)

 public:
  CTaste() = default;
  CTaste(UINT nVirtKey, DWORD dwModifiers, CEleObj* pElement);
  CTaste(UINT nVirtKey, DWORD dwModifiers, DWORD dwFunction, DWORD dwPasswordLevel);

  // Nonzero when the key was taken.
  virtual BOOL KeyDown(UINT nVirtKey, LPARAM lParam);
  virtual BOOL KeyRepeat(UINT nVirtKey, LPARAM lParam);
  virtual BOOL KeyUp(UINT nVirtKey, LPARAM lParam);
  // Whether the element's screen lies in that frame window.
  virtual BOOL IsOfWindow(CWnd* pWnd);

  void Serialize(CArchive&) override {}
  BOOL IsRemoved() const { return m_bRemoved; }
  void MarkRemoved() { m_bRemoved = TRUE; }
  BOOL IsPressed() const { return m_bPressed; }

 protected:
  BOOL Matches(UINT nVirtKey) const;
  // The frame window of the element's screen; null without.
  CWnd* ElementFrame() const;

  BOOL m_bPressed = FALSE;
  CEleObj* m_pElement = nullptr;
  UINT m_nVirtKey = 0;
  DWORD m_dwFunction = 0;
  DWORD m_dwPasswordLevel = 0;
  DWORD m_dwShift = 0;
  DWORD m_dwAlt = 0;
  DWORD m_dwCtrl = 0;
  BOOL m_bRemoved = FALSE;
};

class CTastenListe : public CObject {
 public:
  CTastenListe() = default;
  CTastenListe(const CTastenListe&) = delete;
  CTastenListe& operator=(const CTastenListe&) = delete;
  ~CTastenListe() override;

  // Null for virtual key 0.
  virtual POSITION AddElementHotkey(UINT nVirtKey, DWORD dwModifiers, CEleObj* pElement);
  virtual POSITION AddFunctionHotkey(UINT nVirtKey, DWORD dwModifiers, DWORD dwFunction, DWORD dwPasswordLevel);
  // Takes the hot key over; null for none.
  POSITION AddHotkey(CTaste* pHotkey);
  // FALSE for a null position; during a dispatch the hot key is only marked removed.
  virtual BOOL Remove(POSITION pos);
  // Key-down, key-up and their system forms; nonzero when a hot key took the message. 0 at
  // once while a dispatch runs.
  virtual BOOL Dispatch(const MSG* pMsg);
  virtual BOOL Process(const MSG* pMsg, BOOL bStopAtFirst, CWnd* pWnd);
  INT_PTR GetCount() const { return m_hotkeys.GetCount(); }

 private:
  CList<CTaste*, CTaste*> m_hotkeys{10};
  BOOL m_bBusy = FALSE;
};
