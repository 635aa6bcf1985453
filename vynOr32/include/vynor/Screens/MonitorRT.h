// The run-time table of monitors: one CMonitorRT per monitor with a window of its own, reached
// by identifier (a monitor that uses another one's window maps to that one's object), and the
// virtual screens through which screen switches address a monitor by index. The application
// holds one table, reached through GetMonitorRTMap and filled once the start project has loaded.
#pragma once

#include "platform/framework.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "vynor/Screens/MonitorAdmin.h"

class CProjekt;

class CMonitorRT {
 public:
  explicit CMonitorRT(const MonitorDef& def);

  // Moves a rectangle from monitor coordinates to desktop coordinates.
  void OffsetToMonitor(CRect& rect) const { rect.OffsetRect(m_rcArea.left, m_rcArea.top); }
  // Pushes a rectangle into the monitor area, above the runtime menu bar when the project shows
  // one; the left and top edges win when the rectangle is larger than the area.
  void ClampRect(CRect& rect, const CProjekt* pProjekt) const;

  const CRect& GetArea() const { return m_rcArea; }
  const CString& GetName() const { return m_strName; }
  BOOL IsSelectable() const { return m_bSelectable; }

  SHORT nId;

 private:
  CRect m_rcArea;
  CString m_strName;
  BOOL m_bSelectable;
};

class CMonitorRTMap {
 public:
  // Replaces the table by the monitors and virtual screens of the monitor configuration.
  void Init(const CMonitorAdmin& admin);
  void Init() { Init(GetMonitorAdmin()); }

  // The monitor of an identifier (256 and above; an unknown one gives monitor 256) or of a
  // virtual screen index (below 256; an index beyond the virtual screens means virtual screen 0).
  // Negative numbers address nothing. A virtual screen without a monitor of its own leaves the
  // choice to the operator: with one selectable monitor or none that is monitor 256, with more
  // there is no choice list yet, so none.
  CMonitorRT* GetMonitor(SHORT n) const;

  // Low word: the virtual screen's index; high word: the identifier of a monitor of the table,
  // or -1 to let the operator choose. Anything else changes nothing.
  void SetVirtualScreenMonitor(DWORD dwValue);

  // Every identifier with the object it maps to, in ascending order of identifiers.
  const std::map<SHORT, CMonitorRT*>& GetMonitors() const { return m_monitors; }
  const std::vector<VirtualScreenDef>& GetVirtualScreens() const { return m_virtualScreens; }

 private:
  CMonitorRT* FindById(SHORT nId) const;
  CMonitorRT* ById(SHORT nId) const;
  CMonitorRT* AskOperator() const;

  std::vector<std::unique_ptr<CMonitorRT>> m_owned;
  std::map<SHORT, CMonitorRT*> m_monitors;
  std::vector<VirtualScreenDef> m_virtualScreens;
};

// The application's one monitor table, empty until Init.
CMonitorRTMap& GetMonitorRTMap();
