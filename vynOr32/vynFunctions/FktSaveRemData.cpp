/*
 * Saves a project's remanent data on request: the ring files of alarms and events, the system math
 * state, the internal variables, the images of connected process drivers and the map of the lock
 * engine. One flag per Part decides what is saved, and the same flag array feeds the archive, the
 * parameter text and the properties. Execute works through the parts in turn, continues after a
 * failure, logs it and returns FALSE at the end if a selected part failed.
 */
#include "vynor/vynFunctions/FktSaveRemData.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

IMPLEMENT_SERIAL(CFktSaveRemData, CFktBase, 0)

CPropStatic CFktSaveRemData::m_cStatic(u"CFktSaveRemData");

namespace {

constexpr WORD kSubVersion = 1;
constexpr UINT IDS_PART_FIRST = 8516;
// The names of the parts in the error records.
const char16_t* const kPartNames[] = {u"AML", u"CEL", u"SY_MA driver", u"Internal driver", u"Process driver: ",
                                      u"Locking engine"};

const CFktFactoryRows kRows({FKT_TYPE_SAVE_REMANENT},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktSaveRemData(pProjekt); });

// Every connected process driver writes its image; one record per failing driver.
BOOL SaveDriverImages(CProjektRT& projekt, const CString& strPrefix) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  // Without a variable manager there are no drivers to save, which counts as success.
  if (pVerw == nullptr) return TRUE;
  BOOL bResult = TRUE;
  for (int n = 0; n < pVerw->GetTrbCount(); ++n) {
    CTrb* pTrb = pVerw->GetTrbAt(n);
    // The order of the tests matters: SaveImage is called only for an existing, external and
    // connected driver. Drivers that are passed over and drivers that saved well both continue
    // here, so only a failed save reaches the record below.
    if (pTrb == nullptr || !pTrb->IsExternalKind() || !pTrb->IsConnected() || pTrb->SaveImage()) continue;
    qv_ErrorLog(u"ApplicationFunctions", __LINE__, strPrefix + kPartNames[CFktSaveRemData::DRIVERS] + pTrb->GetName());
    bResult = FALSE;
  }
  return bResult;
}

}  // namespace

void CFktSaveRemData::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // Each flag takes one byte and no count is stored, so the number of parts belongs to the format.
  for (BOOL& bFlag : m_bFlags) {
    if (ar.IsStoring()) {
      ar << static_cast<BYTE>(bFlag != 0);
    } else {
      BYTE by = 0;
      ar >> by;
      bFlag = by;
    }
  }
}

void CFktSaveRemData::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktSaveRemData*>(pSource))
    for (int n = 0; n < PARTS; ++n) m_bFlags[n] = pOther->m_bFlags[n];
}

BOOL CFktSaveRemData::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Nothing to save without a runtime project, so this is no failure.
  if (pProjekt == nullptr) return TRUE;
  CString strPrefix;
  strPrefix.Format(u"Project: '%s' : Remanent data saving ERROR : ", pProjekt->GetName());
  BOOL bResult = TRUE;
  // The save callback runs only if the part is selected and present. The callbacks below can
  // therefore use their pointers without checking, and an absent part is not reported as an error.
  auto step = [&](Part n, bool bPresent, auto save) {
    if (!m_bFlags[n] || !bPresent || save()) return;
    qv_ErrorLog(u"ApplicationFunctions", __LINE__, strPrefix + kPartNames[n]);
    bResult = FALSE;
  };
  CSysMathGlobal* pSysMath = pProjekt->GetSysMath();
  step(ALARMS, pProjekt->GetAlarm() != nullptr, [&] { return pProjekt->GetAlarm()->SpeichereRingDatei(); });
  step(EVENTS, pProjekt->GetEvents() != nullptr, [&] { return pProjekt->GetEvents()->SpeichereRingDatei(); });
  step(SYSTEM_MATH, pSysMath != nullptr, [&] { return pSysMath->ZustandSpeichern(nullptr) != 0; });
  // The internal variables are reached through the system math object, so both steps depend on the
  // same pointer.
  step(INTERNAL, pSysMath != nullptr, [&] { return pSysMath->GetInternVarVerw().Speichern(nullptr) != 0; });
  // One flag covers many drivers, so this part bypasses step and SaveDriverImages writes its own
  // records.
  if (m_bFlags[DRIVERS] && !SaveDriverImages(*pProjekt, strPrefix)) bResult = FALSE;
  const CLockEngineEntry& lock = GetProjektModules().lockEngine;
  // The map needs both the engine in the project and the save function in the module table.
  step(LOCK_MAP, pProjekt->GetLockEngine() != nullptr && lock.pfnSaveMap != nullptr,
       [&] { return lock.pfnSaveMap(*pProjekt->GetLockEngine()); });
  return bResult;
}

BOOL CFktSaveRemData::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = u"{ ";
    for (int n = 0; n < PARTS; ++n) {
      if (!m_bFlags[n]) continue;
      CString strPart;
      // The texts must follow each other in the order of Part: part 2 uses 8518.
      strPart.LoadString(IDS_PART_FIRST + static_cast<UINT>(n));
      cache += strPart + u"; ";
    }
    // The last semicolon and the blank after it are replaced by the closing brace. Two parts A and
    // B turn "{ A; B; " into "{ A; B }"; with no part selected the text is "{ }".
    const int nLast = cache.ReverseFind(u';');
    cache = nLast < 0 ? cache + u"}" : cache.Left(nLast) + u" }";
  }
  strText = cache;
  return TRUE;
}

void CFktSaveRemData::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0, and the list is completed only after the entries of this class have been
  // added.
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktSaveRemData F;
  auto add = [&](const char16_t* pszName, DWORD dwId, auto get, auto set) {
    pInfo->AddEntry(new CPropEntryVT_BOOL(get, set, pszName, dwId, PROP_NO_GROUP, 6));
  };
  add(u"SaveCEL", 25334, &F::GetFlagProp<ALARMS>, &F::SetFlagProp<ALARMS>);
  add(u"SaveAML", 25335, &F::GetFlagProp<EVENTS>, &F::SetFlagProp<EVENTS>);
  add(u"SaveSYMA", 25336, &F::GetFlagProp<SYSTEM_MATH>, &F::SetFlagProp<SYSTEM_MATH>);
  add(u"SaveIDrv", 25337, &F::GetFlagProp<INTERNAL>, &F::SetFlagProp<INTERNAL>);
  add(u"SaveZDrv", 25338, &F::GetFlagProp<DRIVERS>, &F::SetFlagProp<DRIVERS>);
  add(u"SaveEnergy", 25339, &F::GetFlagProp<LOCK_MAP>, &F::SetFlagProp<LOCK_MAP>);
  if (nFlag != 0) pInfo->CompleteEntries();
}
