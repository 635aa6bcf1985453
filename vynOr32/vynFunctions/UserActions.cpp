#include "vynor/vynFunctions/UserActions.h"

#include <atomic>

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kActionKinds = 32;
std::atomic<bool> g_logged[kActionKinds];

}  // namespace

BOOL CheckUserAction(CProjekt* pProjekt, int nActionKind) {
  if (pProjekt == nullptr || !pProjekt->HasProjectFile(u"password.cmp", ProjektDir::System)) return TRUE;
  if (nActionKind >= 0 && nActionKind < kActionKinds && !g_logged[nActionKind].exchange(true)) {
    CString text;
    text.Format(u"Action %d refused: the user administration is not available", nActionKind);
    qv_ErrorLog(u"FKT", __LINE__, text);
  }
  return FALSE;
}
