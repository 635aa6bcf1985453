#include "vynor/Fahrplan/FPMFilter.h"

#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CFPMFilter, CBildFilter, 0)

CPropStatic CFPMFilter::m_cStatic(u"CFPMFilter");

namespace {
constexpr WORD kFilterVersion = 8;
constexpr LONGLONG kLastSecondOfDay = 86399;
const CString kAll(u"*");
}  // namespace

CFPMFilter::CFPMFilter(CProjekt* pProjekt)
    : CBildFilter(pProjekt),
      TechGroup(kAll),
      Schedule(kAll),
      Variables(kAll),
      Functions(kAll),
      TimeModel(kAll),
      Event(kAll),
      BeginTime(CLTime::GetCurrentTime()),
      EndTime(BeginTime),
      Relative(kAll) {
  BeginTime.SetDayTime(0, -1);
  EndTime.SetDayTime(kLastSecondOfDay, -1);
}

void CFPMFilter::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kFilterVersion << IsRTFilter << Titel << MaxColls << ObjType << IsRootItem;
    QV_CMemFile unused;
    unused.Serialize(ar);
    ar << IsActive << IsTimed << TechGroup << Schedule << Variables << Functions << TimeModel << Event;
    ar << BeginTime << EndTime << Relative << ProjectName;
    CBildFilter::Serialize(ar);
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  WORD wVersion = 0;
  ar >> wVersion >> IsRTFilter >> Titel >> MaxColls;
  if (wVersion == 1) delete ar.ReadObject(nullptr);
  if (wVersion >= 2) {
    for (int i = 0; wVersion < 4 && i < 8; ++i) {
      LONG lDiscarded = 0;
      ar >> lDiscarded;
    }
    ar >> ObjType >> IsRootItem;
  }
  if (wVersion >= 8) {
    QV_CMemFile unused;
    unused.Serialize(ar);
  }
  if (wVersion >= 4) {
    ar >> IsActive >> IsTimed >> TechGroup >> Schedule >> Variables >> Functions >> TimeModel >> Event;
    ar >> BeginTime >> EndTime;
    if (wVersion < 5) {
      CLTime discarded;
      ar >> discarded >> discarded;
    } else {
      ar >> Relative;
    }
  }
  if (wVersion >= 7) ar >> ProjectName;
  if (wVersion >= 6) CBildFilter::Serialize(ar);
}

void CFPMFilter::Assign(const CBildFilter* pOther) {
  const auto* pSource = dynamic_cast<const CFPMFilter*>(pOther);
  if (pSource == nullptr || pSource == this) return;
  CBildFilter::Assign(pOther);
  IsRTFilter = pSource->IsRTFilter;
  IsActive = pSource->IsActive;
  IsTimed = pSource->IsTimed;
  TechGroup = pSource->TechGroup;
  Schedule = pSource->Schedule;
  Variables = pSource->Variables;
  Functions = pSource->Functions;
  TimeModel = pSource->TimeModel;
  Event = pSource->Event;
  BeginTime = pSource->BeginTime;
  EndTime = pSource->EndTime;
  Relative = pSource->Relative;
  IsRootItem = pSource->IsRootItem;
  Titel = pSource->Titel;
  MaxColls = pSource->MaxColls;
  ObjType = pSource->ObjType;
}

BOOL CFPMFilter::Parameter(CString& strText, CFktBild* pFkt) {
  strText += u" - " + Titel;
  return CBildFilter::Parameter(strText, pFkt);
}
