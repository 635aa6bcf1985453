/*
 * Serializes and copies the commands that start a driver, advise and unadvise variables, and poke
 * values. Serialize handles both directions, with the CCmdDrv part at the end of each stream. Only
 * the start command evaluates the schema number it reads, to tell which fields an older stream
 * holds. Each Assign relies on its source being of the same class, and the copy constructors here
 * go through Assign as well.
 */
#include "qvtools/DrvCmdInit.h"

IMPLEMENT_SERIAL(CDrvInit, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdAdviseVar, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdUnAdviseVar, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdPokeValue, CCmdDrv, 0)

namespace {

constexpr WORD kInitSchema = 7;
constexpr BYTE kListSchema = 1;
constexpr WORD kPokeSchema = 1;

// A 32-bit enumeration as 4 raw little-endian bytes.
template <class E>
void EnumField(CArchive& ar, E& value) {
  // The detour over a DWORD fixes the width in the stream. When storing, raw is unchanged by the
  // call, so the assignment back has no effect.
  DWORD raw = value;
  vyn::SerializeValue(ar, raw);
  value = static_cast<E>(raw);
}

// The advise and unadvise head: schema byte (not tested) and the connection name.
void ListHead(CArchive& ar, CString& strVerbName) {
  BYTE schema = kListSchema;
  vyn::SerializeValue(ar, schema);
  vyn::SerializeValue(ar, strVerbName);
}

}  // namespace

// --- CDrvInit ---

CDrvInit::CDrvInit(WORD wPrjVersion, const CString& strHelpPath, const CString& strRTDataPath, LPCTSTR lpszPrjName,
                   LPCTSTR lpszPrjPath, LPCTSTR lpszTopic, LPCTSTR lpszDataPath, const QV_CMemFile& drvCfg, LONG lRT,
                   RUN_STATEs mode, LPCTSTR lpszSimulProject, WORD wSimulPort, WORD wSimulEvPort, DWORD dwDrvID,
                   DRV_NET_TOPOLOGY netTopology, DWORD dwTOImageAlign)
    : CCmdDrv(CMD_INIT),
      m_wPrjVersion(wPrjVersion),
      m_strPrjName(lpszPrjName),
      m_strPrjPath(lpszPrjPath),
      m_strTopic(lpszTopic),
      m_strDataPath(lpszDataPath),
      m_strRTDataPath(strRTDataPath),
      m_strHelpPath(strHelpPath),
      m_lRT(lRT),
      m_Mode(mode),
      m_strSimulProject(lpszSimulProject),
      m_wSimulPort(wSimulPort),
      m_wSimulEvPort(wSimulEvPort),
      m_dwDrvID(dwDrvID),
      m_NetTopology(netTopology),
      m_dwTOImageAlign(dwTOImageAlign) {
  // The configuration is copied from the caller's file rather than in the initializer list, so
  // drvCfg remains the caller's.
  m_DrvCfg.Assign(&drvCfg);
}

void CDrvInit::Serialize(CArchive& ar) {
  // Starts at 7, so storing passes all the tests below and writes every field. Loading replaces it
  // with the number from the stream. New fields therefore need a higher number and a test of their
  // own, placed so that the older order stays intact.
  WORD schema = kInitSchema;
  vyn::SerializeValue(ar, schema);
  vyn::SerializeValue(ar, m_strPrjName);
  vyn::SerializeValue(ar, m_strPrjPath);
  vyn::SerializeValue(ar, m_strTopic);
  vyn::SerializeValue(ar, m_lRT);
  EnumField(ar, m_Mode);
  vyn::SerializeValue(ar, m_strDataPath);
  // Fields that the stream is too old for keep their present values. A stream with schema 5, for
  // example, fills m_strRTDataPath and m_wPrjVersion but leaves m_strHelpPath and the whole group
  // of schema 7 alone.
  if (schema >= 4) vyn::SerializeValue(ar, m_strRTDataPath);
  if (schema >= 5) vyn::SerializeValue(ar, m_wPrjVersion);
  if (schema >= 6) vyn::SerializeValue(ar, m_strHelpPath);
  if (schema >= 7) {
    vyn::SerializeValue(ar, m_strSimulProject);
    vyn::SerializeValue(ar, m_wSimulPort);
    vyn::SerializeValue(ar, m_wSimulEvPort);
    vyn::SerializeValue(ar, m_dwDrvID);
    EnumField(ar, m_NetTopology);
    vyn::SerializeValue(ar, m_dwTOImageAlign);
  }
  // These two parts belong to every schema and follow whatever optional fields were present, so a
  // wrong test above would shift their start.
  m_DrvCfg.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

// Copies field by field, so a member added to the class has to be added here and in Serialize too.
void CDrvInit::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvInit*>(pSource);
  m_wPrjVersion = o.m_wPrjVersion;
  m_strPrjName = o.m_strPrjName;
  m_strPrjPath = o.m_strPrjPath;
  m_strTopic = o.m_strTopic;
  m_strDataPath = o.m_strDataPath;
  m_strRTDataPath = o.m_strRTDataPath;
  m_strHelpPath = o.m_strHelpPath;
  m_DrvCfg.Assign(&o.m_DrvCfg);
  m_lRT = o.m_lRT;
  m_Mode = o.m_Mode;
  m_strSimulProject = o.m_strSimulProject;
  m_wSimulPort = o.m_wSimulPort;
  m_wSimulEvPort = o.m_wSimulEvPort;
  m_dwDrvID = o.m_dwDrvID;
  m_NetTopology = o.m_NetTopology;
  m_dwTOImageAlign = o.m_dwTOImageAlign;
}

// --- CDrvCmdAdviseVar ---

CDrvCmdAdviseVar::CDrvCmdAdviseVar(const QV_CDrvVariableArray& variables) : CCmdDrv(CMD_ADVISE_VAR) {
  m_ArrDefVar = variables;
}

// Base and list are first set up as for a new command; Assign then copies the content, so copying
// and assigning follow one path.
CDrvCmdAdviseVar::CDrvCmdAdviseVar(const CDrvCmdAdviseVar& source)
    : CCmdDrv(CMD_ADVISE_VAR), m_ArrDefVar(false, nullptr) {
  Assign(&source);
}

void CDrvCmdAdviseVar::Serialize(CArchive& ar) {
  ListHead(ar, m_strVerbName);
  // Storing uses the array's own Serialize, while loading hands each entry to LoadVariable
  // together with its runtime class, so that this command takes part in creating the variables.
  // Both ways must agree on the entry format.
  if (ar.IsStoring())
    m_ArrDefVar.Serialize(ar);
  else
    m_ArrDefVar.Load(ar, [this](CArchive& arEntry, const CRuntimeClass* pClass) { return LoadVariable(arEntry, pClass); });
  CCmdDrv::Serialize(ar);
}

void CDrvCmdAdviseVar::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdAdviseVar*>(pSource);
  m_ArrDefVar = o.m_ArrDefVar;
  m_strVerbName = o.m_strVerbName;
}

// --- CDrvCmdUnAdviseVar ---

void CDrvCmdUnAdviseVar::Serialize(CArchive& ar) {
  ListHead(ar, m_strVerbName);
  // This list needs no callback, so the same call stores and loads it.
  m_ArrVar.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdUnAdviseVar::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdUnAdviseVar*>(pSource);
  m_ArrVar.Copy(o.m_ArrVar);
  m_strVerbName = o.m_strVerbName;
}

// --- CDrvCmdPokeValue ---

CDrvCmdPokeValue::CDrvCmdPokeValue(const CDrvCmdPokeValue& source) : CCmdDrv(CMD_POKE_VALUE), m_Data(false, nullptr) {
  Assign(&source);
}

void CDrvCmdPokeValue::Serialize(CArchive& ar) {
  // The number is consumed on load but not tested, so it does not change how the rest is read.
  WORD schema = kPokeSchema;
  vyn::SerializeValue(ar, schema);
  m_Data.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdPokeValue::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  // The whole value list is copied by its own assignment operator; the self test above has already
  // ruled out copying it onto itself.
  m_Data = static_cast<const CDrvCmdPokeValue*>(pSource)->m_Data;
}
