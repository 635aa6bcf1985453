// CFpmRechteDlg: the five authorization levels of a scheduler object's rights (display, create,
// change, rename, delete). The operator may set only levels he holds and may not change a level
// to 0; which levels are editable depends on the kind of the tree item.
#pragma once

#include <array>

#include "vynor/App/VynDlg.h"

class CBaseRights;

class CFpmRechteDlg : public CVynDlg {
 public:
  // The levels in the template's order.
  enum Level { kDisplay, kCreate, kChange, kRename, kDelete, kLevelCount };

  CFpmRechteDlg(CWnd* pParent, CProjekt* pProjekt, DWORD dwItemKind, BOOL bFixed);

  // With bLoad the record's levels become the edited and the loaded ones; without it every
  // edited level that differs from the record's is written and the changed flag set.
  void ExchangeRights(CBaseRights& rights, BOOL bLoad);

  BOOL OnInitDialog() override;
  // Refuses a changed level the active user does not hold, then a level changed to 0 (which
  // returns to its loaded value).
  void OnOK() override;

  SHORT GetLevel(Level level) const { return m_levels[level]; }
  BOOL IsChanged() const { return m_bChanged; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  // The levels whose label and edit the item kind leaves disabled.
  std::array<bool, kLevelCount> DisabledLevels() const;
  bool IsLevelChanged(Level level) const { return m_levels[level] != m_loaded[level]; }
  void Refuse(UINT nText, Level level, UINT nType);

  CProjekt* m_pProjekt;
  std::array<SHORT, kLevelCount> m_levels{};
  std::array<SHORT, kLevelCount> m_loaded{};
  DWORD m_dwItemKind;
  BOOL m_bFixed;
  BOOL m_bChanged = FALSE;
};
