// The image of an S7-GRAPH instance data block as the controller delivers it: the header at the
// block's end (counts and the offset of the transition records, big-endian), the transition and
// step records, and the tables from transition and step numbers to record positions. Offsets are
// taken modulo 65536, as the controller's are; a read that would leave the block answers 0
// (FALSE) and never touches memory outside it.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "platform/oleauto.h"

class CGraph7InstanceDB {
 public:
  CGraph7InstanceDB() = default;

  // Takes the block from an array of variants, one byte value per element (the first byte of
  // each element's value). A busy image refuses it (FALSE, data kept). Anything but a
  // one-dimensional array leaves the image empty (FALSE). A failure to reach the array's data
  // raises the automation error 0xFFFD.
  BOOL SetData(const VARIANT& value);
  // Reads the header values from the data; FALSE with text 8226 when the block is too short or
  // a count or the transition offset is 0.
  BOOL CheckHeader(CString& strError);

  WORD ReadWord(DWORD nOffset) const;
  BOOL TestByteBit(DWORD nOffset, UINT nBit) const;
  // Bit nBit counted upwards from bit 0 of the byte at nOffset (0..31).
  BOOL TestBit(DWORD nOffset, UINT nBit) const;

  // The offset of step record position 0: the transition offset plus (transition count + 1) · 16.
  DWORD GetStepBase() const { return m_nTransitionOffset + (m_nTransitionCount + 1) * kTransitionRecord; }
  // The record position of a number: 1.., 0 when the block lacks it, -1 beyond the table.
  LONG GetTransitionPos(LONG nNumber);
  LONG GetStepPos(LONG nNumber);

  void SetBusy(BOOL bBusy) { m_byBusy = bBusy ? 1 : 0; }
  DWORD GetTransitionOffset() const { return m_nTransitionOffset; }
  DWORD GetTransitionCount() const { return m_nTransitionCount; }
  DWORD GetStepCount() const { return m_nStepCount; }
  DWORD GetLength() const { return static_cast<DWORD>(m_data.size()); }
  BOOL HasData() const { return !m_data.empty(); }

  static constexpr DWORD kTransitionRecord = 16;
  static constexpr DWORD kStepRecord = 32;

 private:
  // The byte at the offset (modulo 65536), or none outside the block.
  const BYTE* ByteAt(DWORD nOffset) const;
  // number → position for the records at nBase + p · nRecordSize, p = 1..nCount; built on the
  // first query that finds the table empty, and kept.
  void FillTable(std::vector<LONG>& table, DWORD nBase, DWORD nRecordSize, DWORD nCount) const;
  static LONG Lookup(const std::vector<LONG>& table, LONG nNumber);

  std::vector<BYTE> m_data;
  DWORD m_nFirstHeaderWord = 0;
  DWORD m_nTransitionCount = 0;
  DWORD m_nStepCount = 0;
  DWORD m_nTransitionOffset = 54;
  BYTE m_byBusy = 0;
  std::vector<LONG> m_transitionTable;
  std::vector<LONG> m_stepTable;
};
