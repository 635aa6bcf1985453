// What a driver compiles in to read the requests it receives: for each command class, a read
// function that takes a memory file positioned at a request and the project version, and
// returns a new command read from it, or null (the failure logged).
#pragma once

#include "qvtools/CmdDrvBase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"

namespace vyn {

template <class COMMAND>
COMMAND* ReadCmdDrv(CFile& file, WORD wProjektVersion, int nLine) {
  COMMAND* pCommand = nullptr;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wProjektVersion);
    pCommand = new COMMAND;
    pCommand->Serialize(ar);
    return pCommand;
  } catch (CException* e) {
    qv_ErrorLog(u"cmddrv", nLine, CmdDrvExceptionText(e));
    e->Delete();
    delete pCommand;
    return nullptr;
  }
}

}  // namespace vyn

inline CCmdDrv* QV_ReadCmdDrv(CFile& file, WORD wProjektVersion) {
  return vyn::ReadCmdDrv<CCmdDrv>(file, wProjektVersion, __LINE__);
}
