// The math information's property description: the source variables of a math variable,
// its formula and compiled form, and the variable that enables the calculation.
#include <vector>

#include "qvtools/QV_MemFile.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/PropEntryVariable.h"

namespace {

constexpr DWORD GRP_VALUE = 22020;
constexpr DWORD MATHINFO_FLAGS = 0x6;
// Formula types that calculate without an enabling variable.
constexpr WORD MATHINFO_TYPE_NO_ENABLE_A = 0x4000;
constexpr WORD MATHINFO_TYPE_NO_ENABLE_B = 0x4001;

// The header of the compiled information: the word and the length, little-endian.
constexpr UINT kHeaderSize = 6;

}  // namespace

CPropStatic CMathInfo::m_cStatic(u"CMathInfo");

CPropBase* CMathInfo::CreatePropBase() { return new CMathInfo; }

void CMathInfo::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CMathInfo M;
  constexpr DWORD F = MATHINFO_FLAGS;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&M::GetSourceVarsNode, &M::SetSourceVarsNode, u"SourceVars", 24023, GRP_VALUE, F));
  pInfo->AddEntry(new CPropEntryVT_UI2(&M::GetTypeProp, &M::SetTypeProp, u"Type", 24024, GRP_VALUE, F));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&M::GetFormulaProp, &M::SetFormulaProp, u"Formula", 24021, GRP_VALUE, F));
  pInfo->AddEntry(new CPropEntryZT_MEMFILE(&M::GetMathInfoProp, &M::SetMathInfoProp, u"MathInfo", 24025, GRP_VALUE, F));
  pInfo->AddEntry(
      new CPropEntryZT_VARIABLE(&M::GetEnableCalcProp, &M::SetEnableCalcProp, u"EnableCalc", 25383, GRP_VALUE, F));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// A negative index asks for the count, others for a link. With three sources, -1 gives the count
// 3, index 2 the last link and index 3 a null child.
void CMathInfo::GetSourceVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  dwCount = nIndex < 0 ? static_cast<DWORD>(m_sources.GetSize()) : 0;
  pChild = nIndex >= 0 && nIndex < m_sources.GetSize() ? m_sources.GetAt(nIndex) : nullptr;
}

// Each call appends a new link; the index does not choose a position. It matters just in the RAW
// state, where index 0 marks the start of a fresh list and clears the old one.
tagPropError CMathInfo::SetSourceVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  if (GetPropState() == CPropStateGuard::RAW && nIndex == 0) {
    m_sources.DeleteAll();
    m_indexes.RemoveAll();
  }
  auto* pLink = new CProjektVariableProp(GetProjekt());
  // Add returns the position of the new link, which is noted in m_indexes. After clearing, three
  // calls leave 0, 1 and 2 there.
  m_indexes.Add(static_cast<DWORD>(m_sources.Add(pLink)));
  dwCount = 0;
  pChild = pLink;
  return PROP_OK;
}

tagPropError CMathInfo::SetTypeProp(const WORD& value, int) {
  m_wType = value;
  return PROP_OK;
}

tagPropError CMathInfo::SetFormulaProp(const CString& value, int) {
  m_strFormula = value;
  return PROP_OK;
}

// Writes the header byte by byte, independent of the machine's byte order. A compiled word of
// 0x0102 with 5 bytes of data gives 02 01 05 00 00 00, followed by the 5 bytes.
void CMathInfo::GetMathInfoProp(QV_CMemFile& file, CPropParam*, int&) {
  const BYTE header[kHeaderSize] = {
      LOBYTE(m_wCompiled),
      HIBYTE(m_wCompiled),
      LOBYTE(LOWORD(m_dwBufferLength)),
      HIBYTE(LOWORD(m_dwBufferLength)),
      LOBYTE(HIWORD(m_dwBufferLength)),
      HIBYTE(HIWORD(m_dwBufferLength)),
  };
  file.SeekToBegin();
  file.Write(header, kHeaderSize);
  if (m_dwBufferLength != 0) file.Write(m_pBuffer, m_dwBufferLength);
}

// Reads and checks everything before the first member changes, so a refused file leaves the object
// as it was. An empty file is valid: header and length stay zero, which clears the compiled word
// and the buffer.
tagPropError CMathInfo::SetMathInfoProp(QV_CMemFile& file, int) {
  const ULONGLONG ullSize = file.GetLength();
  BYTE header[kHeaderSize] = {};
  DWORD dwLength = 0;
  if (ullSize != 0) {
    file.SeekToBegin();
    // A file shorter than the header ends here, which also keeps the subtraction in the length
    // check from going below zero.
    if (file.Read(header, kHeaderSize) != kHeaderSize) return PROP_OUTOFLIMITS;
    // Header bytes 00 01 00 00 mean 256, so such a file must hold at least 262 bytes.
    dwLength = MAKELONG(MAKEWORD(header[2], header[3]), MAKEWORD(header[4], header[5]));
    // A length past the file's bytes would read beyond them: refused, nothing changed.
    if (dwLength > ullSize - kHeaderSize) return PROP_OUTOFLIMITS;
  }
  std::vector<BYTE> bytes(dwLength);
  if (dwLength != 0 && file.Read(bytes.data(), dwLength) != dwLength) return PROP_OUTOFLIMITS;
  m_wCompiled = MAKEWORD(header[0], header[1]);
  // The bytes are copied, so the local vector may go out of scope afterwards.
  SetOwnedBuffer(bytes.data(), dwLength);
  return PROP_OK;
}

void CMathInfo::GetEnableCalcProp(CProjektVariable& link, CPropParam* pParam, int&) {
  // The link is handed out for each formula type; the two types without an enabling variable
  // merely have the entry disabled.
  link = m_enable;
  if (pParam != nullptr && (m_wType == MATHINFO_TYPE_NO_ENABLE_A || m_wType == MATHINFO_TYPE_NO_ENABLE_B))
    pParam->SetEnabled(FALSE);
}

tagPropError CMathInfo::SetEnableCalcProp(const CProjektVariable& link, int) {
  m_enable = link;
  return PROP_OK;
}
