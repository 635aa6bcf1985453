/*
 * Hands collected value lists to the project's connections, the normal list for delivery and the
 * standby list for buffering, and tells whether a variable's active reaction matrix has
 * MATRIX_OPTION_BIT4 set.
 */
#include "vynor/Sy_Ma32/SysMathDelivery.h"

#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

void DeliverValueLists(CProjektRT& projekt, SL& normal, SL& standby) {
  CVerbindungsListe* pConnections = projekt.GetVerbindungsListe();
  // Without connections both lists stay untouched.
  if (pConnections == nullptr) return;
  if (!normal.IsEmpty()) pConnections->DeliverValues(&normal, TRUE);
  if (!standby.IsEmpty()) pConnections->BufferValuesSB(&standby);
}

bool IsWatchedByMatrix(const CVariableRT& variable) {
  const CProjekt* pProjekt = variable.GetProjekt();
  CVarVerw* pVarVerw = pProjekt ? pProjekt->GetVarVerw() : nullptr;
  // The flag is checked before the lookup, so a matrix that is not active never counts.
  if (pVarVerw == nullptr || !variable.GetFlag(VARPAR_IS_REMA_ACTIV)) return false;
  const CMatrix* pMatrix = pVarVerw->FindReactionMatrix(variable.GetRema());
  return pMatrix != nullptr && (pMatrix->GetOptions() & MATRIX_OPTION_BIT4) != 0;
}
