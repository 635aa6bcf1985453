// The runtime's diagnosis log sink: the diagnosis client's modules and fields, then the
// runtime's own.
#pragma once

#include "diagclient/LogSink.h"

// The runtime's diagnosis module numbers.
enum : BYTE {
  kLogModulProject = 16,
  kLogModulUser,
  kLogModulStringlist,
  kLogModulConnections,
  kLogModulHistorian,
  kLogModulVariables,
  kLogModulDataTypes,
  kLogModulDiz,
  kLogModulMultiuser,
  kLogModulProperties,
  kLogModulPower,
  kLogModulScreens,
  kLogModulEms,
  kLogModulSap,
  kLogModulSupervisor,
  kLogModulKestrin,
};

class CRtLogSink : public CLogSink {
 public:
  CRtLogSink() = default;
  ~CRtLogSink() override = default;

  void FillClientModules(CStringArray& arrNames) override;
  void FillClientFields(CLogRec* pRec) override;
};
