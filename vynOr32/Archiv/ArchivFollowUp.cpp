#include "vynor/Archiv/ArchivFollowUp.h"

#include <memory>

#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"

namespace archiv_followup {

namespace {

constexpr signed char kCalcSum = 0x31;
constexpr signed char kCalcMean = 0x32;
constexpr signed char kCalcMin = 0x33;
constexpr signed char kCalcMax = 0x34;
// The source's Flags bit 31: minimum and maximum carry the period's end and status.
constexpr DWORD kFlagExtremesAtEnd = 1u << 31;

// What the follow-up variable records for the period whose state is given: a sum or average
// at the period's end, an extreme at its own time, the raw value as the period's last one.
CArchivRecord Result(signed char nCalculation, const CKnlDat* pSource, const CBerVar& state, DWORD dwEnd,
                     BOOL bExtremesAtEnd) {
  switch (nCalculation) {
    case kCalcSum:
      return CArchivRecord(state.m_dResSum, state.m_nResStatus, dwEnd, 0);
    case kCalcMean:
      return CArchivRecord(state.m_dResMean, state.m_nResStatus, dwEnd, 0);
    case kCalcMin:
      if (bExtremesAtEnd) return CArchivRecord(state.m_dResMin, state.m_nResStatus, dwEnd, 0);
      return CArchivRecord(state.m_dResMin, state.m_nResMinStatus, state.m_nResMinTime, 0);
    case kCalcMax:
      if (bExtremesAtEnd) return CArchivRecord(state.m_dResMax, state.m_nResStatus, dwEnd, 0);
      return CArchivRecord(state.m_dResMax, state.m_nResMaxStatus, state.m_nResMaxTime, 0);
    default:
      break;
  }
  CArchivRecord last(0.0, CArchivRecord::kStatusSubstitute, dwEnd, 0);
  if (pSource == nullptr) return last;
  // The source file is only read: its records are not made into objects for the last one.
  pSource->VisitRecords([&last](const CArchivRecord& record) {
    last.SetValue(record.GetValue());
    last.SetStatus(record.GetStatus());
  });
  return last;
}

// The file of the follow-up archive that holds the time, loaded once into the data.
CArchDat* TargetFile(CArchivDaten& target, const QV_CArchiv& followUp, DWORD t) {
  auto pFile = std::make_unique<CArchDat>(target.GetProjekt(), 0);
  if (!pFile->LoadOrCreate(followUp.m_strShortName, t, TRUE)) return nullptr;
  if (CArchDat* pLoaded = target.FindFileByName(pFile->GetName())) return pLoaded;
  target.AddFile(pFile.get());
  return pFile.release();
}

// The channel of the variable at its position, else the first of its link and calculation.
CKnlDat* TargetChannel(CArchDat& file, const QV_CVarArv& variable, INT_PTR nPosition) {
  CKnlDat* pChannel = file.GetChannel(nPosition);
  if (pChannel != nullptr && pChannel->m_Variable.IsEqual(variable.m_Variable) &&
      pChannel->m_nCalculation == static_cast<signed char>(variable.m_nCalculation))
    return pChannel;
  return file.FindChannel(variable.m_Variable, static_cast<signed char>(variable.m_nCalculation));
}

void PassTo(QV_CArchiv& followUp, const QV_CArchiv& source, const CArchDat& period, DWORD dwEnd) {
  CProjektRT* pProjekt = followUp.GetProjektRT();
  CArchivDaten target(pProjekt);
  target.SetArchivName(followUp.m_strShortName);
  const BOOL bExtremesAtEnd = (source.GetFlags() & kFlagExtremesAtEnd) != 0;
  BOOL bAny = FALSE;
  INT_PTR nPosition = 0;
  for (POSITION pos = followUp.GetHeadPosition(); pos != nullptr; ++nPosition) {
    auto* pVariable = static_cast<QV_CVarArv*>(followUp.GetNext(pos));
    if (pVariable->m_strShortName != source.m_strShortName) continue;
    const CKnlDat* pSource =
        period.FindChannel(pVariable->m_Variable, static_cast<signed char>(pVariable->m_nSourceCalc));
    CBerVar state;
    if (pSource != nullptr)
      pSource->CalcPeriod(state, dwEnd);
    else
      state.ClosePeriod(dwEnd);
    CArchivRecord record = Result(static_cast<signed char>(pVariable->m_nCalculation), pSource, state, dwEnd,
                                  bExtremesAtEnd);
    SetDstStatus(record);
    pVariable->m_Record = record;
    pVariable->m_BerVar = state;
    CArchDat* pFile = TargetFile(target, followUp, record.GetTime());
    CKnlDat* pChannel = pFile != nullptr ? TargetChannel(*pFile, *pVariable, nPosition) : nullptr;
    if (pChannel == nullptr || !pChannel->MergeValue(record)) continue;
    pChannel->SetChanged(TRUE);
    pFile->SetModified(TRUE);
    bAny = TRUE;
  }
  if (!bAny) return;
  target.Save(FALSE, TRUE);
  followUp.m_dwLastCycleTime = dwEnd;
  followUp.SendValuesToStandby(followUp.m_dwLastCycleTime, source.m_strShortName, 0);
}

}  // namespace

void PassPeriod(QV_CArchiv& source, const CArchDat& period, DWORD dwEnd) {
  const CArchivVerw* pVerw = source.GetVerw();
  if (pVerw == nullptr) return;
  for (POSITION pos = source.m_FollowUpArchives.GetHeadPosition(); pos != nullptr;)
    if (QV_CArchiv* pFollowUp = pVerw->FindArchiv(source.m_FollowUpArchives.GetNext(pos)))
      PassTo(*pFollowUp, source, period, dwEnd);
}

void OnPeriodClosed(QV_CArchiv& source, DWORD dwEnd) {
  if (source.m_FollowUpArchives.IsEmpty()) return;
  CArchDat period(source.GetProjektRT(), 0);
  CString strName = source.m_strShortName;
  if (source.IsPeriodArchive()) BuildClosedArchivFileName(source.m_strShortName, dwEnd, strName);
  if (period.ReadArchivFile(strName) != CArchDat::kRead) return;
  if (!source.IsPeriodArchive()) {
    // The open file also holds earlier runs: only the records since this run's begin count.
    for (INT_PTR i = 0; i < period.GetChannelCount(); ++i) {
      CKnlDat* pChannel = period.GetChannel(i);
      for (INT_PTR n = pChannel->GetValueCount() - 1; n >= 0; --n) {
        const DWORD t = pChannel->GetValue(n)->GetTime();
        if (t < source.m_dwBeginTime || t > dwEnd) pChannel->RemoveValueAt(n);
      }
    }
  }
  PassPeriod(source, period, dwEnd);
}

}  // namespace archiv_followup
