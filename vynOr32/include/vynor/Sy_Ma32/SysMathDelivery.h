// The road on which the system and internal drivers hand their values to the variables: the
// project's variable connections take them as a driver's value list made on this computer.
#pragma once

class CProjektRT;
class CVariableRT;
class SL;

// Where the drivers hand their two lists (normal, standby); DeliverValueLists unless a test
// records them.
using SysMathValueRoad = void (*)(CProjektRT& projekt, SL& normal, SL& standby);

// The normal list through the connections' value-list delivery, the standby list through their
// standby delivery; empty lists are not handed on. Values nobody takes are deleted with the lists.
void DeliverValueLists(CProjektRT& projekt, SL& normal, SL& standby);

// The variable is attached to a reaction matrix whose option 0x10 asks for its value all the
// time: a local system or internal variable of it is marked advised from the start.
bool IsWatchedByMatrix(const CVariableRT& variable);
