// What the macro side of the runtime asks of an attached VBA engine: the engine project of a
// project's automation object and its code modules. This runtime attaches no engine, so no
// automation object has an engine project; an engine that is attached serves these.
#pragma once

#include "platform/framework.h"

// A code module of an engine project.
class IVbaCodeModule {
 public:
  virtual ~IVbaCodeModule() = default;
  // The names of the module's procedures, appended in the module's order.
  virtual void ListMembers(CStringList& names) = 0;
  // The dispatch interface (counted) and dispatch id of the procedure; none when it is missing.
  virtual IDispatch* FindMember(LPCTSTR pszName, DISPID& dispId) = 0;
  // Shows the procedure in the engine's editor.
  virtual void SelectProcedure(LPCTSTR pszName) = 0;
  // Adds the code of the 8-bit text file to the module.
  virtual BOOL AddFromFile(LPCTSTR pszPath) = 0;
  virtual void SetName(LPCTSTR pszName) = 0;
};

// An engine project: the owner of the code modules.
class IVbaEngineProject {
 public:
  virtual ~IVbaEngineProject() = default;
  // The code module of the name; none when there is none.
  virtual IVbaCodeModule* FindModule(LPCTSTR pszName) = 0;
  // A new code module of the name; none when the engine refuses.
  virtual IVbaCodeModule* AddModule(LPCTSTR pszName) = 0;
};
