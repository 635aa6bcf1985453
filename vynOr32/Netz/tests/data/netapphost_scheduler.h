// The network tests' application host: the scheduler of the demo project ("Diz_Light" with the
// schedule "Lamp", which switches SchedLamp on at 07:00) on each computer.
#pragma once

#include <string>

class CProjektRT;
struct CDemoProject;

// With the flag "scheduler" the host's "fpm.cmp" has, besides the demo's, the user event "Go"
// (no schedule linked) and the standby's recalculation after its takeover on.
void AddSchedulerTestData(CDemoProject& demo);

// Runs the line when it is one of these commands; false for any other:
// - "fpmsave <level>": the working copy of "Diz_Light" gets the level for "Lamp" and the change
//   set is saved (on a client: sent to the server); "fpmsave <result>";
// - "fpmlevel": "fpmlevel <Lamp's level in the computer's own scheduler> <in its own fpm.cmp>",
//   -1 for one that has no "Lamp" (a client's own scheduler holds only what it fetched);
// - "fire <event>": function 117 (the user event trigger) on the event of that name; "fired
//   <the event's number>", 0 when there is no such event;
// - "triggers <event>": "triggers <count>" of the event's triggers in the computer's own
//   scheduler, -1 without that event;
// - "fpmclock": "fpmclock <now> <the scheduler's last cycle step>", each the local time in
//   seconds since 1970 (CLTime), -1 without scheduler.
bool RunSchedulerCommand(CProjektRT& projekt, const std::string& line);
