/*
 * Converts a SYSTEMTIME to CTime seconds; 0 marks unusable dates.
 */
#include "vynor/Alarme/Dienste.h"

LONGLONG SystemTimeToTime64(const SYSTEMTIME& st, int nDST) {
  if (st.wYear < 1900) return 0;
  try {
    return CTime(st, nDST).GetTime();
  } catch (CException* pError) {
    pError->Delete();
    return 0;
  }
}
