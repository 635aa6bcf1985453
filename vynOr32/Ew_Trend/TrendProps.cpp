// The property tables of the trend diagram and its parts: scales, axes, time axis, curves,
// channels and print layout, and the nodes through which the diagram reaches its parts.
#include <memory>

#include "vynor/Ew_Trend/AchsenScala.h"
#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/Kanal.h"
#include "vynor/Ew_Trend/Kurve.h"
#include "vynor/Ew_Trend/TrendPrintData.h"
#include "vynor/Ew_Trend/ZeitAchse.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/PropEntryVariable.h"

// Each class has a table of its own. Derived classes do not refer to the base table; their
// InitPropEntries has the base add its entries to the same description again.
CPropStatic CAchsenScala::m_cStatic(u"CAchsenScala");
CPropStatic CAchse::m_cStatic(u"CAchse");
CPropStatic CYAchse::m_cStatic(u"CYAchse");
CPropStatic CXAchse::m_cStatic(u"CXAchse");
CPropStatic CZeitAchse::m_cStatic(u"CZeitAchse");
CPropStatic CKurve::m_cStatic(u"CKurve");
CPropStatic CKanal::m_cStatic(u"CKanal");
CPropStatic CTrendPrintData::m_cStatic(u"CTrendPrintData");
CPropStatic CDiagram::m_cStatic(u"CDiagram");

namespace {

constexpr DWORD kFlags = 6;
// IsArchive is kept for older configurations; DataSource replaces it.
constexpr DWORD kArchiveFlags = 2;

// The description's entries with group -1.
class CTable {
 public:
  // Wraps a description so that entries can be chained in one expression. The description is
  // borrowed, and the wrapper is a temporary that ends with the statement.
  explicit CTable(CPropStatic* pInfo) : m_pInfo(pInfo) {}
  // The member pointer is a template argument, so a plain field becomes a property without a
  // getter or setter written for it.
  template <class E, auto pMember>
  CTable& Member(const char16_t* pszName, DWORD dwId) {
    m_pInfo->AddEntry(PropMemberEntry<E, pMember>(pszName, dwId, PROP_NO_GROUP, kFlags));
    return *this;
  }
  // Like Member, but for one element of an array. The index is fixed at compile time, so every
  // element that is to be a property needs its own line.
  template <class E, auto pArray, int nIndex>
  CTable& Element(const char16_t* pszName, DWORD dwId) {
    m_pInfo->AddEntry(PropElementEntry<E, pArray, nIndex>(pszName, dwId, PROP_NO_GROUP, kFlags));
    return *this;
  }
  // For properties that need code of their own on reading or writing, such as nodes and values
  // kept in two places. The flags can be given for a single entry, which IsArchive uses.
  template <class E, class G, class S>
  CTable& Entry(G pGet, S pSet, const char16_t* pszName, DWORD dwId, DWORD dwFlags = kFlags) {
    m_pInfo->AddEntry(new E(pGet, pSet, pszName, dwId, PROP_NO_GROUP, dwFlags));
    return *this;
  }
  // A base class is called with 0 and leaves the table open for the derived class. The class that
  // received the caller's nonzero flag completes it, after the last entry has been added.
  void Complete(int nFlag) {
    if (nFlag != 0) m_pInfo->CompleteEntries();
  }

 private:
  CPropStatic* m_pInfo;
};

// A node's answer for one object that exists or not: its count for a negative index, else
// its holder.
void GiveSingle(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropBase* pObject) {
  // Both results are cleared first, so a missing object answers count 0 or a null holder without
  // further code.
  dwCount = 0;
  pHolder = nullptr;
  if (pObject == nullptr) return;
  // A count query leaves the holder null, and a holder query leaves the count 0. The index value
  // is not checked further: 0 and 5 give the same object.
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = pObject;
}

}  // namespace

// ---- scale ----

void CAchsenScala::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CAchsenScala S;
  // Both ends of the scale and the trigger offset are plain fields, so writing them changes the
  // scale without any further step here.
  CTable(pInfo)
      .Member<CPropEntryVT_R8, &S::m_dScaleTop>(u"ScaleTop", 23886)
      .Member<CPropEntryVT_R8, &S::m_dScaleBotton>(u"ScaleBotton", 23887)
      .Member<CPropEntryVT_I4, &S::m_nTriggerOffset>(u"TriggerOffset", 23888)
      .Complete(nFlag);
}

// ---- axes ----

void CAchse::GetScaleNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // A negative index asks for the number of scales, any other for the scale at that place. With
  // two scales, -1 gives count 2 and a null holder, while 1 gives the second scale.
  dwCount = 0;
  pHolder = nullptr;
  if (nIndex < 0)
    dwCount = static_cast<DWORD>(GetScalaCount());
  else
    pHolder = GetScala(nIndex);
}

// Writing goes to the scale at this index if it exists, and otherwise to one newly made by
// AddScala. A configuration can thus fill an axis whose scales do not exist yet.
tagPropError CAchse::SetScaleNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  CAchsenScala* pScala = GetScala(nIndex);
  pHolder = pScala != nullptr ? pScala : AddScala();
  return PROP_OK;
}

// Adds the entries shared by the axis classes to whichever description is passed in. The value
// axis and the time axis call this first and then append their own.
void CAchse::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CAchse A;
  CTable(pInfo)
      .Member<CPropEntryVT_BOOL, &A::m_bIsAutoScale>(u"IsAutoScale", 23720)
      .Member<CPropEntryVT_I2, &A::m_nMainDiv>(u"MainDiv", 23721)
      .Member<CPropEntryVT_I2, &A::m_nDivLen>(u"DivLen", 23722)
      .Member<CPropEntryVT_I2, &A::m_nDivCount>(u"DivCount", 23723)
      .Member<CPropEntryVT_UI4, &A::m_dwColor>(u"Color", 23724)
      .Member<CPropEntryVT_BOOL, &A::m_bIsLog>(u"IsLog", 23725)
      .Member<CPropEntryVT_BOOL, &A::m_bIsExpScale>(u"IsExpScale", 23574)
      .Member<CPropEntryVT_BOOL, &A::m_bIsTitelLeftBotton>(u"IsTitelLeftBotton", 23726)
      .Member<CPropEntryVT_I4, &A::m_nFirstOrd>(u"FirstOrd", 23727)
      .Member<CPropEntryVT_BOOL, &A::m_bIsGrid>(u"IsGrid", 23728)
      .Member<CPropEntryVT_R8, &A::m_dLogTop>(u"LogTop", 23729)
      .Member<CPropEntryVT_R8, &A::m_dLogBotton>(u"LogBotton", 23730)
      .Member<CPropEntryVT_R8, &A::m_dOldDiff>(u"OldDiff", 23731)
      .Member<CPropEntryVT_I2, &A::m_nLogMainDiv>(u"LogMainDiv", 23732)
      .Member<CPropEntryVT_I2, &A::m_nOldMainDiv>(u"OldMainDiv", 23733)
      .Entry<CPropEntryZT_KNOTEN>(&A::GetScaleNode, &A::SetScaleNode, u"Scale", 23889)
      .Complete(nFlag);
}

// The flag 0 keeps the shared entries from completing the table, since the entries of the value
// axis are still to come.
void CYAchse::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CAchse::InitPropEntries(pInfo, 0);
  typedef CYAchse Y;
  CTable(pInfo)
      .Member<CPropEntryVT_UI4, &Y::m_dwBeginTime>(u"BeginTime", 23780)
      .Member<CPropEntryVT_UI4, &Y::m_dwEndTime>(u"EndTime", 23781)
      .Member<CPropEntryVT_BOOL, &Y::m_bIsOwnArv>(u"IsOwnArv", 23782)
      .Member<CPropEntryVT_R4, &Y::m_fTimeOffset>(u"TimeOffset", 23783)
      .Member<CPropEntryVT_I4, &Y::m_nMaxArv>(u"MaxArv", 23784)
      .Member<CPropEntryVT_I4, &Y::m_nLeftOffset>(u"LeftOffset", 23785)
      .Member<CPropEntryVT_I4, &Y::m_nRightOffset>(u"RightOffset", 23786)
      .Member<CPropEntryVT_BSTR, &Y::m_strTitel>(u"Titel", 23787)
      .Member<CPropEntryVT_BOOL, &Y::m_bIsShow>(u"IsShow", 23788)
      .Complete(nFlag);
}

// The filter is a member of the axis, so the count is 1 for each count query.
void CXAchse::GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  GiveSingle(nIndex, dwCount, pHolder, &m_TimeFilter);
}

// Nothing has to be created and the index does not matter: writes go straight into the member.
tagPropError CXAchse::SetTimeFilterNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  pHolder = &m_TimeFilter;
  return PROP_OK;
}

// Builds in three stages, with CAchse first, then CYAchse, then the two entries here. Both inner
// calls run with flag 0, so the table is completed once, at the end.
void CXAchse::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CYAchse::InitPropEntries(pInfo, 0);
  typedef CXAchse X;
  CTable(pInfo)
      .Member<CPropEntryVT_BOOL, &X::m_nIsFilterDlg>(u"IsFilterDlg", 23890)
      .Entry<CPropEntryZT_KNOTEN>(&X::GetTimeFilterNode, &X::SetTimeFilterNode, u"TimeFilter", 23891)
      .Complete(nFlag);
}

// ---- time axis ----

void CZeitAchse::GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // Unlike the x axis with its single filter, the time axis keeps a list of filters, so the index
  // selects one and a negative index gives their number.
  dwCount = 0;
  pHolder = nullptr;
  if (nIndex < 0)
    dwCount = static_cast<DWORD>(GetZeitFilterCount());
  else
    pHolder = GetZeitFilter(nIndex);
}

// An index without a filter gets a new one from AddZeitFilter, so filters come into being as they
// are written.
tagPropError CZeitAchse::SetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  QV_CZeitFilter* pFilter = GetZeitFilter(nIndex);
  pHolder = pFilter != nullptr ? pFilter : AddZeitFilter();
  return PROP_OK;
}

// Builds on CAchse directly, so the entries of the value axis, such as BeginTime or MaxArv, are
// not part of the time axis.
void CZeitAchse::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CAchse::InitPropEntries(pInfo, 0);
  typedef CZeitAchse Z;
  CTable(pInfo)
      .Member<CPropEntryVT_UI4, &Z::m_dwTimeDay>(u"TimeDay", 23734)
      .Member<CPropEntryVT_UI4, &Z::m_dwTimeHours>(u"TimeHours", 23735)
      .Member<CPropEntryVT_UI4, &Z::m_dwTimeMinutes>(u"TimeMinutes", 23736)
      .Member<CPropEntryVT_UI4, &Z::m_dwTime1>(u"Time1", 23737)
      .Member<CPropEntryVT_UI4, &Z::m_dwTime2>(u"Time2", 23738)
      .Member<CPropEntryVT_UI4, &Z::m_dwLength>(u"Length", 23493)
      .Member<CPropEntryVT_UI4, &Z::m_dwOffset>(u"Offset", 23494)
      .Member<CPropEntryVT_BOOL, &Z::m_dwIsTime>(u"IsTime", 23739)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsYear>(u"IsYear", 23740)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsMonth>(u"IsMonth", 23741)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsDay>(u"IsDay", 23742)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsHour>(u"IsHour", 23743)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsMinute>(u"IsMinute", 23744)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsSecond>(u"IsSecond", 23745)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsMilliSecond>(u"IsMilliSecond", 23746)
      .Member<CPropEntryVT_BOOL, &Z::m_bIsRealTime>(u"IsRealTime", 23747)
      .Member<CPropEntryVT_UI2, &Z::m_wBoxType>(u"BoxType", 23748)
      .Member<CPropEntryVT_UI2, &Z::m_wTimeFormat>(u"TimeFormat", 23749)
      .Member<CPropEntryVT_UI2, &Z::m_wAddLen>(u"AddLen", 23750)
      .Member<CPropEntryVT_UI2, &Z::m_wOptions>(u"Options", 23751)
      .Member<CPropEntryVT_BOOL, &Z::m_nIsFilterRT>(u"IsFilterRT", 23752)
      .Member<CPropEntryVT_I4, &Z::m_nOverlap>(u"Overlap", 23753)
      .Entry<CPropEntryZT_KNOTEN>(&Z::GetTimeFilterNode, &Z::SetTimeFilterNode, u"TimeFilter", 23881)
      .Complete(nFlag);
}

// ---- curve ----

void CKurve::GetVarInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // A curve without a channel answers with count 0, which tells a reader that there is no node to
  // enter.
  GiveSingle(nIndex, dwCount, pHolder, m_pVarInfo.get());
}

// Makes sure that there is a channel to write into. It is set through SetKanal and not by plain
// assignment, because the value axis needs the new pointer as well.
tagPropError CKurve::SetVarInfoNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  if (!m_pVarInfo) SetKanal(std::make_unique<CKanal>(m_pProjekt));
  pHolder = m_pVarInfo.get();
  return PROP_OK;
}

// The same answer as for the channel: count 1 or the axis itself if there is one, else 0 and null.
void CKurve::GetYAxeNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  GiveSingle(nIndex, dwCount, pHolder, m_pYAxe.get());
}

// SetYAchse gives the new axis the channel present at that time. If the channel node is written
// later, SetKanal makes the link, so the two nodes may come in either order.
tagPropError CKurve::SetYAxeNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  if (!m_pYAxe) SetYAchse(std::make_unique<CYAchse>(*this));
  pHolder = m_pYAxe.get();
  return PROP_OK;
}

// Curve settings are plain fields except for three kinds of entry. TimeFactor has the None
// accessors in place of a field of the curve, and VarInfo and YAxe are nodes that lead to the
// channel and the value axis.
void CKurve::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CKurve K;
  typedef CPropMemberAccess<CKurve> A;
  CTable(pInfo)
      .Member<CPropEntryVT_I2, &K::m_nIndex>(u"Index", 23754)
      .Member<CPropEntryVT_BOOL, &K::m_bIsTrigger>(u"IsTrigger", 23755)
      .Entry<CPropEntryVT_I2>(&A::GetNoneProp<SHORT>, &A::SetNoneProp<SHORT>, u"TimeFactor", 23756)
      .Member<CPropEntryVT_UI4, &K::m_dwLastEndTime>(u"LastEndTime", 23757)
      .Member<CPropEntryVT_BSTR, &K::m_strGraphName>(u"GraphName", 23758)
      .Member<CPropEntryVT_BSTR, &K::m_strCharge>(u"Charge", 23759)
      .Member<CPropEntryVT_BSTR, &K::m_strTitel>(u"Titel", 23776)
      .Member<CPropEntryVT_UI4, &K::m_dwColor>(u"Color", 23777)
      .Member<CPropEntryVT_BOOL, &K::m_nIsBars>(u"IsBars", 23778)
      .Member<CPropEntryVT_BOOL, &K::m_bIsExtendCurve>(u"IsExtendCurve", 23779)
      .Member<CPropEntryVT_BOOL, &K::m_bHasYAxis>(u"HasYAxis", 23775)
      .Member<CPropEntryVT_BOOL, &K::m_bIsShow>(u"IsShow", 23789)
      .Member<CPropEntryVT_BOOL, &K::m_bIsYearChange>(u"IsYearChange", 23790)
      .Member<CPropEntryVT_BOOL, &K::m_bIsMonthChange>(u"IsMonthChange", 23791)
      .Member<CPropEntryVT_BOOL, &K::m_bIsInterpolation>(u"IsInterpolation", 23792)
      .Member<CPropEntryVT_I4, &K::m_nDayOffset>(u"DayOffset", 23793)
      .Member<CPropEntryVT_I4, &K::m_nHourOffset>(u"HourOffset", 23794)
      .Member<CPropEntryVT_I4, &K::m_nMinuteOffset>(u"MinuteOffset", 23795)
      .Member<CPropEntryVT_I2, &K::m_nXScan>(u"XScan", 23796)
      .Member<CPropEntryVT_I2, &K::m_nYScan>(u"YScan", 23797)
      .Member<CPropEntryVT_I2, &K::m_nLineType>(u"LineType", 23798)
      .Member<CPropEntryVT_I2, &K::m_nGraphWidth>(u"GraphWidth", 23799)
      .Entry<CPropEntryZT_KNOTEN>(&K::GetVarInfoNode, &K::SetVarInfoNode, u"VarInfo", 23883)
      .Entry<CPropEntryZT_KNOTEN>(&K::GetYAxeNode, &K::SetYAxeNode, u"YAxe", 23885)
      .Member<CPropEntryVT_UI4, &K::m_dwFillColor>(u"FillColor", 25712)
      .Member<CPropEntryVT_UI1, &K::m_nFillAlpha>(u"FillAlpha", 25713)
      .Complete(nFlag);
}

// ---- channel ----

tagPropError CKanal::SetVarNameProp(const CString& value, int) {
  // The name is held twice, in the channel and as text of its archive channel. Both are set here
  // so that they stay equal.
  m_strVarName = value;
  m_ArchKanal.m_strText = value;
  return PROP_OK;
}

// The full name stays in the channel, while the archive channel takes the first two characters:
// "AB12" gives "AB". A shorter name is taken whole.
tagPropError CKanal::SetArvNameProp(const CString& value, int) {
  m_strArvName = value;
  m_ArchKanal.m_strArchivName = value.Left(2);
  return PROP_OK;
}

// This name lives in the archive channel alone, so there is no second copy to keep in step.
tagPropError CKanal::SetArvVarProp(const CString& value, int) {
  m_ArchKanal.m_strShortName = value;
  return PROP_OK;
}

tagPropError CKanal::SetSrcVarProp(const CString& value, int) {
  m_ArchKanal.m_strSourceVar = value;
  return PROP_OK;
}

// The calculations are signed bytes: read widened with their sign, written as the low byte.
void CKanal::GetCalculationProp(WORD& value, CPropParam*, int&) {
  // The inner cast keeps the sign while the value grows to 16 bits: -1 is read as 0xFFFF and 5 as
  // 5.
  value = static_cast<WORD>(static_cast<SHORT>(m_ArchKanal.m_nCalculation));
}

// Reverses the getter, so 0xFFFF is stored as -1 again. Values that do not fit a signed byte lose
// their upper part: 200 comes back as -56, read as 0xFFC8.
tagPropError CKanal::SetCalculationProp(const WORD& value, int) {
  m_ArchKanal.m_nCalculation = static_cast<signed char>(value & 0xFF);
  return PROP_OK;
}

// The source calculation follows the same widening rule as the calculation above, so both
// properties look alike to a reader.
void CKanal::GetSrcCalculationProp(WORD& value, CPropParam*, int&) {
  value = static_cast<WORD>(static_cast<SHORT>(m_ArchKanal.m_nSourceCalc));
}

// The mask keeps the low byte, and the cast gives it back its sign.
tagPropError CKanal::SetSrcCalculationProp(const WORD& value, int) {
  m_ArchKanal.m_nSourceCalc = static_cast<signed char>(value & 0xFF);
  return PROP_OK;
}

// The text is taken from the project variable on each read, not from the stored name.
void CKanal::GetChannelProp(CString& value, CPropParam*, int&) { m_ArchKanal.m_Variable.GetText(value); }

// Builds the variable anew from the text. The project is taken from the old variable before the
// assignment replaces it, so the new one belongs to the same project.
tagPropError CKanal::SetChannelProp(const CString& value, int) {
  m_ArchKanal.m_Variable = CProjektVariable(m_ArchKanal.m_Variable.GetProjekt(), value);
  return PROP_OK;
}

// Hands over a finished variable through SetVariable, whereas the Channel property starts from
// text and assigns the variable directly.
tagPropError CKanal::SetVariableProp(const CProjektVariable& value, int) {
  m_ArchKanal.SetVariable(value);
  return PROP_OK;
}

// ArvName and Archive both reach m_strArvName. Writing ArvName also sets the short archive name,
// while Archive is bound to the field and leaves the archive channel alone. Titel, Group and
// Amplitude have the None accessors and no field of the channel behind them.
void CKanal::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CKanal K;
  typedef CPropMemberAccess<CKanal> A;
  CTable(pInfo)
      .Entry<CPropEntryVT_BSTR>(&K::GetVarNameProp, &K::SetVarNameProp, u"VarName", 23760)
      .Member<CPropEntryVT_R8, &K::m_dVarMaxValue>(u"VarMaxValue", 23762)
      .Member<CPropEntryVT_R8, &K::m_dVarMinValue>(u"VarMinValue", 23763)
      .Entry<CPropEntryVT_BSTR>(&K::GetArvNameProp, &K::SetArvNameProp, u"ArvName", 23765)
      .Entry<CPropEntryVT_BSTR>(&A::GetNoneProp<CString>, &A::SetNoneProp<CString>, u"Titel", 23766)
      .Entry<CPropEntryVT_BSTR>(&A::GetNoneProp<CString>, &A::SetNoneProp<CString>, u"Group", 23767)
      .Entry<CPropEntryVT_BSTR>(&K::GetArvVarProp, &K::SetArvVarProp, u"ArvVar", 23768)
      .Entry<CPropEntryVT_BSTR>(&K::GetSrcVarProp, &K::SetSrcVarProp, u"SrcVar", 23769)
      .Entry<CPropEntryVT_UI2>(&K::GetCalculationProp, &K::SetCalculationProp, u"Calculation", 23770)
      .Entry<CPropEntryVT_UI2>(&K::GetSrcCalculationProp, &K::SetSrcCalculationProp, u"SrcCalculation", 23771)
      .Entry<CPropEntryVT_UI4>(&A::GetNoneProp<DWORD>, &A::SetNoneProp<DWORD>, u"Amplitude", 23772)
      .Member<CPropEntryVT_BSTR, &K::m_strArvName>(u"Archive", 23773)
      .Entry<CPropEntryVT_BSTR>(&K::GetChannelProp, &K::SetChannelProp, u"Channel", 23774)
      .Entry<CPropEntryZT_VARIABLE>(&K::GetVariableProp, &K::SetVariableProp, u"Variable", 23884)
      .Complete(nFlag);
}

// ---- print layout ----

tagPropError CTrendPrintData::SetDiaWidthProp(const LONG& value, int) {
  // Goes through SetDiaWidth and not to the field, so a width from a property takes the same path
  // as one set by a call.
  SetDiaWidth(value);
  return PROP_OK;
}

// The height likewise passes through its setter.
tagPropError CTrendPrintData::SetDiaHeightProp(const LONG& value, int) {
  SetDiaHeight(value);
  return PROP_OK;
}

// Texts and flags are bound to their fields, while width and height use accessor functions because
// their writes go through the setters.
void CTrendPrintData::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CTrendPrintData P;
  CTable(pInfo)
      .Member<CPropEntryVT_BSTR, &P::m_strHeadLeft>(u"HeadLeft", 23710)
      .Member<CPropEntryVT_BSTR, &P::m_strHeadMid>(u"HeadMid", 23711)
      .Member<CPropEntryVT_BSTR, &P::m_strHeadRight>(u"HeadRight", 23712)
      .Member<CPropEntryVT_BSTR, &P::m_strFootLeft>(u"FootLeft", 23713)
      .Member<CPropEntryVT_BSTR, &P::m_strFootMid>(u"FootMid", 23714)
      .Member<CPropEntryVT_BSTR, &P::m_strFootRight>(u"FootRight", 23715)
      .Member<CPropEntryVT_BSTR, &P::m_strTitel>(u"Titel", 23716)
      .Member<CPropEntryVT_BSTR, &P::m_strComment>(u"Comment", 23717)
      .Member<CPropEntryVT_BOOL, &P::m_bIsLegend>(u"IsLegend", 23718)
      .Member<CPropEntryVT_BOOL, &P::m_bIsOneSite>(u"IsOneSite", 23719)
      .Member<CPropEntryVT_BOOL, &P::m_bIsFile>(u"IsFile", 25770)
      .Member<CPropEntryVT_BSTR, &P::m_strFileName>(u"FileName", 25771)
      .Entry<CPropEntryVT_I4>(&P::GetDiaWidthProp, &P::SetDiaWidthProp, u"DiaWidth", 25861)
      .Entry<CPropEntryVT_I4>(&P::GetDiaHeightProp, &P::SetDiaHeightProp, u"DiaHeight", 25862)
      .Complete(nFlag);
}

// ---- diagram ----

void CDiagram::Get_PrintData(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // The print layout is part of the diagram itself, so this node exists for every diagram and its
  // count is 1.
  GiveSingle(nIndex, dwCount, pHolder, &m_PrintData);
}

// Gives the member for any index; dwCount is cleared because the caller gets a holder and not a
// number.
tagPropError CDiagram::Set_PrintData(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  pHolder = &m_PrintData;
  return PROP_OK;
}

// The time axis is held by pointer and may be missing, in which case the count is 0 and the holder
// null.
void CDiagram::Get_ZeitAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  GiveSingle(nIndex, dwCount, pHolder, m_pZeitAchse.get());
}

// Creates the time axis on the first write and hands it over through SetZeitAchse. Later writes
// find the same axis and keep what was set before.
tagPropError CDiagram::Set_ZeitAchse(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  if (!m_pZeitAchse) SetZeitAchse(std::make_unique<CZeitAchse>(this));
  pHolder = m_pZeitAchse.get();
  return PROP_OK;
}

// Reading never creates the x axis: a diagram without one answers with count 0 or a null holder.
void CDiagram::Get_XAchse(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  GiveSingle(nIndex, dwCount, pHolder, m_pXAchse.get());
}

// The constructor of the x axis receives the project alone, so the diagram has to be set in a
// second step before the axis is given out as holder.
tagPropError CDiagram::Set_XAchse(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  if (!m_pXAchse) {
    m_pXAchse = std::make_unique<CXAchse>(GetProjekt());
    m_pXAchse->SetDiagram(this);
  }
  pHolder = m_pXAchse.get();
  return PROP_OK;
}

// A diagram whose curve list has not been created answers like one with an empty list. Otherwise a
// negative index gives the number of curves and any other the curve at that place.
void CDiagram::Get_Kurve(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  dwCount = 0;
  pHolder = nullptr;
  if (!m_pKurven) return;
  if (nIndex < 0)
    dwCount = static_cast<DWORD>(m_pKurven->GetCount());
  else
    pHolder = GetKurve(nIndex);
}

// Finds the curve to write into or adds one. The list itself is created on the first write.
tagPropError CDiagram::Set_Kurve(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 0;
  if (!m_pKurven) m_pKurven = std::make_unique<QV_CObList>(10);
  // A negative index is treated as 0, so such a write goes to the first curve if there is one.
  CKurve* pKurve = GetKurve(nIndex < 0 ? 0 : nIndex);
  if (pKurve == nullptr) {
    pKurve = new CKurve(this);
    // The new curve goes to the end whatever index was asked for: with two curves, index 5 creates
    // the curve at index 2. It already has a value axis and a colour from the diagram, so its
    // nodes can be written next.
    m_pKurven->AddTail(pKurve);
  }
  pHolder = pKurve;
  return PROP_OK;
}

// Appends to the entries of CBildFilter. In the column arrays one index stands for one column, so
// 4 is both StateWidth and IsStateAct, and the statistics arrays pair in the same way, with 2 for
// SumWidth and IsSumAct. Changing an index in one entry alone would tie a width to the switch of
// another column. Nodes lead on to print layout, axes and curves.
void CDiagram::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CBildFilter::InitPropEntries(pInfo, 0);
  typedef CDiagram D;
  CTable(pInfo)
      .Member<CPropEntryVT_UI4, &D::m_dwDelayRefresh>(u"DelayRefresh", 23800)
      .Member<CPropEntryVT_UI4, &D::m_dwXYStart>(u"XYStart", 23801)
      .Member<CPropEntryVT_I4, &D::m_nBordLeft>(u"BordLeft", 23802)
      .Member<CPropEntryVT_I4, &D::m_nBordTop>(u"BordTop", 23803)
      .Member<CPropEntryVT_I4, &D::m_nBordRight>(u"BordRight", 23804)
      .Member<CPropEntryVT_I4, &D::m_nBordBottom>(u"BordBottom", 23805)
      .Member<CPropEntryVT_I2, &D::m_nScrollWidth>(u"ScrollWidth", 23806)
      .Member<CPropEntryVT_R4, &D::m_fRefreshRate>(u"RefreshRate", 23807)
      .Member<CPropEntryVT_UI4, &D::m_dwHGColor>(u"HGColor", 23808)
      .Member<CPropEntryVT_UI4, &D::m_dwGridColor>(u"GridColor", 23809)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 0>(u"DateWidth", 23810)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 1>(u"VarWidth", 23811)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 2>(u"ValueWidth", 23812)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 3>(u"UnitsWidth", 23813)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 4>(u"StateWidth", 23814)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 5>(u"StatusWidth", 23815)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 6>(u"MinWidth", 23816)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 7>(u"MWWidth", 23817)
      .Element<CPropEntryVT_I2, &D::m_nColumnWidth, 8>(u"MaxWidth", 23818)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 4>(u"IsStateAct", 23819)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 5>(u"IsStatusAct", 23820)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 6>(u"IsMinAct", 23821)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 7>(u"IsMWAct", 23822)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 8>(u"IsMaxAct", 23823)
      .Member<CPropEntryVT_UI2, &D::m_dwFont>(u"Font", 23824)
      .Entry<CPropEntryVT_BOOL>(&D::GetArchive, &D::SetArchive, u"IsArchive", 23825, kArchiveFlags)
      .Member<CPropEntryVT_I2, &D::m_nDataSource>(u"DataSource", 25857)
      .Member<CPropEntryVT_BOOL, &D::m_bBorder>(u"IsBorder", 23826)
      .Member<CPropEntryVT_BOOL, &D::m_bExponent>(u"IsExponent", 23827)
      .Member<CPropEntryVT_BOOL, &D::m_wBackup>(u"IsBackup", 23828)
      .Member<CPropEntryVT_BOOL, &D::m_bXAxis>(u"IsXAxis", 23829)
      .Member<CPropEntryVT_BSTR, &D::m_strName>(u"Name", 23830)
      .Entry<CPropEntryZT_KNOTEN>(&D::Get_PrintData, &D::Set_PrintData, u"PrintData", 23879)
      .Entry<CPropEntryZT_KNOTEN>(&D::Get_ZeitAchse, &D::Set_ZeitAchse, u"TimeAxe", 23880)
      .Entry<CPropEntryZT_KNOTEN>(&D::Get_Kurve, &D::Set_Kurve, u"Curve", 23882)
      .Entry<CPropEntryZT_KNOTEN>(&D::Get_XAchse, &D::Set_XAchse, u"XAxe", 23892)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 0>(u"IsDateAct", 25755)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 1>(u"IsVarAct", 25756)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 2>(u"IsValueAct", 25757)
      .Element<CPropEntryVT_BOOL, &D::m_bColumnAct, 3>(u"IsUnitsAct", 25758)
      .Element<CPropEntryVT_I2, &D::m_nStatWidth, 0>(u"TimeDiffWidth", 25759)
      .Element<CPropEntryVT_BOOL, &D::m_bStatAct, 0>(u"IsTimeDiffAct", 25764)
      .Element<CPropEntryVT_I2, &D::m_nStatWidth, 1>(u"ValueDiffWidth", 25760)
      .Element<CPropEntryVT_BOOL, &D::m_bStatAct, 1>(u"IsValueDiffAct", 25765)
      .Element<CPropEntryVT_I2, &D::m_nStatWidth, 2>(u"SumWidth", 25761)
      .Element<CPropEntryVT_BOOL, &D::m_bStatAct, 2>(u"IsSumAct", 25766)
      .Element<CPropEntryVT_I2, &D::m_nStatWidth, 3>(u"StdDevWidth", 25762)
      .Element<CPropEntryVT_BOOL, &D::m_bStatAct, 3>(u"IsStdDevAct", 25767)
      .Element<CPropEntryVT_I2, &D::m_nStatWidth, 4>(u"QuantityWidth", 25763)
      .Element<CPropEntryVT_BOOL, &D::m_bStatAct, 4>(u"IsQuantityAct", 25768)
      .Complete(nFlag);
}
