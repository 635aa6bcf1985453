#include "qvtools/CmdDrvBase.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CCmdDrv, CObject, 0)

namespace {
constexpr WORD kCmdSchema = 1;
constexpr BYTE kAnswerSchema = 1;
constexpr UINT kMaxMessage = 256;
}  // namespace

CString vyn::CmdDrvExceptionText(const CException* pException) {
  TCHAR text[kMaxMessage + 1] = {};
  pException->GetErrorMessage(text, kMaxMessage + 1);
  return CString(text);
}

void CCmdDrv::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kCmdSchema << static_cast<BYTE>(m_Cmd) << static_cast<BYTE>(m_Result) << m_bReLoad;
    return;
  }
  WORD schema = 0;
  BYTE cmd = 0;
  BYTE result = 0;
  BYTE reload = 0;
  ar >> schema >> cmd >> result >> reload;
  m_Cmd = static_cast<CMDs>(cmd);
  m_Result = static_cast<ERRORs>(result);
  m_bReLoad = reload != 0;
}

void CCmdDrv::Answer(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kAnswerSchema << static_cast<BYTE>(m_Result);
    return;
  }
  BYTE schema = 0;
  BYTE result = 0;
  ar >> schema >> result;
  m_Result = static_cast<ERRORs>(result);
}

bool CCmdDrv::ValidCompile(CCompileErrorList&) { return true; }

void CCmdDrv::Info(CString&) const {}

void CCmdDrv::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  m_Cmd = pSource->m_Cmd;
  m_bReLoad = pSource->m_bReLoad;
  m_Result = pSource->m_Result;
}

bool CCmdDrv::Write(CFile& file, WORD wProjektVersion) { return WritePart(file, wProjektVersion, Part::Request, __LINE__); }

bool CCmdDrv::WrAnswer(CFile& file, WORD wProjektVersion) {
  return WritePart(file, wProjektVersion, Part::Answer, __LINE__);
}

bool CCmdDrv::WritePart(CFile& file, WORD wProjektVersion, Part part, int nLine) {
  try {
    CArchive ar(&file, CArchive::store, 4096);
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wProjektVersion);
    if (part == Part::Request) {
      file.SeekToEnd();
      Serialize(ar);
    } else {
      file.SeekToBegin();
      Answer(ar);
    }
    ar.Close();
    return true;
  } catch (CException* e) {
    qv_ErrorLog(u".\\CmdDrv", nLine, vyn::CmdDrvExceptionText(e));
    e->Delete();
    return false;
  }
}
