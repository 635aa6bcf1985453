// The application as the menu storage sees it: the runtime menu installed in the main window's
// command bar. The storage takes it off before its menus go and installs the menu of the same
// name again after a reload. The runtime application installs its host with Set; elsewhere no
// menu is installed.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CVynMenu;

class CRuntimeMenuHost : public QV_Replaceable<CRuntimeMenuHost> {
 public:
  virtual ~CRuntimeMenuHost() = default;

  virtual CVynMenu* GetRuntimeMenu() { return nullptr; }
  // Installs the menu (null: none); FALSE when the main window takes no runtime menu.
  virtual BOOL SetRuntimeMenu(CVynMenu* /*pMenu*/) { return FALSE; }
  // The menu goes: when it is installed, the menu bar is emptied and forgets it, whatever state
  // the main window is in.
  virtual void OnMenuGoing(CVynMenu* /*pMenu*/) {}
};
