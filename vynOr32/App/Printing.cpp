/*
 * Gets a device context and the names of the default printer from the system's print dialogs,
 * packs and unpacks printer settings as plain bytes, and publishes the state of the print jobs in
 * project variables. FindPrinter reads the system's blocks, BuildDevNames makes a names block and
 * GetPrinterDC opens a printer from such a block. The job supervisor is told the count through
 * SetJobCount; its OnTimer looks up the variables once a start project exists and writes the
 * values that have changed.
 */
#include "vynor/App/Printing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/afx_time.h"
#include "platform/kernel_memory.h"
#include "platform/ui_print.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The sizes of the print and page setup dialogs' records on the device.
constexpr DWORD kPrintDlgSize = 68;
constexpr DWORD kPageSetupDlgSize = 84;
// The interlocking-checked write of a value.
constexpr WORD kWriteMode = 1;

// PD_RETURNDEFAULTDC makes PrintDlg deliver the context without showing a dialog. The caller has
// to delete the context.
HDC DefaultPrinter() {
  PRINTDLG pd = {};
  pd.cbStruct = kPrintDlgSize;
  pd.dwFlags = PD_RETURNDEFAULTDC;
  return PrintDlg(&pd) ? pd.hdc : nullptr;
}

// The name at a device-names block's offset, within the block's units.
CString NameAt(const char16_t* units, std::size_t count, WORD offset) {
  // Offsets count char16_t units, not bytes. One at or past the end gives an empty name, and a
  // name without a terminating zero ends with the block.
  if (offset >= count) return CString();
  const char16_t* name = units + offset;
  return CString(name, static_cast<int>(std::find(name, units + count, u'\0') - name));
}

void ReadDevNames(const BYTE* block, std::size_t size, CString& driver, CString& device, CString& port) {
  // A block too short for its head leaves the three names as the caller passed them.
  if (size < sizeof(DEVNAMES)) return;
  DEVNAMES head;
  std::memcpy(&head, block, sizeof head);
  const auto* units = reinterpret_cast<const char16_t*>(block);
  const std::size_t count = size / sizeof(char16_t);
  driver = NameAt(units, count, head.wDriverOffset);
  device = NameAt(units, count, head.wDeviceOffset);
  port = NameAt(units, count, head.wOutputOffset);
}

// The device mode block's bytes: its part and the driver's bytes, as far as the block holds them.
std::vector<BYTE> ReadDevMode(const BYTE* block, std::size_t size) {
  // dmSize and dmDriverExtra lie before dmFields, so a block that reaches this far holds both.
  if (size < offsetof(DEVMODE, dmFields)) return {};
  DEVMODE head{};
  std::memcpy(&head, block, std::min(size, sizeof head));
  // A head that states 220 bytes plus 100 of the driver gives 320 bytes from a block of 400, but
  // 256 from a block of 256.
  const std::size_t length = std::min<std::size_t>(size, static_cast<std::size_t>(head.dmSize) + head.dmDriverExtra);
  return std::vector<BYTE>(block, block + length);
}

CProjektRT* StartProjekt() {
  CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetStartProjekt() : nullptr;
}

// The variable that the project setting of section "systemdrv" names; null when the name is
// empty or no variable has it.
CVariableRT* SettingVariable(CProjektRT& projekt, LPCWSTR pszKey, LPCWSTR pszDefault) {
  CString name;
  projekt.GetProfileString(name, u"systemdrv", pszKey, pszDefault, FALSE);
  if (name.IsEmpty() || projekt.GetVarVerw() == nullptr) return nullptr;
  // A variable of another class counts as not found.
  return dynamic_cast<CVariableRT*>(projekt.GetVarVerw()->FindVariable(name, nullptr, FALSE));
}

}  // namespace

// Both arguments are unused. An MFC exception ends as a null context, and its object is freed with
// Delete, as MFC asks of whoever catches it by pointer.
HDC GetDefaultPrinterDC(LPCWSTR, VYN_PRINTRUN*) {
  try {
    return DefaultPrinter();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// Unlike the overload with a name, this one lets exceptions through to the caller.
HDC GetDefaultPrinterDC(const CStringArray&, int, VYN_PRINTRUN*) { return DefaultPrinter(); }

// PSD_RETURNDEFAULT fills in the two handles without showing a dialog. Both blocks are copied out
// and freed here, so the caller gets plain strings and bytes. On FALSE the outputs are unchanged;
// a mode handle that cannot be locked leaves devMode empty.
BOOL FindPrinter(LPCWSTR, CString& driver, CString& device, CString& port, std::vector<BYTE>& devMode) {
  PAGESETUPDLG psd = {};
  psd.lStructSize = kPageSetupDlgSize;
  psd.Flags = PSD_RETURNDEFAULT;
  if (!PageSetupDlg(&psd)) return FALSE;
  if (const auto* names = static_cast<const BYTE*>(GlobalLock(psd.hDevNames))) {
    ReadDevNames(names, GlobalSize(psd.hDevNames), driver, device, port);
    GlobalUnlock(psd.hDevNames);
  }
  devMode.clear();
  if (const auto* mode = static_cast<const BYTE*>(GlobalLock(psd.hDevMode))) {
    devMode = ReadDevMode(mode, GlobalSize(psd.hDevMode));
    GlobalUnlock(psd.hDevMode);
  }
  GlobalFree(psd.hDevNames);
  GlobalFree(psd.hDevMode);
  return TRUE;
}

// The head takes the first 4 units, so the driver name starts at offset 4. With "winspool" as
// driver and "P1" as device, the device starts at 4 + 8 + 1 = 13 and the port at 13 + 2 + 1 = 16.
// The head is copied in last, because its offsets are known only after the names are appended.
std::vector<BYTE> BuildDevNames(const CString& driver, const CString& device, const CString& port) {
  constexpr std::size_t kHead = sizeof(DEVNAMES) / sizeof(char16_t);
  std::vector<char16_t> units(kHead);
  DEVNAMES head{};
  const auto append = [&units](const CString& name) {
    const auto offset = static_cast<WORD>(units.size());
    units.insert(units.end(), name.GetString(), name.GetString() + name.GetLength());
    units.push_back(u'\0');
    return offset;
  };
  head.wDriverOffset = append(driver);
  head.wDeviceOffset = append(device);
  head.wOutputOffset = append(port);
  head.wDefault = DN_DEFAULTPRN;
  std::vector<BYTE> block(units.size() * sizeof(char16_t));
  std::memcpy(block.data(), units.data(), block.size());
  std::memcpy(block.data(), &head, sizeof head);
  return block;
}

// Reads what BuildDevNames wrote. An empty vector leaves the names empty, and CreateDC receives
// null for an empty name.
HDC GetPrinterDC(const std::vector<BYTE>& devNames, const DEVMODE* pDevMode) {
  CString driver, device, port;
  ReadDevNames(devNames.data(), devNames.size(), driver, device, port);
  return CreateDC(driver.IsEmpty() ? nullptr : driver.GetString(), device.IsEmpty() ? nullptr : device.GetString(),
                  port.IsEmpty() ? nullptr : port.GetString(), pDevMode);
}

void InitPrintRun(VYN_PRINTRUN& run) { run = VYN_PRINTRUN(); }

void EndPrintRun(const VYN_PRINTRUN& run) {
  if (run.dwHandOver == 0 || run.dwPrinterBound == 0) return;
  CProjektRT* pProjekt = StartProjekt();
  const COnlinePrinterEntry& printer = GetProjektModules().onlinePrinter;
  if (pProjekt != nullptr && pProjekt->GetOnlinePrinter() != nullptr && printer.pfnSetStatus)
    printer.pfnSetStatus(*pProjekt->GetOnlinePrinter(), run.dwStatus);
}

void CPrintJobSupervisor::SetJobCount(DWORD dwCount) {
  if (!m_bActive) return;
  // The time restarts when the count falls and whenever it is 1. Counts of 1, 2, 3 keep the time
  // of the first report; a following 2 starts again from now.
  if (dwCount < m_dwJobCount || dwCount == 1) m_llOldestJob = CTime::GetCurrentTime().GetTime();
  m_dwJobCount = dwCount;
}

// Without a start project nothing is marked as done, so a later tick tries again. If neither
// variable is found, the supervisor switches itself off.
BOOL CPrintJobSupervisor::Initialise() {
  CProjektRT* pProjekt = StartProjekt();
  if (pProjekt == nullptr) return FALSE;
  m_pCountVariable = SettingVariable(*pProjekt, u"Printjobs", u"PRINTJOBS");
  m_pAgeVariable = SettingVariable(*pProjekt, u"PrintTimeOut", u"PRINTTIMEOUT");
  m_bInitialised = TRUE;
  if (m_pCountVariable == nullptr && m_pAgeVariable == nullptr) m_bActive = FALSE;
  return TRUE;
}

void CPrintJobSupervisor::OnTimer() {
  // m_bActive is tested again because Initialise can clear it in between.
  if (!m_bActive || (!m_bInitialised && !Initialise()) || !m_bActive) return;
  const LONGLONG llAge = m_dwJobCount != 0 ? CTime::GetCurrentTime().GetTime() - m_llOldestJob : 0;
  if (llAge != m_llPublishedAge) {
    // The value is remembered even without a variable, so that an unchanged one causes no further
    // write on the next tick.
    m_llPublishedAge = llAge;
    if (m_pAgeVariable != nullptr)
      CheckVerriegelung(kWriteMode, m_pAgeVariable, static_cast<double>(static_cast<float>(llAge)), nullptr);
  }
  if (m_dwJobCount != m_dwPublishedCount) {
    m_dwPublishedCount = m_dwJobCount;
    if (m_pCountVariable != nullptr)
      CheckVerriegelung(kWriteMode, m_pCountVariable, static_cast<double>(static_cast<float>(m_dwJobCount)), nullptr);
  }
}
