// The simulated memory: the value engine's ramps, the stores into cells by data type, and the
// dump file, byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SimulMemory.h"
#include "platform/text.h"
#include "qvtools/W.h"

namespace {

using Bytes = std::vector<BYTE>;

// A memory whose parameter cells (at 0) hold mode, upper, lower and step.
CSimulMemory Ramp(WORD wMode, WORD wUpper, WORD wLower, WORD wStep) {
  CSimulMemory memory;
  // The default float range starts at 9999, beyond the 3010 cells, so the parameter cells are
  // taken as 16-bit numbers.
  memory.Create({}, 1024);
  const WORD params[4] = {wMode, wUpper, wLower, wStep};
  for (int i = 0; i < 4; ++i) memory.SetParamWord(i, params[i]);
  return memory;
}

// The values one cell shows over successive due reads.
std::vector<WORD> Reads(CSimulMemory& memory, DWORD dwCell, int nReads, WORD wObjType = SIM_MERKER) {
  std::vector<WORD> values;
  BYTE buffer[SIM_CELL_SIZE] = {};
  for (int i = 0; i < nReads; ++i) {
    // Each read is due and therefore moves the cell by one step; reading is what drives the ramp.
    EXPECT_GE(memory.ReadArea(wObjType, dwCell, 1, buffer, true), 0);
    // The value is stored low byte first: 0x2C, 0x01 gives 300.
    values.push_back(static_cast<WORD>(buffer[SIM_VALUE] | buffer[SIM_VALUE + 1] << 8));
  }
  return values;
}

Bytes Record(DWORD dwValue) {
  Bytes record(SIM_CELL_SIZE, 0);
  // Low byte first, so 0x00012345 becomes 45 23 01 00 at offset 16.
  for (int i = 0; i < 4; ++i) record[SIM_VALUE + i] = static_cast<BYTE>(dwValue >> (8 * i));
  return record;
}

Bytes TextRecord(const std::u16string& text) {
  Bytes record(SIM_CELL_SIZE, 0);
  // The text follows the 48-byte record as 16-bit characters with a 16-bit zero at the end, unlike
  // the 8-bit form in the cells. "Tank ä" makes 48 + 12 + 2 = 62 bytes.
  for (char16_t c : text) {
    record.push_back(static_cast<BYTE>(c));
    record.push_back(static_cast<BYTE>(c >> 8));
  }
  record.push_back(0);
  record.push_back(0);
  return record;
}

Bytes CellValueStatusCounter(const BYTE* pCell) {
  // Ten bytes are picked out: four of value, four of status, two of counter. The time stamp is
  // left out because it differs from run to run.
  Bytes bytes(pCell + SIM_VALUE, pCell + SIM_VALUE + 4);
  bytes.insert(bytes.end(), pCell + SIM_STATUS, pCell + SIM_STATUS + 4);
  bytes.insert(bytes.end(), pCell + SIM_COUNTER, pCell + SIM_COUNTER + 2);
  return bytes;
}

TEST(SimulRamp, UpAndDownBetweenTheLimits) {
  CSimulMemory memory = Ramp(3, 1000, 0, 300);
  EXPECT_EQ(memory.CellWord(20), 0);
  // 900 + 300 would pass the upper limit and is cut to 1000, where the direction turns. On the way
  // down 100 - 300 is cut to 0 instead of wrapping below zero in 16 bits.
  EXPECT_EQ(Reads(memory, 20, 9), (std::vector<WORD>{300, 600, 900, 1000, 700, 400, 100, 0, 300}));
}

TEST(SimulRamp, CountingDownWrapsToTheUpperLimit) {
  CSimulMemory memory = Ramp(2, 1000, 0, 10);
  EXPECT_EQ(Reads(memory, 20, 3), (std::vector<WORD>{1000, 990, 980}));
  // At the lower limit the cell starts again from the upper one.
  BYTE buffer[SIM_CELL_SIZE] = {};
  // After three reads the cell holds 980, and 97 more steps of 10 bring it to 10. The next step
  // would reach the limit 0, so 1000 appears in its place.
  for (int i = 0; i < 97; ++i) memory.ReadArea(SIM_MERKER, 20, 1, buffer, true);
  EXPECT_EQ(memory.CellWord(20), 10);
  EXPECT_EQ(Reads(memory, 20, 2), (std::vector<WORD>{1000, 990}));
}

TEST(SimulRamp, CountingUpFallsBackToTheLowerLimit) {
  CSimulMemory memory = Ramp(1, 30, 0, 10);
  // 20 + 10 reaches the upper limit, so the cell shows 0 and not 30.
  EXPECT_EQ(Reads(memory, 20, 4), (std::vector<WORD>{10, 20, 0, 10}));
}

TEST(SimulRamp, ModeZeroCopiesAndModeFourClampsToTheUpperLimit) {
  CSimulMemory off = Ramp(0, 1000, 0, 10);
  const Bytes seven = Record(7);
  off.WriteArea(SIM_MERKER, 2, 20, 0, 0, seven.data(), seven.size());
  EXPECT_EQ(Reads(off, 20, 2), (std::vector<WORD>{7, 7}));

  CSimulMemory stuck = Ramp(4, 1000, 0, 10);
  // The cell at the lower limit reads 0 and is set to the upper limit after the read.
  EXPECT_EQ(Reads(stuck, 20, 1), (std::vector<WORD>{0}));
  // Reads looks at the copied buffer, CellWord at the memory itself; the difference shows that the
  // copy was taken before the cell was changed.
  EXPECT_EQ(stuck.CellWord(20), 1000);
  EXPECT_EQ(Reads(stuck, 20, 1), (std::vector<WORD>{1000}));
}

TEST(SimulRamp, StepZeroBecomesOne) {
  CSimulMemory memory = Ramp(1, 1000, 0, 0);
  EXPECT_EQ(Reads(memory, 20, 2), (std::vector<WORD>{1, 2}));
  // The corrected step is written back into the parameter cell, not just used for the one read.
  EXPECT_EQ(memory.ParamWord(3), 1);
}

TEST(SimulRamp, FloatParameterCells) {
  CSimulMemory memory;
  // The float range from 0 to 10 covers the four parameter cells but not cell 20, which therefore
  // still counts as a 16-bit number.
  memory.Create({0, 0, 10}, 1024);
  const float params[4] = {1.0f, 100.0f, 0.0f, 25.0f};
  for (int i = 0; i < 4; ++i) {
    const Bytes record = [&] {
      Bytes r(SIM_CELL_SIZE, 0);
      // The float's bytes go in unchanged; SetParamWord takes 16-bit values and could not carry
      // them.
      memcpy(&r[SIM_VALUE], &params[i], 4);
      return r;
    }();
    memory.WriteArea(SIM_MERKER, 5, static_cast<DWORD>(i), 0, 0, record.data(), record.size());
  }
  // 75 + 25 reaches the upper limit of 100, so 0 follows 75.
  EXPECT_EQ(Reads(memory, 20, 5), (std::vector<WORD>{25, 50, 75, 0, 25}));
}

TEST(SimulRamp, OnlyTheFirstCellOfAReadStepsAndOnlyWhenDue) {
  CSimulMemory memory = Ramp(1, 1000, 0, 10);
  BYTE buffer[2 * SIM_CELL_SIZE] = {};
  memory.ReadArea(SIM_MERKER, 100, 2, buffer, true);
  EXPECT_EQ(memory.CellWord(100), 10);
  EXPECT_EQ(memory.CellWord(101), 0);
  memory.ReadArea(SIM_MERKER, 100, 2, buffer, false);
  EXPECT_EQ(memory.CellWord(100), 10);
}

TEST(SimulRamp, OneCellBehindMerkerInputAndDataBlock) {
  CSimulMemory memory = Ramp(1, 1000, 0, 10);
  EXPECT_EQ(Reads(memory, 20, 1, SIM_MERKER), (std::vector<WORD>{10}));
  // The second area goes on from 10 to 20 because it steps the same cell; separate arrays would
  // give 10 in each area.
  EXPECT_EQ(Reads(memory, 20, 1, SIM_INPUT), (std::vector<WORD>{20}));
  EXPECT_EQ(Reads(memory, 20, 1, SIM_DB), (std::vector<WORD>{30}));
}

TEST(SimulStores, EachDataTypeLandsInItsCellBytes) {
  struct Case {
    WORD wArea;
    WORD wType;
    WORD wBit;
    WORD wBefore;  // the cell's 16-bit value before the store
    DWORD dwValue;
    Bytes valueStatusCounter;  // value field, status, counter after the store
  };
  const float f = 1.5f;
  DWORD dwFloat = 0;
  memcpy(&dwFloat, &f, 4);
  // Status 0x420000 appears as 00 00 42 00. Bit 3 set in 0x0001 gives 0x0009. Type 9 with bit
  // number 1 puts 0x12 into the high byte of a MERKER cell, 0x3456 becoming 0x1256, but into the
  // low byte on HARDDISK, giving 0x3412.
  const Case cases[] = {
      {SIM_MERKER, 1, 0, 0, 0x00012345, {0x45, 0x23, 0, 0, 0, 0, 0x42, 0, 1, 0}},
      {SIM_MERKER, 3, 0, 0, 0x89ABCDEF, {0xEF, 0xCD, 0xAB, 0x89, 0, 0, 0x42, 0, 1, 0}},
      {SIM_MERKER, 5, 0, 0, dwFloat, {0x00, 0x00, 0xC0, 0x3F, 0, 0, 0x42, 0, 1, 0}},
      {SIM_MERKER, 8, 3, 0x0001, 1, {0x09, 0x00, 0, 0, 0, 0, 0x42, 0, 2, 0}},
      {SIM_MERKER, 9, 1, 0x3456, 0x12, {0x56, 0x12, 0, 0, 0, 0, 0x42, 0, 2, 0}},
      {SIM_MERKER, 10, 0, 0x3456, 0x12, {0x12, 0x34, 0, 0, 0, 0, 0x42, 0, 2, 0}},
      {SIM_HARDDISK, 9, 1, 0x3456, 0x12, {0x12, 0x34, 0, 0, 0, 0, 0x42, 0, 2, 0}},
      {SIM_HARDDISK, 2, 0, 0, 0x4321, {0x21, 0x43, 0, 0, 0, 0, 0x42, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    CSimulMemory memory;
    memory.Create({}, 1024);
    // The preparing store counts as a write too, so rows with an earlier value expect a counter of
    // 2 and the others 1.
    if (c.wBefore) {
      const Bytes before = Record(c.wBefore);
      memory.WriteArea(c.wArea, 2, 7, 0, 0, before.data(), before.size());
    }
    const Bytes record = Record(c.dwValue);
    ASSERT_EQ(memory.WriteArea(c.wArea, c.wType, 7, c.wBit, 0, record.data(), record.size()), 1) << c.wType;
    // Cell() reaches the shared memory only; a HARDDISK cell is addressed in its own array, here
    // at byte 7 * 48 = 336.
    const BYTE* pCell = c.wArea == SIM_HARDDISK ? &memory.Hd()[7 * SIM_CELL_SIZE] : memory.Cell(7);
    EXPECT_EQ(CellValueStatusCounter(pCell), c.valueStatusCounter) << c.wArea << "/" << c.wType;
  }
}

TEST(SimulStores, TextLivesInTheFollowingCellsAsEightBitCharacters) {
  CSimulMemory memory;
  memory.Create({}, 1024);
  const Bytes record = TextRecord(u"Tank ä");
  ASSERT_EQ(memory.WriteArea(SIM_MERKER, QV_TYPE_STRING, 7, 0, 0, record.data(), record.size()), 1);
  const Bytes expected{'T', 'a', 'n', 'k', ' ', 0xE4, 0x00};
  EXPECT_EQ(Bytes(memory.Cell(8), memory.Cell(8) + expected.size()), expected);
  // A text that would run past the last cell is refused.
  EXPECT_EQ(memory.WriteArea(SIM_MERKER, QV_TYPE_STRING, SIM_CELLS - 1, 0, 0, record.data(), record.size()), -1);
}

TEST(SimulStores, PlacesOutsideTheAreaAndUnstoredTypesFail) {
  CSimulMemory memory;
  memory.Create({}, 1024);
  const Bytes record = Record(1);
  EXPECT_EQ(memory.WriteArea(SIM_MERKER, 2, SIM_CELLS, 0, 0, record.data(), record.size()), -1);
  EXPECT_EQ(memory.WriteArea(SIM_HARDDISK, 2, 1024, 0, 0, record.data(), record.size()), -1);
  EXPECT_EQ(memory.WriteArea(SIM_MERKER, 17, 5, 0, 0, record.data(), record.size()), -1);
  BYTE buffer[SIM_CELL_SIZE] = {};
  EXPECT_GE(memory.ReadArea(SIM_HARDDISK, 1023, 1, buffer, true), 0);
  // The start is valid but the second cell is not, so the whole range has to be checked. The
  // buffer holds one cell, so the refusal must come before anything is copied.
  EXPECT_EQ(memory.ReadArea(SIM_HARDDISK, 1023, 2, buffer, true), -1);
}

class SimulDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test programs running at the same time from sharing a file.
    m_path = (std::filesystem::temp_directory_path() / ("vyn-dump-" + std::to_string(getpid()) + ".DAT")).string();
  }
  void TearDown() override { std::filesystem::remove(m_path); }
  CString Path() const { return CString(vyn::Utf8ToUtf16(m_path).c_str()); }
  Bytes FileBytes() const {
    std::ifstream in(m_path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::string m_path;
};

TEST_F(SimulDump, HeaderThenTheHarddiskCells) {
  CSimulMemory memory;
  memory.Create({}, 1024);
  const Bytes record = Record(0xBEEF);
  memory.WriteArea(SIM_HARDDISK, 2, 1, 0, 0, record.data(), record.size());
  ASSERT_TRUE(memory.SaveDump(Path()));
  Bytes expected{0x11, 0x47, 0x11, 0x47, 0x01, 0x00, 0x01, 0x00};
  expected.resize(SIM_DUMP_HEADER, 0);
  expected.insert(expected.end(), memory.Hd().begin(), memory.Hd().end());
  EXPECT_EQ(FileBytes(), expected);
  // Cell 1's value starts at 128 + 48 + 16 = 192. This shows that the stored value is really in
  // the comparison above, which two all-zero arrays would also pass.
  EXPECT_EQ(expected[SIM_DUMP_HEADER + SIM_CELL_SIZE + SIM_VALUE], 0xEF);

  // A second object with zeroed cells, so that equal contents can only come from the file.
  CSimulMemory restored;
  restored.Create({}, 1024);
  ASSERT_TRUE(restored.LoadDump(Path()));
  EXPECT_EQ(restored.Hd(), memory.Hd());
}

TEST_F(SimulDump, WrongVersionOrShortFileLeavesTheCellsZero) {
  for (const Bytes& header : {Bytes{0x11, 0x47, 0x11, 0x47, 0x00, 0x00, 0x01, 0x00}, Bytes{0x11, 0x47, 0x11, 0x47}}) {
    Bytes file = header;
    // The header with the other version gets the full file length, so its refusal cannot be due to
    // size. The 0x5A filling would show up in the cells if any of it were taken over.
    if (file.size() == 8) file.resize(SIM_DUMP_HEADER + 1024 * SIM_CELL_SIZE, 0x5A);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LoadDump opens it.
    std::ofstream(m_path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(file.data()),
                                                                   static_cast<std::streamsize>(file.size()));
    CSimulMemory memory;
    memory.Create({}, 1024);
    EXPECT_FALSE(memory.LoadDump(Path()));
    EXPECT_EQ(memory.Hd(), Bytes(1024 * SIM_CELL_SIZE, 0));
  }
}

}  // namespace
