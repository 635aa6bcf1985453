// The simulation driver's configuration: the framework's, behind a byte 1; the driver mode of
// a stored or loaded record is always hardware, because the simulation driver simulates in
// its own memory.
#pragma once

#include "qvtools/DrvCfg.h"

class CSimulConfig : public CDrvCfg {
  DECLARE_SERIAL(CSimulConfig)

 public:
  CSimulConfig() = default;
  ~CSimulConfig() override = default;

  void Serialize(CArchive& ar) override;
};
