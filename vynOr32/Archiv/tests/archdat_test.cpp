#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ArchivTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {

using archiv_test::Lay;
using archiv_test::Name15;
using archiv_test::Units;
using archiv_test::Zeros;

struct Eintrag {
  std::u16string name;
  DWORD count;
  BYTE text;
};

Lay ValueHeader(WORD nVariables, BYTE nFlags = 0x05) {
  Lay lay;
  lay.dw(61).w(1).w(24);
  Name15(lay, u"SR").w(0).dw(1).dw(0).dw(3600).dw(0).w(0).b(nFlags).w(nVariables);
  return lay;
}

Lay& Entry(Lay& lay, const Eintrag& eintrag) {
  lay.w(static_cast<WORD>(48 + 2 * eintrag.name.size())).b(1).b(static_cast<BYTE>(eintrag.name.size()));
  Units(lay, eintrag.name).b(0).b(0).b(0);
  Zeros(lay, 32).dw(0).dw(eintrag.count).b(eintrag.text);
  return lay;
}

Lay& Record(Lay& lay, WORD wFlags, WORD nIndex, DWORD nTime, double dValue) {
  const ULONGLONG nStatus = 0x10;
  return lay.w(wFlags).w(nIndex).dw(nTime).d(dValue).raw(&nStatus, sizeof nStatus);
}

Lay StringFile() {
  Lay lay;
  lay.w(33).b(1);
  Name15(lay, u"SR").b(1).dw(13).w(3);
  return Units(lay, u"abc");
}

// A pair as the running archive appends it: records in time order, counts 0.
Lay AppendedValues() {
  Lay lay = ValueHeader(2);
  Entry(lay, {u"V1", 0, 0});
  Entry(lay, {u"T1", 0, 1});
  Record(lay, 0x0004, 0, 3601, 1.5);
  Record(lay, 0x0005, 1, 3601, 33.0);
  Record(lay, 0x0004, 0, 3602, 2.5);
  return lay;
}

// The same pair written as a whole: records grouped by channel, counts set.
Lay WholeValues() {
  Lay lay = ValueHeader(2);
  Entry(lay, {u"V1", 2, 0});
  Entry(lay, {u"T1", 1, 1});
  Record(lay, 0x0004, 0, 3601, 1.5);
  Record(lay, 0x0004, 0, 3602, 2.5);
  Record(lay, 0x0005, 1, 3601, 33.0);
  return lay;
}

class ArchDatFiles : public ::testing::Test {
 protected:
  void Lay_(const Bytes& values, const Bytes& strings) {
    m_folder.write("arch/SR.ARX", std::string(values.begin(), values.end()));
    if (!strings.empty()) m_folder.write("arch/SR.ARS", std::string(strings.begin(), strings.end()));
  }
  Bytes Read(const std::string& name) const {
    const std::string text = m_folder.read("arch/" + name);
    return Bytes(text.begin(), text.end());
  }
  static CString Name() { return CString(u"\\arch\\SR"); }

  QvTempFolder m_folder;
};

TEST_F(ArchDatFiles, AnAppendedPairLoadsAndIsWrittenBackGroupedByChannel) {
  Lay_(AppendedValues(), StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(data.GetChannelCount(), 2);
  CKnlDat* pNumbers = data.GetChannel(0);
  CKnlDat* pTexts = data.GetChannel(1);
  EXPECT_EQ(pNumbers->m_strShortName, CString(u"V1"));
  ASSERT_EQ(pNumbers->GetValueCount(), 2);
  EXPECT_EQ(pNumbers->GetValue(1)->GetValue(), 2.5);
  EXPECT_EQ(pNumbers->GetValue(1)->GetKanal(), pNumbers);
  ASSERT_EQ(pTexts->GetValueCount(), 1);
  EXPECT_EQ(pTexts->GetValue(0)->GetText(), CString(u"abc"));
  EXPECT_NE(data.GetFileStatus().m_size, 0u);

  ASSERT_EQ(data.WriteArchivFile(Name()), 0);
  EXPECT_EQ(Read("SR.ARX"), Bytes(WholeValues()));
  EXPECT_EQ(Read("SR.ARS"), Bytes(StringFile()));
  EXPECT_EQ(m_folder.count(), 1u);  // the folder
  EXPECT_FALSE(m_folder.exists("arch/SR.ARX_tmp"));
  EXPECT_FALSE(m_folder.exists("arch/SR.ARS_tmp"));

  CArchDat again;
  ASSERT_EQ(again.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(again.WriteArchivFile(Name()), 0);
  EXPECT_EQ(Read("SR.ARX"), Bytes(WholeValues()));
}

// A loaded channel counts, sums and finds its extremes before any record is asked for as an
// object; records added afterwards stand behind the read ones, and a text among numbers keeps
// its place.
TEST_F(ArchDatFiles, ALoadedChannelKeepsTheFileOrderThroughCalculationsAndChanges) {
  Lay lay = ValueHeader(2);
  Entry(lay, {u"V1", 3, 0});
  Entry(lay, {u"T1", 0, 1});
  Record(lay, 0x0004, 0, 3601, 1.5);
  Record(lay, 0x0004, 1, 3601, 0.5);
  Record(lay, 0x0004, 0, 3602, -2.0);
  Record(lay, 0x0005, 1, 3602, 33.0);
  Record(lay, 0x0004, 0, 3603, 4.0);
  Record(lay, 0x0004, 1, 3603, 4.5);
  Lay_(lay, StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  CKnlDat* pNumbers = data.GetChannel(0);
  EXPECT_EQ(pNumbers->GetValueCount(), 3);
  CArchivRecord result;
  pNumbers->CalcSum(result);
  EXPECT_EQ(result.GetValue(), 3.5);
  EXPECT_EQ(result.GetStatus(), 0x10u);
  pNumbers->CalcMin(result);
  EXPECT_EQ(result.GetValue(), -2.0);
  EXPECT_EQ(result.GetTime(), 3602u);
  pNumbers->CalcMax(result);
  EXPECT_EQ(result.GetTime(), 3603u);

  ASSERT_TRUE(pNumbers->AddValue(CArchivRecord(9.0, 0x1, 3604, 0)));
  const auto walk = [](const CKnlDat& channel) {
    std::vector<std::pair<DWORD, double>> records;
    for (POSITION pos = channel.GetFirstValue(); pos != nullptr;) {
      const CWertDat* pRecord = channel.GetNextValue(pos);
      EXPECT_EQ(pRecord->GetKanal(), &channel);
      records.emplace_back(pRecord->GetTime(), pRecord->GetValue());
    }
    return records;
  };
  using Records = std::vector<std::pair<DWORD, double>>;
  EXPECT_EQ(walk(*pNumbers), (Records{{3601, 1.5}, {3602, -2.0}, {3603, 4.0}, {3604, 9.0}}));
  const CKnlDat* pTexts = data.GetChannel(1);
  EXPECT_EQ(walk(*pTexts), (Records{{3601, 0.5}, {3602, 33.0}, {3603, 4.5}}));
  EXPECT_EQ(pTexts->GetValue(1)->GetText(), CString(u"abc"));
}

// A loaded file exports its records as read in file order, a text among numbers in its place,
// and alike once they are objects.
TEST_F(ArchDatFiles, ALoadedFileExportsItsRecordsInFileOrderAsRecordObjectsWould) {
  Lay lay = ValueHeader(2);
  Entry(lay, {u"V1", 2, 0});
  Entry(lay, {u"T1", 0, 1});
  Record(lay, 0x0004, 0, 3601, 1.5);
  Record(lay, 0x0004, 1, 3601, 0.5);
  Record(lay, 0x0005, 1, 3602, 33.0);
  Record(lay, 0x0004, 0, 3602, -2.5);
  Record(lay, 0x0004, 1, 3603, 4.5);
  Lay_(lay, StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_TRUE(data.ExportText(u"\\read.txt", u"W", FALSE));
  EXPECT_EQ(m_folder.read("read.txt"), "1.5\r\n-2.5\r\n0.5\r\nabc\r\n4.5\r\n");
  for (INT_PTR i = 0; i < data.GetChannelCount(); ++i) data.GetChannel(i)->GetFirstValue();
  ASSERT_TRUE(data.ExportText(u"\\objects.txt", u"W", FALSE));
  EXPECT_EQ(m_folder.read("objects.txt"), m_folder.read("read.txt"));
}

// A file that offers no memory of its own is read a piece at a time, alike.
TEST_F(ArchDatFiles, APairParsesFromFilesOnDiskAsFromMemory) {
  Lay_(AppendedValues(), StringFile());
  CFile valueFile;
  CFile stringFile;
  ASSERT_TRUE(valueFile.Open(u"\\arch\\SR.ARX", CFile::modeRead));
  ASSERT_TRUE(stringFile.Open(u"\\arch\\SR.ARS", CFile::modeRead));
  CArchDat data;
  ASSERT_EQ(data.ParseArchivFile(valueFile, &stringFile), CArchDat::kRead);
  ASSERT_EQ(data.GetChannelCount(), 2);
  ASSERT_EQ(data.GetChannel(0)->GetValueCount(), 2);
  EXPECT_EQ(data.GetChannel(0)->GetValue(0)->GetValue(), 1.5);
  EXPECT_EQ(data.GetChannel(0)->GetValue(1)->GetTime(), 3602u);
  ASSERT_EQ(data.GetChannel(1)->GetValueCount(), 1);
  EXPECT_EQ(data.GetChannel(1)->GetValue(0)->GetText(), CString(u"abc"));
  EXPECT_EQ(valueFile.GetPosition(), valueFile.GetLength());
}

TEST_F(ArchDatFiles, ANewTextOfAnEarlierChannelDoesNotTakeTheKeptTextsPlace) {
  Lay_(AppendedValues(), StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  // Channel 0 gets a text record that has no place in the string file yet.
  data.GetChannel(0)->AddValue(CArchivRecord(CString(u"new"), 0, 3603, 0));
  ASSERT_EQ(data.WriteArchivFile(Name()), 0);

  Lay strings = StringFile();
  strings.b(1).dw(13).w(3);
  Units(strings, u"new");
  EXPECT_EQ(Read("SR.ARS"), Bytes(strings));
  CArchDat read;
  ASSERT_EQ(read.ReadArchivFile(Name()), CArchDat::kRead);
  EXPECT_EQ(read.GetChannel(0)->GetValue(2)->GetText(), CString(u"new"));
  EXPECT_EQ(read.GetChannel(1)->GetValue(0)->GetText(), CString(u"abc"));
}

TEST_F(ArchDatFiles, AMissingValueFileGivesOneAndAnUnreadableHeaderThree) {
  CArchDat data;
  EXPECT_EQ(data.ReadArchivFile(Name()), CArchDat::kMissing);
  Lay_(Bytes{1, 2, 3}, {});
  EXPECT_EQ(data.ReadArchivFile(Name()), CArchDat::kDamaged);
}

struct Schaden {
  const char* what;
  std::function<Bytes()> values;
  int result;
  INT_PTR firstChannelRecords;  // when loaded
  const char* log;              // the one log line's beginning
};

Bytes Cut(Bytes bytes, std::size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

Bytes WithVariableCount(WORD nCount) {
  Bytes bytes = AppendedValues();
  bytes[59] = static_cast<BYTE>(nCount);
  bytes[60] = static_cast<BYTE>(nCount >> 8);
  return bytes;
}

Bytes WithRecord(WORD nIndex, DWORD nTime) {
  Lay lay = AppendedValues();
  return Record(lay, 0x0004, nIndex, nTime, 9.0);
}

Bytes WithText(double dPosition) {
  Lay lay = AppendedValues();
  return Record(lay, 0x0005, 1, 3605, dPosition);
}

const Schaden kSchaeden[] = {
    {"cut header", [] { return Cut(ValueHeader(2), 5); }, CArchDat::kDamaged, 0, "Archive file damaged"},
    {"lying variable count", [] { return WithVariableCount(2000); }, CArchDat::kDamaged, 0, "Archive file damaged"},
    {"index = count", [] { return WithRecord(2, 3605); }, CArchDat::kDamaged, 0, "Archive file damaged"},
    {"time 0", [] { return WithRecord(0, 0); }, CArchDat::kDamaged, 0, "Archive file damaged"},
    {"torn last record", [] { return Cut(WithRecord(0, 3605), 10); }, CArchDat::kRead, 2, "Archive file ends in a cut"},
    {"text beyond the string file", [] { return WithText(500.0); }, CArchDat::kRead, 2, "Archive texts missing"},
};

TEST_F(ArchDatFiles, DamagedFilesLoadAsMendedOrAreRefused) {
  for (const Schaden& fall : kSchaeden) {
    SCOPED_TRACE(fall.what);
    Lay_(fall.values(), StringFile());
    qvtest::ErrorLogCapture log;
    CArchDat data;
    ASSERT_EQ(data.ReadArchivFile(Name()), fall.result);
    const std::vector<std::string> texts = log.Field(49);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(fall.log, 0), 0u) << texts[0];
    if (fall.result == CArchDat::kRead) {
      EXPECT_EQ(data.GetChannel(0)->GetValueCount(), fall.firstChannelRecords);
    }
  }
}

TEST_F(ArchDatFiles, EveryCutOfTheValueFileLoadsWithoutCrashing) {
  const Bytes bytes = AppendedValues();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Lay_(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), StringFile());
    CArchDat data;
    const int nResult = data.ReadArchivFile(Name());
    // Only a cut inside the records loads; everything before them is damage.
    EXPECT_EQ(nResult, n >= 61 + 52 + 52 ? CArchDat::kRead : CArchDat::kDamaged) << n;
  }
}

// A channel table larger than the read buffer and a value area of several read pieces: every
// record loads into its channel in order, also the 24- and 25-byte records that lie across a
// piece's edge, and only the cut last record is dropped.
TEST_F(ArchDatFiles, ALargePairLoadsEveryRecordAcrossTheReadPieces) {
  constexpr WORD kChannels = 1500;  // about 78 KB of entries
  constexpr DWORD kRecords = 30000;  // about 730 KB of records
  Lay lay = ValueHeader(kChannels);
  for (WORD i = 0; i < kChannels; ++i) Entry(lay, {u"V" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), 0, 0});
  for (DWORD i = 0; i < kRecords; ++i) {
    const bool bTrailer = i % 4 == 0;
    Record(lay, bTrailer ? 0x0024 : 0x0004, static_cast<WORD>(i % kChannels), 3601 + i / kChannels, 0.5 * i);
    if (bTrailer) lay.b(0x7E);
  }
  Lay_(Cut(Record(lay, 0x0004, 0, 9999, 1.0), 10), StringFile());
  qvtest::ErrorLogCapture log;
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(data.GetChannelCount(), kChannels);
  std::vector<POSITION> next(kChannels);
  for (WORD i = 0; i < kChannels; ++i) {
    ASSERT_EQ(data.GetChannel(i)->GetValueCount(), kRecords / kChannels) << i;
    next[i] = data.GetChannel(i)->GetFirstValue();
  }
  for (DWORD i = 0; i < kRecords; ++i) {
    const CWertDat* pRecord = data.GetChannel(i % kChannels)->GetNextValue(next[i % kChannels]);
    if (pRecord->GetTime() != 3601 + i / kChannels || pRecord->GetValue() != 0.5 * i || pRecord->GetStatus() != 0x10) {
      ADD_FAILURE() << "record " << i << ": " << pRecord->GetTime() << ", " << pRecord->GetValue();
      break;
    }
  }
  const std::vector<std::string> texts = log.Field(49);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Archive file ends in a cut", 0), 0u) << texts[0];
}

TEST_F(ArchDatFiles, TheStringFileIsReplacedBeforeTheValueFile) {
  Lay_(AppendedValues(), StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  data.GetChannel(0)->AddValue(CArchivRecord(CString(u"new"), 0, 3603, 0));
  // The value file cannot be replaced: the string file already holds the new text, the old
  // value file is untouched and the new one waits beside it, to be renamed in at the next read.
  std::filesystem::remove(m_folder.at("arch/SR.ARX"));
  std::filesystem::create_directory(m_folder.at("arch/SR.ARX"));
  EXPECT_EQ(data.WriteArchivFile(Name()), 1);
  EXPECT_EQ(Read("SR.ARS").size(), StringFile().get().size() + 13);
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.at("arch/SR.ARX")));
  EXPECT_TRUE(m_folder.exists("arch/SR.ARX_tmp"));
  EXPECT_FALSE(m_folder.exists("arch/SR.ARS_tmp"));
  std::filesystem::remove(m_folder.at("arch/SR.ARX"));
  CArchDat again;
  ASSERT_EQ(again.ReadArchivFile(Name()), CArchDat::kRead);
  EXPECT_EQ(again.GetChannel(0)->GetValueCount(), 3);
  EXPECT_FALSE(m_folder.exists("arch/SR.ARX_tmp"));
}

// Stops a save at the step where the new string file is in and the new value file waits, as a
// power loss there would: nothing of the save happens after it.
struct Stopped {};
struct StopWhenStringFileReplaced {
  StopWhenStringFileReplaced() {
    SetRemanentStepHook([](const char* pszStep) {
      if (std::string_view(pszStep) == "archive string file replaced") throw Stopped{};
    });
  }
  ~StopWhenStringFileReplaced() { SetRemanentStepHook(nullptr); }
};

// Two texts, the first lengthened: its entry moves behind the string file's end and its old
// slot is left empty. A stop between the renames still reads back the new pair, never the old
// value file's pointer into the emptied slot.
TEST_F(ArchDatFiles, ASaveStoppedBetweenItsRenamesReadsBackAsTheNewPair) {
  Lay values = ValueHeader(1);
  Entry(values, {u"T1", 0, 1});
  Record(values, 0x0005, 0, 3601, 33.0);
  Record(values, 0x0005, 0, 3602, 50.0);
  Lay strings;
  strings.w(33).b(1);
  Name15(strings, u"SR").b(1).dw(17).w(5);
  Units(strings, u"old A").b(1).dw(17).w(5);
  Units(strings, u"old B");
  Lay_(values, strings);
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(data.GetChannel(0)->GetValue(0)->GetText(), CString(u"old A"));
  data.GetChannel(0)->GetValue(0)->SetText(u"new and longer A");
  {
    const StopWhenStringFileReplaced stop;
    EXPECT_THROW(data.WriteArchivFile(Name()), Stopped);
  }
  CArchDat read;
  ASSERT_EQ(read.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(read.GetChannel(0)->GetValueCount(), 2);
  EXPECT_EQ(read.GetChannel(0)->GetValue(0)->GetText(), CString(u"new and longer A"));
  EXPECT_EQ(read.GetChannel(0)->GetValue(1)->GetText(), CString(u"old B"));
  EXPECT_FALSE(m_folder.exists("arch/SR.ARX_tmp"));
  EXPECT_FALSE(m_folder.exists("arch/SR.ARS_tmp"));
}

// Files a save left beside the pair when it stopped before the string file was renamed in (both
// new files waiting), or a save of a pair without string file (which replaces its value file in
// one step): the pair read is the old one.
TEST_F(ArchDatFiles, WaitingFilesOfASaveStoppedBeforeItsStringFileWasRenamedInAreNotTaken) {
  Lay newer = ValueHeader(1);
  Entry(newer, {u"V1", 1, 0});
  Record(newer, 0x0004, 0, 3609, 9.5);
  const Bytes newerBytes = newer.get();
  Lay_(AppendedValues(), StringFile());
  m_folder.write("arch/SR.ARX_tmp", std::string(newerBytes.begin(), newerBytes.end()));
  m_folder.write("arch/SR.ARS_tmp", "");
  CArchDat pair;
  ASSERT_EQ(pair.ReadArchivFile(Name()), CArchDat::kRead);
  EXPECT_EQ(pair.GetChannelCount(), 2);

  Lay values = ValueHeader(1, 0x01);
  Entry(values, {u"V1", 1, 0});
  Record(values, 0x0004, 0, 3601, 1.5);
  Lay waiting = ValueHeader(1, 0x01);
  Entry(waiting, {u"V1", 1, 0});
  const Bytes valueBytes = values.get();
  const Bytes waitingBytes = waiting.get();
  std::filesystem::remove(m_folder.at("arch/SR.ARS_tmp"));
  m_folder.write("arch/SR.ARX", std::string(valueBytes.begin(), valueBytes.end()));
  m_folder.write("arch/SR.ARX_tmp", std::string(waitingBytes.begin(), waitingBytes.end()));
  CArchDat single;
  ASSERT_EQ(single.ReadArchivFile(Name()), CArchDat::kRead);
  ASSERT_EQ(single.GetChannelCount(), 1);
  EXPECT_EQ(single.GetChannel(0)->GetValueCount(), 1);
}

TEST_F(ArchDatFiles, AFreshFileOfAnArchiveHoldsItsHeaderAndEmptyEntries) {
  QV_CArchiv archiv;
  archiv.m_strShortName = u"SR";
  archiv.m_dwTimeGap = 1;
  archiv.m_dwBeginTime = 3600;
  archiv.m_nCyclic = 0x01;
  for (const char16_t* pszName : {u"V1", u"T1"}) {
    auto* pVariable = new QV_CVarArv;
    pVariable->m_strShortName = pszName;
    archiv.AddTail(pVariable);
  }
  CArchDat data;
  ASSERT_TRUE(data.InitFromArchive(archiv));
  std::filesystem::create_directories(m_folder.at("arch"));
  ASSERT_EQ(data.WriteArchivFile(Name()), 0);
  Lay expected = ValueHeader(2, 0x01);
  Entry(expected, {u"V1", 0, 0});
  Entry(expected, {u"T1", 0, 0});
  EXPECT_EQ(Read("SR.ARX"), Bytes(expected));
  EXPECT_FALSE(m_folder.exists("arch/SR.ARS"));
}

// What is done to the value file after it was read; its write time is then set back to the one
// it had, or a nanosecond beside it, so that each change shows in one part of its version only.
struct Aenderung {
  const char* pszWhat;
  std::function<void(QvTempFolder&)> change;
  LONGLONG nNanoseconds;
  bool bChanged;
};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

const Aenderung kAenderungen[] = {
    {"untouched", [](QvTempFolder&) {}, 0, false},
    {"a record appended",
     [](QvTempFolder& folder) {
       Lay values = AppendedValues();
       Record(values, 0x0004, 0, 3603, 3.5);
       folder.write("SR.ARX", Text(values));
     },
     0, true},
    {"a value changed in place",
     [](QvTempFolder& folder) {
       Lay values = ValueHeader(2);
       Entry(values, {u"V1", 0, 0});
       Entry(values, {u"T1", 0, 1});
       Record(values, 0x0004, 0, 3601, 9.5);
       Record(values, 0x0005, 1, 3601, 33.0);
       Record(values, 0x0004, 0, 3602, 2.5);
       folder.write("SR.ARX", Text(values));
     },
     1, true},
    {"replaced by an equal copy",
     [](QvTempFolder& folder) {
       folder.write("SR.ARX_copy", folder.read("SR.ARX"));
       std::filesystem::rename(folder.at("SR.ARX_copy"), folder.at("SR.ARX"));
     },
     0, true},
};

TEST(ArchDatDisk, AFileWrittenAfterTheReadIsChangedOnDiskAlsoWithinTheSameSecond) {
  for (const Aenderung& aenderung : kAenderungen) {
    QvTempFolder folder;
    folder.write("SR.ARX", Text(AppendedValues()));
    folder.write("SR.ARS", Text(StringFile()));
    CArchDat data;
    ASSERT_EQ(data.ReadArchivFile(u"SR"), CArchDat::kRead);
    struct stat read {};
    ASSERT_EQ(::stat(folder.at("SR.ARX").c_str(), &read), 0);
    aenderung.change(folder);
    timespec written = read.st_mtim;
    written.tv_nsec = aenderung.nNanoseconds == 0 ? written.tv_nsec : (written.tv_nsec + 1) % 1000000000;
    const timespec times[2] = {{0, UTIME_OMIT}, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.at("SR.ARX").c_str(), times, 0), 0);
    EXPECT_EQ(data.IsChangedOnDisk() != 0, aenderung.bChanged) << aenderung.pszWhat;
  }
}

// A data set from a stream carries the status another computer took, in whole seconds: its size
// tells an appended record within the same second.
TEST(ArchDatDisk, AStreamedDataSetComparesTheWriteSecondAndTheSize) {
  QvTempFolder folder;
  folder.write("SR.ARX", Text(AppendedValues()));
  folder.write("SR.ARS", Text(StringFile()));
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(u"SR"), CArchDat::kRead);
  CArchDat streamed;
  Loaded(Stored([&](CArchive& ar) { data.Serialize(ar); }), [&](CArchive& ar) { streamed.Serialize(ar); });
  EXPECT_FALSE(streamed.IsChangedOnDisk());
  struct stat read {};
  ASSERT_EQ(::stat(folder.at("SR.ARX").c_str(), &read), 0);
  Lay values = AppendedValues();
  Record(values, 0x0004, 0, 3603, 3.5);
  folder.write("SR.ARX", Text(values));
  const timespec times[2] = {{0, UTIME_OMIT}, read.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.at("SR.ARX").c_str(), times, 0), 0);
  EXPECT_TRUE(streamed.IsChangedOnDisk());
}

TEST_F(ArchDatFiles, ANameForADatabaseTargetWritesNothing) {
  CArchDat data;
  EXPECT_EQ(data.WriteArchivFile(CString(u"\\arch\\AB-SQL")), 1);
  EXPECT_EQ(m_folder.count(), 0u);
}

TEST_F(ArchDatFiles, TheStreamFormCarriesHeaderChannelsAndStatus) {
  Lay_(AppendedValues(), StringFile());
  CArchDat data;
  ASSERT_EQ(data.ReadArchivFile(Name()), CArchDat::kRead);
  const Bytes stored = Stored([&](CArchive& ar) { data.Serialize(ar); });
  // The tag, then the header's own stream form.
  const Bytes header = Stored([&](CArchive& ar) { data.CArchivFileHeader::Serialize(ar); });
  Lay start;
  start.w(6500).w(2).bytes(header);
  ASSERT_GT(stored.size(), start.get().size());
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(start.get().size())), Bytes(start));

  CArchDat read;
  Loaded(stored, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetChannelCount(), 2);
  EXPECT_EQ(read.GetChannel(1)->GetValue(0)->GetText(), CString(u"abc"));
  EXPECT_EQ(read.GetChannel(1)->GetArchDat(), &read);
  EXPECT_EQ(read.GetFileStatus().m_size, data.GetFileStatus().m_size);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), stored);
  for (std::size_t n = 0; n < stored.size(); n += 7)
    ExpectArchiveException([&] {
      CArchDat cut;
      Loaded(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)), [&](CArchive& ar) { cut.Serialize(ar); });
    });
}

TEST(ArchDatExport, EveryFormatLetterButTheLastIsFollowedByTheSeparator) {
  QvTempFolder folder;
  CArchDat data;
  auto* pChannel = new CKnlDat(nullptr, &data);
  pChannel->m_strShortName = u"A1";
  data.AddChannel(pChannel);
  pChannel->AddValue(CArchivRecord(12.34, 0x1, 946782245, 0));
  pChannel->AddValue(CArchivRecord(CString(u"on"), 0x1, 946782246, 0));
  TCHAR szDate[32] = {};
  c_TimeDatum(szDate, 946782245);
  const std::string date = vyn::Utf16ToUtf8(szDate);
  struct Fall {
    const char16_t* pszFormat;
    std::string line;
  };
  // One decimal and ";" unless the settings say otherwise; unknown letters add nothing.
  const Fall faelle[] = {{u"DxW", date + ";;12.3"}, {u"w", "12.3"}, {u"WW", "12.3;12.3"}, {u"", ""}};
  for (const Fall& fall : faelle)
    EXPECT_EQ(vyn::Utf16ToUtf8(data.ExportLine(*pChannel, *pChannel->GetValue(0), fall.pszFormat).GetString()),
              fall.line);
  EXPECT_EQ(vyn::Utf16ToUtf8(data.ExportLine(*pChannel, *pChannel->GetValue(1), u"W").GetString()), "on");

  ASSERT_TRUE(data.ExportText(u"\\export.txt", u"W", FALSE));
  ASSERT_TRUE(data.ExportText(u"\\export.txt", u"W", FALSE));
  EXPECT_EQ(folder.read("export.txt"), "12.3\r\non\r\n12.3\r\non\r\n");
}

}  // namespace
