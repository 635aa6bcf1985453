/*
 * Calculates the math variables of a project and hands the results back to their variables. Set-up
 * registers each variable's sources and its release in two caches and builds its formula.
 * NeuerWert queues incoming values, Zyklus takes them out, updates the caches and calculates the
 * dependent formulas, and LiefereWerte delivers the queued results. Formulas and cached values are
 * guarded by m_csEval, while the input and output queues have locks of their own. Sources of a
 * variable with a release are listened to just while the release is on, which is tracked by use
 * counts.
 */
#include "vynor/Sy_Ma32/MatheOb.h"

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/Differenz.h"
#include "vynor/Sy_Ma32/MatheTexts.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/Summe.h"
#include "vynor/Sy_Ma32/Zaehler.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace {

constexpr LPCWSTR kSourceFile = u"Sy_Ma32/MATHEOB";
constexpr LPCWSTR kNoMemory = u"für die Ausführung der Funktion ist zu wenig Arbeitsspeicher vorhanden";
constexpr WORD kTypBit = 8;

_timeb Jetzt() {
  _timeb t{};
  dos_Zeit_ftime(&t);
  return t;
}

// A release needs a value other than zero and at least one status bit of the release mask; a 1
// without such a bit counts as off.
bool IsOn(double dWert, DWORD dwStatus) { return dWert != 0.0 && (dwStatus & MATHE_RELEASE_MASK) != 0; }

CMathVariableRT* AsMathVariable(CVariableBase* pVariable) { return dynamic_cast<CMathVariableRT*>(pVariable); }

CString ProjektName(const CProjekt* pProjekt) { return pProjekt != nullptr ? CString(pProjekt->GetName()) : CString(); }

// The diagnosis record of a math variable that cannot be set up, in the runtime's
// "Variables" module: the math variable's project, the text, the source file and the line.
void LogDisabled(CMathVariableRT* pVariable, const CString& text, int nLine) {
  constexpr BYTE kModulVariables = 21;
  CLogRec* pRec = qv_NewLogRecord(kModulVariables, 1);
  if (pRec == nullptr) return;
  pRec->AddField(CLogField::CreateLogField(WORD{8}, ProjektName(pVariable->GetProjekt()), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "Sy_Ma32/MATHEOB", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

void LogMissingSource(CMathVariableRT* pVariable, const CProjektVariable& source, int nLine) {
  CString format, text;
  format.LoadString(IDS_MATHE_SOURCE_MISSING);
  // The source has no variable here, so the text can name just its id and the project it should
  // come from, the linked one first.
  const CProjekt* pQuelle = source.GetLinkedProjekt() != nullptr ? source.GetLinkedProjekt() : source.GetProjekt();
  text.Format(format, static_cast<LPCWSTR>(ProjektName(pQuelle)), source.GetId(),
              static_cast<LPCWSTR>(ProjektName(pVariable->GetProjekt())), static_cast<LPCWSTR>(pVariable->GetName()));
  LogDisabled(pVariable, text, nLine);
}

// The source must have a variable, because its name and project go into the text; RegisterSources
// tests that before it gets here.
void LogAdviseFailed(CMathVariableRT* pVariable, const CProjektVariable& source, int nLine) {
  CString format, text;
  format.LoadString(IDS_MATHE_ADVISE_FAILED);
  const CVariableBase* pQuelle = source.GetVariable();
  text.Format(format, static_cast<LPCWSTR>(ProjektName(pQuelle->GetProjekt())),
              static_cast<LPCWSTR>(pQuelle->GetName()), static_cast<LPCWSTR>(ProjektName(pVariable->GetProjekt())),
              static_cast<LPCWSTR>(pVariable->GetName()));
  LogDisabled(pVariable, text, nLine);
}

}  // namespace

CMatheOb::CMatheOb(CProjekt* pProjekt) : m_pProjekt(pProjekt), m_formeln(pProjekt) { m_formeln.SetOwner(this); }

CMatheOb::~CMatheOb() {
  // Saving has to come first, since the steps below free the formulas whose state is written.
  // Without any formula set up there is nothing to save.
  if (m_bReady && dynamic_cast<CProjektRT*>(m_pProjekt) != nullptr) m_formeln.Speichern(nullptr);
  Stoppen();
  // Also slots built directly through BuildFormel, beyond the formula count.
  for (UINT nSlot = 0; nSlot < MAX_FORMELN; ++nSlot) FreeFormel(nSlot);
  m_formeln.RemoveAll();
}

// --- the formula engine's forms of a math description -------------------------------------

const DWORD* CMatheOb::GetVarNumbers(CMathInfo& info) {
  CDWordArray& numbers = info.GetIndexList();
  // The caller passes the number of sources along with this pointer, so a shorter list would be
  // read past its end; null is returned instead.
  return numbers.GetSize() >= info.GetSourceVars().GetSize() ? numbers.GetData() : nullptr;
}

DWORD CMatheOb::BuildFormel(UINT nSlot, CMathInfo& info) {
  return BuildFormel(nSlot, static_cast<UINT>(info.GetSourceVars().GetSize()), GetVarNumbers(info));
}

BOOL CMatheOb::AllocVarTable(UINT nSlot, CMathInfo& info) {
  return AllocVarTable(nSlot, static_cast<UINT>(info.GetSourceVars().GetSize()));
}

// --- set-up ------------------------------------------------------------------------------

int CMatheOb::Initialisieren() {
  auto* pRT = dynamic_cast<CProjektRT*>(m_pProjekt);
  // A client calculates nothing itself unless it is also the standby server.
  if (pRT != nullptr && pRT->IsClient() && !pRT->IsStandbyServer()) return 0;
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVerw == nullptr) return 1;
  CTrb* pMathe = nullptr;
  for (int i = 0; i < pVerw->GetTrbCount() && pMathe == nullptr; ++i)
    if (pVerw->GetTrbAt(i)->IsMathDriver()) pMathe = pVerw->GetTrbAt(i);
  if (pMathe == nullptr) return 1;
  POSITION pos = nullptr;
  for (CVariableRT* p = pMathe->GetFirstVariable(pos); p != nullptr; p = pMathe->GetNextVariable(pos))
    if (CMathVariableRT* pVariable = AsMathVariable(p)) AddMathVariable(pVariable);
  // Loading follows the loop so that the formulas already exist when Laden runs.
  m_formeln.Laden();
  return 1;
}

// Tells which formulas Zyklus must calculate without a new value. A mean or sum needs this when
// its sampling or its trigger has no variable, a maximum or minimum when its trigger has none;
// differences and counters with a parameter buffer always do.
bool CMatheOb::IsZyklisch(CMathInfo& info) const {
  const DWORD dwKind = info.GetType();
  if (info.GetBuffer() == nullptr) return false;
  const CPeriodenParameter param(info);
  if (dwKind == MK_MITTEL || dwKind == MK_SUMME) return param.dwAbtastId == 0 || param.dwTriggerId == 0;
  if (dwKind == MK_MAXIMUM || dwKind == MK_MINIMUM) return param.dwTriggerId == 0;
  return dwKind == MK_DIFFERENZ || dwKind == MK_ZAEHLER;
}

int CMatheOb::AddMathVariable(CMathVariableRT* pVariable) {
  CMathInfo& info = pVariable->GetMathInfo();
  const CProjektVariable& freigabe = info.GetEnableCalc();
  const bool bHatFreigabe = freigabe.GetId() != 0;
  // With a release the sources are registered without being counted, so Starten does not ask for
  // them; SwitchRelease adds the counts once the release goes on.
  if (!RegisterSources(m_quellen, pVariable, !bHatFreigabe)) return 1;
  const CProjektVariable link(m_pProjekt, pVariable);
  // The release itself is always counted, because its value must arrive before anything can be
  // switched on.
  if (bHatFreigabe && freigabe.GetVariable() != nullptr) SQDAT::RegisterDependent(m_freigaben, freigabe, link, TRUE);
  BOOL bNoMemory = FALSE;
  if (!m_formeln.AddFormel(pVariable, &bNoMemory)) {
    if (bNoMemory) qv_ErrorLog(kSourceFile, 200, kNoMemory);
    return 1;
  }
  if (IsZyklisch(info)) m_zyklus.push_back(std::make_unique<CProjektVariable>(link));
  // Berechne does nothing until at least one formula has been added.
  m_bReady = true;
  return 1;
}

// Enters the variable as a dependent of each source and, for the period kinds, of its sampling and
// trigger variables. The first one that fails is logged and ends the run with FALSE. Set-up fills
// the real cache, SwitchRelease a temporary map that just carries counts.
BOOL CMatheOb::RegisterSources(SQDATMap& map, CMathVariableRT* pVariable, BOOL bCount) {
  const CProjektVariable link(m_pProjekt, pVariable);
  CMathInfo& info = pVariable->GetMathInfo();
  auto registriere = [&](const CProjektVariable& source, int nMissingLine, int nAdviseLine) {
    if (source.GetVariable() == nullptr) {
      LogMissingSource(pVariable, source, nMissingLine);
      return false;
    }
    if (!SQDAT::RegisterDependent(map, source, link, bCount)) {
      LogAdviseFailed(pVariable, source, nAdviseLine);
      return false;
    }
    return true;
  };
  CMathVariableArray& sources = info.GetSourceVars();
  for (INT_PTR i = 0; i < sources.GetSize(); ++i)
    if (!registriere(*sources.GetAt(i), 1076, 1070)) return FALSE;
  if (info.GetBuffer() == nullptr) return TRUE;
  const DWORD dwKind = info.GetType();
  // This relies on the numeric order of the kinds: those with period parameters lie between
  // MK_MITTEL and MK_MINIMUM.
  if (dwKind < MK_MITTEL || dwKind > MK_MINIMUM) return TRUE;
  const CPeriodenParameter param(info);
  if ((dwKind == MK_MITTEL || dwKind == MK_SUMME) && param.dwAbtastId != 0 &&
      !registriere(param.AbtastLink(m_pProjekt), 1101, 1095))
    return FALSE;
  if (param.dwTriggerId != 0 && !registriere(param.TriggerLink(m_pProjekt), 1119, 1113)) return FALSE;
  return TRUE;
}

// --- listening ---------------------------------------------------------------------------

int CMatheOb::Starten(IMatheVerbindung* pVerbindung) {
  // The connection must be set before the sources are advised, as AdviseSources reports nothing
  // without one.
  Stoppen();
  m_pVerbindung = pVerbindung;
  AdviseSources(m_quellen, nullptr);
  AdviseSources(m_freigaben, nullptr);
  return 1;
}

void CMatheOb::Stoppen() { m_pVerbindung = nullptr; }

// Without pAdded, asks for each source in use, as at the start. With pAdded, adds those counts and
// asks just for sources that had none: a count going from 0 to 1 is reported, from 1 to 2 it is
// not.
void CMatheOb::AdviseSources(SQDATMap& map, const SQDATMap* pAdded) {
  std::vector<CVariableRT*> variables;
  auto take = [&](const CProjektVariable& key) {
    if (auto* pVariable = dynamic_cast<CVariableRT*>(key.GetVariable())) variables.push_back(pVariable);
  };
  if (pAdded == nullptr) {
    map.ForEach([&](const CProjektVariable& key, SQDAT* pCache) {
      if (pCache != nullptr && pCache->m_dwUseCount != 0) take(key);
    });
  } else {
    pAdded->ForEach([&](const CProjektVariable& key, SQDAT* pAdd) {
      SQDAT* pCache = nullptr;
      if (pAdd == nullptr || !map.Lookup(key, pCache) || pCache == nullptr) return;
      // The test needs the old count, so it must stay ahead of the addition.
      if (pAdd->m_dwUseCount != 0 && pCache->m_dwUseCount == 0) take(key);
      pCache->m_dwUseCount += pAdd->m_dwUseCount;
    });
  }
  // The counts change even without a connection, so a later Starten asks for the right sources.
  if (!variables.empty() && m_pVerbindung != nullptr) m_pVerbindung->Advise(variables, true);
}

void CMatheOb::UnadviseSources(SQDATMap& map, const SQDATMap& removed) {
  std::vector<CVariableRT*> variables;
  removed.ForEach([&](const CProjektVariable& key, SQDAT* pRemove) {
    SQDAT* pCache = nullptr;
    if (pRemove == nullptr || !map.Lookup(key, pCache) || pCache == nullptr) return;
    // The counts are unsigned; taking off more than is there would wrap to a huge number and keep
    // the source in use for good.
    pCache->m_dwUseCount -= std::min(pCache->m_dwUseCount, pRemove->m_dwUseCount);
    SQDAT* pFreigabe = nullptr;
    // A variable that also serves as a release must keep reporting, or the release could not be
    // switched on again.
    const bool bFreigabeInUse = m_freigaben.Lookup(key, pFreigabe) && pFreigabe != nullptr && pFreigabe->m_dwUseCount != 0;
    if (pRemove->m_dwUseCount != 0 && pCache->m_dwUseCount == 0 && !bFreigabeInUse)
      if (auto* pVariable = dynamic_cast<CVariableRT*>(key.GetVariable())) variables.push_back(pVariable);
  });
  if (!variables.empty() && m_pVerbindung != nullptr) m_pVerbindung->Advise(variables, false);
}

void CMatheOb::CheckRelease(const CMatheWert& record) {
  SQDAT* pCache = nullptr;
  if (!m_freigaben.Lookup(record, pCache) || pCache == nullptr) return;
  bool bWasOn = false;
  {
    // The lock covers just the reading of the cache and is given up before SwitchRelease calls the
    // connection.
    CSingleLock lock(&m_csEval, TRUE);
    bWasOn = pCache->HasZeit() && pCache->m_dWert != 0.0;
  }
  const bool bIsOn = IsOn(record.m_dWert, record.m_dwStatus);
  if (bWasOn != bIsOn) SwitchRelease(*pCache, bIsOn);
}

void CMatheOb::SwitchRelease(const SQDAT& cache, bool bOn) {
  for (const auto& pLink : cache.GetAbhaengige()) {
    // m_aktiveFreigaben holds the variables whose sources are already counted. The cache changes
    // only when Verarbeite takes the record, so several queued values can report the same switch;
    // this test keeps them from being counted twice.
    if (m_aktiveFreigaben.Contains(*pLink) == bOn) continue;
    CMathVariableRT* pVariable = AsMathVariable(pLink->GetVariable());
    if (pVariable == nullptr) continue;
    SQDATMap temp;
    if (!RegisterSources(temp, pVariable, TRUE)) continue;
    if (bOn) {
      AdviseSources(m_quellen, &temp);
      m_aktiveFreigaben.SetAt(*pLink, nullptr);
    } else {
      UnadviseSources(m_quellen, temp);
      m_aktiveFreigaben.RemoveKey(*pLink);
    }
  }
}

// --- the cycle ---------------------------------------------------------------------------

int CMatheOb::NeuerWert(CVariableRT* pVariable) {
  if (pVariable != nullptr && pVariable->GetStoredValue().GetTimeSek() != 0) {
    auto pRecord = std::unique_ptr<CMatheWert>(new (std::nothrow) CMatheWert(m_pProjekt, pVariable));
    if (pRecord == nullptr) {
      qv_ErrorLog(kSourceFile, 401, kNoMemory);
      return 0;
    }
    // The release is checked before queueing, so its sources are asked for without waiting for the
    // next cycle.
    CheckRelease(*pRecord);
    CSingleLock lock(&m_csEingang, TRUE);
    m_eingang.AddTail(std::move(pRecord));
    return 1;
  }
  const _timeb zeit = Jetzt();
  if (pVariable != nullptr) {
    const CProjektVariable link(m_pProjekt, pVariable);
    CSingleLock lock(&m_csEval, TRUE);
    ZS_S_RT_FORMEL* pEntry = nullptr;
    if (m_formeln.IsEmpty() || !m_formeln.Lookup(link, pEntry)) return 0;
    pEntry->m_dwHatErgebnis = 0;
    // Berechne takes m_csEval again, so it must remain a lock that one thread can enter twice.
    Berechne(zeit, pEntry->m_variable, nullptr, TRUE, nullptr);
    return 1;
  }
  // With the keys copied, the lock is taken anew for each formula instead of being held for the
  // whole run; each formula is therefore looked up again.
  std::vector<CProjektVariable> links;
  m_formeln.ForEach([&](const CProjektVariable& key, ZS_S_RT_FORMEL*) { links.push_back(key); });
  for (const CProjektVariable& link : links) {
    CSingleLock lock(&m_csEval, TRUE);
    ZS_S_RT_FORMEL* pEntry = nullptr;
    if (!m_formeln.Lookup(link, pEntry)) continue;
    pEntry->m_dwHatErgebnis = 0;
    Berechne(zeit, link, nullptr, TRUE, nullptr);
  }
  return 1;
}

int CMatheOb::Zyklus() {
  bool bHatZeit = false;
  _timeb zeit{};
  for (;;) {
    std::unique_ptr<CMatheWert> pRecord;
    {
      CSingleLock lock(&m_csEingang, TRUE);
      pRecord = m_eingang.RemoveHead();
    }
    if (pRecord == nullptr) break;
    // All records of one cycle, and the cyclic formulas after them, share one time.
    if (!bHatZeit) zeit = Jetzt(), bHatZeit = true;
    Verarbeite(*pRecord, zeit);
  }
  if (!bHatZeit) zeit = Jetzt();
  for (const auto& pLink : m_zyklus) Berechne(zeit, *pLink, nullptr, FALSE, nullptr);
  return 1;
}

// Updates both caches before calculating anything, so a formula that uses the variable as source
// and as release sees the new value in both places. The dependents are cloned to be used after the
// lock ends.
void CMatheOb::Verarbeite(const CMatheWert& record, const _timeb& zeit) {
  std::vector<std::unique_ptr<CProjektVariable>> quellDeps, freigabeDeps;
  {
    // The caches are written under the evaluation lock: writes and reads of the main thread
    // see them whole.
    CSingleLock lock(&m_csEval, TRUE);
    auto copy = [](const SQDAT::CAbhaengige* pDeps, std::vector<std::unique_ptr<CProjektVariable>>& out) {
      if (pDeps != nullptr)
        for (const auto& pLink : *pDeps) out.emplace_back(pLink->Clone());
    };
    copy(SQDAT::UpdateSource(m_freigaben, record), freigabeDeps);
    copy(SQDAT::UpdateSource(m_quellen, record), quellDeps);
  }
  // A formula that depends on the variable in both ways is calculated once, not twice.
  SQDATMap gesehen(false);
  for (const auto& pLink : quellDeps) {
    gesehen.SetAt(*pLink, nullptr);
    Berechne(zeit, *pLink, &record, FALSE, nullptr);
  }
  for (const auto& pLink : freigabeDeps)
    if (!gesehen.Contains(*pLink)) Berechne(zeit, *pLink, &record, FALSE, nullptr);
}

bool CMatheOb::IsReleased(const ZS_S_RT_FORMEL& entry, _timeb& freigabeZeit) const {
  freigabeZeit = _timeb{};
  const SQDAT* pCache = entry.m_pFreigabe;
  if (pCache == nullptr) return true;
  freigabeZeit.time = pCache->m_dwZeit;
  freigabeZeit.millitm = pCache->m_wMsec;
  return pCache->HasZeit() && IsOn(pCache->m_dWert, pCache->m_dwStatus);
}

void CMatheOb::Dispatch(ZS_S_RT_FORMEL& entry, const CProjektVariable* pTrigger, const _timeb& zeit, bool bReleased,
                        const _timeb& freigabeZeit) {
  const DWORD dwKind = entry.m_dwKind;
  // The kinds with an object of their own are found by their pointer, the others by kind number.
  // Samples and meter values are calculated without regard to the release.
  if (IsFormelKind(dwKind)) {
    EvalFormel(entry, zeit, bReleased);
  } else if (CSumme* pSumme = entry.GetSumme()) {
    pSumme->Berechne(pTrigger, zeit, bReleased);
  } else if (CMinMax* pMinMax = entry.GetMinMax()) {
    pMinMax->Berechne(pTrigger, zeit, bReleased);
  } else if (CZaehler* pZaehler = entry.GetZaehler()) {
    pZaehler->OnInput(pTrigger, zeit, bReleased, freigabeZeit);
  } else if (CDifferenz* pDifferenz = entry.GetDifferenz()) {
    pDifferenz->Berechne(pTrigger, zeit, bReleased, GetTickCount64());
  } else if (dwKind == MK_GLEITMITTEL) {
    BerechneGleitMittel(entry, zeit, bReleased);
  } else if (dwKind == MK_GLEITSTDABW) {
    BerechneGleitStdAbw(entry, zeit, bReleased);
  } else if (dwKind == MK_STICHPROBE) {
    BerechneStichprobe(entry, zeit);
  } else if (dwKind == MK_MITTELWERT) {
    BerechneMittelwert(entry, zeit, bReleased);
  } else if (dwKind == MK_ZAEHLERWERT_ABS || dwKind == MK_ZAEHLERWERT_DIFF) {
    BerechneZaehlerwert(entry, zeit);
  }
}

int CMatheOb::Berechne(const _timeb& zeit, const CProjektVariable& link, const CProjektVariable* pTrigger,
                       BOOL bForce, CMatheWert* pAusgabe) {
  CSingleLock lock(&m_csEval, TRUE);
  // A time of 0 tells the caller that no result was written.
  if (pAusgabe != nullptr) pAusgabe->m_dwZeit = 0;
  ZS_S_RT_FORMEL* pEntry = nullptr;
  if (!m_bReady || !m_formeln.Lookup(link, pEntry)) return 1;
  // Until the release has delivered its first value nothing is calculated, not even when forced.
  if (pEntry->m_pFreigabe != nullptr && !pEntry->m_pFreigabe->HasZeit()) return 1;
  _timeb freigabeZeit{};
  const bool bReleased = IsReleased(*pEntry, freigabeZeit);
  Dispatch(*pEntry, pTrigger, zeit, bReleased, freigabeZeit);
  if (!pEntry->m_dwNeuesErgebnis && !bForce) return 1;
  if (pEntry->m_ergebnis.GetId() == 0) return 1;
  pEntry->m_dwNeuesErgebnis = 0;
  // A caller that wants the result directly gets a copy; nothing is queued and the telegram number
  // stays.
  if (pAusgabe != nullptr) {
    *pAusgabe = pEntry->m_ergebnis;
    SetStandardTimeFlag(*pAusgabe);
    return 1;
  }
  auto pRecord = std::unique_ptr<CMatheWert>(new (std::nothrow) CMatheWert(pEntry->m_ergebnis));
  if (pRecord == nullptr) {
    qv_ErrorLog(kSourceFile, 772, kNoMemory);
    return 0;
  }
  SetStandardTimeFlag(*pRecord);
  if (pRecord->m_dwZeit == 0) {
    qv_ErrorLog(kSourceFile, 765, u"Treiber liefert einen Wert mit dem Zeitstempel 0 (=ungültig)");
    return 0;
  }
  {
    // m_csAusgang is taken inside m_csEval. Code that holds m_csAusgang must not wait for
    // m_csEval, or two threads could block each other.
    CSingleLock queueLock(&m_csAusgang, TRUE);
    m_ausgang.AddTail(std::move(pRecord));
  }
  // The queued copy keeps the present number and the next result gets a new one; meter values use
  // that number to detect repeats.
  ++pEntry->m_ergebnis.m_wTelNr;
  return 1;
}

void CMatheOb::EvalFormel(ZS_S_RT_FORMEL& entry, const _timeb& zeit, bool bReleased) {
  double dWert = 0.0;
  DWORD dwStatus = 0;
  if (!bReleased) {
    entry.GetValueRecordOrInitial(dWert, dwStatus);
  } else {
    DWORD dwError = 0;
    dWert = CalcFormel(entry.m_adwZustand[0], &dwError);
    for (UINT i = 0; i < entry.GetQuellenCount(); ++i) {
      const SQDAT& q = *entry.GetQuelle(i);
      // A source with neither status nor time has not delivered yet, so the calculated value is
      // dropped.
      if (q.m_dwStatus == 0 && q.m_dwZeit == 0) {
        entry.m_dwHatErgebnis = 0;
        return;
      }
      dwStatus |= q.m_dwStatus;
    }
    dwStatus &= MATHE_STATUS_MASK;
    if (dwStatus & MATHE_OFF) dwStatus = MATHE_OFF;
    // Added after the off test, so a calculation error stays visible even when a source is off.
    if (dwError != 0) dwStatus |= MATHE_INVALID;
  }
  entry.SetValueRecordIfChanged(dWert, dwStatus, zeit.time, zeit.millitm);
}

void CMatheOb::SetStandardTimeFlag(CMatheWert& record) {
  if (record.m_dwZeit == 0) return;
  SYSTEMTIME st{};
  // Any return other than 1 marks the time as standard time.
  if (dos_ZeitLocalTime(record.m_dwZeit, &st) == 1)
    record.m_dwStatus &= ~MATHE_T_STD;
  else
    record.m_dwStatus |= MATHE_T_STD;
}

INT_PTR CMatheOb::GetAusgabeCount() {
  CSingleLock lock(&m_csAusgang, TRUE);
  return m_ausgang.GetCount();
}

// Empties the output queue into the variables. On a standby server the values are collected and
// passed on as one list, and the variables are not written here. Without a connection the queue is
// still emptied.
void CMatheOb::LiefereWerte() {
  auto* pRT = dynamic_cast<CProjektRT*>(m_pProjekt);
  const bool bStandby = pRT != nullptr && pRT->IsStandbyServer();
  SL standby;
  bool bGeliefert = false;
  for (;;) {
    std::unique_ptr<CMatheWert> pRecord;
    {
      CSingleLock lock(&m_csAusgang, TRUE);
      pRecord = m_ausgang.RemoveHead();
    }
    if (pRecord == nullptr) break;
    bGeliefert = true;
    auto* pVariable = dynamic_cast<CVariableRT*>(pRecord->GetVariable());
    if (pVariable == nullptr) continue;
    auto pValue = std::make_unique<WS>();
    // Starting from the stored value keeps the fields that are not overwritten below.
    static_cast<W&>(*pValue) = pVariable->GetStoredValue();
    pValue->SetDataType(pVariable->GetDataType());
    if (pVariable->GetDataType() == kTypBit)
      pValue->SetWert(pRecord->m_dWert != 0.0 ? 1 : 0);
    else
      pValue->SetWert(pRecord->m_dWert);
    pValue->SetTimeSek(pRecord->m_dwZeit);
    pValue->SetTimeMilliSek(pRecord->m_wMsec);
    pValue->SetStatus(pRecord->m_dwStatus);
    pValue->SetTelegrNr(pRecord->m_wTelNr);
    pValue->GetSetKanalNummer() = pVariable->GetId();
    if (bStandby) {
      // Ownership goes to the list. Adding at the head puts the newest value first.
      standby.AddHead(pValue.release());
      continue;
    }
    // The variable is written before the connection hears of it. The value is freed at the end of
    // this pass, so the reference is valid just during the call.
    pVariable->SetValueW(pValue.get());
    if (m_pVerbindung != nullptr) m_pVerbindung->NeuerWert(*pValue, pVariable);
  }
  if (m_pVerbindung == nullptr) return;
  if (bStandby && !standby.IsEmpty()) m_pVerbindung->NeueWerteSB(standby);
  if (!bStandby && bGeliefert) m_pVerbindung->Notify();
}

int CMatheOb::Poke(CDrvCmdPokeValue& cmd) {
  const _timeb zeit = Jetzt();
  // The command counts as failed until one value reaches a sum, a maximum or minimum, or a
  // counter; a single hit makes the whole command succeed.
  cmd.SetResult(CCmdDrv::ERR_FAILED);
  CSingleLock lock(&m_csEval, TRUE);
  QV_CWPArray& data = cmd.GetData();
  for (INT_PTR i = 0; i < data.GetSize(); ++i) {
    WP* pWert = data.GetAt(i);
    if (pWert == nullptr) continue;
    const CProjektVariable link(m_pProjekt, pWert->GetKanalNummer(), nullptr);
    ZS_S_RT_FORMEL* pEntry = nullptr;
    if (!m_formeln.Lookup(link, pEntry)) continue;
    _timeb freigabeZeit{};
    const bool bReleased = IsReleased(*pEntry, freigabeZeit);
    const double v = pWert->COleVariantToDouble(0);
    if (CSumme* pSumme = pEntry->GetSumme()) {
      pSumme->Poke(v, zeit);
      cmd.SetResult(CCmdDrv::ERR_OK);
    } else if (CMinMax* pMinMax = pEntry->GetMinMax()) {
      pMinMax->Poke(v, zeit, bReleased);
      cmd.SetResult(CCmdDrv::ERR_OK);
    } else if (CZaehler* pZaehler = pEntry->GetZaehler()) {
      pZaehler->SetValue(v, zeit, bReleased);
      cmd.SetResult(CCmdDrv::ERR_OK);
    }
  }
  return 1;
}

int CMatheOb::ZustandSpeichern(LPCWSTR pszFolder) {
  // The lock keeps a calculation from changing the state while it is being written.
  CSingleLock lock(&m_csEval, TRUE);
  return m_formeln.Speichern(pszFolder);
}
