// The value block of a KDA channel: a controller delivers a whole series of time-stamped
// values for one channel in a ring. Its layout at the channel's place in the read block,
// little-endian: the channel's own value (the trigger), the 16-byte header (count, time
// factor, time kind, write index), for time kind 4 an 8-byte time, then count elements, each
// the value followed by 4 time bytes (time kind 2) or 8 (time kind 3).
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "qvtools/WP_WS.h"

class CKanalObj;

class CKDAObject : public CObject {
 public:
  enum PHASEs : DWORD { WAITING = 0, HEADER = 1, DATA = 2 };
  static constexpr DWORD kHeaderBytes = 16;

  CKDAObject(CKanalObj& driver, WS& channel) : m_Driver(driver), m_Channel(channel) {}

  // Bytes to read at the channel's place: the trigger (and the header once triggered), with
  // the data in the data phase.
  DWORD ReadSize() const { return HeaderSize() + (m_dwPhase == DATA ? DataSize() : 0); }
  DWORD HeaderSize() const;
  DWORD DataSize() const { return m_dwCount * ElementSize() + (m_dwTimeKind == 4 ? 8 : 0); }
  DWORD ElementSize() const;
  DWORD GetPhase() const { return m_dwPhase; }

  // One read of the block at the channel's place; true when the next read must follow at once.
  BOOL Step(const BYTE* pPlace, size_t nBytes);
  // The counting simulation's block: ten values, the channel's own value (non-zero) seconds apart.
  void SimulateBlock();

 private:
  BOOL Triggered(const BYTE* pPlace, size_t nBytes) const;
  BOOL ReadHeader(const BYTE* pPlace, size_t nBytes);
  BOOL ReadData(const BYTE* pPlace, size_t nBytes);
  // Stamps value i of the walk from the element's time bytes or the time factor.
  void StampElement(WS& value, const BYTE* pElement, DWORD dwWalk, const _timeb& base);
  void Reset() { m_dwPhase = WAITING; }
  void Acknowledge();
  // Drops a header that does not fit what was read.
  void Drop(LPCTSTR pszReason);

  CKanalObj& m_Driver;
  WS& m_Channel;
  DWORD m_dwTimeKind = 0;
  DWORD m_dwPhase = WAITING;
  DWORD m_dwCount = 0;
  DWORD m_dwTimeFactor = 0;
  DWORD m_dwWriteIndex = 0;
};
