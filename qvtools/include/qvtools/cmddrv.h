// What a driver compiles in to read the requests it receives: for each command class, a read
// function that takes a memory file positioned at a request and the project version, and
// returns a new command read from it, or null (the failure logged).
#pragma once

#include "qvtools/CmdDrvBase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"

namespace vyn {

// One template does the reading: it opens a loading archive on the file, ties a context with the
// project version to it, creates the command and lets the command's own Serialize fill it. The
// inline functions below only fix the class and pass their own __LINE__, which goes into the log
// with a failure. The caller picks the class by picking the function; nothing here looks into the
// file to choose one. A returned command belongs to the caller, who deletes it.
template <class COMMAND>
COMMAND* ReadCmdDrv(CFile& file, WORD wProjektVersion, int nLine) {
  // Declared outside the try so that the handler can delete it; it is still null if the archive or
  // the context throws, and deleting null does nothing.
  COMMAND* pCommand = nullptr;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    // Serialize receives only the archive, so the version is tied to it before the command is
    // read. Declared after the archive whose address it takes, the context is destroyed first.
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wProjektVersion);
    pCommand = new COMMAND;
    pCommand->Serialize(ar);
    return pCommand;
  } catch (CException* e) {
    // The text is taken from the exception, so this comes before Delete.
    qv_ErrorLog(u"cmddrv", nLine, CmdDrvExceptionText(e));
    e->Delete();
    // A half-read command is dropped here and never reaches the caller.
    delete pCommand;
    return nullptr;
  }
}

}  // namespace vyn

inline CCmdDrv* QV_ReadCmdDrv(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CCmdDrv>(file, wProjektVersion, __LINE__);
}

#include "qvtools/DrvCmdReq.h"

// ExchangeCommand takes such a reader as a pointer of the form COMMAND* (*)(CFile&, WORD), so the
// parameters must stay as they are.
inline CDrvCmdReq* QV_ReadDrvCmdReq(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdReq>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdReqPrimObj* QV_ReadDrvCmdReqPrimObj(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdReqPrimObj>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdTrbInfo* QV_ReadDrvCmdTrbInfo(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdTrbInfo>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdTrbVariablen* QV_ReadDrvCmdTrbVariablen(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdTrbVariablen>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdDrvGetCfg* QV_ReadDrvCmdDrvGetCfg(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdDrvGetCfg>(file, wProjektVersion, __LINE__);
}

#include "qvtools/DrvCmdInit.h"

inline CDrvInit* QV_ReadDrvInit(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvInit>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdAdviseVar* QV_ReadDrvCmdAdviseVar(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdAdviseVar>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdUnAdviseVar* QV_ReadDrvCmdUnAdviseVar(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdUnAdviseVar>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdPokeValue* QV_ReadDrvCmdPokeValue(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdPokeValue>(file, wProjektVersion, __LINE__);
}

#include "qvtools/DrvCmdCtl.h"

inline CDrvCmdConfig* QV_ReadDrvCmdConfig(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdConfig>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdSetTypeInfo* QV_ReadDrvCmdSetTypeInfo(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdSetTypeInfo>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdBrowse* QV_ReadDrvCmdBrowse(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdBrowse>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdReLoad* QV_ReadDrvCmdReLoad(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdReLoad>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdCfgProp* QV_ReadDrvCmdCfgProp(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdCfgProp>(file, wProjektVersion, __LINE__);
}
inline CDrvCmdRemImg* QV_ReadDrvCmdRemImg(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdRemImg>(file, wProjektVersion, __LINE__);
}
// A class read this way needs a default constructor and a Serialize that takes the archive.
inline CDrvCmdTerminate* QV_ReadDrvCmdTerminate(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CDrvCmdTerminate>(file, wProjektVersion, __LINE__);
}
