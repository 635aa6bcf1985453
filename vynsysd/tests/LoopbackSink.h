// A log sink that talks to a log server on 127.0.0.1 at a given port and never starts the
// service program (the tests and benchmarks start the server themselves). Derived sinks set
// their module levels in ReadCfg.
#pragma once

#include "diagclient/LogSink.h"

class LoopbackSink : public CLogSink {
 public:
  explicit LoopbackSink(WORD wPort) : m_wPort(wPort) {}

  bool ModifyServerName(CString& strName) override {
    strName = u"127.0.0.1";
    return true;
  }
  bool ModifyServerPort(WORD& wPort) override {
    wPort = m_wPort;
    return true;
  }
  void StartServer() override {}

 private:
  WORD m_wPort;
};
