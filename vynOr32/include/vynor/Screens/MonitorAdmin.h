// The monitor configuration: one profile of "Monitor.mon" with its monitors (display areas in
// device pixels, identifiers 256 + index) and virtual screens (the names under which screen
// switches address a display, by index). The application holds one, read when its current
// project loads, reached through GetMonitorAdmin. Stored positions of screens and frames are
// in units of 1/8192 of a reference size; ToDevice and FromDevice turn them into pixels and back.
#pragma once

#include "platform/framework.h"
#include <vector>

#include "platform/afx_gdi.h"

class CProjekt;

inline constexpr int MONITOR_NAME_SIZE = 16;
inline constexpr SHORT MONITOR_ID_BASE = 256;
// The unit of stored positions: this many parts of the reference width or height.
inline constexpr double MONITOR_POSITION_UNITS = 8192.0;

// Value records, all zero when new.
struct MonitorDef {
  SHORT nId = 0;
  // At most 15 characters, zero-filled behind the text.
  char16_t szName[MONITOR_NAME_SIZE] = {};
  // The monitor whose window this one uses; -1: a window of its own.
  SHORT nSharesWith = 0;
  CRect rc;
  SHORT bSelectable = 0;
};

struct VirtualScreenDef {
  SHORT nIndex = 0;
  char16_t szName[MONITOR_NAME_SIZE] = {};
  // The identifier of the monitor the virtual screen opens on.
  SHORT nMonitor = 0;
};

class CMonitorAdmin {
 public:
  CMonitorAdmin() = default;
  CMonitorAdmin(const CMonitorAdmin& other) { Assign(other); }
  CMonitorAdmin& operator=(const CMonitorAdmin& other) {
    Assign(other);
    return *this;
  }

  // Everything but the virtual area.
  void Assign(const CMonitorAdmin& other);

  // Reads the profile that [DEFAULT] ScreenProfile of VYNOR6.INI names, then fits the desktop
  // and computes the virtual area.
  BOOL Load(CProjekt& projekt);
  // The profile of that name, else the file's last; the defaults and FALSE when the file is
  // missing, holds no profile or cannot be read.
  BOOL ReadMonitorFile(LPCWSTR pszProfile, CProjekt& projekt);
  // One profile record; the counts come from the file header.
  BOOL ReadProfile(CArchive& ar, SHORT nMonitors, SHORT nVirtualScreens);
  // Resizes the arrays to the counts (new elements all zero), then writes one profile record.
  BOOL WriteProfile(CArchive& ar, SHORT nMonitors, SHORT nVirtualScreens);

  void SetDefaults();
  // New monitors and virtual screens get their names, identifiers and areas; existing ones stay.
  void SetMonitorCount(SHORT n);
  void SetVirtualScreenCount(SHORT n);

  // The real monitor of that number (256 plus its index), the virtual monitor of that number
  // (its index); null outside the arrays.
  MonitorDef* GetRealMonitor(SHORT nNumber);
  VirtualScreenDef* GetVirtualMonitor(SHORT nNumber);

  BOOL IsFitToDevice() const { return m_bFitToDevice != 0; }
  BOOL IsScroll() const { return m_bScroll != 0; }
  void GetDesktopRect(CRect& rect) const { rect = m_rcDesktop; }
  void GetVirtualArea(CRect& rect) const { rect = m_rcVirtualArea; }

  // Stored positions to device pixels and back, through the reference size of the shared
  // configuration; an axis whose reference extent is 0 stays as it is.
  static void ToDevice(CProjekt* pProjekt, CRect& rect);
  static void FromDevice(CProjekt* pProjekt, CRect& rect);
  static CString MonitorFilePath();

  CString m_strName;
  CRect m_rcDesktop;
  CRect m_rcVirtualArea;
  SHORT m_bFitToDevice = 0;
  SHORT m_bScroll = 0;
  SHORT m_bNoCaptionShift = 0;
  SHORT m_bReserved = 0;
  SHORT m_nChoiceTimeout = 0;
  SHORT m_bChoiceTimeoutOn = 0;
  CString m_strChoiceCancelText;
  SHORT m_bChoiceCancelTextOn = 0;
  SHORT m_nChoiceCancelOption = 0;
  std::vector<MonitorDef> m_aMonitors;
  std::vector<VirtualScreenDef> m_aVirtualScreens;

 private:
  void SetChoiceDefaults();
  void SerializeMonitor(CArchive& ar, MonitorDef& monitor);
  void SerializeVirtualScreen(CArchive& ar, VirtualScreenDef& screen);
  // Fits the desktop to the main window (when asked to) and spans the virtual area.
  void ComputeVirtualArea();
};

// The application's one monitor configuration, made on first use.
CMonitorAdmin& GetMonitorAdmin();

// Fills a name field: at most 15 characters, zero-filled behind them.
void SetMonitorName(char16_t (&szName)[MONITOR_NAME_SIZE], LPCWSTR pszName);
