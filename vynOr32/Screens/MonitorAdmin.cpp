/*
 * Keeps the layout of monitors and virtual screens and stores it as named profiles in a binary
 * file. Load takes the profile name from the project's settings, ReadMonitorFile copies the
 * matching profile in through Assign, and ComputeVirtualArea then derives the covered area. If the
 * file cannot be used, SetDefaults supplies one monitor and one virtual screen. GetMonitorAdmin
 * returns the shared object, while ReadMonitorFile reads into temporary ones. A monitor's id is
 * MONITOR_ID_BASE plus its array index, and both the reader and SetMonitorCount keep to that.
 */
#include "vynor/Screens/MonitorAdmin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr SHORT kFileVersion = 1;
constexpr SHORT kProfileVersion = 4;
constexpr char16_t kCancelText[] = u"CANCEL = %";
constexpr WORD kFlagNoCaptionShift = 0x0001;
// Stored inverted: the bit is set when m_bReserved is 0, so a flag word of 0 reads back as
// m_bReserved 1.
constexpr WORD kFlagReservedClear = 0x0002;

int MainWidth() { return CProjektListe::Get().GetMainWidth(); }
int MainHeight() { return CProjektListe::Get().GetMainHeight(); }

// ⌊v · factor + 0.5⌋, saturated to 32 bits.
LONG Scale(LONG v, double numerator, double denominator) {
  // Adding 0.5 before the floor rounds halves upwards: 5 · 1 / 2 gives 3, while -5 · 1 / 2 gives
  // -2.
  const double scaled = std::floor(static_cast<double>(v) * numerator / denominator + 0.5);
  // The limits are tested before the cast, because converting a double outside the range of LONG
  // is undefined.
  if (scaled >= static_cast<double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (scaled <= static_cast<double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(scaled);
}

// The reference size of stored positions.
void ReferenceSize(CProjekt* pProjekt, double& dWidth, double& dHeight) {
  CRect reference(0, 0, MainWidth(), MainHeight());
  // The setting comes from the shared object, whichever CMonitorAdmin ToDevice or FromDevice was
  // called on. Without a project the rectangle stays empty, both extents are 0 and positions are
  // left unscaled.
  if (!GetMonitorAdmin().IsFitToDevice()) {
    reference.SetRectEmpty();
    if (pProjekt != nullptr) pProjekt->GetScreenRect(reference);
  }
  dWidth = reference.right;
  dHeight = reference.bottom;
}

// Stored units to pixels (bToDevice) or back; an axis whose reference extent is 0 stays.
void ScaleByReference(CProjekt* pProjekt, CRect& rect, bool bToDevice) {
  double dWidth = 0, dHeight = 0;
  ReferenceSize(pProjekt, dWidth, dHeight);
  auto scale = [bToDevice](LONG& v, double dReference) {
    v = bToDevice ? Scale(v, dReference, MONITOR_POSITION_UNITS) : Scale(v, MONITOR_POSITION_UNITS, dReference);
  };
  // On the way back to stored units the extent is the divisor, so this test also prevents a
  // division by zero.
  if (dWidth != 0) {
    scale(rect.left, dWidth);
    scale(rect.right, dWidth);
  }
  if (dHeight != 0) {
    scale(rect.top, dHeight);
    scale(rect.bottom, dHeight);
  }
}

// The 16 name bytes are Windows-1252; a name keeps at most 15 characters.
void ReadName(CArchive& ar, char16_t (&szName)[MONITOR_NAME_SIZE]) {
  BYTE bytes[MONITOR_NAME_SIZE];
  // CArchive::Read returns a short count instead of throwing at the end of the file, so the end
  // has to be raised here.
  if (ar.Read(bytes, MONITOR_NAME_SIZE) != MONITOR_NAME_SIZE) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Clearing the whole array first guarantees the terminator even if none of the stored bytes is
  // 0.
  std::fill(std::begin(szName), std::end(szName), u'\0');
  for (int i = 0; i < MONITOR_NAME_SIZE - 1 && bytes[i] != 0; ++i) szName[i] = vyn::CharFromAnsi(bytes[i]);
}

void WriteName(CArchive& ar, const char16_t (&szName)[MONITOR_NAME_SIZE]) {
  BYTE bytes[MONITOR_NAME_SIZE];
  for (int i = 0; i < MONITOR_NAME_SIZE; ++i) {
    const int ansi = szName[i] == 0 ? 0 : vyn::AnsiFromChar(szName[i]);
    // A character without a Windows-1252 counterpart is written as '?'. A 0 stays 0, so the unused
    // tail of the name remains empty.
    bytes[i] = static_cast<BYTE>(ansi > 0 ? ansi : (szName[i] == 0 ? 0 : '?'));
  }
  ar.Write(bytes, MONITOR_NAME_SIZE);
}

// The name of a new monitor or virtual screen: the format with its index.
void SetIndexedName(char16_t (&szName)[MONITOR_NAME_SIZE], LPCWSTR pszFormat, INT_PTR nIndex) {
  CString name;
  name.Format(pszFormat, static_cast<int>(nIndex));
  SetMonitorName(szName, name);
}

void SerializeRect(CArchive& ar, CRect& rect) {
  if (ar.IsStoring()) {
    ar << rect.left << rect.top << rect.right << rect.bottom;
  } else {
    ar >> rect.left >> rect.top >> rect.right >> rect.bottom;
  }
}

// The bytes of a profile's monitor and virtual-screen records.
constexpr ULONGLONG kMonitorRecordSize = MONITOR_NAME_SIZE + 2 + 16 + 2;
// Both sizes must follow SerializeMonitor and SerializeVirtualScreen. ReadProfile uses them to
// check the remaining length before it allocates the arrays.
constexpr ULONGLONG kVirtualScreenRecordSize = MONITOR_NAME_SIZE + 2;

// Constructed during static initialization; the lambda routes pfnLoadMonitorLayout to the shared
// object.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.application.pfnLoadMonitorLayout = [](CProjektRT& projekt) {
    GetMonitorAdmin().Load(projekt);
  };
});

}  // namespace

// The function-local static is built on the first call, so the order in which static objects are
// initialized does not matter.
CMonitorAdmin& GetMonitorAdmin() {
  static CMonitorAdmin admin;
  return admin;
}

// Cuts the name after MONITOR_NAME_SIZE - 1 characters and keeps the terminator. A null name gives
// an empty one.
void SetMonitorName(char16_t (&szName)[MONITOR_NAME_SIZE], LPCWSTR pszName) {
  std::fill(std::begin(szName), std::end(szName), u'\0');
  for (int i = 0; i < MONITOR_NAME_SIZE - 1 && pszName != nullptr && pszName[i] != 0; ++i) szName[i] = pszName[i];
}

// m_rcVirtualArea is left out because it is derived; after an assignment ComputeVirtualArea has to
// run, as it does in Load.
void CMonitorAdmin::Assign(const CMonitorAdmin& other) {
  if (&other == this) return;
  m_strName = other.m_strName;
  m_rcDesktop = other.m_rcDesktop;
  m_bFitToDevice = other.m_bFitToDevice;
  m_bScroll = other.m_bScroll;
  m_bNoCaptionShift = other.m_bNoCaptionShift;
  m_bReserved = other.m_bReserved;
  m_aMonitors = other.m_aMonitors;
  m_aVirtualScreens = other.m_aVirtualScreens;
  m_nChoiceTimeout = other.m_nChoiceTimeout;
  m_bChoiceTimeoutOn = other.m_bChoiceTimeoutOn;
  m_strChoiceCancelText = other.m_strChoiceCancelText;
  m_bChoiceCancelTextOn = other.m_bChoiceCancelTextOn;
  m_nChoiceCancelOption = other.m_nChoiceCancelOption;
}

BOOL CMonitorAdmin::Load(CProjekt& projekt) {
  CString profile;
  projekt.GetProfileString(profile, u"DEFAULT", u"ScreenProfile", u"", TRUE);
  const BOOL bRead = ReadMonitorFile(profile, projekt);
  // Also needed after a failed read, because the defaults were then put in place and the area must
  // match them.
  ComputeVirtualArea();
  return bRead;
}

void CMonitorAdmin::ComputeVirtualArea() {
  // With fit to device, the desktop itself takes on the size of the main window before the area is
  // derived from it.
  if (m_bFitToDevice) {
    m_rcDesktop.right = MainWidth();
    m_rcDesktop.bottom = MainHeight();
  }
  m_rcVirtualArea = m_rcDesktop;
  m_rcVirtualArea.right = m_rcVirtualArea.right < 0 ? MainWidth() : std::max<LONG>(m_rcVirtualArea.right, MainWidth());
  m_rcVirtualArea.bottom =
      m_rcVirtualArea.bottom < 0 ? MainHeight() : std::max<LONG>(m_rcVirtualArea.bottom, MainHeight());
  for (const MonitorDef& monitor : m_aMonitors) {
    // A monitor that shares with another has no area of its own, so its rectangle must not enlarge
    // the result. With a main width of 1920, a desktop width of 1280 and an own monitor reaching
    // to 3840, the right edge becomes 3840.
    if (monitor.nSharesWith != -1) continue;
    m_rcVirtualArea.right = std::max(m_rcVirtualArea.right, monitor.rc.right);
    m_rcVirtualArea.bottom = std::max(m_rcVirtualArea.bottom, monitor.rc.bottom);
  }
}

BOOL CMonitorAdmin::ReadMonitorFile(LPCWSTR pszProfile, CProjekt& projekt) {
  CString path;
  projekt.MakeFilePath(path, nullptr, MonitorFilePath());
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
    SetDefaults();
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::load, 4096);
    SHORT nVersion = 0, nProfiles = 0, nMonitors = 0, nVirtualScreens = 0;
    ar >> nVersion >> nProfiles >> nMonitors >> nVirtualScreens;
    // Profiles carry no length, so they have to be read one after the other until the wanted one
    // is reached. The monitor and virtual screen counts stand once in the header and apply to each
    // of them.
    for (SHORT i = 0; i < nProfiles; ++i) {
      CMonitorAdmin profile;
      profile.ReadProfile(ar, nMonitors, nVirtualScreens);
      // The last profile serves as the fallback for an unknown name: from A, B and C, a request
      // for X yields C. Assigning only after a complete read keeps half-read data out of this
      // object.
      if (profile.m_strName == (pszProfile != nullptr ? pszProfile : u"") || i == nProfiles - 1) {
        Assign(profile);
        return TRUE;
      }
    }
  } catch (CException* e) {
    e->Delete();
  }
  // Reached when reading throws or when the header announces no profiles.
  SetDefaults();
  return FALSE;
}

BOOL CMonitorAdmin::ReadProfile(CArchive& ar, SHORT nMonitors, SHORT nVirtualScreens) {
  SHORT nVersion = 0;
  ar >> nVersion >> m_strName;
  SerializeRect(ar, m_rcDesktop);
  ar >> m_bFitToDevice >> m_bScroll;
  // Profiles before version 2 do not store the choice settings, so the defaults must be in place
  // before the version is tested.
  SetChoiceDefaults();
  if (nVersion >= 2) {
    ar >> m_nChoiceTimeout >> m_bChoiceTimeoutOn >> m_strChoiceCancelText >> m_bChoiceCancelTextOn >>
        m_nChoiceCancelOption;
  }
  m_bNoCaptionShift = 0;
  m_bReserved = 1;
  if (nVersion >= 3) {
    WORD wFlags = 0;
    ar >> wFlags;
    // Version 3 used the whole word as m_bNoCaptionShift; from version 4 on it holds separate
    // bits. A version 4 word of 0x0003 gives m_bNoCaptionShift 1 and m_bReserved 0.
    if (nVersion >= 4) {
      m_bNoCaptionShift = (wFlags & kFlagNoCaptionShift) ? 1 : 0;
      m_bReserved = (wFlags & kFlagReservedClear) ? 0 : 1;
    } else {
      m_bNoCaptionShift = static_cast<SHORT>(wFlags);
    }
  }
  // Negative counts, or counts that the remaining bytes cannot fill, belong to a damaged file.
  if (nMonitors < 0 || nVirtualScreens < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  ar.RequireBytes(nMonitors * kMonitorRecordSize + nVirtualScreens * kVirtualScreenRecordSize);
  m_aMonitors.resize(nMonitors);
  for (SHORT i = 0; i < nMonitors; ++i) {
    // The id is not in the file. It follows from the position, which lets GetRealMonitor turn a
    // number back into an index.
    m_aMonitors[i].nId = static_cast<SHORT>(MONITOR_ID_BASE + i);
    SerializeMonitor(ar, m_aMonitors[i]);
  }
  m_aVirtualScreens.resize(nVirtualScreens);
  for (SHORT i = 0; i < nVirtualScreens; ++i) {
    m_aVirtualScreens[i].nIndex = i;
    SerializeVirtualScreen(ar, m_aVirtualScreens[i]);
  }
  return TRUE;
}

BOOL CMonitorAdmin::WriteProfile(CArchive& ar, SHORT nMonitors, SHORT nVirtualScreens) {
  // The reader applies the header's counts to each profile, so the arrays must have exactly these
  // lengths or the following profile would be read from the wrong place.
  if (std::ssize(m_aMonitors) != nMonitors) m_aMonitors.resize(nMonitors);
  if (std::ssize(m_aVirtualScreens) != nVirtualScreens) m_aVirtualScreens.resize(nVirtualScreens);
  WORD wFlags = 0;
  if (m_bNoCaptionShift) wFlags |= kFlagNoCaptionShift;
  if (!m_bReserved) wFlags |= kFlagReservedClear;
  // The current profile version is written whatever version was read, so saving converts an older
  // profile.
  ar << kProfileVersion << m_strName;
  SerializeRect(ar, m_rcDesktop);
  ar << m_bFitToDevice << m_bScroll << m_nChoiceTimeout << m_bChoiceTimeoutOn << m_strChoiceCancelText
     << m_bChoiceCancelTextOn << m_nChoiceCancelOption << wFlags;
  for (MonitorDef& monitor : m_aMonitors) SerializeMonitor(ar, monitor);
  for (VirtualScreenDef& screen : m_aVirtualScreens) SerializeVirtualScreen(ar, screen);
  return TRUE;
}

// Both branches must keep the same field order, since the file has no field tags. A changed record
// size also has to go into kMonitorRecordSize.
void CMonitorAdmin::SerializeMonitor(CArchive& ar, MonitorDef& monitor) {
  if (ar.IsStoring()) {
    WriteName(ar, monitor.szName);
    ar << monitor.nSharesWith;
    SerializeRect(ar, monitor.rc);
    ar << monitor.bSelectable;
  } else {
    ReadName(ar, monitor.szName);
    ar >> monitor.nSharesWith;
    SerializeRect(ar, monitor.rc);
    ar >> monitor.bSelectable;
  }
}

void CMonitorAdmin::SerializeVirtualScreen(CArchive& ar, VirtualScreenDef& screen) {
  if (ar.IsStoring()) {
    WriteName(ar, screen.szName);
    ar << screen.nMonitor;
  } else {
    ReadName(ar, screen.szName);
    ar >> screen.nMonitor;
  }
}

void CMonitorAdmin::SetChoiceDefaults() {
  m_nChoiceTimeout = 10;
  m_bChoiceTimeoutOn = 1;
  m_strChoiceCancelText = kCancelText;
  m_bChoiceCancelTextOn = 1;
  m_nChoiceCancelOption = 1;
}

void CMonitorAdmin::SetDefaults() {
  m_strName = u"<temp>";
  m_rcDesktop.SetRect(0, 0, MainWidth(), MainHeight());
  m_bFitToDevice = 1;
  m_bScroll = 0;
  m_bNoCaptionShift = 0;
  m_bReserved = 0;
  // The arrays are emptied first because the count setters initialize only entries beyond the old
  // length. The desktop and m_bFitToDevice must already be set, since new monitors take their
  // rectangle from them.
  m_aMonitors.clear();
  m_aVirtualScreens.clear();
  // Monitors come before virtual screens, whose assignment depends on the number of monitors.
  SetMonitorCount(1);
  SetVirtualScreenCount(1);
  SetChoiceDefaults();
}

// Existing entries are kept and shrinking drops them from the end; a negative count acts as 0.
// Growing from 2 to 4 adds M_02 and M_03, each with its own area.
void CMonitorAdmin::SetMonitorCount(SHORT n) {
  const INT_PTR nOld = std::ssize(m_aMonitors);
  m_aMonitors.resize(std::max<SHORT>(n, 0));
  for (INT_PTR i = nOld; i < std::ssize(m_aMonitors); ++i) {
    MonitorDef& monitor = m_aMonitors[i];
    SetIndexedName(monitor.szName, u"M_%02d", i);
    monitor.nId = static_cast<SHORT>(MONITOR_ID_BASE + i);
    monitor.nSharesWith = -1;
    if (m_bFitToDevice)
      monitor.rc.SetRect(0, 0, MainWidth(), MainHeight());
    else
      monitor.rc.SetRect(0, 0, m_rcDesktop.right, m_rcDesktop.bottom);
    monitor.bSelectable = 1;
  }
}

void CMonitorAdmin::SetVirtualScreenCount(SHORT n) {
  const INT_PTR nOld = std::ssize(m_aVirtualScreens);
  m_aVirtualScreens.resize(std::max<SHORT>(n, 0));
  for (INT_PTR i = nOld; i < std::ssize(m_aVirtualScreens); ++i) {
    VirtualScreenDef& screen = m_aVirtualScreens[i];
    SetIndexedName(screen.szName, u"V_%02d", i);
    screen.nIndex = static_cast<SHORT>(i);
    // A new screen goes to the monitor with its own index, or to the first one if there is none.
    // With two monitors, screens 0 to 3 get the monitors with index 0, 1, 0 and 0.
    screen.nMonitor = static_cast<SHORT>(MONITOR_ID_BASE + (i < std::ssize(m_aMonitors) ? i : 0));
  }
}

// Takes the id including MONITOR_ID_BASE, whereas GetVirtualMonitor takes a plain index. The
// pointer leads into the vector and becomes invalid when the count changes.
MonitorDef* CMonitorAdmin::GetRealMonitor(SHORT nNumber) {
  const auto nIndex = static_cast<SHORT>(nNumber - MONITOR_ID_BASE);
  return nIndex >= 0 && nIndex < std::ssize(m_aMonitors) ? &m_aMonitors[nIndex] : nullptr;
}

VirtualScreenDef* CMonitorAdmin::GetVirtualMonitor(SHORT nNumber) {
  return nNumber >= 0 && nNumber < std::ssize(m_aVirtualScreens) ? &m_aVirtualScreens[nNumber] : nullptr;
}

void CMonitorAdmin::ToDevice(CProjekt* pProjekt, CRect& rect) { ScaleByReference(pProjekt, rect, true); }

void CMonitorAdmin::FromDevice(CProjekt* pProjekt, CRect& rect) { ScaleByReference(pProjekt, rect, false); }

CString CMonitorAdmin::MonitorFilePath() { return QV_FileSystem::AppendWildcard(u"\\vynor\\system", u"Monitor.mon"); }
