/*
 * Computes the current values of system variables, one small function per kind of value.
 * FindSysVarUpdate maps a type number to its function through the sorted table kUpdates, and the
 * caller then runs it with the variable, a value and a status to fill. A function may leave the
 * value untouched and still return true, so true does not prove that something new was written.
 * The exported helpers at the top do the measuring and formatting, and the update functions wrap
 * them.
 */
#include "vynor/Sy_Ma32/SysVarProvider.h"

#include <algorithm>

#include <iterator>

#include "platform/kernel_sysinfo.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Profile.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Sy_Ma32/DblHelp.h"

namespace {

// part * 100 / whole without overflow for any 64-bit counts; 0 for an empty whole.
DWORD Percent(ULONGLONG part, ULONGLONG whole) {
  // Guards the division; the result is cut, not rounded, so 1 of 3 gives 33.
  if (whole == 0) return 0;
  return SaturateToDword(static_cast<ULONGLONG>(static_cast<long double>(part) * 100 / whole));
}

// Reports the bytes available to the calling user, which a disk quota can make smaller than the
// free bytes of the volume. On failure the two outputs keep their old values, so callers start
// them at 0.
bool DiskSpace(LPCWSTR pszPath, ULONGLONG& ullFree, ULONGLONG& ullTotal) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  if (!GetDiskFreeSpaceEx(pszPath, &available, &total, &totalFree)) return false;
  ullFree = available.QuadPart;
  ullTotal = total.QuadPart;
  return true;
}

}  // namespace

DWORD GetDiskFreeKB(LPCWSTR pszPath) {
  ULONGLONG ullFree = 0, ullTotal = 0;
  if (!DiskSpace(pszPath, ullFree, ullTotal) || ullTotal == 0) return 0;
  // A DWORD of kilobytes ends just below 4 TB, so the 64-bit quotient goes through SaturateToDword
  // instead of a plain cast.
  return SaturateToDword(ullFree / 1024);
}

// A result of 0 can mean a full disk or a failed query; the status is not set for either.
DWORD GetDiskFreePercent(LPCWSTR pszPath) {
  ULONGLONG ullFree = 0, ullTotal = 0;
  if (!DiskSpace(pszPath, ullFree, ullTotal)) return 0;
  return Percent(ullFree, ullTotal);
}

DWORD GetMemoryFreeKB() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  // Free physical memory and free address space both limit what the process can still use, so the
  // smaller one counts.
  return std::min(status.dwAvailPhys, status.dwAvailVirtual) / 1024;
}

DWORD GetMemoryFreePercent() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  // The two minima are taken separately and may come from different pools. With 1 GB of 8 GB
  // physical and 1.5 GB of 2 GB virtual memory free, the result is 1 of 2 GB, or 50. It can't pass
  // 100, since each free amount is at most its own total.
  return Percent(std::min(status.dwAvailPhys, status.dwAvailVirtual), std::min(status.dwTotalPhys, status.dwTotalVirtual));
}

DWORD GetSecondsSince(ULONGLONG ullStartTick) {
  const ULONGLONG ullNow = GetTickCount64();
  // The comparison keeps the unsigned subtraction from wrapping when the start lies ahead of now.
  // Part seconds are dropped: 2999 ms gives 2.
  return ullNow > ullStartTick ? SaturateToDword((ullNow - ullStartTick) / 1000) : 0;
}

CString FormatProjektVersion(WORD wVersion) {
  CString text;
  // The number packs major * 1000 + minor * 10 + service pack, and the minor part is padded to two
  // digits: 7051 becomes "7.05 SP1".
  text.Format(u"%i.%.2i SP%i", wVersion / 1000, wVersion % 1000 / 10, wVersion % 10);
  return text;
}

// --- Update providers by type ---

namespace {

CProjektRT* Projekt(CSysVar& sysVar) { return sysVar.GetProjekt(); }

// An integer of the project's settings (project.ini, then VYNOR6.INI).
INT ProjektInt(CSysVar& sysVar, LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault) {
  CProjektRT* pProjekt = Projekt(sysVar);
  return pProjekt ? pProjekt->GetProfileInt(pszSection, pszKey, nDefault, FALSE) : nDefault;
}

// Each instance has the plain signature that kUpdates stores, with section, key and default fixed
// at compile time. Any nonzero setting, also a negative one, becomes 1, stored as a BYTE like the
// other bit values.
template <const char16_t* Section, const char16_t* Key, INT Default>
bool SettingBit(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = static_cast<BYTE>(ProjektInt(sysVar, Section, Key, Default) != 0 ? 1 : 0);
  return true;
}

template <const char16_t* Section, const char16_t* Key, INT Default>
bool SettingNumber(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  // A negative setting wraps into the unsigned range: -1 is stored as 4294967295.
  value = static_cast<DWORD>(ProjektInt(sysVar, Section, Key, Default));
  return true;
}

// These are named arrays because a string literal can't be a template argument, while an array
// with static storage can.
constexpr char16_t kDefault[] = u"DEFAULT", kSerialize[] = u"SERIALIZE";
constexpr char16_t kFunktionen[] = u"FUNKTIONEN", kZurueck[] = u"ZURUECK_ANZAHL";
constexpr char16_t kDebug[] = u"DEBUG", kFktTrace[] = u"FKT_TRACE";
constexpr char16_t kArchiv[] = u"ARCHIV", kSpeicher[] = u"SPEICHER";

// Section LOCAL_VAR of VYNOR6.INI, "ID_DWORD_<n>".
template <int N>
bool IdDword(CSysVar&, QV_CVariant& value, DWORD&) {
  CString key;
  key.Format(u"ID_DWORD_%d", N);
  // This read bypasses ProjektInt and so works without a project; a missing key gives 0.
  value = static_cast<DWORD>(QV_GetPrivateProfileInt(u"LOCAL_VAR", key, 0, u"VYNOR6.INI"));
  return true;
}

// Without an application object the value stays as it came in, and the result is still true.
bool ComputerName(CSysVar&, QV_CVariant& value, DWORD&) {
  if (const CVynor* pApp = CVynor::Get()) value = pApp->GetComputerName();
  return true;
}

bool ProjektName(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  const CProjektRT* pProjekt = Projekt(sysVar);
  const LPCWSTR pszName = pProjekt ? pProjekt->GetName() : nullptr;
  value = CString(pszName ? pszName : u"");
  return true;
}

bool StartMode(CSysVar&, QV_CVariant& value, DWORD&) {
  const CVynor* pApp = CVynor::Get();
  const VYN_STARTUPINFO* pInfo = pApp ? pApp->GetStartupInfo() : nullptr;
  // Any nonzero start mode is reported as 3 and zero as 1; without startup information the value
  // stays as it was.
  if (pInfo != nullptr) value = static_cast<DWORD>(pInfo->dwMode != 0 ? 3 : 1);
  return true;
}

// Gives an empty string when there is no project or it has no path, so callers never hold a null
// pointer.
CString ProjektFolder(CSysVar& sysVar) {
  const CProjektRT* pProjekt = Projekt(sysVar);
  const LPCWSTR pszPath = pProjekt ? pProjekt->GetPath() : nullptr;
  return CString(pszPath ? pszPath : u"");
}

CString ExportFolder(CSysVar& sysVar) {
  CString path;
  if (const CProjektRT* pProjekt = Projekt(sysVar)) pProjekt->GetConfiguredPath(path, u"EXPORTPFAD", nullptr, TRUE);
  return path;
}

bool ProjektFolderText(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = ProjektFolder(sysVar);
  return true;
}

bool ExportFolderText(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = ExportFolder(sysVar);
  return true;
}

// A folder below the project's run-time files; the lists and graphics folders with the
// project's current sub-folder name.
template <const char16_t* SubDir, int Current>
bool CustomFolder(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  const CProjektRT* pProjekt = Projekt(sysVar);
  if (pProjekt == nullptr) return true;
  // Current picks the sub-folder name: 1 the lists folder, 2 the graphics folder, anything else
  // none. An empty name is passed on as nullptr, the same as having none.
  const CString* pName = Current == 1 ? &pProjekt->GetListsFolder() : Current == 2 ? &pProjekt->GetGraphicsFolder() : nullptr;
  CString path;
  pProjekt->MakeFilePath(path, SubDir, pName && !pName->IsEmpty() ? pName->GetString() : nullptr);
  value = path;
  return true;
}

// The catalogue marks the disk and memory types as polled, so the system is asked again at each
// update and no result is cached here.
bool DiskFreeProjektKB(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = GetDiskFreeKB(ProjektFolder(sysVar));
  return true;
}
bool DiskFreeExportKB(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = GetDiskFreeKB(ExportFolder(sysVar));
  return true;
}
bool DiskFreeProjektPercent(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = GetDiskFreePercent(ProjektFolder(sysVar));
  return true;
}
bool DiskFreeExportPercent(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  value = GetDiskFreePercent(ExportFolder(sysVar));
  return true;
}
bool MemoryFreeKB(CSysVar&, QV_CVariant& value, DWORD&) {
  value = GetMemoryFreeKB();
  return true;
}
bool MemoryFreePercent(CSysVar&, QV_CVariant& value, DWORD&) {
  value = GetMemoryFreePercent();
  return true;
}

bool NetTimeout(CSysVar& sysVar, QV_CVariant& value, DWORD& dwStatus) {
  CProjektRT* pProjekt = Projekt(sysVar);
  if (pProjekt != nullptr && pProjekt->HasNetwork()) {
    // Only this branch leaves the status alone. Without a network the configured timeout, 30000 by
    // default, is still stored but marked invalid, so a reader must check the status and not just
    // the number.
    value = c_toolsWatchdogTimeout();
    return true;
  }
  value = static_cast<DWORD>(CVynor::GetIniInt(u"NETZ", u"NET_TIMEOUT_MSEC", 30000));
  dwStatus = SYSVAR_STATUS_INVALID;
  return true;
}

bool NetStatus(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  CProjektRT* pProjekt = Projekt(sysVar);
  int nStatus = -1;
  if (pProjekt != nullptr && pProjekt->HasNetwork()) {
    // The first match wins, so the order of the tests matters: 1 server, 2 standby, 3 net flag
    // set, 0 any other station. -1 remains when there is no project or no network, which is why
    // the catalogue lists type 45 as signed.
    nStatus = pProjekt->IsServer() ? 1 : pProjekt->IsStandbyServer() ? 2 : pProjekt->IsNetFlagSet() ? 3 : 0;
  }
  value = nStatus;
  return true;
}

bool ConnectedCount(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  CProjektRT* pProjekt = Projekt(sysVar);
  // Stations other than the server report 0, whatever the number of connected computers.
  value = static_cast<DWORD>(pProjekt && pProjekt->IsServer() ? pProjekt->GetNetComputerCount() : 0);
  return true;
}

bool EmptyText(CSysVar&, QV_CVariant& value, DWORD&) {
  value = CString();
  return true;
}

bool Zero(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  // The stored type must fit the variable: type 75 is a bit and gets a BYTE, while types such as
  // 34 or 189 get an integer.
  if (sysVar.GetDataType() == QV_TYPE_BOOL)
    value = static_cast<BYTE>(0);
  else
    value = 0;
  return true;
}

// Without an online printer the value is 0 with the invalid bit.
bool OnlinePrinting(CSysVar& sysVar, QV_CVariant& value, DWORD& dwStatus) {
  CProjektRT* pProjekt = Projekt(sysVar);
  if (pProjekt == nullptr || pProjekt->GetOnlinePrinter() == nullptr) {
    Zero(sysVar, value, dwStatus);
    dwStatus = SYSVAR_STATUS_INVALID;
  }
  // With an online printer neither value nor status is changed here, so the value passed in
  // stands.
  return true;
}

bool PrinterField(CSysVar& sysVar, QV_CVariant& value, DWORD& dwStatus) {
  CProjektRT* pProjekt = Projekt(sysVar);
  const CVynor* pApp = CVynor::Get();
  const VYN_STARTUPINFO* pInfo = pApp ? pApp->GetStartupInfo() : nullptr;
  // The project, its online printer and the startup information are all needed; if one is absent,
  // 0 is stored with the invalid status.
  if (pProjekt == nullptr || pProjekt->GetOnlinePrinter() == nullptr || pInfo == nullptr) {
    value = static_cast<DWORD>(0);
    dwStatus = SYSVAR_STATUS_INVALID;
    return true;
  }
  value = static_cast<DWORD>(pInfo->wPrinter);
  return true;
}

bool MayOperate(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  CProjektRT* pProjekt = Projekt(sysVar);
  value = static_cast<BYTE>(pProjekt && pProjekt->CheckToken(0) ? 1 : 0);
  return true;
}

bool ProjektLoaded(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  const CProjektRT* pProjekt = Projekt(sysVar);
  value = static_cast<BYTE>(pProjekt && pProjekt->IsLoaded() ? 1 : 0);
  return true;
}

// Without a project the text passed in is kept.
bool VersionText(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  if (const CProjektRT* pProjekt = Projekt(sysVar)) value = FormatProjektVersion(pProjekt->GetVersion());
  return true;
}

// Without an application object nothing is stored.
bool RunningSeconds(CSysVar&, QV_CVariant& value, DWORD&) {
  const CVynor* pApp = CVynor::Get();
  if (pApp == nullptr) return false;
  // The start tick has to be on the GetTickCount64 scale, since GetSecondsSince subtracts it from
  // that counter.
  value = GetSecondsSince(pApp->GetStartTick());
  return true;
}

// The days until the logged-in user's password expires; without a user list nothing is stored.
bool RemainingDays(CSysVar& sysVar, QV_CVariant& value, DWORD&) {
  CProjektRT* pProjekt = Projekt(sysVar);
  const CUserListe* pUsers = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  if (pUsers == nullptr) return false;
  value = static_cast<int>(pUsers->GetPasswordDaysLeft());
  return true;
}

// The source objects of these types (users, alarms, value history, operating token) come with
// their modules; until then the held value stays.
bool KeepHeld(CSysVar&, QV_CVariant&, DWORD&) { return true; }

// One row of kUpdates: the type number is the search key, the function pointer the answer.
struct UpdateEntry {
  WORD wTyp;
  SysVarUpdateFn pfn;
};

// Rows must stay in ascending order with one row per type, because FindSysVarUpdate searches by
// halves. A type may be in the catalogue and have no row here, 59 for one.
constexpr UpdateEntry kUpdates[] = {
    {1, ComputerName},
    {3, ProjektName},
    {5, KeepHeld},
    {6, KeepHeld},
    {8, SettingBit<kDefault, kSerialize, 1>},
    {9, KeepHeld},
    {10, StartMode},
    {13, SettingNumber<kFunktionen, kZurueck, 0>},
    {14, SettingBit<kDebug, kFktTrace, 0>},
    {25, DiskFreeProjektKB},
    {26, DiskFreeExportKB},
    {27, MemoryFreeKB},
    {28, ProjektFolderText},
    {29, CustomFolder<ProjektDir::Lists, 1>},
    {30, CustomFolder<ProjektDir::Reports, 0>},
    {31, CustomFolder<ProjektDir::Graphics, 2>},
    {32, CustomFolder<ProjektDir::Media, 0>},
    {33, ExportFolderText},
    {34, Zero},
    {35, KeepHeld},
    {40, SettingNumber<kArchiv, kSpeicher, 1048576>},
    {41, NetTimeout},
    {45, NetStatus},
    {46, EmptyText},
    {47, ConnectedCount},
    {48, KeepHeld},
    {49, KeepHeld},
    {51, OnlinePrinting},
    {52, PrinterField},
    {53, KeepHeld},
    {54, KeepHeld},
    {55, EmptyText},
    {56, DiskFreeProjektPercent},
    {57, DiskFreeExportPercent},
    {58, MemoryFreePercent},
    {73, KeepHeld},
    {74, MayOperate},
    {75, Zero},
    {80, KeepHeld},
    {82, ProjektLoaded},
    {83, IdDword<1>},
    {84, IdDword<2>},
    {85, IdDword<3>},
    {86, IdDword<4>},
    {88, VersionText},
    {97, Zero},
    {98, Zero},
    {99, Zero},
    {100, KeepHeld},
    {184, RunningSeconds},
    {187, RemainingDays},
    {189, Zero},
};

}  // namespace

// Returns nullptr for a type without an update function: asked for 59, the search stops at 73 and
// the comparison fails. Callers must test the result before calling through it.
SysVarUpdateFn FindSysVarUpdate(WORD wTyp) {
  const auto* pEnd = std::end(kUpdates);
  const auto* pFound = std::lower_bound(std::begin(kUpdates), pEnd, wTyp,
                                        [](const UpdateEntry& entry, WORD w) { return entry.wTyp < w; });
  return pFound != pEnd && pFound->wTyp == wTyp ? pFound->pfn : nullptr;
}
