// System-operation requests: stored forms against hand-laid bytes, and what running them does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SysOp.h"
#include "qvtools/QV_SysOpProcess.h"

namespace {

// The tag of the current version (6500) with sub-version 1.
const Bytes kTag = {0x64, 0x19, 0x01, 0x00};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A short wide text in the framework's string form.
Bytes Wide(const std::u16string& text) {
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// Reads the request from the bytes, checks that all of them were used, and stores it again.
template <class Request>
Bytes ReadAndStore(const Bytes& bytes, Request& request) {
  Loaded(bytes, [&](CArchive& ar) {
    request.Serialize(ar);
    BYTE extra;
    EXPECT_EQ(ar.Read(&extra, 1), 0u);
  });
  return Stored([&](CArchive& ar) { request.Serialize(ar); });
}

TEST(SysOpStoredForms, SetSystemTimeKeepsTheSixteenTimeBytesAndTheResult) {
  const Bytes bytes = Cat({kTag,
                           {0xEA, 0x07, 0x0C, 0x00, 0x01, 0x00, 0x15, 0x00, 0x0D, 0x00, 0x1E, 0x00, 0x2D, 0x00, 0xE7,
                            0x03},
                           {0x01, 0x00, 0x00, 0x00}});
  CAF_SetSystemTime request;
  EXPECT_EQ(ReadAndStore(bytes, request), bytes);
  EXPECT_EQ(request.GetTime().wYear, 2026);
  EXPECT_EQ(request.GetTime().wMonth, 12);
  EXPECT_EQ(request.GetTime().wDayOfWeek, 1);
  EXPECT_EQ(request.GetTime().wDay, 21);
  EXPECT_EQ(request.GetTime().wHour, 13);
  EXPECT_EQ(request.GetTime().wMinute, 30);
  EXPECT_EQ(request.GetTime().wSecond, 45);
  EXPECT_EQ(request.GetTime().wMilliseconds, 999);
  EXPECT_EQ(request.GetResult(), TRUE);
  CAF_SetSystemTime copy(request);
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);
}

TEST(SysOpStoredForms, StatusAndServiceRequests) {
  const Bytes status = Cat({kTag, {0x01, 0x00, 0x00, 0x00}});
  CAF_QueryServerStatus query;
  EXPECT_EQ(ReadAndStore(status, query), status);
  EXPECT_EQ(query.GetStatus(), TRUE);

  const Bytes service = Cat({kTag, Wide(u"Svc"), {0x01, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}});
  CAF_ManageService manage;
  EXPECT_EQ(ReadAndStore(service, manage), service);
  EXPECT_EQ(manage.GetServiceName(), CString(u"Svc"));
  EXPECT_EQ(manage.GetMode(), CAF_ManageService::msStop);
}

TEST(SysOpStoredForms, TheTagCarriesTheProjectVersionOfTheContext) {
  CAF_QueryServerStatus query;
  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6000);
    query.Serialize(ar);
  });
  EXPECT_EQ(stored, (Bytes{0x70, 0x17, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
  // Older data reads the same fields.
  Loaded({0x70, 0x17, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00}, [&](CArchive& ar) { query.Serialize(ar); });
  EXPECT_EQ(query.GetStatus(), TRUE);
}

TEST(SysOpStoredForms, ProcessRequests) {
  const Bytes create = Cat({kTag, Wide(u"/bin/true"), Wide(u"x"), {0x01}, {0x03, 0x00, 0x00, 0x00}});
  CAF_CreateProcess start;
  EXPECT_EQ(ReadAndStore(create, start), create);
  EXPECT_EQ(start.GetResult(), CAF_CreateProcess::eTimeout);

  const Bytes terminate =
      Cat({kTag, Wide(u"S"), {0x39, 0x30, 0x00, 0x00}, {0x07, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}});
  CAF_TerminateProcess end;
  EXPECT_EQ(ReadAndStore(terminate, end), terminate);
  EXPECT_EQ(end.GetResult(), TRUE);

  const Bytes item = Cat({kTag, Wide(u"sleep"), Wide(u"/bin/sleep"), {0x39, 0x30, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00},
                          {0x02, 0x00, 0x00, 0x00}, {0xF8, 0xFF, 0xFF, 0xFF}, Wide(u"")});
  CProcessItem process;
  EXPECT_EQ(ReadAndStore(item, process), item);
  EXPECT_EQ(process.GetProcessID(), 12345u);
  EXPECT_EQ(process.GetPriClassBase(), -8);

  const Bytes className = {'C', 'P', 'r', 'o', 'c', 'e', 's', 's', 'I', 't', 'e', 'm'};
  const Bytes list = Cat({kTag,
                          {0x01},                          // result
                          {0x01, 0x00, 0x01, 0x00},        // list block version 1, owning, no item class
                          {0x01, 0x00},                    // one entry
                          {0x00},                          // not of a same class: an object reference
                          {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00},  // new class, schema 0, name length
                          className, item});
  CAF_GetAllProcesses all;
  EXPECT_EQ(ReadAndStore(list, all), list);
  ASSERT_EQ(all.GetList().GetCount(), 1);
  EXPECT_EQ(all.GetList().GetHead()->GetName(), CString(u"sleep"));
  // Reading again replaces the list.
  EXPECT_EQ(ReadAndStore(list, all), list);
  EXPECT_EQ(all.GetList().GetCount(), 1);
}

TEST(SysOpRequests, StatusIsPresentAndServicesAreNotManaged) {
  CAF_QueryServerStatus query;
  _VYNADMINSRV_STATUS status{0xFFFFFFFF};
  EXPECT_TRUE(query.QueryServerStatus(&status));
  EXPECT_LT(status.dwElapsedMs, 1000u);
  CAF_ManageService manage;
  for (DWORD mode : {0u, 1u, 7u}) EXPECT_FALSE(manage.ManageService(u"vynAdminSrv", CAF_ManageService::msMode(mode)));
}

TEST(SysOpRequests, SetSystemTimeMovesTheLayersClockOnly) {
  SYSTEMTIME time{2031, 3, 0, 4, 5, 6, 7, 0};
  CAF_SetSystemTime request;
  EXPECT_TRUE(request.SetSystemTime(&time));
  SYSTEMTIME now{};
  GetSystemTime(&now);
  vyn::ResetClockOffset();
  EXPECT_EQ(now.wYear, 2031);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 4);
  SYSTEMTIME machine{};
  GetSystemTime(&machine);
  EXPECT_LT(machine.wYear, 2031);
}

// A real child that sleeps until it is ended.
PROCESS_INFORMATION StartSleeper() {
  std::u16string line = u"/bin/sleep 60";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
  return info;
}

TEST(SysOpRequests, CreateProcessStartsWaitsAndReportsAProgramThatCannotStart) {
  CAF_CreateProcess request;
  EXPECT_EQ(request.CreateProcessW(u"/bin/true", u"", true), CAF_CreateProcess::eStarted);
  const DWORD before = GetTickCount();
  EXPECT_EQ(request.CreateProcessW(u"/bin/true", u"", false), CAF_CreateProcess::eStarted);
  EXPECT_GE(GetTickCount() - before, 900u);  // the program is given its second
  EXPECT_EQ(request.CreateProcessW(u"/no/such/program", u"", true), CAF_CreateProcess::eNotStarted);
  EXPECT_EQ(request.CreateProcessW(u"/bin/true && /bin/false", u"", true), CAF_CreateProcess::eNotStarted);
}

TEST(SysOpRequests, TerminateProcessEndsAChildWithTheExitCode) {
  const PROCESS_INFORMATION info = StartSleeper();
  ASSERT_NE(info.hProcess, nullptr);
  CAF_TerminateProcess request;
  EXPECT_TRUE(request.TerminateProcess(info.dwProcessId, 5, 100));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 5u);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // A process that cannot be opened is not reported as ended.
  EXPECT_FALSE(request.TerminateProcess(0x7FFFFFF0u, 5, 100));
}

TEST(SysOpRequests, GetAllProcessesListsChildrenWithTheirPaths) {
  const PROCESS_INFORMATION info = StartSleeper();
  ASSERT_NE(info.hProcess, nullptr);
  CAF_GetAllProcesses request;
  CProcessItemList list(true, 10);
  ASSERT_TRUE(request.GetAllProcesses(list));
  EXPECT_EQ(list.GetCount(), request.GetList().GetCount());
  const CProcessItem* pChild = nullptr;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const CProcessItem* pItem = list.GetNext(pos);
    if (pItem->GetProcessID() == info.dwProcessId) pChild = pItem;
  }
  ASSERT_NE(pChild, nullptr);
  EXPECT_NE(pChild, request.GetList().GetHead());  // the caller's list holds its own copies
  EXPECT_EQ(pChild->GetName(), CString(u"sleep"));
  char* real = realpath("/bin/sleep", nullptr);
  EXPECT_EQ(pChild->GetPath(), CString(vyn::Utf8ToUtf16(real).c_str()));
  std::free(real);
  EXPECT_EQ(pChild->GetParentProcessID(), GetCurrentProcessId());
  EXPECT_EQ(pChild->GetThreads(), 1u);

  CProcessItem first;
  EXPECT_TRUE(request.GetFirstProcess(u"SLEEP", first));
  EXPECT_EQ(first.GetName(), CString(u"sleep"));
  // The calling process is never the answer.
  CProcessItem self;
  if (request.GetFirstProcess(u"qvtools_test", self)) {
    EXPECT_NE(self.GetProcessID(), GetCurrentProcessId());
  }
  EXPECT_FALSE(request.GetFirstProcess(u"no-such-program-here", self));

  TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, 20000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

}  // namespace
