// The input objects of the command-input screen: the in-place fields in which the operator
// types the value of a command, a number or a text, and the key object that follows the Ctrl key
// for a two-hand command. The fields hand what is typed to the screen, which keeps it as the
// entered value of its value element; they write nothing themselves.
#pragma once

#include "platform/framework.h"
#include "vynor/App/Taste.h"
#include "vynor/Dynele32/NumberInputEdit.h"
#include "vynor/Listen/ValueInputEdit.h"

class CPowerMDI;

// The number field.
class CPowerValueEdit : public CNumberInputEdit {
 public:
  explicit CPowerValueEdit(CPowerMDI* pView);

  // The typed number (a comma counts as the decimal point) within the command variable's range,
  // from its secondary unit, becomes the screen's entered value; FALSE when it is no number,
  // lies outside the range or the screen refuses it.
  BOOL Commit() override;
  // The entered value (or the current value) clamped into the range, in the secondary unit with
  // the variable's decimals; a string variable's entered text.
  void FillProposal() override;

 protected:
  // The typed value is taken; a refusal beeps. The field then closes.
  BOOL OnPowerKillFocus();

 private:
  CPowerMDI* m_pView;

  DECLARE_MESSAGE_MAP()
};

// The text field.
class CPowerTextEdit : public CValueInputEdit {
 public:
  explicit CPowerTextEdit(CPowerMDI* pView);

  // The typed text becomes the screen's entered text.
  BOOL WriteValue() override;
  // The entered text, or the command variable's current text.
  void ShowValue() override;

 protected:
  BOOL OnPowerKillFocus();

 private:
  CPowerMDI* m_pView;

  DECLARE_MESSAGE_MAP()
};

// Registered in the application's key list, which owns it; sees every key press and release,
// takes none of them and tells the screen when the Ctrl key went down or up.
class CPowerCtrlTaste : public CTaste {
 public:
  explicit CPowerCtrlTaste(CPowerMDI* pView);
  // The screen forgets the key object and its key-list entry.
  ~CPowerCtrlTaste() override;
  CPowerCtrlTaste(const CPowerCtrlTaste&) = delete;
  CPowerCtrlTaste& operator=(const CPowerCtrlTaste&) = delete;

  BOOL KeyDown(UINT nVirtKey, LPARAM lParam) override;
  BOOL KeyUp(UINT nVirtKey, LPARAM lParam) override;

  BOOL IsCtrlDown() const { return m_bCtrlDown; }
  void SetCtrlDown(BOOL bDown) { m_bCtrlDown = bDown; }
  // The screen lets the key object go: it tells the screen nothing from now on.
  void Detach() { m_pView = nullptr; }

 private:
  BOOL OnKey();

  CPowerMDI* m_pView;
  BOOL m_bCtrlDown = FALSE;
};
