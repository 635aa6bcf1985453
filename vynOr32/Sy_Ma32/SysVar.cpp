#include "vynor/Sy_Ma32/SysVar.h"

#include <new>

#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Sy_Ma32/SysVarKatalog.h"
#include "vynor/Sy_Ma32/SysVarProvider.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kMaxText = 255;
constexpr WORD kStatistikFirst = 101;
constexpr WORD kStatistikLast = 168;
constexpr WORD kStatistikProjektLast = 133;
constexpr WORD kStatistikQueueProjekt = 167;
constexpr WORD kStatistikQueueApp = 168;
constexpr WORD kStatistikAppOffset = 33;

// Truncates towards zero; NaN gives 0 and values beyond the type its bound.
LONG DoubleToLong(double d) {
  if (d != d) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return static_cast<LONG>(-2147483647 - 1);
  return static_cast<LONG>(d);
}

WORD FamilyDataType(CSysVarNumber::Kind kind) {
  switch (kind) {
    case CSysVarNumber::Kind::kBit: return QV_TYPE_BOOL;
    case CSysVarNumber::Kind::kSigned: return QV_TYPE_DINT;
    case CSysVarNumber::Kind::kUnsigned: break;
  }
  return QV_TYPE_UDINT;
}

bool IsRuntimeApplication() {
  const CVynor* pApp = CVynor::Get();
  const VYN_STARTUPINFO* pInfo = pApp ? pApp->GetStartupInfo() : nullptr;
  return pInfo != nullptr && pInfo->cAppKind == kAppKindRuntime;
}

}  // namespace

// --- CSysVar ---

CSysVar::CSysVar(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber,
                 WORD wFamilyDataType)
    : m_link(pProjekt), m_wTypNr(wTypNr), m_wDataType(wFamilyDataType), m_pProjekt(pProjekt), m_pTreiber(pTreiber) {
  if (pVariable == nullptr) return;
  m_link = CProjektVariable(pProjekt, pVariable);
  m_pVariable = pVariable;
  m_bVariableResolved = true;
  m_wDataType = pVariable->GetDataType();
  m_bStandbyValue = pVariable->GetFlag(VARPAR_STANDBY) != 0;
  if (const SysVarTyp* pTyp = FindSysVarTyp(wTypNr)) {
    m_bEventDriven = !pTyp->bPolled;
    m_bLocal = pTyp->bLocal && !m_bStandbyValue;
    m_bStandbyMirrored = pTyp->bStandbyMirrored;
  }
  if (IsRuntimeApplication()) pVariable->SetRunFlag(VARRT_NO_TOKEN_CHECK, m_bLocal);
}

bool CSysVar::Advise(bool bOn) {
  if (bOn) {
    if (++m_nAdviseCount == 1) {
      if (HasValue())
        PublishIfAdvised();
      else
        Refresh(nullptr);
    }
  } else if (m_nAdviseCount > 0) {
    --m_nAdviseCount;
  }
  return m_nAdviseCount > 0;
}

bool CSysVar::Assign(const CSysVar& other) {
  m_bEventDriven = other.m_bEventDriven;
  m_bLocal = other.m_bLocal;
  m_bStandbyValue = other.m_bStandbyValue;
  m_bStandbyMirrored = other.m_bStandbyMirrored;
  m_nAdviseCount = other.m_nAdviseCount.load();
  m_dwSeconds = other.m_dwSeconds.load();
  m_wMilliseconds = other.m_wMilliseconds;
  m_pVariable = other.m_pVariable;
  m_bVariableResolved = other.m_bVariableResolved;
  m_link = other.m_link;
  m_wTelegram = other.m_wTelegram;
  m_wTypNr = other.m_wTypNr;
  m_wDataType = other.m_wDataType;
  return true;
}

CSysVar* CSysVar::Clone() {
  CSysVar* pClone = CreateSysVar(m_pProjekt, m_wTypNr, nullptr, nullptr);
  if (pClone != nullptr) pClone->Assign(*this);
  m_nAdviseCount = 0;
  return pClone;
}

bool CSysVar::TakeOver(CSysVar& old) {
  const bool bResult = Assign(old);
  old.m_nAdviseCount = 0;
  m_pVariable = nullptr;
  m_bVariableResolved = false;
  return bResult;
}

bool CSysVar::SetValue(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, const _timeb* pTime) {
  if (dwStatusHi & SYSVAR_STATUS_HI_POKE_ACK) SendPokeAcknowledge(true);
  bool bChanged = false;
  StoreValue(bChanged, value, dwStatusLo, dwStatusHi, 0, 0, pTime);
  return bChanged;
}

void CSysVar::StoreUpdated(bool bUpdated) {
  CSingleLock lock(&m_lock, TRUE);
  const ULONGLONG ullStatus =
      bUpdated ? m_ullStatus & ~ULONGLONG{SYSVAR_STATUS_N_UPDATE} : m_ullStatus | SYSVAR_STATUS_N_UPDATE;
  QV_CVariant value;
  GetValue(value);
  SetValue(value, static_cast<DWORD>(ullStatus), static_cast<DWORD>(ullStatus >> 32), nullptr);
}

bool CSysVar::SetValueAt(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds,
                         WORD wMilliseconds) {
  if (dwStatusHi & SYSVAR_STATUS_HI_POKE_ACK) SendPokeAcknowledge(true);
  bool bChanged = false;
  StoreValue(bChanged, value, dwStatusLo, dwStatusHi, dwSeconds, wMilliseconds, nullptr);
  return bChanged;
}

bool CSysVar::Refresh(const _timeb* pTime) {
  if (!HasValue()) {
    _timeb now{};
    if (pTime == nullptr) {
      dos_Zeit_ftime(&now);
      pTime = &now;
    }
    Update(pTime);
  }
  return HasValue();
}

void CSysVar::StoreStamp(bool& bChanged, DWORD dwStatusLo, DWORD dwStatusHi, DWORD dwSeconds, WORD wMilliseconds,
                         const _timeb* pTime) {
  bChanged = bChanged || !HasValue();
  dwStatusHi &= ~(SYSVAR_STATUS_HI_POKE_ACK | SYSVAR_STATUS_HI_POKE_DONE);
  ULONGLONG ullNew = 0;
  if (dwSeconds != 0) {
    ullNew = (static_cast<ULONGLONG>(dwStatusHi) << 32) | dwStatusLo;
    bChanged = bChanged || ullNew != m_ullStatus;
  } else {
    dwStatusLo &= ~SYSVAR_STATUS_T_STD;
    if (dwStatusLo == 0 && dwStatusHi == 0) dwStatusLo = SYSVAR_STATUS_SPONT;
    ullNew = (static_cast<ULONGLONG>(dwStatusHi) << 32) | dwStatusLo;
    bChanged = bChanged || ullNew != (m_ullStatus & ~static_cast<ULONGLONG>(SYSVAR_STATUS_T_STD));
  }
  if (!bChanged) return;
  m_ullStatus = ullNew;
  ++m_wTelegram;
  if (dwSeconds != 0) {
    m_dwSeconds = dwSeconds;
    m_wMilliseconds = wMilliseconds;
  } else {
    SetTimeFrom(pTime, m_wTelegram);
  }
}

void CSysVar::SetTimeFrom(const _timeb* pTime, WORD) {
  _timeb now{};
  if (pTime == nullptr) {
    dos_Zeit_ftime(&now);
    pTime = &now;
  }
  if (pTime->dstflag == 0)
    m_ullStatus |= SYSVAR_STATUS_T_STD;
  else
    m_ullStatus &= ~static_cast<ULONGLONG>(SYSVAR_STATUS_T_STD);
  m_dwSeconds = pTime->time;
  m_wMilliseconds = pTime->millitm;
}

bool CSysVar::IsChangeBeyondHysteresis(double dNew, double dOld) {
  const CVariableRT* pVariable = GetVariable();
  const double dRising = pVariable ? pVariable->GetHystPos() : 0.0;
  const double dFalling = pVariable ? pVariable->GetHystNeg() : 0.0;
  if (IsDblGreater(dNew, dOld)) return dNew > dOld + dRising;
  return IsDblLess(dNew, dOld - dFalling);
}

int CSysVar::GetMaxTextLength() {
  const CVariableRT* pVariable = GetVariable();
  const int nLength = pVariable ? pVariable->GetSpareWord() : 0;
  return nLength > kMaxText ? nLength : kMaxText;
}

bool CSysVar::UpdateWith(SysVarUpdateFn pfnProvider, const _timeb* pTime) {
  QV_CVariant value;
  DWORD dwStatus = 0;
  if (pfnProvider == nullptr)
    GetHeld(value);
  else if (!pfnProvider(*this, value, dwStatus))
    return false;
  return SetValue(value, dwStatus, 0, pTime);
}

CVariableRT* CSysVar::GetVariable() {
  if (!m_bVariableResolved) {
    m_pVariable = dynamic_cast<CVariableRT*>(m_link.GetVariable());
    m_bVariableResolved = m_pVariable != nullptr;
  }
  return m_pVariable;
}

bool CSysVar::FillW(W& value) {
  CSingleLock lock(&m_lock, TRUE);
  GetValue(value.GetSetWert());
  value.SetTelegrNr(m_wTelegram);
  value.SetStatus(m_ullStatus);
  value.SetTimeSek(m_dwSeconds);
  value.SetTimeMilliSek(m_wMilliseconds);
  return true;
}

bool CSysVar::Publish() { return m_pTreiber != nullptr && m_pTreiber->QueueValue(*this); }

bool CSysVar::PublishIfAdvised() { return IsAdvised() && HasValue() && Publish(); }

bool CSysVar::SendPokeAcknowledge(bool bBoth) {
  CSingleLock lock(&m_lock, TRUE);
  if (!HasValue()) Refresh(nullptr);
  ++m_nAdviseCount;
  const ULONGLONG ullSaved = m_ullStatus;
  m_ullStatus |= static_cast<ULONGLONG>(SYSVAR_STATUS_HI_POKE_ACK) << 32;
  if (bBoth) m_ullStatus |= static_cast<ULONGLONG>(SYSVAR_STATUS_HI_POKE_DONE) << 32;
  const bool bResult = Publish();
  m_ullStatus = ullSaved;
  --m_nAdviseCount;
  return bResult;
}

// --- CSysVarNumber ---

CSysVarNumber::CSysVarNumber(Kind kind, CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable,
                             CSystemTreiber* pTreiber, SysVarUpdateFn pfnProvider, DWORD dwInitial)
    : CSysVar(pProjekt, wTypNr, pVariable, pTreiber, FamilyDataType(kind)),
      m_kind(kind),
      m_pfnProvider(pfnProvider),
      m_dwValue(dwInitial) {}

bool CSysVarNumber::Assign(const CSysVar& other) {
  CSysVar::Assign(other);
  if (const auto* pOther = dynamic_cast<const CSysVarNumber*>(&other)) m_dwValue = pOther->m_dwValue;
  return true;
}

bool CSysVarNumber::Update(const _timeb* pTime) { return UpdateWith(m_pfnProvider, pTime); }

void CSysVarNumber::GetHeld(QV_CVariant& out) const {
  switch (m_kind) {
    case Kind::kBit: out = static_cast<BYTE>(m_dwValue); break;
    case Kind::kSigned: out = static_cast<int>(static_cast<LONG>(m_dwValue)); break;
    case Kind::kUnsigned: out = m_dwValue; break;
  }
}

void CSysVarNumber::GetValue(QV_CVariant& out) {
  CSingleLock lock(&m_lock, TRUE);
  if (!HasValue()) Refresh(nullptr);
  GetHeld(out);
}

DWORD CSysVarNumber::Convert(const QV_CVariant& value) const {
  const double d = c_funktionVariantToDouble(&value);
  switch (m_kind) {
    case Kind::kBit: return IsDblEqual(d, 0.0) ? 0 : 1;
    case Kind::kSigned: return static_cast<DWORD>(DoubleToLong(d));
    case Kind::kUnsigned: break;
  }
  return DoubleToDword(d);
}

double CSysVarNumber::AsDouble(DWORD dwRaw) const {
  return m_kind == Kind::kSigned ? static_cast<double>(static_cast<LONG>(dwRaw)) : static_cast<double>(dwRaw);
}

void CSysVarNumber::StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi,
                               DWORD dwSeconds, WORD wMilliseconds, const _timeb* pTime) {
  CSingleLock lock(&m_lock, TRUE);
  DWORD dwNew = m_dwValue;
  if (value.vt != VT_EMPTY) {
    dwNew = Convert(value);
    if (m_kind == Kind::kBit)
      bChanged = bChanged || dwNew != m_dwValue;
    else
      bChanged = bChanged || IsChangeBeyondHysteresis(AsDouble(dwNew), AsDouble(m_dwValue));
  }
  StoreStamp(bChanged, dwStatusLo, dwStatusHi, dwSeconds, wMilliseconds, pTime);
  if (!bChanged) return;
  m_dwValue = dwNew;
  lock.Unlock();
  PublishIfAdvised();
}

// --- CSysVarString ---

CSysVarString::CSysVarString(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber,
                             SysVarUpdateFn pfnProvider)
    : CSysVar(pProjekt, wTypNr, pVariable, pTreiber, QV_TYPE_STRING), m_pfnProvider(pfnProvider) {}

bool CSysVarString::Assign(const CSysVar& other) {
  CSysVar::Assign(other);
  if (const auto* pOther = dynamic_cast<const CSysVarString*>(&other)) m_strValue = pOther->m_strValue;
  return true;
}

bool CSysVarString::Update(const _timeb* pTime) { return UpdateWith(m_pfnProvider, pTime); }

void CSysVarString::GetHeld(QV_CVariant& out) const { out = m_strValue; }

void CSysVarString::GetValue(QV_CVariant& out) {
  CSingleLock lock(&m_lock, TRUE);
  if (!HasValue()) Refresh(nullptr);
  out = m_strValue;
}

void CSysVarString::StoreText(const CString& text) { m_strValue = text.Left(GetMaxTextLength()); }

void CSysVarString::StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi,
                               DWORD dwSeconds, WORD wMilliseconds, const _timeb* pTime) {
  CSingleLock lock(&m_lock, TRUE);
  CString strNew = m_strValue;
  if (value.vt != VT_EMPTY) {
    // Compared as it would be stored, so that a text beyond the maximum is no change each time.
    strNew = c_funktionVariantToCString(&value).Left(GetMaxTextLength());
    bChanged = bChanged || strNew != m_strValue;
  }
  StoreStamp(bChanged, dwStatusLo, dwStatusHi, dwSeconds, wMilliseconds, pTime);
  if (!bChanged) return;
  StoreText(strNew);
  lock.Unlock();
  PublishIfAdvised();
}

// --- CSysVarStatistik ---

namespace {

// The record and the field that a statistics type shows.
CRtStatistik* StatistikRecord(CProjektRT* pProjekt, WORD wTyp, WORD& wField) {
  const bool bProjekt = wTyp <= kStatistikProjektLast || wTyp == kStatistikQueueProjekt;
  if (bProjekt) {
    wField = wTyp;
    return pProjekt ? &pProjekt->GetStatistik() : nullptr;
  }
  wField = wTyp == kStatistikQueueApp ? kStatistikQueueProjekt : static_cast<WORD>(wTyp - kStatistikAppOffset);
  return &GetApplicationStatistik();
}

}  // namespace

CSysVarStatistik::CSysVarStatistik(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable,
                                   CSystemTreiber* pTreiber)
    : CSysVarNumber(Kind::kUnsigned, pProjekt, wTypNr, pVariable, pTreiber, nullptr, 0) {}

bool CSysVarStatistik::Update(const _timeb* pTime) {
  WORD wField = 0;
  CRtStatistik* pRecord = StatistikRecord(GetProjekt(), GetTypNr(), wField);
  if (pRecord == nullptr) return false;
  QV_CVariant value;
  value = pRecord->GetStatistic(wField);
  return CSysVar::SetValue(value, 0, 0, pTime);
}

bool CSysVarStatistik::SetValue(const QV_CVariant&, DWORD, DWORD, const _timeb* pTime) {
  WORD wField = 0;
  if (CRtStatistik* pRecord = StatistikRecord(GetProjekt(), GetTypNr(), wField)) pRecord->ResetStatistic(wField);
  return Update(pTime);
}

bool CSysVarStatistik::SetValueAt(const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi, DWORD, WORD) {
  return SetValue(value, dwStatusLo, dwStatusHi, nullptr);
}

// --- CSysVarUser ---

CSysVarUser::CSysVarUser(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber)
    : CSysVar(pProjekt, wTypNr, pVariable, pTreiber, QV_TYPE_LREAL) {}

bool CSysVarUser::GetStored(QV_CVariant& value) const {
  return GetTreiber() != nullptr && GetTreiber()->GetUserValues().GetUserValue(GetTypNr(), value);
}

bool CSysVarUser::Assign(const CSysVar& other) { return CSysVar::Assign(other); }

bool CSysVarUser::TakeOver(CSysVar& old) { return CSysVar::TakeOver(old); }

bool CSysVarUser::Update(const _timeb* pTime) {
  QV_CVariant value;
  GetStored(value);
  if (SetValue(value, 0, 0, pTime)) return true;
  // Another variable of the type may have changed the shared value: this one shows it now.
  if (value.vt != VT_EMPTY && DiffersFromVariable(value)) PublishIfAdvised();
  return false;
}

bool CSysVarUser::DiffersFromVariable(const QV_CVariant& value) {
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr) return false;
  const W& current = pVariable->GetStoredValue();
  if (!pVariable->HasValue()) return true;
  if (W::IsString(GetDataType())) {
    CString text;
    current.COleVariantToCString(text);
    return text != c_funktionVariantToCString(&value);
  }
  return !IsDblEqual(current.COleVariantToDouble(), c_funktionVariantToDouble(&value));
}

void CSysVarUser::GetValue(QV_CVariant& out) {
  {
    CSingleLock lock(&m_lock, TRUE);
    QV_CVariant stored;
    if (GetStored(stored) && stored.vt != VT_EMPTY) {
      out = stored;
      return;
    }
  }
  CVariableRT* pVariable = GetVariable();
  if (pVariable == nullptr) return;
  const W& current = pVariable->GetStoredValue();
  if (W::IsString(GetDataType())) {
    CString text;
    current.COleVariantToCString(text);
    out = text;
  } else {
    out = current.COleVariantToDouble();
  }
}

void CSysVarUser::StoreValue(bool& bChanged, const QV_CVariant& value, DWORD dwStatusLo, DWORD dwStatusHi,
                             DWORD dwSeconds, WORD wMilliseconds, const _timeb* pTime) {
  CSingleLock lock(&m_lock, TRUE);
  QV_CVariant old;
  const bool bEmpty = value.vt == VT_EMPTY;
  bChanged = bChanged || !GetStored(old);
  if (!bEmpty) {
    if (!W::IsString(GetDataType()) && !W::IsBit(GetDataType())) {
      if (!bChanged)
        bChanged = IsChangeBeyondHysteresis(c_funktionVariantToDouble(&value), c_funktionVariantToDouble(&old));
    } else {
      bChanged = bChanged || value != old;
    }
  }
  StoreStamp(bChanged, dwStatusLo, dwStatusHi, dwSeconds, wMilliseconds, pTime);
  if (!bChanged) return;
  // An empty value keeps what the store holds.
  if (!bEmpty && GetTreiber() != nullptr) GetTreiber()->GetUserValues().SetUserValue(GetTypNr(), value);
  lock.Unlock();
  PublishIfAdvised();
}

// --- The factory ---

CSysVar* CreateSysVar(CProjektRT* pProjekt, WORD wTypNr, CVariableRT* pVariable, CSystemTreiber* pTreiber) {
  const SysVarTyp* pTyp = FindSysVarTyp(wTypNr);
  if (pTyp == nullptr) return nullptr;
  if (pTyp->family == SysVarFamily::kUser) return new (std::nothrow) CSysVarUser(pProjekt, wTypNr, pVariable, pTreiber);
  if (wTypNr >= kStatistikFirst && wTypNr <= kStatistikLast)
    return new (std::nothrow) CSysVarStatistik(pProjekt, wTypNr, pVariable, pTreiber);
  const SysVarUpdateFn pfnProvider = FindSysVarUpdate(wTypNr);
  const auto dwInitial = static_cast<DWORD>(pTyp->lInitial);
  switch (pTyp->family) {
    case SysVarFamily::kText:
      return new (std::nothrow) CSysVarString(pProjekt, wTypNr, pVariable, pTreiber, pfnProvider);
    case SysVarFamily::kBit:
      return new (std::nothrow)
          CSysVarNumber(CSysVarNumber::Kind::kBit, pProjekt, wTypNr, pVariable, pTreiber, pfnProvider, dwInitial);
    case SysVarFamily::kSigned:
      return new (std::nothrow)
          CSysVarNumber(CSysVarNumber::Kind::kSigned, pProjekt, wTypNr, pVariable, pTreiber, pfnProvider, dwInitial);
    default:
      break;
  }
  return new (std::nothrow)
      CSysVarNumber(CSysVarNumber::Kind::kUnsigned, pProjekt, wTypNr, pVariable, pTreiber, pfnProvider, dwInitial);
}
