/*
 * Builds the runtime entries of math variables, keeps them in a map by variable, and saves and
 * loads their state. AddFormel creates an entry, MakeEntry links it to the owner's source caches,
 * and MakeKindData adds what its kind needs: an object, a raw block, a compiled formula slot or a
 * few numbers. An entry that is refused on the way is dropped. Saving and loading share the record
 * layout of Serialize and LoadRecord, and loading runs inside ReadOrRestore, which puts the
 * earlier state back if the read fails.
 */
#include "vynor/Sy_Ma32/FormelListe.h"

#include <cstring>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/Differenz.h"
#include "vynor/Sy_Ma32/MatheOb.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Sy_Ma32/Summe.h"
#include "vynor/Sy_Ma32/Zaehler.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Zaehler/ZWRema.h"

IMPLEMENT_DYNCREATE(ZS_S_RT_FORMEL, CObject)

namespace {

constexpr LPCWSTR kSourceFile = u"Sy_Ma32/FORMLIST";
constexpr LPCWSTR kNoMemory = u"für die Ausführung der Funktion ist zu wenig Arbeitsspeicher vorhanden";
// LoadRecord still reads older versions: version 1 has a bare id as key, and meter values are read
// from version 3 on. A change of the record layout needs a new number and a branch there.
constexpr WORD kFileVersion = 3;

// A range test, so the kinds from MK_MITTEL to MK_MINIMUM must stay contiguous, with no kind
// between them that lacks period parameters.
bool HasObjekt(DWORD dwKind) { return dwKind >= MK_MITTEL && dwKind <= MK_MINIMUM; }
bool IsMeterKind(DWORD dwKind) { return dwKind == MK_ZAEHLERWERT_ABS || dwKind == MK_ZAEHLERWERT_DIFF; }

CString VariableName(const CMathVariableRT* pVariable) { return pVariable != nullptr ? pVariable->GetName() : CString(); }

void LogRefusal(const CMathVariableRT* pVariable, const CString& reason) {
  qv_ErrorLog(kSourceFile, __LINE__, CString(u"Math variable ") + VariableName(pVariable) + u" not computed: " + reason);
}

// The input mode, the overflow count and the tariff variable of a meter come from the counter
// group of its meter variable; without one the input mode stays 0 and nothing is computed.
void TakeMeterDefinition(ZS_S_RT_FORMEL& entry, const CVariableRT& meter) {
  CProjekt* pProjekt = meter.GetProjekt();
  const CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CZWRemaMap* pGroups = pVerw != nullptr ? pVerw->GetCounterGroups() : nullptr;
  const CCounterGroupsEntry& counters = GetProjektModules().counterGroups;
  const CZwRemaData* pDefinition =
      pGroups != nullptr && counters.pfnGetMeterDefinition ? counters.pfnGetMeterDefinition(*pGroups, meter.GetId())
                                                          : nullptr;
  if (pDefinition == nullptr) return;
  entry.m_adwZustand[METER_INPUT_MODE] = pDefinition->m_bInputAbs ? MK_ZAEHLERWERT_ABS : MK_ZAEHLERWERT_DIFF;
  entry.m_adwZustand[METER_MAX_COUNT] = pDefinition->m_dwMaxCount;
  // The tariff stays null if none is set or if the variable is not a CVariableRT.
  entry.m_pTarif = pDefinition->m_TariffPV.IsEmpty() ? nullptr
                                                      : dynamic_cast<CVariableRT*>(pDefinition->m_TariffPV.GetVariable());
}

}  // namespace

bool IsFormelKind(DWORD dwKind) {
  return dwKind == MK_FORMEL || dwKind == MK_FORMEL_2048 || dwKind == MK_FORMEL_4096 || dwKind == MK_FORMEL_6144 ||
         dwKind == MK_FORMEL_6208;
}

// Decides which entries Serialize writes and which ones ReadOrRestore copies beforehand. A kind
// that LoadRecord changes but that is not listed here would not be put back after a failed read.
bool IsStoredKind(DWORD dwKind) {
  return HasObjekt(dwKind) || dwKind == MK_DIFFERENZ || dwKind == MK_ZAEHLER || IsMeterKind(dwKind);
}

double GetMathFallbackValue(const CMathVariableRT& variable) { return variable.GetAlternateValue(); }
double GetMathSamplingInterval(const CMathVariableRT& variable) { return variable.GetSpareReal(); }

// --- ZS_S_RT_FORMEL ------------------------------------------------------------------------

ZS_S_RT_FORMEL::ZS_S_RT_FORMEL() { m_ergebnis.m_dwStatus = MATHE_INVALID; }

ZS_S_RT_FORMEL::ZS_S_RT_FORMEL(const ZS_S_RT_FORMEL& other) : CObject() {
  // The assignment below does not touch m_freigabe, so the copy constructor sets it itself.
  m_freigabe = other.m_freigabe;
  *this = other;
}

// Copies the object or block of the kind deeply, while the cache pointers in m_quellen,
// m_pFreigabe and m_pTarif are shared. ReadOrRestore uses it both to take its copies and to put
// them back.
ZS_S_RT_FORMEL& ZS_S_RT_FORMEL::operator=(const ZS_S_RT_FORMEL& other) {
  if (this == &other) return *this;
  m_variable = other.m_variable;
  m_dwKind = other.m_dwKind;
  // Must come before the new state is set, as the old object or block would leak otherwise.
  FreeKindData();
  if (other.GetSumme() != nullptr) {
    m_pObjekt = new CSumme(*other.GetSumme());
  } else if (other.GetMinMax() != nullptr) {
    m_pObjekt = new CMinMax(*other.GetMinMax());
  } else if (other.GetZaehler() != nullptr) {
    // The copy outputs into this entry.
    auto* pZaehler = new CZaehler(*other.GetZaehler());
    if (pZaehler->m_pEntry != nullptr) pZaehler->m_pEntry = this;
    m_pObjekt = pZaehler;
  } else if (other.GetDifferenz() != nullptr) {
    m_pObjekt = new CDifferenz(*other.GetDifferenz());
  } else if (other.m_pBlock != nullptr && AllocBlock(other.m_dwBlockSize)) {
    std::memcpy(m_pBlock, other.m_pBlock, m_dwBlockSize);
  }
  m_dwHatErgebnis = other.m_dwHatErgebnis;
  m_dwNeuesErgebnis = other.m_dwNeuesErgebnis;
  m_ergebnis = other.m_ergebnis;
  m_quellen = other.m_quellen;
  std::memcpy(m_adwZustand, other.m_adwZustand, sizeof(m_adwZustand));
  std::memcpy(m_adAkku, other.m_adAkku, sizeof(m_adAkku));
  m_dFallback = other.m_dFallback;
  m_pFreigabe = other.m_pFreigabe;
  m_pTarif = other.m_pTarif;
  return *this;
}

ZS_S_RT_FORMEL::~ZS_S_RT_FORMEL() { FreeKindData(); }

// This getter and the next three give null unless m_pObjekt has that very class or one derived
// from it, so callers use them to find out which state an entry holds.
CSumme* ZS_S_RT_FORMEL::GetSumme() const { return dynamic_cast<CSumme*>(m_pObjekt); }
CMinMax* ZS_S_RT_FORMEL::GetMinMax() const { return dynamic_cast<CMinMax*>(m_pObjekt); }
CZaehler* ZS_S_RT_FORMEL::GetZaehler() const { return dynamic_cast<CZaehler*>(m_pObjekt); }
CDifferenz* ZS_S_RT_FORMEL::GetDifferenz() const { return dynamic_cast<CDifferenz*>(m_pObjekt); }

// An entry owns either an object or a block, so the old state goes first. If the allocation fails
// the entry has neither; on success the block is zeroed.
BOOL ZS_S_RT_FORMEL::AllocBlock(DWORD dwSize) {
  FreeKindData();
  m_pBlock = static_cast<BYTE*>(c_qvtoolsMAlloc(nullptr, dwSize));
  if (m_pBlock == nullptr) return FALSE;
  std::memset(m_pBlock, 0, dwSize);
  m_dwBlockSize = dwSize;
  return TRUE;
}

// Takes ownership; FreeKindData deletes the object later. Passing the object already held would
// leave a dangling pointer, because it is deleted first.
void ZS_S_RT_FORMEL::SetObjekt(CObject* pObjekt) {
  FreeKindData();
  m_pObjekt = pObjekt;
}

// Resets the pointers and the size as well, so a second call does nothing. The block comes from
// c_qvtoolsMAlloc and goes back through c_PtrFree, not delete.
void ZS_S_RT_FORMEL::FreeKindData() {
  delete m_pObjekt;
  m_pObjekt = nullptr;
  if (m_pBlock != nullptr) c_PtrFree(m_pBlock);
  m_pBlock = nullptr;
  m_dwBlockSize = 0;
}

void ZS_S_RT_FORMEL::SetValueRecordIfChanged(double dWert, DWORD dwStatus, DWORD dwZeit, WORD wMsec) {
  // An unchanged value and status keep the record with its earlier time and raise no new-result
  // flag. The first result passes even if it equals the initial record, because m_dwHatErgebnis is
  // still 0.
  if (m_dwHatErgebnis && m_ergebnis.m_dWert == dWert && m_ergebnis.m_dwStatus == dwStatus) return;
  m_ergebnis.CProjektVariable::operator=(m_variable);
  m_ergebnis.m_dWert = dWert;
  m_ergebnis.m_dwStatus = dwStatus;
  m_ergebnis.m_dwZeit = dwZeit;
  m_ergebnis.m_wMsec = wMsec;
  m_dwNeuesErgebnis = 1;
  m_dwHatErgebnis = 1;
}

void ZS_S_RT_FORMEL::GetValueRecordOrInitial(double& dWert, DWORD& dwStatus) const {
  // A time of 0 means that no result has been recorded yet, so the configured fallback is given.
  // The stored status is not passed on: the caller gets MATHE_OFF in both cases.
  dWert = m_ergebnis.m_dwZeit != 0 ? m_ergebnis.m_dWert : m_dFallback;
  dwStatus = MATHE_OFF;
}

// --- CFormelListe -------------------------------------------------------------------------

CFormelListe::CFormelListe(CProjekt* pProjekt) : CVarLinkMap<ZS_S_RT_FORMEL>(true), m_pProjekt(pProjekt) {}

// Gives null without an owner or for a link that is not in its source map; MakeEntry refuses an
// entry with such a source.
SQDAT* CFormelListe::GetSourceCache(const CProjektVariable& link) const {
  SQDAT* pCache = nullptr;
  return m_pOwner != nullptr && m_pOwner->GetSourceMap().Lookup(link, pCache) ? pCache : nullptr;
}

// Unlike a missing source, a null from here does not make MakeEntry refuse the entry.
SQDAT* CFormelListe::GetReleaseCache(const CProjektVariable& link) const {
  SQDAT* pCache = nullptr;
  return m_pOwner != nullptr && m_pOwner->GetReleaseMap().Lookup(link, pCache) ? pCache : nullptr;
}

// Returns 1 if the variable has an entry afterwards, also when it had one before, which then stays
// unchanged. On 0, *pbNoMemory separates lack of memory from a refusal that has been logged with
// its reason.
int CFormelListe::AddFormel(CMathVariableRT* pVariable, BOOL* pbNoMemory) {
  if (pbNoMemory != nullptr) *pbNoMemory = FALSE;
  const CProjektVariable key(m_pProjekt, pVariable);
  if (Contains(key)) return 1;
  auto pEntry = std::unique_ptr<ZS_S_RT_FORMEL>(new (std::nothrow) ZS_S_RT_FORMEL);
  Refusal refusal = Refusal::kNoMemory;
  if (pEntry == nullptr) {
    qv_ErrorLog(kSourceFile, 53, kNoMemory);
  } else {
    refusal = MakeEntry(*pEntry, pVariable);
  }
  if (refusal != Refusal::kNone) {
    if (pbNoMemory != nullptr) *pbNoMemory = refusal == Refusal::kNoMemory;
    return 0;
  }
  // The entry goes into the map only when it is complete; until here the unique_ptr frees a
  // refused one.
  SetAt(key, pEntry.release());
  return 1;
}

CFormelListe::Refusal CFormelListe::MakeEntry(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable) {
  CMathInfo& info = pVariable->GetMathInfo();
  entry.m_variable = CProjektVariable(m_pProjekt, pVariable);
  entry.m_freigabe.CopyFrom(info.GetEnableCalc());
  entry.m_dwKind = info.GetType();
  entry.m_dFallback = GetMathFallbackValue(*pVariable);
  // Needs m_freigabe, which is copied from the math info above.
  entry.m_pFreigabe = GetReleaseCache(entry.m_freigabe);
  CMathVariableArray& sources = info.GetSourceVars();
  // The caches keep the order of the source variables, so index 0 is the first source.
  // AppendLinkedCaches adds behind them and must not run earlier.
  for (INT_PTR i = 0; i < sources.GetSize(); ++i) entry.m_quellen.push_back(GetSourceCache(*sources.GetAt(i)));
  if (HasObjekt(entry.m_dwKind)) {
    // Checked before AppendLinkedCaches reads the period parameters from this buffer.
    if (info.GetBuffer() == nullptr) {
      LogRefusal(pVariable, u"its kind has no parameters");
      return Refusal::kLogged;
    }
    AppendLinkedCaches(entry, info);
  }
  // A link without cache would be read through a null pointer by every kind.
  for (SQDAT* pCache : entry.m_quellen) {
    if (pCache == nullptr) {
      LogRefusal(pVariable, u"a source variable is not registered");
      return Refusal::kLogged;
    }
  }
  return MakeKindData(entry, pVariable, info);
}

// Sampling link first, trigger link second, both behind the sources. With one source, no sampling
// link and a trigger, the trigger cache is therefore at index 1. A link that is not registered
// adds a null, which MakeEntry then refuses.
void CFormelListe::AppendLinkedCaches(ZS_S_RT_FORMEL& entry, const CMathInfo& info) {
  const CPeriodenParameter param(info);
  if ((entry.m_dwKind == MK_MITTEL || entry.m_dwKind == MK_SUMME) && param.dwAbtastId != 0)
    entry.m_quellen.push_back(GetSourceCache(param.AbtastLink(m_pProjekt)));
  if (param.dwTriggerId != 0) entry.m_quellen.push_back(GetSourceCache(param.TriggerLink(m_pProjekt)));
}

CFormelListe::Refusal CFormelListe::MakeKindData(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable, CMathInfo& info) {
  const DWORD dwKind = entry.m_dwKind;
  // These kinds read the buffer directly in the switch below. The period kinds were checked in
  // MakeEntry, and MakeDifferenz checks its own record.
  const bool bNeedsParam = dwKind == MK_GLEITMITTEL || dwKind == MK_GLEITSTDABW || dwKind == MK_STICHPROBE ||
                           dwKind == MK_8193;
  if (bNeedsParam && info.GetBuffer() == nullptr) {
    LogRefusal(pVariable, u"its kind has no parameters");
    return Refusal::kLogged;
  }
  if (IsFormelKind(dwKind)) {
    DWORD dwCode = 0;
    if (CompileFormel(entry, info, &dwCode)) return Refusal::kNone;
    CString reason;
    reason.Format(u"formula \"%s\" does not compile (code %u)", static_cast<LPCWSTR>(info.GetFormula()), dwCode);
    LogRefusal(pVariable, reason);
    return Refusal::kLogged;
  }
  switch (dwKind) {
    case MK_MITTEL:
    case MK_SUMME:
    case MK_MAXIMUM:
    case MK_MINIMUM: {
      if (!CPeriodenParameter(info).HatPeriode()) {
        LogRefusal(pVariable, u"its period is 0 s and it has no trigger");
        return Refusal::kLogged;
      }
      // The comparison relies on MK_MITTEL and MK_SUMME lying below MK_MAXIMUM and MK_MINIMUM.
      CObject* pObjekt = dwKind <= MK_SUMME ? static_cast<CObject*>(new (std::nothrow) CSumme(&entry, info, pVariable))
                                            : static_cast<CObject*>(new (std::nothrow) CMinMax(&entry, info));
      if (pObjekt == nullptr) return Refusal::kNoMemory;
      entry.SetObjekt(pObjekt);
      return Refusal::kNone;
    }
    case MK_DIFFERENZ:
      return MakeDifferenz(entry, pVariable, info);
    case MK_ZAEHLER: {
      auto* pZaehler = new (std::nothrow) CZaehler(&entry, info);
      if (pZaehler == nullptr) return Refusal::kNoMemory;
      entry.SetObjekt(pZaehler);
      return Refusal::kNone;
    }
    case MK_GLEITMITTEL:
    case MK_GLEITSTDABW: {
      const DWORD n = ReadMathParam<DWORD>(info, 0);
      // Calculated in 64 bits, because n comes from the parameters and the size could wrap in 32.
      // n = 10 needs 10 * 8 + 40 = 120 bytes; from n = 536870907 on the size exceeds 32 bits and
      // the entry is refused as out of memory.
      const ULONGLONG size = static_cast<ULONGLONG>(n) * sizeof(double) + 40;
      if (size > 0xFFFFFFFFull || !entry.AllocBlock(static_cast<DWORD>(size))) return Refusal::kNoMemory;
      entry.GetFenster()[0] = n;
      entry.GetFenster()[1] = static_cast<double>(n) - 1.0;
      // The meaning of m_adwZustand[0] depends on the kind: here it is the window length, for a
      // formula the slot of the compiled code.
      entry.m_adwZustand[0] = n;
      return Refusal::kNone;
    }
    case MK_STICHPROBE: {
      if (!entry.AllocBlock(12)) return Refusal::kNoMemory;
      const WORD wCode = ReadMathParam<WORD>(info, 0);
      const DWORD dwN = ReadMathParam<DWORD>(info, 4);
      const DWORD dwFlanke = ReadMathParam<DWORD>(info, 8);
      // The block uses the same offsets as the parameter record, 0, 4 and 8. Bytes 2 and 3 stay
      // zero from AllocBlock.
      std::memcpy(entry.GetBlock(), &wCode, sizeof(wCode));
      std::memcpy(entry.GetBlock() + 4, &dwN, sizeof(dwN));
      std::memcpy(entry.GetBlock() + 8, &dwFlanke, sizeof(dwFlanke));
      entry.m_adAkku[5] = -1.0;
      return Refusal::kNone;
    }
    case MK_8193: {
      if (!entry.AllocBlock(104)) return Refusal::kNoMemory;
      // The four doubles keep their offsets from the parameter buffer; the rest of the 104 bytes
      // stays zero.
      for (DWORD dwOffset : {8u, 16u, 24u, 32u}) {
        const double d = ReadMathParam<double>(info, dwOffset);
        std::memcpy(entry.GetBlock() + dwOffset, &d, sizeof(d));
      }
      const double d16 = ReadMathParam<double>(info, 16), d24 = ReadMathParam<double>(info, 24), d32 = ReadMathParam<double>(info, 32);
      // Both factors are worked out once here. Values 6, 4 and 2 at offsets 16, 24 and 32 give 6 /
      // 2 = 3 and 6 * 4 = 24; a zero at offset 32 gives 0 instead of a division by zero.
      entry.m_adAkku[3] = d32 != 0.0 ? d16 / d32 : 0.0;
      entry.m_adAkku[4] = d16 * d24;
      return Refusal::kNone;
    }
    case MK_ZAEHLERWERT_ABS:
    case MK_ZAEHLERWERT_DIFF: {
      CVariableRT* pQuelle = info.GetSourceVars().GetSize() > 0
                                 ? dynamic_cast<CVariableRT*>(info.GetSourceVars().GetAt(0)->GetVariable())
                                 : nullptr;
      if (pQuelle != nullptr) {
        const double dSignal = pQuelle->GetSignalMax() - pQuelle->GetSignalMin();
        // Range units per signal unit: a signal of 4 to 20 and a range of 0 to 100 give 100 / 16 =
        // 6.25. A signal span of zero gives the factor 0.
        entry.m_adAkku[3] = dSignal != 0.0 ? (pQuelle->GetRangeMax() - pQuelle->GetRangeMin()) / dSignal : 0.0;
        TakeMeterDefinition(entry, *pQuelle);
      }
      return Refusal::kNone;
    }
    default:
      // Other kinds need no state of their own and are accepted as they are.
      return Refusal::kNone;
  }
}

// A difference needs its 8-byte record with at least one sample and a ring of that many.
CFormelListe::Refusal CFormelListe::MakeDifferenz(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable, CMathInfo& info) {
  CDifferenzParameter param;
  // Checked before the CDifferenz is built, because its constructor returns early on an unusable
  // record and could then not be told from one whose ring failed.
  if (!param.Lese(info) || !param.IsBrauchbar()) {
    LogRefusal(pVariable, u"its kind has no parameters");
    return Refusal::kLogged;
  }
  auto pDifferenz = std::unique_ptr<CDifferenz>(new (std::nothrow) CDifferenz(&entry, info));
  if (pDifferenz == nullptr) return Refusal::kNoMemory;
  if (!pDifferenz->HasRing()) {
    CString reason;
    reason.Format(u"its ring of %u samples cannot be allocated", param.dwWerte);
    LogRefusal(pVariable, reason);
    // A ring that cannot be allocated counts as a logged refusal, so AddFormel leaves *pbNoMemory
    // at FALSE.
    return Refusal::kLogged;
  }
  entry.SetObjekt(pDifferenz.release());
  return Refusal::kNone;
}

BOOL CFormelListe::CompileFormel(ZS_S_RT_FORMEL& entry, CMathInfo& info, DWORD* pdwCode) {
  if (pdwCode != nullptr) *pdwCode = 0;
  if (m_pOwner == nullptr) return FALSE;
  std::vector<const double*> values;
  // The owner gets the addresses of the cached values, not the values. The list runs parallel to
  // m_quellen, and a null keeps its place so that later sources do not move up.
  for (SQDAT* pCache : entry.m_quellen) values.push_back(pCache != nullptr ? &pCache->m_dWert : nullptr);
  const UINT nSources = static_cast<UINT>(info.GetSourceVars().GetSize());
  UINT nSlot = 0;
  DWORD dwCode = 0;
  if (!m_pOwner->CompileFormel(info.GetFormula(), nSources, CMatheOb::GetVarNumbers(info), values.data(), &nSlot,
                               &dwCode)) {
    if (pdwCode != nullptr) *pdwCode = dwCode;
    return FALSE;
  }
  entry.m_adwZustand[0] = nSlot;
  return TRUE;
}

// --- the state files -----------------------------------------------------------------------

void CFormelListe::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD dwCount = 0;
    // The count precedes the records, so it needs a pass of its own. Its filter must be the same
    // as in the second pass, because loading reads exactly this many records.
    ForEach([&](const CProjektVariable&, ZS_S_RT_FORMEL* pEntry) { dwCount += IsStoredKind(pEntry->m_dwKind) ? 1 : 0; });
    ar << kFileVersion << dwCount;
    ForEach([&](const CProjektVariable& key, ZS_S_RT_FORMEL* pEntry) {
      if (!IsStoredKind(pEntry->m_dwKind)) return;
      const_cast<CProjektVariable&>(key).Serialize(ar);
      ar << pEntry->m_dwKind;
      if (CSumme* pSumme = pEntry->GetSumme()) {
        pSumme->Serialize(ar);
      } else if (CMinMax* pMinMax = pEntry->GetMinMax()) {
        pMinMax->Serialize(ar);
      } else if (CZaehler* pZaehler = pEntry->GetZaehler()) {
        pZaehler->Serialize(ar);
      } else if (CDifferenz* pDifferenz = pEntry->GetDifferenz()) {
        pDifferenz->Serialize(ar);
      } else if (IsMeterKind(pEntry->m_dwKind)) {
        // Only these two accumulators are saved; the factor in m_adAkku[3] is worked out anew by
        // MakeKindData.
        ar << pEntry->m_adAkku[1] << pEntry->m_adAkku[2];
      }
    });
    return;
  }
  WORD wVersion = 0;
  DWORD dwCount = 0;
  ar >> wVersion >> dwCount;
  for (DWORD i = 0; i < dwCount; ++i) LoadRecord(ar, wVersion);
}

// Records carry no length, so each one has to be read to its end even if no entry takes it.
// Otherwise the next record would start at the wrong byte.
void CFormelListe::LoadRecord(CArchive& ar, WORD wVersion) {
  CProjektVariable key(m_pProjekt);
  if (wVersion == 1) {
    DWORD dwId = 0;
    ar >> dwId;
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // The bare id of version 1 names no project, so it is taken from the archive's context, or
    // from this list if there is none.
    key = CProjektVariable(pContext != nullptr ? pContext->GetProjekt() : m_pProjekt, dwId, nullptr);
  } else {
    key.Serialize(ar);
  }
  DWORD dwKind = 0;
  ar >> dwKind;
  ZS_S_RT_FORMEL* pEntry = nullptr;
  // The kind must match too: a variable whose kind has changed since the save would otherwise get
  // the state of another class.
  const bool bMatch = Lookup(key, pEntry) && pEntry->m_dwKind == dwKind;
  if (dwKind == MK_MITTEL || dwKind == MK_SUMME) {
    // Takes in the data of a record without a matching entry and is then discarded.
    CSumme temp;
    (bMatch ? static_cast<CObject*>(pEntry->GetSumme()) : &temp)->Serialize(ar);
  } else if (dwKind == MK_MAXIMUM || dwKind == MK_MINIMUM) {
    CMinMax temp;
    (bMatch ? static_cast<CObject*>(pEntry->GetMinMax()) : &temp)->Serialize(ar);
  } else if (dwKind == MK_DIFFERENZ) {
    WORD wState = 0;
    // Matches the single WORD that CDifferenz::Serialize writes; there is nothing to restore.
    ar >> wState;
  } else if (dwKind == MK_ZAEHLER) {
    CZaehler temp;
    (bMatch ? pEntry->GetZaehler() : &temp)->Serialize(ar);
  } else if (IsMeterKind(dwKind) && wVersion >= 3) {
    double d1 = 0.0, d2 = 0.0;
    ar >> d1 >> d2;
    if (bMatch) {
      pEntry->m_adAkku[1] = d1;
      pEntry->m_adAkku[2] = d2;
    }
  }
}

CString CFormelListe::GetDataFolder() const {
  CString strFolder;
  // For a project that is not a CProjektRT the folder stays empty.
  if (auto* pRT = dynamic_cast<CProjektRT*>(m_pProjekt)) CProjektRT::GetDataPath(pRT, FALSE, strFolder, FALSE);
  return strFolder;
}

int CFormelListe::Speichern(LPCWSTR pszFolder) {
  // File names are appended without a separator, so the folder must end with one.
  const CString strFolder = pszFolder != nullptr ? CString(pszFolder) : GetDataFolder();
  const CString strTemp = strFolder + kTempFile;
  return SaveRemanentFile(strFolder + kStateFile, [this](CArchive& ar) { Serialize(ar); }, strTemp) ? 1 : 0;
}

// Returns 0 only if the state file is missing. A damaged file also gives 1, after ReadOrRestore
// has put the entries back.
int CFormelListe::Laden() {
  if (m_pProjekt != nullptr && m_pProjekt->IsStandbyServer()) return 1;
  // Runs before ReadOrRestore takes its copies, so the counts set here survive a damaged state
  // file.
  ApplyCounterFile();
  RemanentLoad result = RemanentLoad::kMissing;
  ReadOrRestore([&] {
    result = LoadRemanentFile(GetDataFolder() + kStateFile, [this](CArchive& ar) {
      const GUID guid = m_pProjekt != nullptr ? m_pProjekt->GetGuid() : QV_CSerialize::NilUuid;
      // Ties the project to the archive; LoadRecord gets it back with FromArchive for version 1
      // keys.
      QV_CSerialize context(&ar, m_pProjekt, guid, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
      Serialize(ar);
    });
    // A missing file has changed nothing, so it counts as read and no entry is put back.
    return result != RemanentLoad::kDamaged;
  });
  return result == RemanentLoad::kMissing ? 0 : 1;
}

BOOL CFormelListe::LadenAusDatei(CFile& file, QV_CSerialize& context) {
  const auto load = [&] {
    return ReadOrRestore([&] {
      // The file may have been read before, so its position is not relied on.
      file.SeekToBegin();
      return c_funktionSerializeFileInObjectDirekt(&file, this, &context) != FALSE;
    });
  };
  if (m_pOwner == nullptr) return load();
  // The math thread changes the entries under the evaluation lock.
  CSingleLock lock(&m_pOwner->GetEvalLock(), TRUE);
  return load();
}

// Copies the stored kinds, lets read change the live entries, and assigns the copies back if it
// returns false. read must not remove entries, since their pointers are kept here, and must report
// failure by its result: an exception would skip the way back.
bool CFormelListe::ReadOrRestore(const std::function<bool()>& read) {
  std::vector<std::pair<ZS_S_RT_FORMEL*, std::unique_ptr<ZS_S_RT_FORMEL>>> before;
  ForEach([&](const CProjektVariable&, ZS_S_RT_FORMEL* pEntry) {
    if (IsStoredKind(pEntry->m_dwKind)) before.emplace_back(pEntry, std::make_unique<ZS_S_RT_FORMEL>(*pEntry));
  });
  if (read()) return true;
  // Assigning into the existing entry keeps its address, so pointers to it stay valid.
  for (auto& [pEntry, pBefore] : before) *pEntry = *pBefore;
  return false;
}

void CFormelListe::ApplyCounterFile() {
  if (m_pProjekt == nullptr) return;
  const CString strPath = CString(m_pProjekt->GetPath()) + kCounterFile;
  CFile file;
  if (!file.Open(strPath, CFile::modeRead)) return;
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  const UINT nRead = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  constexpr UINT kRecord = 12;
  // A cut-off record at the end is ignored: 30 bytes read give the records at 0 and 12, since 24 +
  // 12 exceeds 30.
  for (UINT nOffset = 0; nOffset + kRecord <= nRead; nOffset += kRecord) {
    DWORD adw[3] = {};
    std::memcpy(adw, bytes.data() + nOffset, sizeof(adw));
    ZS_S_RT_FORMEL* pEntry = nullptr;
    // The first DWORD is the variable id. Records for unknown variables or other kinds are
    // skipped; of the third DWORD only the low 16 bits are used.
    if (Lookup(CProjektVariable(m_pProjekt, adw[0], nullptr), pEntry) && pEntry->m_dwKind == MK_ZAEHLER &&
        pEntry->GetZaehler() != nullptr)
      pEntry->GetZaehler()->RestoreCount(adw[1], static_cast<WORD>(adw[2]));
  }
  // Deleted once applied, so that the next Laden does not set the same old counts again.
  DeleteFile(strPath);
}
