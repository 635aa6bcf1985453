// The simulated controller's memory: 3010 cells of 48 bytes shared by MERKER, INPUT, OUTPUT and
// the data blocks, the HARDDISK array whose cells survive in the dump file, and the value
// engine that moves the first cell of each read as a ramp or counter driven by four parameter
// cells.
//
// Cell record SIMWERT, little-endian: 16 bytes unused, value (4: 16 bits in the low two bytes,
// a 32-bit integer or a float), 4 spare, time stamp seconds (4) and milliseconds (2), 2 unused,
// status (4), 4 spare, write counter (2), 6 unused. A text lives as 8-bit characters,
// zero-terminated, from the first byte of the following cell on.
#pragma once

#include <vector>

#include "platform/framework.h"

inline constexpr UINT SIM_CELL_SIZE = 48;
inline constexpr UINT SIM_CELLS = 3010;
inline constexpr UINT SIM_MIN_HD_CELLS = 1024;
inline constexpr DWORD SIM_CELL_STATUS = 0x420000;
inline constexpr DWORD SIM_DUMP_MAGIC = 0x47114711;
inline constexpr DWORD SIM_DUMP_VERSION = 0x00010001;
inline constexpr UINT SIM_DUMP_HEADER = 128;

// Field offsets of a SIMWERT.
enum SIM_CELL_FIELDs : UINT {
  SIM_VALUE = 16,
  SIM_SPARE1 = 20,
  SIM_TIME = 24,
  SIM_MILLI = 28,
  SIM_STATUS = 32,
  SIM_SPARE2 = 36,
  SIM_COUNTER = 40,
};

// Object types of the simulated areas.
enum SIM_AREAs : WORD { SIM_MERKER = 8, SIM_INPUT = 10, SIM_OUTPUT = 11, SIM_DB = 15, SIM_HARDDISK = 21 };

class CSimulMemory {
 public:
  struct Params {
    DWORD dwOffset = 0;  // first of the four parameter cells
    DWORD dwFloatBegin = 9999;
    DWORD dwFloatEnd = 9999;
  };

  // Both arrays zeroed; the HARDDISK array gets at least 1024 cells.
  void Create(const Params& params, DWORD dwHdCells);
  void Free();
  bool HasMemory() const { return !m_Memory.empty(); }
  bool HasHd() const { return !m_Hd.empty(); }
  DWORD HdCells() const { return static_cast<DWORD>(m_Hd.size() / SIM_CELL_SIZE); }
  const Params& GetParams() const { return m_Params; }

  // Copies count cells from start into the buffer; the value engine steps the first one
  // (bDue: the engine's step time has come). A non-negative number, or -1 outside the area.
  int ReadArea(WORD wObjType, DWORD dwStart, DWORD dwCount, BYTE* pBuffer, bool bDue);
  // Stores a value from a write record (SIMWERT layout, a text after the first 48 bytes).
  // 1, or -1 for a place outside the area or a data type the area does not store.
  int WriteArea(WORD wObjType, WORD wType, DWORD dwOffset, WORD wBit, DWORD dwCount, const BYTE* pRecord,
                size_t nRecord);

  // The parameter cells' 16-bit values (ramp mode, upper, lower, step).
  WORD ParamWord(int nParam) const { return CellWord(m_Params.dwOffset + nParam); }
  void SetParamWord(int nParam, WORD wValue);

  // The raw arrays (the dump file and the driver image carry them).
  std::vector<BYTE>& Memory() { return m_Memory; }
  std::vector<BYTE>& Hd() { return m_Hd; }
  WORD CellWord(DWORD dwIndex) const;
  const BYTE* Cell(DWORD dwIndex) const { return &m_Memory[dwIndex * SIM_CELL_SIZE]; }

  // The dump file: magic, version, 120 zero bytes, then the HARDDISK array.
  bool LoadDump(const CString& strPath);
  bool SaveDump(const CString& strPath) const;

 private:
  void GetCell(DWORD dwIndex, BYTE* pTarget);
  void Stamp(DWORD dwIndex);
  void SetCellWord(DWORD dwIndex, WORD wValue);
  void SetCellLong(DWORD dwIndex, DWORD dwValue);
  void SetCellFloat(DWORD dwIndex, float fValue);
  void SetCellString(DWORD dwIndex, const char16_t* pszText, size_t nChars);
  int WriteHd(const BYTE* pRecord, size_t nRecord, DWORD dwIndex, WORD wBit, WORD wType);
  void SimulateCells(BYTE* pBuffer, DWORD dwCount, DWORD dwStart, bool bDue);
  bool IsFloatForm() const;

  Params m_Params;
  std::vector<BYTE> m_Memory;
  std::vector<BYTE> m_Hd;
  std::vector<DWORD> m_Direction;  // per cell: 1 = an up-and-down ramp goes down next
};
