#include "vynor/vynFunctions/FktParameter.h"

#include <cstring>
#include <string>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_SERIAL(CFktSwNeu, CObject, 0)
IMPLEMENT_SERIAL(CTreiberCommand, CObject, 0)
IMPLEMENT_SERIAL(CExportInitStrukt, CObject, 0)

CPropStatic CFktSwNeu::m_cStatic(u"CFktSwNeu");
CPropStatic CTreiberCommand::m_cStatic(u"CTreiberCommand");
CPropStatic CExportInitStrukt::m_cStatic(u"CExportInitStrukt");

namespace {

constexpr DWORD kSwRecordMark = 0xFFFF5AA5;
constexpr WORD kSwSubVersion = 3;
constexpr WORD kCommandSubVersion = 2;
constexpr DWORD TOP = PROP_NO_GROUP;

// Offsets in the old set value block.
constexpr UINT kOldValue = 0, kOldMin = 8, kOldMax = 12, kOldCommand = 16, kOldFlags = 18, kOldOptions = 24,
               kOldText = 28;
// Offsets in the old driver command block.
constexpr UINT kOldUsrCommand = 6, kOldResString = 506;
constexpr WORD kExportRecordMark = 0x5AA5;
constexpr WORD kExportRecordVersion = 2;
// Offsets in the old export block: the texts, and the first bytes of the variable names, the
// last of which says whether more follow the block.
constexpr UINT kOldInitVal = 0, kOldType = 2, kOldAppName = 10, kOldFileName = 170, kOldVarNames = 202,
               kOldVarNamesMore = 205;

DWORD DwordAt(const BYTE* p, UINT nOffset) {
  return p[nOffset] | p[nOffset + 1] << 8 | p[nOffset + 2] << 16 | static_cast<DWORD>(p[nOffset + 3]) << 24;
}
WORD WordAt(const BYTE* p, UINT nOffset) { return static_cast<WORD>(p[nOffset] | p[nOffset + 1] << 8); }

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

CString OldBlockText(const BYTE* pBlock, UINT nSize, UINT nOffset, UINT nFieldEnd, BOOL b16) {
  CString strText;
  const UINT nEnd = nFieldEnd < nSize ? nFieldEnd : nSize;
  if (b16) {
    for (UINT n = nOffset; n + 1 < nEnd; n += 2) {
      const char16_t ch = WordAt(pBlock, n);
      if (ch == 0) break;
      strText += ch;
    }
    return strText;
  }
  UINT nLength = 0;
  while (nOffset + nLength < nEnd && pBlock[nOffset + nLength] != 0) ++nLength;
  return CString(reinterpret_cast<const char*>(pBlock + nOffset), static_cast<int>(nLength));
}

// ---- CFktSwNeu ----

void CFktSwNeu::Assign(const CFktSwNeu* pOther) {
  if (pOther == this || pOther == nullptr) return;
  m_Variable = pOther->m_Variable;
  m_dNumValue = pOther->m_dNumValue;
  m_strStrValue = pOther->m_strStrValue;
  m_dMinimum = pOther->m_dMinimum;
  m_dMaximum = pOther->m_dMaximum;
  m_wCommand = pOther->m_wCommand;
  m_strPrgName = pOther->m_strPrgName;
  m_byFlags = pOther->m_byFlags;
}

void CFktSwNeu::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_Variable.SetProjekt(pProjekt);
  if (ar.IsStoring()) {
    StoreRecord(ar);
    return;
  }
  DWORD dwFirst = 0;
  ar >> dwFirst;
  if (dwFirst == kSwRecordMark)
    LoadMarkedRecord(ar);
  else
    LoadOldRecord(ar, dwFirst);
}

void CFktSwNeu::StoreRecord(CArchive& ar) {
  QV_CVersion version(kSwSubVersion, m_Variable.GetProjekt() != nullptr ? m_Variable.GetProjekt()->GetVersion() : 0);
  ar << kSwRecordMark;
  version.Serialize(ar);
  m_Variable.Serialize(ar);
  ar << m_dNumValue << m_strStrValue << m_dMinimum << m_dMaximum << m_wCommand;
  ar << static_cast<BYTE>(IsDirect()) << static_cast<BYTE>(IsVarLimit()) << GetSetting()
     << static_cast<BYTE>(IsCurValue());
  ar << m_strPrgName;
  if (version.IstVersion(6200, 3)) ar << static_cast<BYTE>(IsWriteSync());
}

BYTE CFktSwNeu::FlagByte(CArchive& ar, BYTE byMask) {
  BYTE by = 0;
  ar >> by;
  return static_cast<BYTE>(by & byMask);
}

void CFktSwNeu::LoadMarkedRecord(CArchive& ar) {
  QV_CVersion version(kSwSubVersion, m_Variable.GetProjekt() != nullptr ? m_Variable.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_Variable.Serialize(ar);
  ar >> m_dNumValue >> m_strStrValue;
  if (!version.IstVersion(6000, 2)) {
    // The set value programs come with their module; a program number names none yet.
    DWORD dwProgram = 0;
    ar >> dwProgram;
    m_strPrgName.Empty();
  }
  ar >> m_dMinimum >> m_dMaximum >> m_wCommand;
  m_byFlags = 0;
  if (FlagByte(ar, 1)) m_byFlags |= FKTSW_DIRECT;
  if (FlagByte(ar, 1)) m_byFlags |= FKTSW_VAR_LIMIT;
  m_byFlags |= static_cast<BYTE>(FlagByte(ar, 3) << 2);
  if (FlagByte(ar, 1)) m_byFlags |= FKTSW_CUR_VALUE;
  if (version.IstVersion(6000, 2)) ar >> m_strPrgName;
  if (version.IstVersion(6200, 3) && FlagByte(ar, 1)) m_byFlags |= FKTSW_WRITE_SYNC;
}

void CFktSwNeu::LoadOldRecord(CArchive& ar, DWORD dwVariableNumber) {
  m_Variable.SetId(dwVariableNumber);
  BYTE block[FKTSW_OLD_BLOCK_SIZE];
  if (ar.Read(block, sizeof block) != sizeof block) AfxThrowArchiveException(CArchiveException::endOfFile);
  const BYTE byFlags = block[kOldFlags];
  const DWORD dwOptions = DwordAt(block, kOldOptions);
  m_wCommand = WordAt(block, kOldCommand);
  CVariableBase* pVariable = m_Variable.GetVariable();
  if (pVariable != nullptr && !pVariable->IsStringValue()) {
    m_dNumValue = pVariable->RawToDouble(DwordAt(block, kOldValue));
    m_dMinimum = pVariable->RawToDouble(DwordAt(block, kOldMin));
    m_dMaximum = pVariable->RawToDouble(DwordAt(block, kOldMax));
  }
  if ((byFlags & 0x04) != 0) {
    float fValue = 0.0f;
    std::memcpy(&fValue, block + kOldValue, sizeof fValue);
    m_dNumValue = fValue;
  }
  m_strStrValue = OldBlockText(block, sizeof block, kOldText, sizeof block, FALSE);
  m_strPrgName.Empty();
  m_byFlags = static_cast<BYTE>((byFlags & 0x03) << 2);
  if ((byFlags & 0x04) != 0) m_byFlags |= FKTSW_CUR_VALUE;
  if ((dwOptions & 0x02) != 0) m_byFlags |= FKTSW_DIRECT;
  if ((dwOptions & 0x04) != 0) m_byFlags |= FKTSW_VAR_LIMIT;
}

template <BYTE BIT>
tagPropError CFktSwNeu::SetFlagProp(const bool& value, int) {
  if (value)
    m_byFlags |= BIT;
  else
    m_byFlags &= static_cast<BYTE>(~BIT);
  return PROP_OK;
}

tagPropError CFktSwNeu::SetSettingProp(const BYTE& value, int) {
  m_byFlags = static_cast<BYTE>((m_byFlags & ~FKTSW_SETTING) | ((value & 3) << 2));
  return PROP_OK;
}

void CFktSwNeu::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CFktSwNeu S;
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&S::GetFieldProp<CProjektVariable, &S::m_Variable>,
                                            &S::SetFieldProp<CProjektVariable, &S::m_Variable>, u"Variable", 23860,
                                            TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_R8(&S::GetFieldProp<double, &S::m_dNumValue>,
                                      &S::SetFieldProp<double, &S::m_dNumValue>, u"NumValue", 23861, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetFieldProp<CString, &S::m_strStrValue>,
                                        &S::SetFieldProp<CString, &S::m_strStrValue>, u"StrValue", 23862, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_R8(&S::GetFieldProp<double, &S::m_dMinimum>,
                                      &S::SetFieldProp<double, &S::m_dMinimum>, u"Minimum", 23863, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_R8(&S::GetFieldProp<double, &S::m_dMaximum>,
                                      &S::SetFieldProp<double, &S::m_dMaximum>, u"Maximum", 23864, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_UI2(&S::GetFieldProp<WORD, &S::m_wCommand>,
                                       &S::SetFieldProp<WORD, &S::m_wCommand>, u"Command", 23865, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetFieldProp<CString, &S::m_strPrgName>,
                                        &S::SetFieldProp<CString, &S::m_strPrgName>, u"PrgName", 23866, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&S::GetFlagProp<FKTSW_DIRECT>, &S::SetFlagProp<FKTSW_DIRECT>, u"IsDirect",
                                        23867, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&S::GetFlagProp<FKTSW_VAR_LIMIT>, &S::SetFlagProp<FKTSW_VAR_LIMIT>,
                                        u"IsVarLimit", 23868, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_UI1(&S::GetSettingProp, &S::SetSettingProp, u"Setting", 23869, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&S::GetFlagProp<FKTSW_CUR_VALUE>, &S::SetFlagProp<FKTSW_CUR_VALUE>,
                                        u"IsCurValue", 23870, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&S::GetFlagProp<FKTSW_WRITE_SYNC>, &S::SetFlagProp<FKTSW_WRITE_SYNC>,
                                        u"IsWriteSync", 23871, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CTreiberCommand ----

CTreiberCommand::CTreiberCommand(const BYTE* pBlock, UINT nSize) {
  if (pBlock == nullptr || nSize < kOldUsrCommand) return;
  m_bIsFilterRT = WordAt(pBlock, 0) != 0 ? TRUE : FALSE;
  m_dwDrvIndex = WordAt(pBlock, 2);
  m_wCommand = WordAt(pBlock, 4);
  m_strUsrCommand = OldBlockText(pBlock, nSize, kOldUsrCommand, kOldResString, TRUE);
  m_strResString = OldBlockText(pBlock, nSize, kOldResString, nSize, TRUE);
}

void CTreiberCommand::Assign(const CTreiberCommand* pOther) {
  if (pOther == this || pOther == nullptr) return;
  m_bIsFilterRT = pOther->m_bIsFilterRT;
  m_dwDrvIndex = pOther->m_dwDrvIndex;
  m_wCommand = pOther->m_wCommand;
  m_strUsrCommand = pOther->m_strUsrCommand;
  m_strResString = pOther->m_strResString;
}

void CTreiberCommand::Serialize(CArchive& ar) {
  QV_CVersion version(kCommandSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bIsFilterRT ? 1 : 0) << m_dwDrvIndex << m_wCommand << m_strUsrCommand << m_strResString;
    return;
  }
  BYTE byFilter = 0;
  ar >> byFilter;
  m_bIsFilterRT = byFilter != 0 ? TRUE : FALSE;
  if (version.IstVersion(6201, 2)) {
    ar >> m_dwDrvIndex;
  } else {
    WORD wDrvIndex = 0;
    ar >> wDrvIndex;
    m_dwDrvIndex = wDrvIndex;
  }
  ar >> m_wCommand >> m_strUsrCommand >> m_strResString;
}

void CTreiberCommand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CTreiberCommand C;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetFilterProp, &C::SetFilterProp, u"IsFilterRT", 23840, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_UI4(&C::GetFieldProp<DWORD, &C::m_dwDrvIndex>,
                                       &C::SetFieldProp<DWORD, &C::m_dwDrvIndex>, u"DrvIndex", 23841, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_UI2(&C::GetFieldProp<WORD, &C::m_wCommand>,
                                       &C::SetFieldProp<WORD, &C::m_wCommand>, u"Command", 23842, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetFieldProp<CString, &C::m_strUsrCommand>,
                                        &C::SetFieldProp<CString, &C::m_strUsrCommand>, u"UsrCommand", 23843, TOP,
                                        0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetFieldProp<CString, &C::m_strResString>,
                                        &C::SetFieldProp<CString, &C::m_strResString>, u"ResString", 23844, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CExportInitStrukt ----

void CExportInitStrukt::Assign(const CExportInitStrukt* pOther) {
  if (pOther == this || pOther == nullptr) return;
  m_nFormat = pOther->m_nFormat;
  m_nInitVal = pOther->m_nInitVal;
  m_nType = pOther->m_nType;
  m_strAppName = pOther->m_strAppName;
  m_strFileName = pOther->m_strFileName;
  m_Vars = pOther->m_Vars;
  m_bIsUniText = pOther->m_bIsUniText;
}

void CExportInitStrukt::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kExportRecordMark << kExportRecordVersion << m_nFormat << m_nInitVal << m_nType << m_strAppName << CString()
       << m_strFileName;
    m_Vars.Serialize(ar);
    ar << static_cast<BYTE>(m_bIsUniText ? 1 : 0);
    return;
  }
  if (CProjekt* pProjekt = ContextProjekt(ar)) m_pProjekt = pProjekt;
  WORD wFirst = 0;
  ar >> wFirst;
  if (wFirst != kExportRecordMark) {
    LoadOldRecord(ar, wFirst);
    return;
  }
  WORD wVersion = 0;
  CString strReserved;
  ar >> wVersion >> m_nFormat >> m_nInitVal >> m_nType >> m_strAppName >> strReserved >> m_strFileName;
  m_Vars.DeleteAll();
  m_Vars.Serialize(ar);
  if (wVersion > 1) {
    BYTE byUniText = 0;
    ar >> byUniText;
    m_bIsUniText = byUniText != 0 ? TRUE : FALSE;
  }
}

void CExportInitStrukt::LoadOldRecord(CArchive& ar, WORD wFormat) {
  BYTE block[EXPORT_OLD_BLOCK_SIZE];
  if (ar.Read(block, sizeof block) != sizeof block) AfxThrowArchiveException(CArchiveException::endOfFile);
  m_nFormat = static_cast<SHORT>(wFormat);
  m_nInitVal = static_cast<SHORT>(WordAt(block, kOldInitVal));
  m_nType = static_cast<SHORT>(WordAt(block, kOldType));
  m_strAppName = OldBlockText(block, sizeof block, kOldAppName, kOldFileName, FALSE);
  m_strFileName = OldBlockText(block, sizeof block, kOldFileName, kOldVarNames, FALSE);
  std::string names;
  for (UINT n = kOldVarNames; n < kOldVarNamesMore; ++n)
    if (block[n] != 0) names += static_cast<char>(block[n]);
  if (block[kOldVarNamesMore] != 0) {
    names += static_cast<char>(block[kOldVarNamesMore]);
    for (BYTE by = 0;;) {
      ar >> by;
      if (by == 0) break;
      names += static_cast<char>(by);
    }
  }
  m_Vars.DeleteAll();
  AddNamedVars(CString(names.c_str(), static_cast<int>(names.size())));
}

void CExportInitStrukt::AddNamedVars(const CString& strNames) {
  CVarVerw* pVarVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  for (int nStart = 0; pVarVerw != nullptr && nStart <= strNames.GetLength();) {
    int nEnd = strNames.Find(u'|', nStart);
    if (nEnd < 0) nEnd = strNames.GetLength();
    const CString strName = strNames.Mid(nStart, nEnd - nStart);
    if (CVariableBase* pVariable = strName.IsEmpty() ? nullptr : pVarVerw->FindVariable(strName, nullptr, FALSE)) {
      auto* pLink = new CProjektVariableProp(m_pProjekt);
      pLink->SetVariable(pVariable);
      m_Vars.Add(pLink);
    }
    nStart = nEnd + 1;
  }
}

void CExportInitStrukt::GetVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  dwCount = nIndex < 0 ? static_cast<DWORD>(m_Vars.GetSize()) : 0;
  pChild = nIndex >= 0 && nIndex < m_Vars.GetSize() ? dynamic_cast<CPropBase*>(m_Vars.GetAt(nIndex)) : nullptr;
}

tagPropError CExportInitStrukt::SetVarsNode(LONG, DWORD& dwCount, CPropBase*& pChild) {
  auto* pLink = new CProjektVariableProp(m_pProjekt);
  m_Vars.Add(pLink);
  dwCount = 0;
  pChild = pLink;
  return PROP_OK;
}

// The record's properties have no display texts: their ids name no text of the language library.
void CExportInitStrukt::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CExportInitStrukt E;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&E::GetUniTextProp, &E::SetUniTextProp, u"IsUniText", 23847, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_I2(&E::GetFieldProp<SHORT, &E::m_nFormat>, &E::SetFieldProp<SHORT, &E::m_nFormat>,
                                      u"Format", 23849, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_I2(&E::GetFieldProp<SHORT, &E::m_nInitVal>,
                                      &E::SetFieldProp<SHORT, &E::m_nInitVal>, u"InitVal", 23854, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_I2(&E::GetFieldProp<SHORT, &E::m_nType>, &E::SetFieldProp<SHORT, &E::m_nType>,
                                      u"Type", 23855, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&E::GetFieldProp<CString, &E::m_strAppName>,
                                        &E::SetFieldProp<CString, &E::m_strAppName>, u"AppName", 23872, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&E::GetFieldProp<CString, &E::m_strFileName>,
                                        &E::SetFieldProp<CString, &E::m_strFileName>, u"FileName", 23876, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&E::GetVarsNode, &E::SetVarsNode, u"Vars", 23877, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}
