// The runtime's side of the soft-PLC virtual machines: the command channel's announcement, the
// advise of data points, the value exchange and its queue, the unadvise, the watchdog and a
// lying or dying soft-PLC program. The test plays the soft-PLC program in its own process:
// named objects are shared by name within the process as across processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "platform/framework.h"
#include "platform/kernel_mapping.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_NetTimeout.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Kestrin/KestrinVM.h"
#include "vynor/Kestrin/KestrinVMMap.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using Bytes = std::vector<BYTE>;

void PutU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
DWORD GetU32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
void PutText(BYTE* p, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    p[2 * i] = static_cast<BYTE>(text[i]);
    p[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
  p[2 * text.size()] = p[2 * text.size() + 1] = 0;
}

// The soft-PLC program's side of one virtual machine: its data-point memory and mutex.
class FakeMachine {
 public:
  FakeMachine(const std::u16string& name, DWORD dwSize = 4096) : m_name(name) {
    m_hMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, dwSize,
                                   CString((name + u".MEMORY").c_str()));
    m_pBytes = static_cast<BYTE*>(MapViewOfFile(m_hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    m_hMutex = CreateMutex(nullptr, FALSE, CString((name + u".MUTEX").c_str()));
  }
  ~FakeMachine() {
    UnmapViewOfFile(m_pBytes);
    CloseHandle(m_hMapping);
    CloseHandle(m_hMutex);
  }
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;

  // The advise list: raw flag, then one record (id, name) per data point.
  void Advise(DWORD dwRaw, std::initializer_list<std::pair<DWORD, std::u16string>> records) {
    PutU32(m_pBytes + 0x38, dwRaw);
    PutU32(m_pBytes + 0x3C, static_cast<DWORD>(records.size()));
    BYTE* p = m_pBytes + 0x40;
    for (const auto& [dwId, name] : records) {
      PutU32(p, dwId);
      PutText(p + 4, name);
      p += 516;
    }
  }
  DWORD Word(DWORD dwOffset) const { return GetU32(m_pBytes + dwOffset); }
  void SetWord(DWORD dwOffset, DWORD dwValue) { PutU32(m_pBytes + dwOffset, dwValue); }
  const BYTE* Entry(int n) const { return m_pBytes + 0x38 + 536 * n; }
  BYTE* Entry(int n) { return m_pBytes + 0x38 + 536 * n; }
  HANDLE Mutex() const { return m_hMutex; }
  const std::u16string& Name() const { return m_name; }
  // Cuts the memory's object to dwSize bytes, as a broken or hostile program may (the object
  // is named as the platform layer names the mappings of the user's instance).
  void CutTo(DWORD dwSize) {
    const std::string object = "/vyn." + std::to_string(getuid()) + ".i" + std::getenv("VYN_INSTANCE") + ".map." +
                               vyn::Utf16ToUtf8(m_name) + ".MEMORY";
    const int fd = shm_open(object.c_str(), O_RDWR | O_CLOEXEC, 0);
    ASSERT_GE(fd, 0) << object;
    EXPECT_EQ(ftruncate(fd, dwSize), 0);
    close(fd);
  }

 private:
  std::u16string m_name;
  HANDLE m_hMapping;
  BYTE* m_pBytes;
  HANDLE m_hMutex;
};

class KestrinVMTest : public testing::Test {
 protected:
  void SetUp() override {
    // The protocol's names are fixed: the instance keeps them apart from other programs'.
    setenv("VYN_INSTANCE", ("kestrin-vm-" + std::to_string(getpid())).c_str(), 1);
    m_projekt->SetVarVerw(m_verw.get());
    m_projekt->SetVerbindungsListe(m_liste);
    m_projekt->SetKestrinProjectList(&m_kestrin);
    CProjektListe::Get().AddProjekt(m_projekt.get());
    CProjektListe::Get().SetCurrentProjekt(m_projekt.get());
  }
  void TearDown() override {
    m_map.reset();
    CProjektListe::Get().SetCurrentProjekt(nullptr);
    CProjektListe::Get().RemoveProjekt(m_projekt.get());
    m_projekt->SetKestrinProjectList(nullptr);
    m_projekt->SetVerbindungsListe(nullptr);
    delete m_liste;
    m_projekt->SetVarVerw(nullptr);
    unsetenv("VYN_INSTANCE");
  }

  // A variable of the project, added to its variable manager (which replaces and deletes one of
  // the same id).
  static CVariableRT* AddVariableTo(CProjektRT& projekt, DWORD dwId, LPCWSTR pszName, BYTE byType = QV_TYPE_LREAL) {
    auto* pVariable = new CVariableRT(&projekt, dwId, nullptr, 1, 0);
    pVariable->SetName(pszName);
    pVariable->SetDataType(byType);
    projekt.GetVarVerw()->AddVariable(pVariable);
    return pVariable;
  }
  CVariableRT* AddVariable(DWORD dwId, LPCWSTR pszName, BYTE byType = QV_TYPE_LREAL) {
    return AddVariableTo(*m_projekt, dwId, pszName, byType);
  }
  static double EntryDouble(const FakeMachine& machine, int n) {
    double dValue = 0;
    std::memcpy(&dValue, machine.Entry(n) + 24, 8);
    return dValue;
  }
  static void SetValue(CVariableRT& variable, double dValue, DWORD dwSeconds = 1000, WORD wMs = 250,
                       ULONGLONG ullStatus = 0x0000000100010000ULL) {
    W value(variable.GetDataType(), dValue);
    value.SetTimeSek(dwSeconds);
    value.SetTimeMilliSek(wMs);
    value.SetStatus(ullStatus);
    variable.SetValueW(&value);
  }
  // The soft-PLC program announces a machine on the channel; the runtime serves it.
  CKestrinVM* Announce(DWORD dwCookie, const std::u16string& memory, const std::u16string& kestrin = u"Line1",
                       const std::u16string& projekt = u"P1") {
    CKestrinChannel channel = m_map->GetChannel();
    BYTE* p = ChannelBytes();
    PutU32(p + 0x8C, dwCookie);
    PutText(p + 0x90, memory);
    PutText(p + 0x190, projekt);
    PutText(p + 0x390, kestrin);
    channel.SetCommand(1002);
    m_map->Serve();
    EXPECT_EQ(channel.GetCommand(), 0u);
    return m_map->Find(dwCookie);
  }
  BYTE* ChannelBytes() {
    if (!m_channelView) {
      m_hChannel = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"vynCmd.RAM");
      m_channelView.reset(static_cast<BYTE*>(MapViewOfFile(m_hChannel, FILE_MAP_ALL_ACCESS, 0, 0, 0)));
    }
    return m_channelView.get();
  }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = std::make_unique<CProjektRT>(u"P1", u"\\P1\\", FALSE);
  std::unique_ptr<CVarVerw> m_verw = std::make_unique<CVarVerw>(m_projekt.get());
  CVerbindungsListe* m_liste = new CVerbindungsListe(m_projekt.get());
  CKestrinProjectList m_kestrin{m_projekt.get()};
  std::unique_ptr<CKestrinVMMap> m_map;
  struct Unmap {
    void operator()(BYTE* p) const { UnmapViewOfFile(p); }
  };
  HANDLE m_hChannel = nullptr;
  std::unique_ptr<BYTE, Unmap> m_channelView;

 public:
  ~KestrinVMTest() override {
    m_channelView.reset();
    if (m_hChannel) CloseHandle(m_hChannel);
  }
};

TEST_F(KestrinVMTest, AnAnnouncedMachineBindsItsDataPointsByPlcNameNameAndProjectName) {
  CVariableRT* pSpeed = AddVariable(1, u"Motor.Speed");
  pSpeed->SetPlcVariable(TRUE);
  AddVariable(2, u"Level");
  CVariableRT* pValve = AddVariable(3, u"Valve.Open");  // no soft-PLC option: not found as Valve_Open
  CVariableRT* pPump = AddVariable(4, u"Pump");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_A");
  machine.Advise(0, {{10, u"Motor_Speed"}, {11, u"Level"}, {12, u"Valve_Open"}, {13, u"Level"}, {14, u"P1#Pump"},
                     {15, u"Nothing"}});
  machine.SetWord(0x00, 3);  // whatever the program left there
  machine.SetWord(0x04, 9);
  qvtest::ErrorLogCapture log;
  CKestrinVM* pVM = Announce(7, u"VM_A");
  ASSERT_NE(pVM, nullptr);
  EXPECT_TRUE(pVM->HasMemory());
  EXPECT_EQ(pVM->GetBoundCount(), 3);  // Motor_Speed, Level once, P1#Pump
  EXPECT_EQ(machine.Word(0x00), 0u);
  EXPECT_EQ(machine.Word(0x04), 0u);
  EXPECT_EQ(machine.Word(0x2C), 1u);  // no network
  EXPECT_EQ(GetU32(ChannelBytes() + 0x04), c_toolsWatchdogTimeout());
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "New vm connected. Cookie: 7 memname:VM_A vynorPrj:P1 kestrinName:Line1"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "vprj:P1 kprj:Line1 Vm VM_A(7) advise data points. cnt:6 raw:0"),
            texts.end());
  // A bound variable's value reaches the memory; one that is not bound is passed over.
  SetValue(*pSpeed, 12.5);
  EXPECT_TRUE(pVM->ExchangeDataPoint(pSpeed));
  EXPECT_TRUE(pVM->ExchangeDataPoint(pValve));
  SetValue(*pPump, 3.0);
  EXPECT_TRUE(pVM->ExchangeDataPoint(pPump));
  EXPECT_EQ(machine.Word(0x00), 1u);
  EXPECT_EQ(machine.Word(0x04), 2u);
  EXPECT_EQ(GetU32(machine.Entry(0)), 10u);
  EXPECT_EQ(GetU32(machine.Entry(1)), 14u);
  const std::vector<std::string> all = log.Field(39);
  EXPECT_NE(std::find(all.begin(), all.end(),
                      "vprj:P1 kprj:Line1 vm:7 Exchange data point. var:P1#Motor.Speed value:13 time:1000,250 "
                      "state:0000000100010000"),
            all.end());
}

// A sink that keeps the status level out: the value still reaches the memory, unlogged.
TEST_F(KestrinVMTest, AFilteredStatusLevelLeavesTheExchangeUnlogged) {
  struct NoStatus : qvtest::ErrorLogCapture {
    bool IsLevel(BYTE, BYTE byLevel) const override { return byLevel != 64; }
  };
  CVariableRT* pLevel = AddVariable(1, u"Level");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_S");
  machine.Advise(0, {{10, u"Level"}});
  CKestrinVM* pVM = Announce(7, u"VM_S");
  ASSERT_NE(pVM, nullptr);
  NoStatus log;
  SetValue(*pLevel, 4.0);
  EXPECT_TRUE(pVM->ExchangeDataPoint(pLevel));
  EXPECT_EQ(machine.Word(0x04), 1u);
  EXPECT_EQ(GetU32(machine.Entry(0)), 10u);
  EXPECT_TRUE(log.Field(39).empty());
}

// An entry as the runtime writes it, byte for byte: id, 4 unused bytes, 64-bit status,
// seconds, milliseconds, 2 unused bytes, the value in its form; what it does not use it leaves.
TEST_F(KestrinVMTest, EntriesCarryTheValueInTheFormTheRawFlagChooses) {
  struct Case {
    DWORD raw;
    BYTE type;
    double value;
    Bytes field;
  } cases[] = {
      {0, QV_TYPE_DINT, -2.0, {0, 0, 0, 0, 0, 0, 0, 0xC0}},  // measuring range: a double
      {1, QV_TYPE_DINT, -2.0, {0xFE, 0xFF, 0xFF, 0xFF}},
      {1, QV_TYPE_BOOL, 1.0, {0xFF}},
      {1, QV_TYPE_INT, -3.0, {0xFD, 0xFF}},
      {1, QV_TYPE_REAL, 0.5, {0, 0, 0, 0x3F}},
  };
  m_map = std::make_unique<CKestrinVMMap>();
  DWORD dwCookie = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw " << c.raw << " type " << int(c.type));
    std::u16string name = u"VM_F" + std::u16string(1, char16_t(u'0' + dwCookie % 10));
    FakeMachine machine(name);
    CVariableRT* pVariable = AddVariable(dwCookie, CString(u"F") + CString(name.c_str()), c.type);
    pVariable->SetRangeMin(-10);
    pVariable->SetRangeMax(10);
    pVariable->SetSignalMin(-10);
    pVariable->SetSignalMax(10);
    machine.Advise(c.raw, {{0x01020304, std::u16string(u"F") + name}});
    CKestrinVM* pVM = Announce(dwCookie++, name);
    ASSERT_NE(pVM, nullptr);
    ASSERT_EQ(pVM->GetBoundCount(), 1);
    SetValue(*pVariable, c.value, 0x5E0A1B2C, 0x0102, 0x8000000100000001ULL);
    std::memset(machine.Entry(0), 0xEE, 536);
    ASSERT_TRUE(pVM->ExchangeDataPoint(pVariable));
    const Bytes head = {0x04, 0x03, 0x02, 0x01, 0xEE, 0xEE, 0xEE, 0xEE, 0x01, 0,    0,    0,
                        0x01, 0,    0,    0x80, 0x2C, 0x1B, 0x0A, 0x5E, 0x02, 0x01, 0xEE, 0xEE};
    Bytes value = c.field;
    value.push_back(0xEE);
    EXPECT_EQ(Bytes(machine.Entry(0), machine.Entry(0) + 24), head);
    EXPECT_EQ(Bytes(machine.Entry(0) + 24, machine.Entry(0) + 24 + value.size()), value);
  }
}

TEST_F(KestrinVMTest, ABusyMemoryQueuesTheVariableOnceAndTheFlushWritesItsLatestValue) {
  CVariableRT* pVariable = AddVariable(1, u"Level");
  CVariableRT* pNoTime = AddVariable(2, u"Empty");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_B");
  machine.Advise(0, {{5, u"Level"}, {6, u"Empty"}});
  CKestrinVM* pVM = Announce(3, u"VM_B");
  ASSERT_NE(pVM, nullptr);
  // A value without a time stamp is never written.
  EXPECT_TRUE(pVM->ExchangeDataPoint(pNoTime));
  EXPECT_EQ(machine.Word(0x04), 0u);
  // The program has written back an entry of an unknown id (state 2).
  machine.SetWord(0x00, 2);
  machine.SetWord(0x04, 1);
  PutU32(machine.Entry(0), 99);
  for (int i = 1; i <= 10; ++i) {
    SetValue(*pVariable, i);
    EXPECT_FALSE(pVM->ExchangeDataPoint(pVariable));
  }
  EXPECT_EQ(pVM->GetPendingCount(), 1);
  // The mutex held by the program: the poll does not wait.
  ASSERT_EQ(WaitForSingleObject(machine.Mutex(), 0), WAIT_OBJECT_0);
  std::thread([&] { EXPECT_FALSE(m_map->PollAll()); }).join();
  ReleaseMutex(machine.Mutex());
  EXPECT_EQ(machine.Word(0x00), 2u);
  // The write-back frees the memory, the next poll writes the queued value once.
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(machine.Word(0x00), 0u);
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(pVM->GetPendingCount(), 0);
  EXPECT_EQ(machine.Word(0x00), 1u);
  EXPECT_EQ(machine.Word(0x04), 1u);
  EXPECT_EQ(GetU32(machine.Entry(0)), 5u);
  double dValue = 0;
  std::memcpy(&dValue, machine.Entry(0) + 24, 8);
  EXPECT_EQ(dValue, 10.0);
}

TEST_F(KestrinVMTest, ALyingProgramCannotMakeTheRuntimeLeaveTheMemory) {
  AddVariable(1, u"Level");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_L", 4096);
  machine.Advise(0, {{5, u"Level"}});
  machine.SetWord(0x3C, 0x7FFFFFFF);  // far more records than the region holds
  CKestrinVM* pVM = Announce(4, u"VM_L");
  ASSERT_NE(pVM, nullptr);
  EXPECT_EQ(pVM->GetBoundCount(), 1);
  // A write-back of more entries than the region holds reads only those inside it.
  machine.SetWord(0x00, 2);
  machine.SetWord(0x04, 0x7FFFFFF0);
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(machine.Word(0x00), 0u);
  EXPECT_EQ(machine.Word(0x04), 0u);
  // An entry count at the end of the region: the value is queued, not written past it.
  CVariableRT* pLevel = dynamic_cast<CVariableRT*>(m_verw->FindVariable(u"Level", nullptr, FALSE));
  SetValue(*pLevel, 1.0);
  machine.SetWord(0x00, 1);
  machine.SetWord(0x04, 7);  // entry 7 would end at 0x38 + 8 * 536 > 4096
  EXPECT_FALSE(pVM->ExchangeDataPoint(pLevel));
  EXPECT_EQ(pVM->GetPendingCount(), 1);
  // A memory name with a path separator opens nothing; its slot is cleared.
  PutU32(ChannelBytes() + 0x08, 5);
  CKestrinVM* pBad = Announce(5, u"../VM_L");
  ASSERT_NE(pBad, nullptr);
  EXPECT_FALSE(pBad->HasMemory());
  m_map->ServeTick();
  EXPECT_EQ(GetU32(ChannelBytes() + 0x08), 0u);
}

TEST_F(KestrinVMTest, UnadviseRemovesTheMachineOnlyWhileItsWatchdogIsNotArmed) {
  AddVariable(1, u"Level");
  CKestrinProjectList& list = m_kestrin;
  m_temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", "[CMD]\r\nVMWDGTO=1\r\n");
  m_projekt->SetVersion(6210);
  list.Create(u"Line1")->ReadSettings();
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine first(u"VM_U1"), second(u"VM_U2");
  first.Advise(0, {{5, u"Level"}});
  second.Advise(0, {{5, u"Level"}});
  ASSERT_NE(Announce(8, u"VM_U1", u""), nullptr);  // no soft-PLC project: no watchdog
  first.SetWord(0x00, 4);
  first.SetWord(0x04, 1);
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(m_map->Find(8), nullptr);
  // With the watchdog counting, the bindings go but the machine stays until it has expired
  // and its cookie has left the slot table.
  CKestrinVM* pVM = Announce(9, u"VM_U2");
  ASSERT_NE(pVM, nullptr);
  PutU32(ChannelBytes() + 0x08, 9);
  second.SetWord(0x28, 1);
  m_map->CheckWatchdogs();
  EXPECT_TRUE(pVM->IsWatchdogArmed());
  second.SetWord(0x00, 4);
  second.SetWord(0x04, 1);
  m_map->PollAll();
  ASSERT_EQ(m_map->Find(9), pVM);
  EXPECT_EQ(pVM->GetBoundCount(), 0);
  qvtest::ErrorLogCapture log;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pVM->IsWatchdogArmed() && std::chrono::steady_clock::now() < deadline) {
    m_map->CheckWatchdogs();
    Sleep(20);
  }
  EXPECT_FALSE(pVM->IsWatchdogArmed());
  ASSERT_EQ(m_map->Find(9), pVM);  // its cookie is still in slot 0
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "vprj:P1 kprj:Line1 Vm 9 watchdog expired."), texts.end());
  // Counting again arms it again; once the slot is free, its expiry removes the machine.
  second.SetWord(0x28, 2);
  m_map->CheckWatchdogs();
  PutU32(ChannelBytes() + 0x08, 0);
  while (m_map->Find(9) && std::chrono::steady_clock::now() < deadline) {
    m_map->CheckWatchdogs();
    Sleep(20);
  }
  EXPECT_EQ(m_map->Find(9), nullptr);
}

TEST_F(KestrinVMTest, RepeatedAnnouncementsReplaceTheMachineAndCookieZeroKeepsNone) {
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_R");
  machine.Advise(0, {});
  EXPECT_EQ(Announce(0, u"VM_R"), nullptr);
  EXPECT_EQ(m_map->GetCount(), 0);
  CKestrinVM* pFirst = Announce(7, u"VM_R");
  ASSERT_NE(pFirst, nullptr);
  CKestrinVM* pSecond = Announce(7, u"VM_R");
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(m_map->GetCount(), 1);
  // A new cookie for the same project and soft-PLC project, in any letter case.
  CKestrinVM* pThird = Announce(8, u"VM_R", u"LINE1", u"p1");
  ASSERT_NE(pThird, nullptr);
  EXPECT_EQ(m_map->Find(7), nullptr);
  EXPECT_EQ(m_map->GetCount(), 1);
  // Two stale slots are cleaned over two ticks.
  PutU32(ChannelBytes() + 0x08, 8);
  PutU32(ChannelBytes() + 0x0C, 31);
  PutU32(ChannelBytes() + 0x10, 32);
  m_map->ServeTick();
  EXPECT_EQ(GetU32(ChannelBytes() + 0x0C), 0u);
  EXPECT_EQ(GetU32(ChannelBytes() + 0x10), 32u);
  m_map->ServeTick();
  EXPECT_EQ(GetU32(ChannelBytes() + 0x10), 0u);
  EXPECT_EQ(GetU32(ChannelBytes() + 0x08), 8u);
}

// A program that cuts its memory short is taken for gone: the runtime touches none of the cut
// pages, logs it and ends the machine.
TEST_F(KestrinVMTest, AProgramThatCutsItsMemoryShortIsTakenForGone) {
  CVariableRT* pLevel = AddVariable(1, u"Level");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_C", 8192);
  machine.Advise(0, {{5, u"Level"}});
  CKestrinVM* pVM = Announce(12, u"VM_C");
  ASSERT_NE(pVM, nullptr);
  ASSERT_EQ(pVM->GetBoundCount(), 1);
  machine.CutTo(0);
  qvtest::ErrorLogCapture log;
  SetValue(*pLevel, 1.0);
  EXPECT_FALSE(pVM->ExchangeDataPoint(pLevel));
  EXPECT_FALSE(pVM->HasMemory());
  pVM->UpdateStates();
  EXPECT_FALSE(pVM->CheckWatchdog());
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(m_map->Find(12), nullptr);
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "vprj:P1 kprj:Line1 vm:12 Data-point memory cut short by the soft-PLC program; machine dropped."),
            texts.end());
}

// A program that dies while it holds the machine's mutex: the runtime's next wait takes the
// abandoned mutex, drops the entries the program may have left half-written and logs it.
TEST_F(KestrinVMTest, TheMutexOfADeadHolderIsTakenAndTheMemoryReset) {
  AddVariable(1, u"Level");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_D");
  machine.Advise(0, {{5, u"Level"}});
  CKestrinVM* pVM = Announce(6, u"VM_D");
  ASSERT_NE(pVM, nullptr);
  std::thread([&] {
    HANDLE hMutex = OpenMutex(SYNCHRONIZE, FALSE, u"VM_D.MUTEX");
    EXPECT_EQ(WaitForSingleObject(hMutex, INFINITE), WAIT_OBJECT_0);
    machine.SetWord(0x00, 2);
    machine.SetWord(0x04, 3);
    CloseHandle(hMutex);
  }).join();  // the thread ends holding it
  qvtest::ErrorLogCapture log;
  pVM->UpdateStates();
  EXPECT_EQ(machine.Word(0x00), 0u);
  EXPECT_EQ(machine.Word(0x04), 0u);
  const std::vector<std::string> texts = log.Field(39);
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "vprj:P1 kprj:Line1 vm:6 Mutex abandoned by the soft-PLC program; data-point memory reset."),
            texts.end());
  // The mutex is the runtime's now and free again afterwards.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(machine.Mutex(), 0), WAIT_OBJECT_0); ReleaseMutex(machine.Mutex()); }).join();
}

// A variables reload puts a new object under the old id and frees the old one: the data
// point, its queued value and its write-back follow the new object.
TEST_F(KestrinVMTest, AReloadedVariableKeepsItsDataPoint) {
  CVariableRT* pOld = AddVariable(1, u"Level");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_N");
  machine.Advise(0, {{5, u"Level"}});
  CKestrinVM* pVM = Announce(3, u"VM_N");
  ASSERT_NE(pVM, nullptr);
  machine.SetWord(0x00, 2);  // the program's entries are not taken yet
  SetValue(*pOld, 1.0);
  EXPECT_FALSE(pVM->ExchangeDataPoint(pOld));
  auto* pNew = new CVariableRT(m_projekt.get(), 1, nullptr, 1, 0);
  pNew->SetName(u"Level");
  pNew->SetDataType(QV_TYPE_LREAL);
  m_liste->ReplaceVariableAll(pOld, pNew, TRUE);
  m_verw->AddVariable(pNew);  // deletes the old object
  SetValue(*pNew, 7.0);
  machine.SetWord(0x00, 0);
  EXPECT_TRUE(m_map->PollAll());  // the queue's flush
  EXPECT_EQ(pVM->GetPendingCount(), 0);
  EXPECT_EQ(machine.Word(0x04), 1u);
  EXPECT_EQ(GetU32(machine.Entry(0)), 5u);
  EXPECT_EQ(EntryDouble(machine, 0), 7.0);
  SetValue(*pNew, 8.0);
  EXPECT_TRUE(pVM->ExchangeDataPoint(pNew));
  EXPECT_EQ(EntryDouble(machine, 1), 8.0);
  // A write-back for the data point reaches the new object's write path.
  machine.SetWord(0x00, 2);
  machine.SetWord(0x04, 1);
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(machine.Word(0x00), 0u);
  EXPECT_EQ(pVM->GetBoundCount(), 1);
}

// Another project that goes frees its variables and connections: the machine drops its
// bindings and queued values there and keeps the others; the own project's going removes the
// machine.
TEST_F(KestrinVMTest, AProjectThatGoesTakesItsBindingsAlong) {
  CVariableRT* pLevel = AddVariable(1, u"Level");
  auto pOther = std::make_unique<CProjektRT>(u"P2", u"\\P2\\", FALSE);
  pOther->SetVarVerw(new CVarVerw(pOther.get()));
  pOther->SetVerbindungsListe(new CVerbindungsListe(pOther.get()));
  CProjektListe::Get().AddProjekt(pOther.get());
  CVariableRT* pPump = AddVariableTo(*pOther, 4, u"Pump");
  m_map = std::make_unique<CKestrinVMMap>();
  FakeMachine machine(u"VM_G");
  machine.Advise(0, {{5, u"Level"}, {6, u"P2#Pump"}});
  CKestrinVM* pVM = Announce(3, u"VM_G");
  ASSERT_NE(pVM, nullptr);
  EXPECT_EQ(pVM->GetBoundCount(), 2);
  machine.SetWord(0x00, 2);
  SetValue(*pPump, 2.0);
  EXPECT_FALSE(pVM->ExchangeDataPoint(pPump));
  EXPECT_EQ(pVM->GetPendingCount(), 1);
  pOther->Unload();
  m_map->ForgetProjekt(pOther.get());
  CProjektListe::Get().RemoveProjekt(pOther.get());
  pOther.reset();
  EXPECT_EQ(pVM->GetBoundCount(), 1);
  EXPECT_EQ(pVM->GetPendingCount(), 0);
  // Write-backs to the gone data point are passed over, the others still taken.
  machine.SetWord(0x04, 2);
  PutU32(machine.Entry(0), 6);
  PutU32(machine.Entry(1), 5);
  EXPECT_TRUE(m_map->PollAll());
  EXPECT_EQ(machine.Word(0x00), 0u);
  SetValue(*pLevel, 3.0);
  EXPECT_TRUE(pVM->ExchangeDataPoint(pLevel));
  EXPECT_EQ(GetU32(machine.Entry(0)), 5u);
  m_map->ForgetProjekt(m_projekt.get());
  EXPECT_EQ(m_map->Find(3), nullptr);
}

}  // namespace
