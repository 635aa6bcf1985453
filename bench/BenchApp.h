// The application object of the benchmarks that need its thread switch: its start-up runs on
// the benchmark's thread, which becomes the main thread, and no log server is waited for.
#pragma once

#include "diagclient/LogTransfer.h"
#include "vynor/App/VynorApp.h"

// While it lives, log sinks have no transport: they neither wait for a log server nor start one.
class CNoLogServer {
 public:
  CNoLogServer() : m_previous(CLogTransfer::SetTransportFactory({})) {}
  ~CNoLogServer() { CLogTransfer::SetTransportFactory(m_previous); }
  CNoLogServer(const CNoLogServer&) = delete;
  CNoLogServer& operator=(const CNoLogServer&) = delete;

 private:
  LogTransportFactory m_previous;
};

// An application whose start-up made its thread switch on this thread, the main thread.
class CBenchApp : public CVynorApp {
 public:
  CBenchApp() { StartupRoutine(); }
  ~CBenchApp() override { ReleaseStartupObjects(); }
};
