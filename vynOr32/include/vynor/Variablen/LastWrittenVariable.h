// The record of the last written variable: a single value written to a variable puts the
// variable's name into system variable 72 of the project's system driver.
#pragma once

class CProjektRT;
class SL;

inline constexpr unsigned SYSVAR_LAST_WRITTEN_VARIABLE = 72;

// Called with every list of values the runtime writes; only a list of one value is recorded,
// and a write of system variable 72 itself keeps the text it writes.
void RecordLastWrittenVariable(CProjektRT* pProjekt, const SL& values);
