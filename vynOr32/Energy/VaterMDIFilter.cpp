#include "vynor/Energy/VaterMDIFilter.h"

#include <algorithm>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_SERIAL(CVaterMDIFilter, CBildFilter, 0)
IMPLEMENT_SERIAL(CSollMDIFilter, CVaterMDIFilter, 0)
IMPLEMENT_SERIAL(CStatMDIFilter, CVaterMDIFilter, 0)
IMPLEMENT_SERIAL(CPEMBMDIFilter, CVaterMDIFilter, 0)

CPropStatic CSollMDIFilter::m_cStatic(u"CSollMDIFilter");
CPropStatic CStatMDIFilter::m_cStatic(u"CStatMDIFilter");
CPropStatic CPEMBMDIFilter::m_cStatic(u"CPEMBMDIFilter");

namespace {

constexpr WORD kSubVersion = 2;
constexpr DWORD kEntryFlags = 6;
// Where the short block of 6201 sub-version 1 ends its common part, and where its last four
// bytes belong.
constexpr UINT kInsertedFrom = 40;
constexpr UINT kDetailOffset = 56;

// Little-endian fields of the block.
void PutWord(BYTE* p, WORD w) {
  p[0] = static_cast<BYTE>(w);
  p[1] = static_cast<BYTE>(w >> 8);
}
void PutDword(BYTE* p, DWORD dw) {
  PutWord(p, static_cast<WORD>(dw));
  PutWord(p + 2, static_cast<WORD>(dw >> 16));
}
WORD TakeWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD TakeDword(const BYTE* p) { return TakeWord(p) | (static_cast<DWORD>(TakeWord(p + 2)) << 16); }

WORD ContextVersion(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

}  // namespace

// ---- the parameter block ----

void VaterMDIParameters::ToBytes(BYTE (&bytes)[kSize]) const {
  for (std::size_t n = 0; n < wCmdDetail.size(); ++n) PutWord(bytes + 2 * n, wCmdDetail[n]);
  PutDword(bytes + 12, dwRIStateLock);
  PutWord(bytes + 16, wCmdTimeOut);
  std::copy(gap.begin(), gap.end(), bytes + 18);
  PutDword(bytes + 20, dwModifyStatusBits);
  PutDword(bytes + 24, dwRIStateLockMask);
  PutWord(bytes + 28, wLockInvert);
  std::copy(reserved.begin(), reserved.end(), bytes + 30);
  PutWord(bytes + 56, wDetail);
  PutWord(bytes + 58, wLockGlobal);
}

void VaterMDIParameters::FromBytes(const BYTE (&bytes)[kSize]) {
  for (std::size_t n = 0; n < wCmdDetail.size(); ++n) wCmdDetail[n] = TakeWord(bytes + 2 * n);
  dwRIStateLock = TakeDword(bytes + 12);
  wCmdTimeOut = TakeWord(bytes + 16);
  std::copy(bytes + 18, bytes + 20, gap.begin());
  dwModifyStatusBits = TakeDword(bytes + 20);
  dwRIStateLockMask = TakeDword(bytes + 24);
  wLockInvert = TakeWord(bytes + 28);
  std::copy(bytes + 30, bytes + 56, reserved.begin());
  wDetail = TakeWord(bytes + 56);
  wLockGlobal = TakeWord(bytes + 58);
}

// ---- CVaterMDIFilter ----

CVaterMDIFilter::CVaterMDIFilter(CProjekt* pProjekt) : CBildFilter(pProjekt) {}

CVaterMDIFilter::CVaterMDIFilter(const CVaterMDIFilter& other) : CBildFilter(nullptr) { Assign(&other); }

void CVaterMDIFilter::OnSetProjekt(CProjekt* pProjekt) {
  for (CProjektVariable& link : m_links) link.SetProjekt(pProjekt);
}

void CVaterMDIFilter::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, ContextVersion(ar));
  version.Serialize(ar);
  CBildFilter::Serialize(ar);
  for (CProjektVariable& link : m_links) link.Serialize(ar);
  BYTE block[VaterMDIParameters::kSize] = {};
  if (ar.IsStoring()) {
    m_para.ToBytes(block);
    ar.Write(block, VaterMDIParameters::kSize);
    return;
  }
  if (version.IstVersion(6201, 1) && !version.IstVersion(6201, 2)) {
    if (ar.Read(block, VaterMDIParameters::kShortSize) != VaterMDIParameters::kShortSize)
      AfxThrowArchiveException(CArchiveException::endOfFile);
    std::copy(block + kInsertedFrom, block + VaterMDIParameters::kShortSize, block + kDetailOffset);
    std::fill(block + kInsertedFrom, block + kDetailOffset, BYTE{0});
  } else if (ar.Read(block, VaterMDIParameters::kSize) != VaterMDIParameters::kSize) {
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  m_para.FromBytes(block);
}

void CVaterMDIFilter::Assign(const CBildFilter* pOther) {
  CBildFilter::Assign(pOther);
  if (pOther == nullptr || pOther == this) return;
  const auto& other = static_cast<const CVaterMDIFilter&>(*pOther);
  m_links = other.m_links;
  m_para = other.m_para;
  m_context = other.m_context;
}

void CVaterMDIFilter::SetRuntimeContext(DWORD dw1, DWORD dw2, DWORD dw3, DWORD dw4) { m_context = {dw1, dw2, dw3, dw4}; }

BOOL CVaterMDIFilter::IsResponseLocking(ULONGLONG ullStatus) const {
  const DWORD dwStatus = static_cast<DWORD>(ullStatus);
  return (~(dwStatus ^ m_para.dwRIStateLock) & m_para.dwRIStateLockMask) != 0;
}

BOOL CVaterMDIFilter::IsLockSet(int nLock, BOOL bValue) const {
  if (nLock < 1 || nLock > 3) return FALSE;
  const BOOL bInvert = (m_para.wLockInvert & (1u << (nLock - 1))) != 0;
  return (bValue != FALSE) != (bInvert != FALSE);
}

void CVaterMDIFilter::AppendNames(CString& strText, std::initializer_list<int> links) const {
  strText += u" [";
  int n = 0;
  for (int nLink : links) {
    if (n++ > 0) strText += u", ";
    if (const CVariableBase* pVariable = GetLink(nLink).GetVariable()) strText += pVariable->GetName();
  }
  strText += u"]";
}

BOOL CVaterMDIFilter::ParameterWith(CString& strText, CFktBild* pFkt, std::initializer_list<int> links) {
  if (pFkt != nullptr && pFkt->GetFilter() != nullptr)
    AppendNames(strText, links);
  else
    strText += u" [???]";
  return CBildFilter::Parameter(strText, pFkt);
}

void CVaterMDIFilter::AddEntries(CPropStatic* pInfo, DWORD dwSet, int nFlag) {
  CBildFilter::InitPropEntries(pInfo, 0);
  typedef CVaterMDIFilter F;
  auto link = [pInfo](auto pfnGet, auto pfnSet, LPCWSTR pszKey, DWORD dwText) {
    pInfo->AddEntry(new CPropEntryZT_VARIABLE(pfnGet, pfnSet, pszKey, dwText, PROP_NO_GROUP, kEntryFlags));
  };
  auto word = [pInfo](auto pfnGet, auto pfnSet, LPCWSTR pszKey, DWORD dwText) {
    pInfo->AddEntry(new CPropEntryVT_UI2(pfnGet, pfnSet, pszKey, dwText, PROP_NO_GROUP, kEntryFlags));
  };
  auto dword = [pInfo](auto pfnGet, auto pfnSet, LPCWSTR pszKey, DWORD dwText) {
    pInfo->AddEntry(new CPropEntryVT_UI4(pfnGet, pfnSet, pszKey, dwText, PROP_NO_GROUP, kEntryFlags));
  };
  const bool bOnOff = (dwSet & PROPS_CMD_ON_OFF) != 0;
  const bool bMore = (dwSet & PROPS_CMD_3_TO_SETPOINT) != 0;
  if (bOnOff) {
    link(&F::GetLinkProp<0>, &F::SetLinkProp<0>, u"VariableCmdON", 24839);
    link(&F::GetLinkProp<1>, &F::SetLinkProp<1>, u"VariableCmdOFF", 24840);
  }
  if (bMore) {
    link(&F::GetLinkProp<2>, &F::SetLinkProp<2>, u"VariableCmd3", 24841);
    link(&F::GetLinkProp<3>, &F::SetLinkProp<3>, u"VariableCmd4", 24842);
    link(&F::GetLinkProp<4>, &F::SetLinkProp<4>, u"VariableCmd5", 24843);
    link(&F::GetLinkProp<5>, &F::SetLinkProp<5>, u"VariableSetPoint", 24844);
  }
  link(&F::GetLinkProp<6>, &F::SetLinkProp<6>, u"VariableRI", 24845);
  link(&F::GetLinkProp<7>, &F::SetLinkProp<7>, u"VariableLock1", 24846);
  link(&F::GetLinkProp<8>, &F::SetLinkProp<8>, u"VariableLock2", 24847);
  link(&F::GetLinkProp<9>, &F::SetLinkProp<9>, u"VariableLock3", 24848);
  if (bOnOff) {
    word(&F::GetDetailProp<0>, &F::SetDetailProp<0>, u"CmdDetailON", 24849);
    word(&F::GetDetailProp<1>, &F::SetDetailProp<1>, u"CmdDetailOFF", 24850);
  }
  if (bMore) {
    word(&F::GetDetailProp<2>, &F::SetDetailProp<2>, u"CmdDetail3", 24851);
    word(&F::GetDetailProp<3>, &F::SetDetailProp<3>, u"CmdDetail4", 24852);
    word(&F::GetDetailProp<4>, &F::SetDetailProp<4>, u"CmdDetail5", 24853);
    word(&F::GetDetailProp<5>, &F::SetDetailProp<5>, u"CmdDetailSetPoint", 24854);
  }
  typedef VaterMDIParameters P;
  dword(&F::GetParaProp<DWORD, &P::dwRIStateLock>, &F::SetParaProp<DWORD, &P::dwRIStateLock>, u"RIStateLock", 24855);
  dword(&F::GetParaProp<DWORD, &P::dwRIStateLockMask>, &F::SetParaProp<DWORD, &P::dwRIStateLockMask>,
        u"RIStateLockMask", 24856);
  if ((dwSet & PROPS_TIMEOUT) != 0)
    word(&F::GetParaProp<WORD, &P::wCmdTimeOut>, &F::SetParaProp<WORD, &P::wCmdTimeOut>, u"CmdTimeOut", 24857);
  if ((dwSet & PROPS_MODIFY_BITS) != 0)
    dword(&F::GetParaProp<DWORD, &P::dwModifyStatusBits>, &F::SetParaProp<DWORD, &P::dwModifyStatusBits>,
          u"ModifyStatusBits", 24858);
  word(&F::GetParaProp<WORD, &P::wLockInvert>, &F::SetParaProp<WORD, &P::wLockInvert>, u"LockInvert", 24859);
  word(&F::GetParaProp<WORD, &P::wDetail>, &F::SetParaProp<WORD, &P::wDetail>, u"Detail", 24860);
  if ((dwSet & PROPS_LOCK_GLOBAL) != 0)
    word(&F::GetParaProp<WORD, &P::wLockGlobal>, &F::SetParaProp<WORD, &P::wLockGlobal>, u"LockGlobal", 24861);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- the three screens' filters ----

BOOL CSollMDIFilter::Parameter(CString& strText, CFktBild* pFkt) {
  return ParameterWith(strText, pFkt, {MDI_LINK_CMD_ON, MDI_LINK_CMD_OFF, MDI_LINK_CMD_3, MDI_LINK_CMD_4, MDI_LINK_CMD_5});
}

void CSollMDIFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  AddEntries(pInfo, PROPS_CMD_ON_OFF | PROPS_CMD_3_TO_SETPOINT | PROPS_TIMEOUT, nFlag);
}

BOOL CStatMDIFilter::Parameter(CString& strText, CFktBild* pFkt) { return ParameterWith(strText, pFkt, {MDI_LINK_RI}); }

void CStatMDIFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) { AddEntries(pInfo, PROPS_MODIFY_BITS, nFlag); }

BOOL CPEMBMDIFilter::Parameter(CString& strText, CFktBild* pFkt) {
  return ParameterWith(strText, pFkt, {MDI_LINK_CMD_ON, MDI_LINK_CMD_OFF, MDI_LINK_CMD_3, MDI_LINK_CMD_4, MDI_LINK_CMD_5});
}

void CPEMBMDIFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  AddEntries(pInfo, PROPS_CMD_ON_OFF | PROPS_TIMEOUT | PROPS_LOCK_GLOBAL, nFlag);
}
