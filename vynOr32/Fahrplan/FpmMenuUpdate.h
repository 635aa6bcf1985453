// The WM_INITMENUPOPUP handling the scheduler's panes share: the commands of a popup that is
// about to show are enabled or greyed by the pane's enabling rule.
#pragma once

#include "platform/afx_menu.h"

namespace fpm_menu {

// Commands from this id on are the system's, which a pane leaves alone.
inline constexpr UINT kFirstSystemCommand = 0xF000;

// Every command below the system's is enabled or greyed by the rule; a submenu's entry follows
// the submenu's first command.
template <class Enabled>
void UpdatePopup(CMenu& popup, Enabled isEnabled) {
  const int nCount = static_cast<int>(popup.GetMenuItemCount());
  for (int nPos = 0; nPos < nCount; ++nPos) {
    UINT nId = popup.GetMenuItemID(nPos);
    if (nId == static_cast<UINT>(-1)) {
      const CMenu* pSub = popup.GetSubMenu(nPos);
      nId = pSub != nullptr && pSub->GetMenuItemCount() > 0 ? pSub->GetMenuItemID(0) : 0;
    }
    if (nId == 0 || nId == static_cast<UINT>(-1) || nId >= kFirstSystemCommand) continue;
    popup.EnableMenuItem(static_cast<UINT>(nPos), MF_BYPOSITION | (isEnabled(nId) ? MF_ENABLED : MF_GRAYED));
  }
}

}  // namespace fpm_menu
