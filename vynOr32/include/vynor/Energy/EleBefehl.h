// CEle_Befehl: the command element (element type 15). It holds a list of commands; each opens a
// screen through its screen-switch function or executes a project function once the operator is
// authorised. Which command is available is chosen by the command activation function: its mode
// (message WM_BEF_AKTIVIERUNG) makes the first command with that activation key active. An element
// with exactly one command can be always available.
#pragma once

#include <memory>

#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CFktBild;
class CScreenSubstitution;

inline constexpr int ELE_TYPE_BEFEHL = 15;
// The class sub-version of the command element's record.
inline constexpr WORD ELE_BEFEHL_SUBVERSION = 2;
// The command kinds: open a screen through the screen switch, execute the linked function.
inline constexpr SHORT BEF_KIND_BILD = 1;
inline constexpr SHORT BEF_KIND_FUNKTION = 2;
// The main window's command that an element losing the focus-marked activation sends.
inline constexpr UINT BEF_MAIN_COMMAND = 4021;

// One command of the element.
struct CBefEintrag {
  SHORT nKind = 0;
  CProjektFunktion function;
  SHORT nLevel = 0;
  SHORT nKey = 0;
  std::unique_ptr<CFktBild> pBild;

  CBefEintrag();
  ~CBefEintrag();
  // The entry's fields after the element's tag (the copy given); loading takes the project of
  // the archive's context for the function link and a new screen switch first. Before
  // (6200, 2) the function is a bare number; storing always writes the link.
  void Serialize(CArchive& ar, const QV_CVersion& version);
};

class CEle_Befehl : public CEleDyn {
  DECLARE_SERIAL(CEle_Befehl)

 public:
  CEle_Befehl() = default;
  // A command still running is told that the element is gone.
  ~CEle_Befehl() override;

  // The base record, a version tag (sub-version 2), the always-active byte, the count and the
  // entries. A count beyond the bytes left is refused before anything is made.
  void Serialize(CArchive& ar) override;
  // FALSE without commands; else no command is active and more or fewer than one command
  // clear the always-active byte. On a screen opened with substitution rules the screen
  // commands' filters and the function commands' numbers take the replacements.
  BOOL ConnectVariables() override;
  // The base, then two frame rings (inset 1 and 2) while a command is active, or one ring
  // inset 4 with the focus mark.
  void Draw(CDC* pDC, BOOL bAlone) override;
  // While a command is active the element is redrawn.
  void OnTimer() override;
  // The command element's cursor while it is available, else none.
  HCURSOR GetCursor() override;
  // Kind 1: available; kinds 2 and 3: never; other kinds: always.
  BOOL CanOperate(int nKind) override;
  // Marks the element pressed when it is available.
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  // A pressed element released over itself executes its command.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  // WM_BEF_AKTIVIERUNG: the mode selects the active command.
  void OnNotify(UINT nCode, LPARAM wParam, LPARAM lParam) override;
  int GetElementType() override { return ELE_TYPE_BEFEHL; }

  // 1 while a command is active (also for an always-active element: 0 then).
  DWORD GetActivity() const { return m_nActive >= 0 ? 1 : 0; }
  int GetActiveIndex() const { return m_nActive; }
  BOOL IsAvailable() const { return m_bAlwaysActive != 0 || m_nActive >= 0; }
  BOOL IsPressed() const { return m_bPressed; }
  BOOL IsExecuting() const { return m_bExecuting; }

  std::vector<std::unique_ptr<CBefEintrag>> m_entries;
  BYTE m_bAlwaysActive = 0;

 private:
  // The first command whose key is the mode (none for mode 0 or no match) becomes active.
  void Activate(SHORT nMode);
  // The chosen command, after its token and rights checks; nothing without one.
  void ExecuteCommand(CPoint point);
  void OpenScreen(CBefEintrag& entry, CPoint point);
  void RunFunction(CBefEintrag& entry);
  // After the command: deactivated, or kept active and redrawn.
  void AfterCommand();
  // Each screen command's filter takes the rules' replacements; each function command the
  // number the rules give for it (asked with the command's index).
  void RemapCommands(CScreenSubstitution& rules);

  int m_nActive = -1;
  BYTE* m_pClickGuard = nullptr;
  BOOL m_bPressed = FALSE;
  BOOL m_bExecuting = FALSE;
};
