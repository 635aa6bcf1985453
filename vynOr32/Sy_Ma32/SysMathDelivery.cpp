#include "vynor/Sy_Ma32/SysMathDelivery.h"

#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Verbindung.h"

void DeliverValueLists(CProjektRT& projekt, SL& normal, SL& standby) {
  CVerbindungsListe* pConnections = projekt.GetVerbindungsListe();
  if (pConnections == nullptr) return;
  if (!normal.IsEmpty()) pConnections->DeliverValues(&normal, TRUE);
  if (!standby.IsEmpty()) pConnections->BufferValuesSB(&standby);
}
