// A time function's property description, the rules that enable its entries, and the
// automation object "TimeFunction".
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/ZeitFkt/ZeitFktTexts.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

namespace {

constexpr DWORD TOP = PROP_NO_GROUP;
// The access mode of a copy that may keep any name.
constexpr DWORD kStateAnyName = 8;
// Active is set only on the configuration side.
constexpr tagPropError kRefusedAtRunTime = static_cast<tagPropError>(3);
// An interval of 0 is shown as 15 minutes.
constexpr DWORD kShownEmptyInterval = 900;

}  // namespace

CPropStatic CZeitFkt::m_cStatic(u"CZeitFkt");

BEGIN_DISPATCH_MAP(CZeitFkt, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CZeitFkt, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CZeitFkt, "ID", 2, GetIDAuto, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CZeitFkt, "Name", 3, GetEntryAuto<3>, SetEntryAuto<3>, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CZeitFkt, "Active", 4, GetEntryAuto<4>, SetEntryAuto<4>, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CZeitFkt, "Cycled", 5, GetCycled, SetCycled, VT_BOOL)
  DISP_PROPERTY_EX_ID(CZeitFkt, "StartTime", 6, GetEntryAuto<6>, SetEntryAuto<6>, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CZeitFkt, "IntervalTime", 7, GetEntryAuto<7>, SetEntryAuto<7>, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CZeitFkt, "MonthSwitch", 8, GetEntryAuto<8>, SetEntryAuto<8>, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CZeitFkt, "YearSwitch", 9, GetEntryAuto<9>, SetEntryAuto<9>, VT_VARIANT)
  DISP_FUNCTION_ID(CZeitFkt, "ItemRtFunction", 10, ItemRtFunction, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION_ID(CZeitFkt, "IsDaySelected", 11, IsDaySelectedAuto, VT_BOOL, VTS_I2)
  DISP_FUNCTION_ID(CZeitFkt, "SetDaySelected", 12, SetDaySelectedAuto, VT_EMPTY, VTS_I2 VTS_BOOL)
END_DISPATCH_MAP()

void CZeitFkt::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CZeitFkt T;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  auto automation = [](CPropEntryBase* pEntry, LONG nDispId) {
    pEntry->SetSecondKey(nDispId);
    return pEntry;
  };

  add(new CPropEntryZT_KNOTEN(u"GRP_TimeFct", IDS_ZEITFKT_GRP_TIMEFCT, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_ExecutionDays", IDS_ZEITFKT_GRP_DAYS, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Timeadj", IDS_ZEITFKT_GRP_TIMEADJ, IDS_ZEITFKT_GRP_TIMEFCT, 1));
  add(new CPropEntryVT_UI4(&T::GetModifiedCntProp, &T::SetModifiedCntProp, u"ModifiedCnt", 22034, 22000, 8));
  automation(add(new CPropEntryVT_BOOL(&T::GetActiveProp, &T::SetActiveProp, u"Active", IDS_ZEITFKT_ACTIVE,
                                       IDS_ZEITFKT_GRP_TIMEFCT, 287)),
             4);
  CPropEntryBase* pName = automation(add(new CPropEntryVT_BSTR(&T::GetNameProp, &T::SetNameProp, u"Name",
                                                               IDS_ZEITFKT_NAME_ENTRY, IDS_ZEITFKT_GRP_TIMEFCT, 287)),
                                     3);
  add(new CPropEntryZT_FUNCTION(&T::GetFunctionProp, &T::SetFunctionProp, u"Function", IDS_ZEITFKT_FUNCTION,
                                IDS_ZEITFKT_GRP_TIMEFCT, 287));
  add(new CPropEntryZT_AKZ(&T::GetGroupProp, &T::SetGroupProp, u"SystemModelGroup", PROPID_SYSTEMMODELGROUP,
                           IDS_ZEITFKT_GRP_TIMEFCT, 31));
  add(new CPropEntryVT_I4(&T::GetTypeProp, &T::SetTypeProp, u"Type", IDS_ZEITFKT_TYPE, IDS_ZEITFKT_GRP_TIMEADJ, 287));
  automation(add(new CPropEntryZT_DATETIME(&T::GetStartProp, &T::SetStartProp, u"ExecuteDate",
                                           IDS_ZEITFKT_EXECUTE_DATE, IDS_ZEITFKT_GRP_TIMEADJ, 287)),
             6);
  automation(add(new CPropEntryZT_ZEIT(&T::GetIntervalProp, &T::SetIntervalProp, u"Interval", IDS_ZEITFKT_INTERVAL,
                                       IDS_ZEITFKT_GRP_TIMEADJ, 287)),
             7);
  automation(add(new CPropEntryVT_BOOL(&T::GetCalendarProp<ZEITFKT_MONTHLY, ZEITFKT_YEARLY>,
                                       &T::SetBitProp<ZEITFKT_MONTHLY>, u"Monthly", IDS_ZEITFKT_MONTHLY,
                                       IDS_ZEITFKT_GRP_TIMEADJ, 31)),
             8);
  automation(add(new CPropEntryVT_BOOL(&T::GetCalendarProp<ZEITFKT_YEARLY, ZEITFKT_MONTHLY>,
                                       &T::SetBitProp<ZEITFKT_YEARLY>, u"Yearly", IDS_ZEITFKT_YEARLY,
                                       IDS_ZEITFKT_GRP_TIMEADJ, 31)),
             9);
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0004>, &T::SetBitProp<0x0004>, u"Monday", 23013, IDS_ZEITFKT_GRP_DAYS, 31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0008>, &T::SetBitProp<0x0008>, u"Tuesday", 23014, IDS_ZEITFKT_GRP_DAYS,
                            31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0010>, &T::SetBitProp<0x0010>, u"Wednesday", 23015,
                            IDS_ZEITFKT_GRP_DAYS, 31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0020>, &T::SetBitProp<0x0020>, u"Thursday", 23016, IDS_ZEITFKT_GRP_DAYS,
                            31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0040>, &T::SetBitProp<0x0040>, u"Friday", 23017, IDS_ZEITFKT_GRP_DAYS, 31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0080>, &T::SetBitProp<0x0080>, u"Saturday", 23018, IDS_ZEITFKT_GRP_DAYS,
                            31));
  add(new CPropEntryVT_BOOL(&T::GetDayProp<0x0100>, &T::SetBitProp<0x0100>, u"Sunday", 23019, IDS_ZEITFKT_GRP_DAYS, 31));
  pInfo->SetCurrentEntry(pName);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- getters: each reports whether its entry is enabled ----

void CZeitFkt::GetTypeProp(LONG& value, CPropParam* pParam, int&) {
  value = GetType();
  if (pParam == nullptr) return;
  pParam->SetEnabled(IsActive());
  for (LONG nType = ZEITFKT_TYPE_ONCE; nType <= ZEITFKT_TYPE_CYCLIC; ++nType)
    pParam->AddChoiceById(static_cast<UINT>(nType), static_cast<DWORD>(nType));
}

void CZeitFkt::GetStartProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_dwStart;
  if (pParam != nullptr) pParam->SetEnabled(IsActive());
}

void CZeitFkt::GetIntervalProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_dwInterval != 0 ? m_dwInterval : kShownEmptyInterval;
  if (pParam != nullptr)
    pParam->SetEnabled(IsActive() && (m_wFlags & ZEITFKT_CYCLED) && !(m_wFlags & (ZEITFKT_MONTHLY | ZEITFKT_YEARLY)));
}

template <WORD BIT, WORD EXCLUDED>
void CZeitFkt::GetCalendarProp(bool& value, CPropParam* pParam, int&) {
  value = (m_wFlags & BIT) != 0;
  if (pParam != nullptr) pParam->SetEnabled(IsActive() && (m_wFlags & ZEITFKT_CYCLED) && !(m_wFlags & EXCLUDED));
}

template <WORD BIT>
void CZeitFkt::GetDayProp(bool& value, CPropParam* pParam, int&) {
  value = (m_wFlags & BIT) != 0;
  if (pParam != nullptr) pParam->SetEnabled(IsActive() && !(m_wFlags & ZEITFKT_SINGLE_DATE));
}

void CZeitFkt::GetGroupProp(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, m_pSystemModelGroup.get(), GetProjekt());
}

// ---- setters; the enabled states follow from the flags on the next read ----

tagPropError CZeitFkt::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

tagPropError CZeitFkt::SetActiveProp(const bool& value, int) {
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_CONFIGURATION) return kRefusedAtRunTime;
  SetBitProp<ZEITFKT_ACTIVE>(value, 0);
  return PROP_OK;
}

tagPropError CZeitFkt::SetNameProp(const CString& value, int) {
  if (GetPropState() == 1 && !value.IsEmpty() && value[0] == u'@') return PROP_OUTOFLIMITS;
  CProjekt* pProjekt = GetProjekt();
  CZeitFktVerw* pVerw = pProjekt != nullptr ? pProjekt->GetTimeFunctionModule() : nullptr;
  if (GetPropState() != kStateAnyName && pVerw != nullptr && pVerw->FindByName(value) != nullptr)
    return PROP_OUTOFLIMITS;
  m_strName = value;
  return PROP_OK;
}

tagPropError CZeitFkt::SetFunctionProp(const CProjektFunktion& value, int) {
  m_function = value;
  return PROP_OK;
}

tagPropError CZeitFkt::SetGroupProp(QV_CMemFile& file, int) {
  ReadLinkBlock(file, m_pSystemModelGroup.get(), GetProjekt());
  return PROP_OK;
}

tagPropError CZeitFkt::SetTypeProp(const LONG& value, int) {
  SetType(value);
  return PROP_OK;
}

tagPropError CZeitFkt::SetStartProp(const DWORD& value, int) {
  m_dwStart = value;
  return PROP_OK;
}

tagPropError CZeitFkt::SetIntervalProp(const DWORD& value, int) {
  m_dwInterval = value;
  return PROP_OK;
}

template <WORD BIT>
tagPropError CZeitFkt::SetBitProp(const bool& value, int) {
  m_wFlags = value ? (m_wFlags | BIT) : (m_wFlags & ~BIT);
  return PROP_OK;
}

// ---- automation ----

LPDISPATCH CZeitFkt::GetParent() {
  // The project has no automation object in this runtime.
  return nullptr;
}

void CZeitFkt::SetCycled(BOOL bCycled) {
  m_wFlags = bCycled ? (m_wFlags | ZEITFKT_CYCLED) : (m_wFlags & ~ZEITFKT_CYCLED);
}

LPDISPATCH CZeitFkt::ItemRtFunction() {
  CFktBase* pFunction = m_function.GetFunction();
  return pFunction != nullptr ? pFunction->GetIDispatch(TRUE) : nullptr;
}
