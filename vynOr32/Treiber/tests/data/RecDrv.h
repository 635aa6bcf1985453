// The recording test plug-in "recdrv": what it was sent, and how it answers. The tests reach
// its record through the export RecDrvRecord of the same loaded library.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/TrbInfo.h"

struct RecDrvRecord {
  // The command codes in the order they came.
  std::vector<LONG> codes;
  // The last initialisation command.
  CDrvInit init;
  // Codes the plug-in answers with a failure result.
  std::set<LONG> failing;
  // Its image: handed out for code 19, replaced by code 20; the ids and cause of the last one.
  std::vector<BYTE> image;
  std::vector<DWORD> imageIds;
  DWORD imageCause = 0;
  // The driver information it reports.
  CTrbInfo info;
  // Its configuration properties in the order it lists them (code 21), with their types
  // and values (read by code 22, written by code 23).
  std::vector<std::pair<std::u16string, WORD>> cfgProps;
  std::map<std::u16string, LONG> cfgValues;
  // The sub-commands of the generic commands it was sent.
  std::vector<WORD> drvCmds;
  // Requests (code 8), when answersRequests is set (else the plain command is answered): the
  // kinds, and the channels of value reads with their names. A value read is answered with
  // requestAnswer for every channel, every other kind with the request's own data.
  std::vector<DWORD> requestKinds;
  std::vector<std::pair<DWORD, std::u16string>> requestedValues;
  bool answersRequests = false;
  LONG requestAnswer = 0;
  // The variable ids of each advise and unadvise command, and the channel numbers, values,
  // commands, names and status of each poke, in the order they came.
  std::vector<std::vector<DWORD>> advised;
  std::vector<std::vector<DWORD>> unadvised;
  struct Poke {
    DWORD dwKanal;
    double dValue;
    DWORD dwCommand;
    CString strVarName;
    ULONGLONG ullStatus;
    ULONGLONG ullStatusMaske;
  };
  std::vector<std::vector<Poke>> poked;
  // The reload commands: whether each brought settings, its driver name, the variable ids of
  // its changed, deleted and new lists, and its type information (per data type name the ids
  // of its entries; empty when it carried none).
  struct Reload {
    bool bNewSettings;
    CString strName;
    std::vector<DWORD> lists[3];
    std::map<CString, std::vector<DWORD>> types;
  };
  std::vector<Reload> reloads;
  // Objects alive and sinks advised.
  LONG objects = 0;
  size_t sinks = 0;

  void Reset() { *this = RecDrvRecord(); }
};

typedef RecDrvRecord* (*PFN_RECDRV_RECORD)();
