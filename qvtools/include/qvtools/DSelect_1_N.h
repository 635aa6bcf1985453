// The value to write of a select-before-operate command (select one of N): the runtime
// sends state 0 (select) with the full value, or 1 and 2 naming an existing selection; the
// driver answers 3 (refused) or 4 (accepted) with the selection number.
#pragma once

#include "qvtools/WP_WS.h"

inline constexpr DWORD QV_SELECT_TIMEOUT_DEFAULT = 10000;

class CDSelect_1_N : public WP {
  DECLARE_SERIAL(CDSelect_1_N)

 public:
  // Status and status mask 0x100, command 2, array size 1, the int 0 as value; a time-out of
  // 0 stands for 10000 ms.
  CDSelect_1_N(BYTE byType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType, BYTE byPrioritaet,
               DWORD dwTimeout);
  // Null: selection state 0, time-out 10000, time stamp seconds 0; else a copy of pOther.
  explicit CDSelect_1_N(const CDSelect_1_N* pOther = nullptr);
  CDSelect_1_N(const CDSelect_1_N& other);
  ~CDSelect_1_N() override = default;

  CDSelect_1_N& operator=(const CDSelect_1_N& other);
  void Assign(const W* pOther) override;

  DWORD GetSelectState() const { return m_dwSelectState; }
  void SetSelectState(DWORD dwState) { m_dwSelectState = dwState; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  void SetTimeout(DWORD dwTimeout) { m_dwTimeout = dwTimeout; }
  DWORD GetSelectNr() const { return m_dwSelectNr; }
  void SetSelectNr(DWORD dwSelectNr) { m_dwSelectNr = dwSelectNr; }
  DWORD GetExpiry() const { return m_dwExpiry; }
  void SetExpiry(DWORD dwTick) { m_dwExpiry = dwTick; }

  // State, time-out and selection number; then with state 0 the whole WP record, with any
  // other state the channel number alone. Reading clears the expiry time.
  void Serialize(CArchive& ar) override;

 private:
  DWORD m_dwSelectState = 0;
  DWORD m_dwTimeout = QV_SELECT_TIMEOUT_DEFAULT;
  DWORD m_dwSelectNr = 0;
  DWORD m_dwExpiry = 0;
};
