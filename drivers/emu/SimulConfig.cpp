/*
 * Handles the byte before CDrvCfg's record in both archive directions, then sets the mode.
 */
#include "SimulConfig.h"

IMPLEMENT_SERIAL(CSimulConfig, CDrvCfg, 1)

void CSimulConfig::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << BYTE{1};
  } else {
    BYTE schema = 0;
    ar >> schema;
  }
  CDrvCfg::Serialize(ar);
  SetTreiberMode(DRV_MODE_HW);
}
