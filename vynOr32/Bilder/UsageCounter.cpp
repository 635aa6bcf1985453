/*
 * Provides the one usage counter shared process-wide, created on first use.
 */
#include "vynor/Bilder/UsageCounter.h"

CUsageCounter::~CUsageCounter() = default;

CUsageCounter& GetApplicationUsageCounter() {
  static CUsageCounter counter;
  return counter;
}
