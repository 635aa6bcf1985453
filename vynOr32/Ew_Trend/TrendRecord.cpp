/*
 * Exchanges the schema numbers in the runtime classes of the curve, the axes and the channel while
 * a CTrendSchemas object lives, then puts the earlier ones back.
 */
#include "TrendRecord.h"

#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Kanal.h"
#include "vynor/Ew_Trend/Kurve.h"
#include "vynor/Ew_Trend/ZeitAchse.h"

namespace ew_trend {

namespace {

struct Klasse {
  CRuntimeClass* pClass;
  UINT wSchema;
};
const Klasse kKlassen[] = {{RUNTIME_CLASS(CKurve), 3},
                           {RUNTIME_CLASS(CZeitAchse), 6},
                           {RUNTIME_CLASS(CXAchse), 2},
                           {RUNTIME_CLASS(CYAchse), 2},
                           {RUNTIME_CLASS(CKanal), 1}};

}  // namespace

CTrendSchemas::CTrendSchemas(bool bNewLayout) {
  for (int i = 0; i < kClasses; ++i) {
    // Saved before the overwrite, so nested objects destroyed in reverse order give back the outer
    // one's number.
    m_wSaved[i] = kKlassen[i].pClass->m_wSchema;
    kKlassen[i].pClass->m_wSchema = VERSIONABLE_SCHEMA | (bNewLayout ? kNewLayout : kKlassen[i].wSchema);
  }
}

CTrendSchemas::~CTrendSchemas() {
  for (int i = 0; i < kClasses; ++i) kKlassen[i].pClass->m_wSchema = m_wSaved[i];
}

}  // namespace ew_trend
