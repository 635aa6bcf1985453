// The record of the tests' network service object: a COM server registered under NetSrv's
// class identifier that records what a runtime asks of it and lets the test call the sink a
// runtime advised, as the service does when a message arrives.
#pragma once

#include <string>
#include <vector>

#include "platform/oaidl.h"
#include "qvtools/INetSrv.h"

struct NetSrvAdvise {
  std::u16string projekt, computer, server1, server2;
  UCHAR bKnotenServer = 0;
  UCHAR cTyp = 0;
};

struct NetSrvSent {
  std::u16string quelle, projekt, ziel;
  ULONG dwType = 0;
  std::vector<BYTE> data;
  UCHAR cPrio = 0;
};

struct NetSrvSwitch {
  std::u16string projekt, request;
};

// The plug-in's record; an interface, so that a test reaches the plug-in's code through its
// table of virtual functions without linking it.
class NetSrvDoubleRecord {
 public:
  virtual ~NetSrvDoubleRecord() = default;

  // Forgets every call and releases the sink; the service answers as by default again.
  virtual void Reset() = 0;

  virtual std::vector<NetSrvAdvise> Advises() = 0;
  virtual std::vector<NetSrvSent> Sent() = 0;
  virtual std::vector<NetSrvSwitch> Switches() = 0;
  virtual int Unadvised() = 0;
  virtual int Closed() = 0;

  // What AdviseProjekt answers (S_OK by default).
  virtual void SetAdviseResult(HRESULT hr) = 0;
  // The active server that SwitchServer hands back ("" : the request unchanged).
  virtual void SetSwitchAnswer(const std::u16string& answer) = 0;
  // How long SwitchServer takes before it answers, in milliseconds.
  virtual void SetSwitchDelay(DWORD dwDelay) = 0;

  // Calls SendeDaten of the last advised sink with the message; E_FAIL without a sink.
  virtual HRESULT Deliver(const std::u16string& quelle, const std::u16string& projekt, const std::u16string& ziel,
                          ULONG dwType, const std::vector<BYTE>& data, UCHAR cPrio) = 0;
  // What SendeDaten answers (S_OK by default); a message refused is not recorded.
  virtual void SetSendResult(HRESULT hr) = 0;
};

using PFN_NETSRV_RECORD = NetSrvDoubleRecord* (*)();
