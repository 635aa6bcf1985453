// Follow-up archives: archives whose variables record a calculation (sum, average, minimum,
// maximum or the last value) over each closed period of another archive, the source named by
// their ShortName.
#pragma once

#include "platform/framework.h"

class CArchDat;
class QV_CArchiv;

namespace archiv_followup {

// Each follow-up archive of the source takes one record per variable built from the source's
// records of the period that ends at dwEnd (the file holds them). The record goes into the
// follow-up archive's file of that time, saved whole, and to the standby.
void PassPeriod(QV_CArchiv& source, const CArchDat& period, DWORD dwEnd);

// After the source closed its period: its file of that period is read and passed on. For an
// archive without file period its open file's records from its begin time on count.
void OnPeriodClosed(QV_CArchiv& source, DWORD dwEnd);

}  // namespace archiv_followup
