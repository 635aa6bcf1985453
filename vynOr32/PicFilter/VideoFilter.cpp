/*
 * Carries the settings of a video screen as a filter that can be stored, copied and reached
 * through named properties. Serialize, Assign and InitPropEntries each go through the same fields,
 * so a new field belongs in all three. The record holds neither field names nor lengths, which
 * makes the order of statements in Serialize the format itself. Loading and storing share those
 * statements, so the two directions cannot drift apart.
 */
#include "vynor/PicFilter/VideoFilter.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CVideoFilter, CBildFilter, 0)

CPropStatic CVideoFilter::m_cStatic(u"CVideoFilter");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kEntryFlags = 6;

// A flag as four bytes, 0 or 1.
void SerializeFlag(CArchive& ar, BOOL& b) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(b ? 1 : 0);
    return;
  }
  DWORD dw;
  ar >> dw;
  // Any nonzero value loads as 1, so a stored 5 would be written back as 1.
  b = dw != 0;
}

// The type of the member decides the width, two bytes for a WORD and four for a DWORD, so changing
// a member's type changes the record.
template <class T>
void SerializeField(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

}  // namespace

// The result is null for any arguments, so a caller has to cope with getting no view.
CBildView* CreateVideoScreen(CWnd*, const TemplateRecord&, CProjekt*, CFktBase*) { return nullptr; }

void CVideoFilter::Serialize(CArchive& ar) {
  // The base record precedes this class's tag, and the tag's version is taken from the project as
  // it stands after this call.
  CBildFilter::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  // The sub-version is not examined afterwards: a load expects all the fields below and fails on a
  // shorter record.
  version.Serialize(ar);
  SerializeField(ar, m_strPicture);
  SerializeField(ar, m_strAVIFile);
  SerializeField(ar, m_strSaveAVI);
  // The loop runs over addresses so that loading writes into the members themselves; the order in
  // the braces is the order in the record.
  for (DWORD* p : {&m_dwSpeed, &m_dwZoom, &m_dwFreq, &m_dwVolume, &m_dwWndStyle}) SerializeField(ar, *p);
  SerializeField(ar, m_wDrvIndex);
  SerializeField(ar, m_wExtension);
  for (BOOL* p : {&m_bIsAutoRec, &m_bIsWithMenu, &m_bIsWithPlay, &m_bIsAutosize, &m_bIsVideoMid, &m_bIsAutostart,
                  &m_bIsRestart, &m_bIsHWSrc})
    SerializeFlag(ar, *p);
  // The frame rate stands between two runs of flags. Joining the runs into one loop would shift
  // the bytes of existing records.
  SerializeField(ar, m_fFrameRate);
  SerializeFlag(ar, m_bIsAudio);
  SerializeFlag(ar, m_bIsDosBuffer);
  SerializeField(ar, m_wVideoBuf);
  for (BOOL* p : {&m_bIsDisableSmartDrv, &m_bIsAutoName, &m_bIsTimeActive}) SerializeFlag(ar, *p);
  SerializeField(ar, m_wMaxDrop);
  SerializeField(ar, m_wSeconds);
}

// A null pointer or a filter of another class fails the cast and leaves this object unchanged, as
// does assigning it to itself.
void CVideoFilter::Assign(const CBildFilter* pOther) {
  const auto* p = dynamic_cast<const CVideoFilter*>(pOther);
  if (p == nullptr || p == this) return;
  // The base class's Assign is not called; of the base part, only the project is taken over here.
  SetProjekt(p->GetProjekt());
  m_strPicture = p->m_strPicture;
  m_strAVIFile = p->m_strAVIFile;
  m_strSaveAVI = p->m_strSaveAVI;
  m_dwSpeed = p->m_dwSpeed;
  m_dwZoom = p->m_dwZoom;
  m_dwFreq = p->m_dwFreq;
  m_dwVolume = p->m_dwVolume;
  m_dwWndStyle = p->m_dwWndStyle;
  m_wDrvIndex = p->m_wDrvIndex;
  m_wExtension = p->m_wExtension;
  m_bIsAutoRec = p->m_bIsAutoRec;
  m_bIsWithMenu = p->m_bIsWithMenu;
  m_bIsWithPlay = p->m_bIsWithPlay;
  m_bIsAutosize = p->m_bIsAutosize;
  m_bIsVideoMid = p->m_bIsVideoMid;
  m_bIsAutostart = p->m_bIsAutostart;
  m_bIsRestart = p->m_bIsRestart;
  m_bIsHWSrc = p->m_bIsHWSrc;
  m_fFrameRate = p->m_fFrameRate;
  m_bIsAudio = p->m_bIsAudio;
  m_bIsDosBuffer = p->m_bIsDosBuffer;
  m_wVideoBuf = p->m_wVideoBuf;
  m_bIsDisableSmartDrv = p->m_bIsDisableSmartDrv;
  m_bIsAutoName = p->m_bIsAutoName;
  m_bIsTimeActive = p->m_bIsTimeActive;
  m_wMaxDrop = p->m_wMaxDrop;
  m_wSeconds = p->m_wSeconds;
}

void CVideoFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The 0 keeps the base class from completing the table before the entries below are in it.
  CBildFilter::InitPropEntries(pInfo, 0);
  typedef CVideoFilter F;
  const DWORD g = PROP_NO_GROUP;
  // The helpers are generic because each field has its own getter and setter, made from a member
  // pointer. They capture by reference and are used only within this call.
  auto text = [&](auto pGet, auto pSet, const char16_t* pszName, DWORD dwId) {
    pInfo->AddEntry(new CPropEntryVT_BSTR(pGet, pSet, pszName, dwId, g, kEntryFlags));
  };
  auto ui4 = [&](auto pGet, auto pSet, const char16_t* pszName, DWORD dwId) {
    pInfo->AddEntry(new CPropEntryVT_UI4(pGet, pSet, pszName, dwId, g, kEntryFlags));
  };
  auto ui2 = [&](auto pGet, auto pSet, const char16_t* pszName, DWORD dwId) {
    pInfo->AddEntry(new CPropEntryVT_UI2(pGet, pSet, pszName, dwId, g, kEntryFlags));
  };
  auto flag = [&](auto pGet, auto pSet, const char16_t* pszName, DWORD dwId) {
    pInfo->AddEntry(new CPropEntryVT_BOOL(pGet, pSet, pszName, dwId, g, kEntryFlags));
  };
// Each macro expands to two arguments, the getter and the setter, and T has to be the declared
// type of the member.
#define VF_MEMBER(T, m) &F::GetMemberProp<T, &F::m>, &F::SetMemberProp<T, &F::m>
#define VF_FLAG(m) &F::GetFlagProp<&F::m>, &F::SetFlagProp<&F::m>
  text(VF_MEMBER(CString, m_strPicture), u"Picture", 23642);
  text(VF_MEMBER(CString, m_strAVIFile), u"AVIFile", 23643);
  text(VF_MEMBER(CString, m_strSaveAVI), u"SaveAVI", 23644);
  ui4(VF_MEMBER(DWORD, m_dwSpeed), u"Speed", 23645);
  ui4(VF_MEMBER(DWORD, m_dwZoom), u"Zoom", 23646);
  ui4(VF_MEMBER(DWORD, m_dwFreq), u"Freq", 23647);
  ui4(VF_MEMBER(DWORD, m_dwVolume), u"Volume", 23648);
  ui4(VF_MEMBER(DWORD, m_dwWndStyle), u"WndStyle", 23649);
  ui2(VF_MEMBER(WORD, m_wDrvIndex), u"DrvIndex", 23650);
  ui2(VF_MEMBER(WORD, m_wExtension), u"Extension", 23651);
  flag(VF_FLAG(m_bIsAutoRec), u"IsAutoRec", 23652);
  flag(VF_FLAG(m_bIsWithMenu), u"IsWithMenu", 23653);
  flag(VF_FLAG(m_bIsWithPlay), u"IsWithPlay", 23654);
  flag(VF_FLAG(m_bIsAutosize), u"IsAutosize", 23655);
  flag(VF_FLAG(m_bIsVideoMid), u"IsVideoMid", 23656);
  flag(VF_FLAG(m_bIsAutostart), u"IsAutostart", 23657);
  flag(VF_FLAG(m_bIsRestart), u"IsRestart", 23658);
  flag(VF_FLAG(m_bIsHWSrc), u"IsHWSrc", 23659);
  pInfo->AddEntry(new CPropEntryVT_R4(VF_MEMBER(float, m_fFrameRate), u"FrameRate", 23660, g, kEntryFlags));
  flag(VF_FLAG(m_bIsAudio), u"IsAudio", 23661);
  // This id lies outside the run of its neighbours. The entries follow the order of the record,
  // not of the ids, and a test checks that order.
  flag(VF_FLAG(m_bIsDosBuffer), u"IsDosBuffer", 23878);
  ui2(VF_MEMBER(WORD, m_wVideoBuf), u"VideoBuf", 23662);
  flag(VF_FLAG(m_bIsDisableSmartDrv), u"IsDisableSmartDrv", 23663);
  flag(VF_FLAG(m_bIsAutoName), u"IsAutoName", 23664);
  flag(VF_FLAG(m_bIsTimeActive), u"IsTimeActive", 23665);
  ui2(VF_MEMBER(WORD, m_wMaxDrop), u"MaxDrop", 23666);
  ui2(VF_MEMBER(WORD, m_wSeconds), u"Seconds", 23667);
#undef VF_MEMBER
#undef VF_FLAG
  if (nFlag != 0) pInfo->CompleteEntries();
}
