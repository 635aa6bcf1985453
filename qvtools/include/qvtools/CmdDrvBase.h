// The driver command base: every request the runtime sends a driver, and every answer a driver
// returns, travels as a command object serialised into a byte array. A command class writes its
// own fields and ends its request with the base block (schema, code, result, reload flag); the
// answer block is an answer schema byte and the result.
#pragma once

#include "platform/framework.h"
#include "qvtools/CompileError.h"

class CCmdDrv : public CObject {
  DECLARE_SERIAL(CCmdDrv)

 public:
  enum CMDs : DWORD {
    CMD_NONE = 0,
    CMD_INIT = 1,
    CMD_GENERIC = 2,
    CMD_POKE_VALUE = 3,
    CMD_ADVISE_VAR = 4,
    CMD_UNADVISE_VAR = 5,
    CMD_GET_CFG = 6,
    CMD_TRB_INFO = 7,
    CMD_REQ = 8,
    CMD_CONFIG = 9,
    CMD_REQ_PRIM_OBJ = 10,
    CMD_SET_TYPE_INFO = 11,
    CMD_TERMINATE = 14,
    CMD_TRB_VARIABLEN = 15,
    CMD_BROWSE = 16,
    CMD_RELOAD = 17,
    CMD_REM_IMG_GET = 19,
    CMD_REM_IMG_SET = 20,
    CMD_CFG_PROP_LIST = 21,
    CMD_CFG_PROP_GET = 22,
    CMD_CFG_PROP_SET = 23,
  };
  enum ERRORs : DWORD {
    ERR_OK = 0,
    ERR_FAILED = 1,
    ERR_READ_LIST = 3,
  };
  // The run states an init command hands a driver; the drivers act on 8, 16, 17 and 18.
  enum RUN_STATEs : DWORD {
    RUN_STATE_DEFAULT = 1,
    RUN_STATE_8 = 8,
    RUN_STATE_16 = 16,
    RUN_STATE_17 = 17,
    RUN_STATE_18 = 18,
  };

  CCmdDrv() = default;
  explicit CCmdDrv(CMDs cmd) : m_Cmd(cmd) {}
  CCmdDrv(const CCmdDrv& source) : CObject() { Assign(&source); }
  CCmdDrv& operator=(const CCmdDrv& source) {
    Assign(&source);
    return *this;
  }
  ~CCmdDrv() override = default;

  CMDs GetCmd() const { return m_Cmd; }
  void SetCmd(CMDs cmd) { m_Cmd = cmd; }
  ERRORs GetResult() const { return m_Result; }
  void SetResult(ERRORs result) { m_Result = result; }
  bool Succeeded() const { return m_Result == ERR_OK; }
  bool Failed() const { return m_Result != ERR_OK; }
  bool IsReLoad() const { return m_bReLoad; }
  void SetReLoad(bool bReLoad) { m_bReLoad = bReLoad; }

  // The base block.
  void Serialize(CArchive& ar) override;
  virtual bool ValidCompile(CCompileErrorList& errors);
  virtual void Info(CString& text) const;
  // Copies code, reload flag and result.
  virtual void Assign(const CCmdDrv* pSource);
  // Appends the whole request to the file; false (logged) on a failure.
  virtual bool Write(CFile& file, WORD wProjektVersion);
  // Once the request's bytes are written and before they are sent: drops what only the
  // request needed and the answer does not read, so that it is not held while the receiver
  // holds its own copy.
  virtual void ReleaseRequest() {}
  // The answer block.
  virtual void Answer(CArchive& ar);
  // Writes the answer from offset 0 of the file; false (logged) on a failure.
  virtual bool WrAnswer(CFile& file, WORD wProjektVersion);

 private:
  enum class Part { Request, Answer };
  bool WritePart(CFile& file, WORD wProjektVersion, Part part, int nLine);

  CMDs m_Cmd = CMD_NONE;
  ERRORs m_Result = ERR_OK;
  bool m_bReLoad = false;
};

namespace vyn {
// The message text of a framework exception, at most 256 characters.
CString CmdDrvExceptionText(const CException* pException);
}  // namespace vyn
