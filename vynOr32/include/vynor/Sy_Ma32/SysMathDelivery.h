// The road on which the system and internal drivers hand their values to the variables: the
// project's variable connections take them as a driver's value list made on this computer.
#pragma once

class CProjektRT;
class SL;

// The normal list through the connections' value-list delivery, the standby list through their
// standby delivery; empty lists are not handed on. Values nobody takes are deleted with the lists.
void DeliverValueLists(CProjektRT& projekt, SL& normal, SL& standby);
