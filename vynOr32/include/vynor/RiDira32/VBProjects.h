// CVB_CProjects: the projects collection ("IProjects"), through which scripts and automation
// clients count the loaded projects and reach each project's automation object. It holds no
// list of its own: every call walks the application's list of loaded projects. A project is
// listed once its loader has made its automation object; Count and Item see listed projects,
// CountHidden and ItemHidden every project with an automation object.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjekt;

enum : DISPID {
  DISPID_PROJECTS_PARENT = 1,
  DISPID_PROJECTS_COUNT = 2,
  DISPID_PROJECTS_ITEM = 3,
  DISPID_PROJECTS_CREATE = 4,
  DISPID_PROJECTS_ITEMHIDDEN = 5,
  DISPID_PROJECTS_COUNTHIDDEN = 6,
};

class CVB_CProjects : public QV_VBABaseCmdTarget {
 public:
  CVB_CProjects();
  CVB_CProjects(const CVB_CProjects&) = delete;
  CVB_CProjects& operator=(const CVB_CProjects&) = delete;

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  // The application object; none while it does not exist.
  LPDISPATCH GetParent();
  LONG GetCount() { return CountProjects(FALSE); }
  LONG GetCountHidden() { return CountProjects(TRUE); }
  LPDISPATCH Item(const VARIANT& index) { return FindItem(index, FALSE); }
  LPDISPATCH ItemHidden(const VARIANT& index) { return FindItem(index, TRUE); }
  BOOL Create() { return FALSE; }

 private:
  static BOOL Qualifies(const CProjekt& projekt, BOOL bHidden);
  static LONG CountProjects(BOOL bHidden);
  // A text: the current project, whatever the text; a number: the project at that position
  // (truncated to 16 bits without sign) among those that qualify.
  static LPDISPATCH FindItem(const VARIANT& index, BOOL bHidden);
  static LPDISPATCH AutomationObjectOf(const CProjekt* pProjekt);

  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DProjectsEvents};
};
