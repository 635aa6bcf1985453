/*
 * Holds the simulated cells, a ramp direction for each, and the separate HARDDISK array. Reads
 * enter through ReadArea, which copies HARDDISK cells plainly but sends others through
 * SimulateCells, where the read itself moves the value. WriteArea sorts writes by data type and
 * passes HARDDISK ones to WriteHd; only that array goes into the dump. Create must run before
 * cells are used, and the class does no locking, so its callers have to hold a lock.
 */
#include "SimulMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qvtools/QV_String.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/W.h"

namespace {

WORD GetWord(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
// The top byte is widened first, since shifting it by 24 as an int could run into the sign bit.
DWORD GetDword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
float GetFloat(const BYTE* p) {
  const DWORD dw = GetDword(p);
  float f;
  memcpy(&f, &dw, 4);
  return f;
}
void PutWord(BYTE* p, WORD w) {
  p[0] = static_cast<BYTE>(w);
  p[1] = static_cast<BYTE>(w >> 8);
}
void PutDword(BYTE* p, DWORD dw) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(dw >> (8 * i));
}
void PutFloat(BYTE* p, float f) {
  DWORD dw;
  memcpy(&dw, &f, 4);
  PutDword(p, dw);
}

bool IsText(WORD wType) { return wType == QV_TYPE_STRING || wType == QV_TYPE_WSTRING; }

// The UTF-16 text that follows the first 48 bytes of a write record, up to its terminator.
std::u16string RecordText(const BYTE* pRecord, size_t nRecord) {
  std::u16string text;
  // Needs both bytes of a character, so an odd last byte is ignored; a record of only 48 bytes
  // gives an empty text.
  for (size_t i = SIM_CELL_SIZE; i + 1 < nRecord; i += 2) {
    const auto c = static_cast<char16_t>(pRecord[i] | pRecord[i + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// The text as 8-bit characters with its terminator.
std::vector<char> NarrowText(const std::u16string& text) {
  // Room for two bytes per UTF-16 unit, because the conversion is given no size. For "AB" 6 bytes
  // are set up and 3 remain after the cut.
  std::vector<char> narrow(text.size() * 2 + 2, '\0');
  c_funktionT2A(narrow.data(), text.c_str());
  narrow.resize(strlen(narrow.data()) + 1);
  return narrow;
}

}  // namespace

// Does not check the parameter offset: the caller must keep it at least four cells below the end,
// as Connect does.
void CSimulMemory::Create(const Params& params, DWORD dwHdCells) {
  m_Params = params;
  m_Memory.assign(SIM_CELLS * SIM_CELL_SIZE, 0);
  m_Direction.assign(SIM_CELLS, 0);
  m_Hd.assign(std::max<DWORD>(dwHdCells, SIM_MIN_HD_CELLS) * SIM_CELL_SIZE, 0);
}

// Empty arrays are the sign for ReadArea and WriteArea to refuse access.
void CSimulMemory::Free() {
  m_Memory.clear();
  m_Direction.clear();
  m_Hd.clear();
}

WORD CSimulMemory::CellWord(DWORD dwIndex) const { return GetWord(&m_Memory[dwIndex * SIM_CELL_SIZE + SIM_VALUE]); }

// Sets only the value, without a new time stamp or count. With an offset of 100, parameter 3 lands
// in cell 103.
void CSimulMemory::SetParamWord(int nParam, WORD wValue) {
  PutWord(&m_Memory[(m_Params.dwOffset + nParam) * SIM_CELL_SIZE + SIM_VALUE], wValue);
}

// Also sets the status in the memory itself, not just in the copy. The index is not checked here.
void CSimulMemory::GetCell(DWORD dwIndex, BYTE* pTarget) {
  BYTE* pCell = &m_Memory[dwIndex * SIM_CELL_SIZE];
  PutDword(pCell + SIM_STATUS, SIM_CELL_STATUS);
  memcpy(pTarget, pCell, SIM_CELL_SIZE);
}

void CSimulMemory::Stamp(DWORD dwIndex) {
  BYTE* pCell = &m_Memory[dwIndex * SIM_CELL_SIZE];
  _timeb now{};
  dos_Zeit_ftime(&now);
  PutDword(pCell + SIM_STATUS, SIM_CELL_STATUS);
  PutDword(pCell + SIM_TIME, now.time);
  PutWord(pCell + SIM_MILLI, now.millitm);
  // The count of changes is a word and goes from 65535 back to 0.
  PutWord(pCell + SIM_COUNTER, static_cast<WORD>(GetWord(pCell + SIM_COUNTER) + 1));
}

void CSimulMemory::SetCellWord(DWORD dwIndex, WORD wValue) {
  PutWord(&m_Memory[dwIndex * SIM_CELL_SIZE + SIM_VALUE], wValue);
  Stamp(dwIndex);
}

void CSimulMemory::SetCellLong(DWORD dwIndex, DWORD dwValue) {
  PutDword(&m_Memory[dwIndex * SIM_CELL_SIZE + SIM_VALUE], dwValue);
  Stamp(dwIndex);
}

void CSimulMemory::SetCellFloat(DWORD dwIndex, float fValue) {
  PutFloat(&m_Memory[dwIndex * SIM_CELL_SIZE + SIM_VALUE], fValue);
  Stamp(dwIndex);
}

// The text starts in the following cell and runs on over its neighbours: 100 single-byte
// characters and the zero fill 101 bytes, so cells dwIndex + 1 to dwIndex + 3 are touched. There
// is no check for room; WriteArea does it beforehand.
void CSimulMemory::SetCellString(DWORD dwIndex, const char16_t* pszText, size_t nChars) {
  const std::vector<char> narrow = NarrowText(std::u16string(pszText, nChars));
  memcpy(&m_Memory[(dwIndex + 1) * SIM_CELL_SIZE], narrow.data(), narrow.size());
  Stamp(dwIndex);
}

// The parameters count as floats if their first cell lies in the configured range, both ends
// included.
bool CSimulMemory::IsFloatForm() const {
  return m_Params.dwFloatBegin <= m_Params.dwOffset && m_Params.dwOffset <= m_Params.dwFloatEnd;
}

// Returns 0 for HARDDISK, 1 for simulated cells and -1 on failure. The sum is formed in 64 bits so
// that a large start cannot wrap past the check.
int CSimulMemory::ReadArea(WORD wObjType, DWORD dwStart, DWORD dwCount, BYTE* pBuffer, bool bDue) {
  if (wObjType == SIM_HARDDISK) {
    if (m_Hd.empty() || static_cast<ULONGLONG>(dwStart) + dwCount > HdCells()) return -1;
    memcpy(pBuffer, &m_Hd[dwStart * SIM_CELL_SIZE], dwCount * SIM_CELL_SIZE);
    return 0;
  }
  if (m_Memory.empty() || static_cast<ULONGLONG>(dwStart) + dwCount > SIM_CELLS) return -1;
  SimulateCells(pBuffer, dwCount, dwStart, bDue);
  return 1;
}

// Moves at most the first cell of a read; the rest are copied. The four parameter cells start at
// the offset P, and the same field of the next one lies SIM_CELL_SIZE bytes further on.
void CSimulMemory::SimulateCells(BYTE* pBuffer, DWORD dwCount, DWORD dwStart, bool bDue) {
  const DWORD P = m_Params.dwOffset;
  BYTE* pMode = &m_Memory[P * SIM_CELL_SIZE + SIM_VALUE];
  BYTE* pStep = &m_Memory[(P + 3) * SIM_CELL_SIZE + SIM_VALUE];
  double dUpper = 0;
  double dLower = 0;
  double dStep = 0;
  DWORD dwMode = 0;
  const bool bOff = IsFloatForm() ? GetFloat(pMode) == 0.0f : GetWord(pMode) == 0;
  if (bOff) {
    // The engine is off: the cells are copied as they are.
    for (DWORD i = 0; i < dwCount; ++i) GetCell(dwStart + i, pBuffer + i * SIM_CELL_SIZE);
    return;
  }
  if (IsFloatForm()) {
    // A step of zero is replaced in the memory itself, so later reads of the parameter cell show
    // the new step.
    if (GetFloat(pStep) == 0.0f) PutFloat(pStep, 0.000001f);
    dwMode = vyn::TruncateToInteger<DWORD>(GetFloat(pMode)) & 3;
    dUpper = GetFloat(pMode + SIM_CELL_SIZE);
    dLower = GetFloat(pMode + 2 * SIM_CELL_SIZE);
    dStep = GetFloat(pStep);
  } else {
    if (GetWord(pStep) == 0) PutWord(pStep, 1);
    dwMode = GetWord(pMode) & 3;
    dUpper = GetWord(pMode + SIM_CELL_SIZE);
    dLower = GetWord(pMode + 2 * SIM_CELL_SIZE);
    dStep = GetWord(pStep);
  }
  for (DWORD i = 0; i < dwCount; ++i) {
    const DWORD h = dwStart + i;
    BYTE* pSlot = pBuffer + i * SIM_CELL_SIZE;
    GetCell(h, pSlot);
    // The engine must not ramp its own parameters, and the cells behind the first may hold the
    // bytes of a text.
    if ((h >= P && h <= P + 3) || i > 0) continue;
    double s = 0.0;
    // Between two steps s stays 0: the value is kept, but the cell is stamped again and held
    // against the limits.
    if (bDue && dwMode != 0) s = dwMode == 2 || (dwMode == 3 && m_Direction[h]) ? -dStep : dStep;
    const WORD wOld = CellWord(h);
    const auto lSum = static_cast<LONGLONG>(std::trunc(wOld + s));
    // Brings the sum into the range of a word, also from below zero: 5 - 10 = -5 becomes 65531,
    // and 65540 becomes 4.
    const auto wNew = static_cast<WORD>(((lSum % 65536) + 65536) % 65536);
    PutWord(pSlot + SIM_VALUE, wNew);
    SetCellWord(h, wNew);
    double z = wNew;
    if (z < dUpper && z > dLower) continue;
    switch (dwMode) {
      // Sawtooth upwards: with limits 0 and 1000 and step 10, 990 becomes 1000, which is no longer
      // below the limit, and the cell restarts at 0. Mode 2 mirrors this and goes from 10 to 1000.
      case 1:
        SetCellWord(h, static_cast<WORD>(dLower));
        GetCell(h, pSlot);
        break;
      case 2:
        SetCellWord(h, static_cast<WORD>(dUpper));
        GetCell(h, pSlot);
        break;
      case 3:
        // Reaching the top by an upward step sets 1, which makes the next step go down; reaching
        // the bottom by a downward step clears it.
        m_Direction[h] = s > 0 ? 1 : 0;
        // The unwrapped sum is tested as well: 5 - 10 has become 65531 and would look like an
        // overrun at the top. Setting z to the lower limit then keeps the next test from raising
        // the cell.
        if (z < dLower || wOld + s < 0) {
          SetCellWord(h, static_cast<WORD>(dLower));
          GetCell(h, pSlot);
          z = dLower;
        }
        if (z > dUpper) {
          SetCellWord(h, static_cast<WORD>(dUpper));
          GetCell(h, pSlot);
        }
        break;
      // Reached with a mode such as 4, which is not off but has 0 in its low two bits.
      default:
        SetCellWord(h, static_cast<WORD>(dUpper));
        break;
    }
  }
}

int CSimulMemory::WriteArea(WORD wObjType, WORD wType, DWORD dwOffset, WORD wBit, DWORD dwCount, const BYTE* pRecord,
                            size_t nRecord) {
  const bool bNumber = (wType >= QV_TYPE_INT && wType <= QV_TYPE_LREAL) || wType == QV_TYPE_BOOL ||
                       wType == QV_TYPE_USINT || wType == QV_TYPE_SINT || wType == QV_TYPE_DATE_AND_TIME;
  if (!bNumber && !IsText(wType)) return -1;
  if (wObjType == SIM_HARDDISK) {
    if (m_Hd.empty() || static_cast<ULONGLONG>(dwOffset) + dwCount > HdCells()) return -1;
    return WriteHd(pRecord, nRecord, dwOffset, wBit, wType) ? 1 : -1;
  }
  if (m_Memory.empty() || dwOffset >= SIM_CELLS) return -1;
  const DWORD dwValue = GetDword(pRecord + SIM_VALUE);
  // The old word is needed for bits and bytes, which change only their share of it.
  const WORD wOld = CellWord(dwOffset);
  switch (wType) {
    case QV_TYPE_INT:
    case QV_TYPE_UINT:
      SetCellWord(dwOffset, static_cast<WORD>(dwValue));
      break;
    case QV_TYPE_DINT:
    case QV_TYPE_UDINT:
      SetCellLong(dwOffset, dwValue);
      break;
    case QV_TYPE_REAL:
    case QV_TYPE_LREAL:
    case QV_TYPE_DATE_AND_TIME:
      SetCellFloat(dwOffset, GetFloat(pRecord + SIM_VALUE));
      break;
    case QV_TYPE_BOOL:
      // Setting bit 1 in 0x0005 gives 0x0007. A bit number outside the word leaves the value but
      // still stamps the cell.
      if (wBit < 16)
        SetCellWord(dwOffset, static_cast<WORD>((wOld & ~(1u << wBit)) | ((dwValue & 1u) << wBit)));
      else
        SetCellWord(dwOffset, wOld);
      break;
    case QV_TYPE_USINT:
    case QV_TYPE_SINT:
      // Writing 0xAB to 0x1234 gives 0x12AB for bit number 0 and otherwise 0xAB34.
      SetCellWord(dwOffset, static_cast<WORD>(wBit != 0 ? ((dwValue & 0xFF) << 8) | (wOld & 0xFF)
                                                        : (dwValue & 0xFF) | (wOld & 0xFF00)));
      break;
    default: {
      const std::u16string text = RecordText(pRecord, nRecord);
      const std::vector<char> narrow = NarrowText(text);
      // Checked before anything is copied, with the terminator counted, so a text that does not
      // fit changes no cell.
      if (static_cast<ULONGLONG>(dwOffset + 1) * SIM_CELL_SIZE + narrow.size() > m_Memory.size()) return -1;
      SetCellString(dwOffset, text.c_str(), text.size());
    }
  }
  return 1;
}

// Returns 0 on failure, which WriteArea turns into -1. Stamp works on the other array, so status,
// time and count are set here, the first two from the record.
int CSimulMemory::WriteHd(const BYTE* pRecord, size_t nRecord, DWORD dwIndex, WORD wBit, WORD wType) {
  if (dwIndex >= HdCells()) return 0;
  BYTE* pCell = &m_Hd[dwIndex * SIM_CELL_SIZE];
  const DWORD dwValue = GetDword(pRecord + SIM_VALUE);
  const WORD wOld = GetWord(pCell + SIM_VALUE);
  if (wType == QV_TYPE_BOOL) {
    if (wBit < 16) PutWord(pCell + SIM_VALUE, static_cast<WORD>((wOld & ~(1u << wBit)) | ((dwValue & 1u) << wBit)));
  } else if (wType == QV_TYPE_USINT || wType == QV_TYPE_SINT) {
    PutWord(pCell + SIM_VALUE, static_cast<WORD>(wBit < 8 ? (wOld & 0xFF00) | (dwValue & 0xFF)
                                                          : (wOld & 0x00FF) | ((dwValue & 0xFF) << 8)));
  } else if (IsText(wType)) {
    const std::u16string text = RecordText(pRecord, nRecord);
    const std::vector<char> narrow = NarrowText(text);
    const DWORD dwCells = static_cast<DWORD>((text.size() + 47) / 48);
    // Both tests are needed: 48 characters make one cell in the first, but with the zero they take
    // 49 bytes, which only the second one sees.
    if (dwIndex + dwCells >= HdCells() || (dwIndex + 1) * SIM_CELL_SIZE + narrow.size() > m_Hd.size()) return 0;
    memcpy(pCell + SIM_VALUE, pRecord + SIM_VALUE, SIM_COUNTER - SIM_VALUE);
    memcpy(pCell + SIM_CELL_SIZE, narrow.data(), narrow.size());
  } else {
    // Stops short of the counter, which belongs to the cell and is only counted up below.
    memcpy(pCell + SIM_VALUE, pRecord + SIM_VALUE, SIM_COUNTER - SIM_VALUE);
  }
  const DWORD dwStatus = GetDword(pRecord + SIM_STATUS);
  // A record without a status, such as Write builds, gets the standard one.
  PutDword(pCell + SIM_STATUS, dwStatus ? dwStatus : SIM_CELL_STATUS);
  memcpy(pCell + SIM_TIME, pRecord + SIM_TIME, 6);
  PutWord(pCell + SIM_COUNTER, static_cast<WORD>(GetWord(pCell + SIM_COUNTER) + 1));
  return 1;
}

// Needs Create first, as the array's size sets the amount to read. The cells are replaced only
// after a complete read, so a missing, foreign or too short file leaves them as they were.
bool CSimulMemory::LoadDump(const CString& strPath) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) return false;
  try {
    BYTE header[SIM_DUMP_HEADER] = {};
    if (file.Read(header, SIM_DUMP_HEADER) < SIM_DUMP_HEADER) return false;
    if (GetDword(header) != SIM_DUMP_MAGIC || GetDword(header + 4) <= 0x10000) return false;
    std::vector<BYTE> cells(m_Hd.size());
    if (file.Read(cells.data(), static_cast<UINT>(cells.size())) < cells.size()) return false;
    m_Hd = std::move(cells);
    return true;
  } catch (CException* e) {
    // The exception arrives as a pointer and must be released by hand.
    e->Delete();
    return false;
  }
}

bool CSimulMemory::SaveDump(const CString& strPath) const {
  CFile file;
  // An existing file is not emptied but overwritten from its start; a missing one is created.
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
    return false;
  BYTE header[SIM_DUMP_HEADER] = {};
  PutDword(header, SIM_DUMP_MAGIC);
  PutDword(header + 4, SIM_DUMP_VERSION);
  try {
    file.Write(header, SIM_DUMP_HEADER);
    file.Write(m_Hd.data(), static_cast<UINT>(m_Hd.size()));
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}
