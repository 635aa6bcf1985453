/*
 * Checks the registry calls against the text file that stores their data, registry/hive.txt below
 * the device root. Some tests make changes through the calls and compare the text, others write
 * the text and read it through the calls, and the rest feed in damaged or unreadable files and
 * expect them to be left untouched. kValues and kHiveText describe the same content from both
 * sides, so a change to one needs the matching change to the other. RegistryForget drops what the
 * process holds in memory, which makes the next call start from the file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kfiles_temp.h"
#include "ktest_peer.h"
#include "platform/kernel_files.h"
#include "platform/kernel_registry_batch.h"

namespace {

using namespace std::string_literals;

// Gives the low byte of each unit first, the order in which registry text is stored: "a" becomes
// 61 00. No terminator is added, so callers append one where the stored value has it.
std::vector<BYTE> Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t u : text) {
    bytes.push_back(static_cast<BYTE>(u));
    bytes.push_back(static_cast<BYTE>(u >> 8));
  }
  return bytes;
}

class KRegistry : public ::testing::Test {
 protected:
  // State left by an earlier test belongs to another folder, so it is dropped once the root points
  // to this one. The destructor drops it again in its body, which runs before the root and the
  // folder are destroyed.
  KRegistry() : m_device(m_temp.root()) { vyn::RegistryForget(); }
  ~KRegistry() override { vyn::RegistryForget(); }

  // Returns null if the creation failed. The caller owns the key and has to close it.
  HKEY Create(HKEY parent, const char16_t* name, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS);
    return key;
  }
  void Set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    EXPECT_EQ(RegSetValueEx(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }
  // The value's type and bytes, or type 0xFFFFFFFF and the error's code as one byte.
  std::pair<DWORD, std::vector<BYTE>> Get(HKEY key, const char16_t* name) {
    DWORD type = 0, size = 0;
    // The first call has no buffer and asks for the size alone; the second fills a buffer of
    // exactly that size.
    LONG result = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    // The error is cut to its low byte, so expected codes need the same cast. ERROR_KEY_DELETED is
    // 1018, or 0x3FA, and arrives as 0xFA.
    if (result != ERROR_SUCCESS) return {0xFFFFFFFFu, {static_cast<BYTE>(result)}};
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    return {type, data};
  }

  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

// The values of the byte-exact tests, in the order they are set.
struct TypedValue {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};
// Must be defined before kValues, whose last entry keeps a pointer into this string.
const std::u16string kTextName = u"Ke\xD83D\xDE00y";  // a surrogate pair in a name
// The first entries fit their types, while "Odd" has three bytes, which is no whole number of
// UTF-16 units, and "Short" has two bytes where a DWORD has four. Such data must come back byte
// for byte and not be repaired. The length 9 for "List" keeps the zeros inside and at the end of
// the literal, which would otherwise stop at "one". The last value is half a surrogate pair, which
// has no valid UTF-8 form.
const TypedValue kValues[] = {
    {u"", REG_SZ, Bytes(std::u16string(u"Default") + u'\0')},
    {u"Text", REG_SZ, Bytes(std::u16string(u"Gr\u00FC\u00DFe \"q\" \\ \n\t\x01") + u'\0')},
    {u"Expand", REG_EXPAND_SZ, Bytes(std::u16string(u"%ROOT%\\bin") + u'\0')},
    {u"Number", REG_DWORD, {0x2A, 0, 0, 0}},
    {u"Blob", REG_BINARY, {0x00, 0x01, 0xFF}},
    {u"List", REG_MULTI_SZ, Bytes(std::u16string(u"one\0two\0\0", 9))},
    {u"Nothing", REG_NONE, {}},
    {u"Quad", REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}},
    {u"Odd", REG_SZ, {'a', 0, 'b'}},
    {u"Short", REG_DWORD, {1, 2}},
    {kTextName.c_str(), REG_SZ, Bytes(std::u16string(u"\xD800\0", 2))},
};
// Data that its type's readable form cannot hold exactly is written as hex with the type number,
// so the three bytes of "Odd" become hex(1) and the QWORD becomes hex(11). Text is written without
// its terminator, and 2A 00 00 00 is written as the number 0000002a. In key names the characters
// [, ] and % become a percent sign and four hex digits, because they have a meaning in key lines.
// One literal is split before its "e", which C++ would otherwise read as part of the hex escape.
const std::string kHiveText =
    "; vyn registry 1\n"
    "[HKEY_CURRENT_USER\\Empty]\n"
    "[HKEY_LOCAL_MACHINE\\Software]\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Vyn %005bTest%005d%0025]\n"
    "@=sz:\"Default\"\n"
    "\"Text\"=sz:\"Gr\xC3\xBC\xC3\x9F" "e \\\"q\\\" \\\\ \\n\\t\\u0001\"\n"
    "\"Expand\"=expand_sz:\"%ROOT%\\\\bin\"\n"
    "\"Number\"=dword:0000002a\n"
    "\"Blob\"=binary:00,01,ff\n"
    "\"List\"=multi_sz:\"one\",\"two\"\n"
    "\"Nothing\"=none:\n"
    "\"Quad\"=hex(11):08,07,06,05,04,03,02,01\n"
    "\"Odd\"=hex(1):61,00,62\n"
    "\"Short\"=hex(4):01,02\n"
    "\"Ke\xF0\x9F\x98\x80y\"=sz:\"\\ud800\"\n";

TEST_F(KRegistry, WritesEveryTypeInTheDocumentedText) {
  HKEY empty = Create(HKEY_CURRENT_USER, u"Empty");
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Vyn [Test]%");
  for (const TypedValue& v : kValues) Set(key, v.name, v.type, v.data);
  // Read before the flush and with the keys still open: outside a batch, a change is in the file
  // by the time its call returns.
  EXPECT_EQ(m_temp.read("registry/hive.txt"), kHiveText);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(empty);
}

TEST_F(KRegistry, ABatchWritesItsChangesOnlyAtItsEndAsSingleChangesWould) {
  // The Empty key is put into the file beforehand, so the batch must add to what is there to reach
  // the same text as the test above.
  m_temp.write("registry/hive.txt", "; vyn registry 1\n[HKEY_CURRENT_USER\\Empty]\n");
  const std::string before = m_temp.read("registry/hive.txt");
  {
    vyn::RegistryBatch batch;
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Vyn [Test]%");
    for (const TypedValue& v : kValues) Set(key, v.name, v.type, v.data);
    // The batch reads its own changes; a process that ended here left the file as it was.
    for (const TypedValue& v : kValues) EXPECT_EQ(Get(key, v.name), std::make_pair(v.type, v.data));
    // Inside a batch a flush succeeds but writes nothing, otherwise the file could be left with
    // half of the changes. The check for the .tmp file shows that no partial copy is lying about
    // either.
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(m_temp.read("registry/hive.txt"), before);
    EXPECT_FALSE(m_temp.exists("registry/hive.txt.tmp"));
    RegCloseKey(key);
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    // The batch is already over here; a repeated Commit still reports success.
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS) << "ended once";
  }
  EXPECT_EQ(m_temp.read("registry/hive.txt"), kHiveText);
}

TEST_F(KRegistry, ReadsEveryTypeBackFromTheText) {
  m_temp.write("registry/hive.txt", kHiveText);
  HKEY key = nullptr;
  // Opened in another case than the file uses, with the brackets and the percent sign in plain
  // form, so both case folding and unescaping are needed to find the key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\vyn [test]%", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const TypedValue& v : kValues) {
    EXPECT_EQ(Get(key, v.name), std::make_pair(v.type, v.data)) << vyn::Utf16ToUtf8(v.name);
  }
  EXPECT_EQ(Get(key, nullptr), Get(key, u""));  // the default value either way
  HKEY empty = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"empty", 0, KEY_READ, &empty), ERROR_SUCCESS);
  RegCloseKey(empty);
  RegCloseKey(key);
}

TEST_F(KRegistry, SurvivesDroppingTheProcessState) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Vyn [Test]%");
  for (const TypedValue& v : kValues) Set(key, v.name, v.type, v.data);
  RegCloseKey(key);
  // Without this the values could come from memory and the test would say nothing about the file.
  vyn::RegistryForget();
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Vyn [Test]%", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const TypedValue& v : kValues) EXPECT_EQ(Get(key, v.name), std::make_pair(v.type, v.data));
  RegCloseKey(key);
}

TEST_F(KRegistry, QueriesSizesAndReportsShortBuffers) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Q");
  Set(key, u"Name", REG_SZ, Bytes(std::u16string(u"abc") + u'\0'));
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueEx(key, u"NAME", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Three letters and the terminator are four units of two bytes each.
  EXPECT_EQ(size, 8u);
  BYTE buffer[8] = {};
  // Three bytes are too few. The failed call stores the needed 8 in size, and the next call passes
  // that on as its buffer size.
  size = 3;
  EXPECT_EQ(RegQueryValueEx(key, u"name", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(RegQueryValueEx(key, u"name", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 8), Bytes(std::u16string(u"abc") + u'\0'));
  type = 0;
  // With neither buffer nor size the call reports the type alone. A buffer without a size is
  // refused, since its capacity would be unknown.
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null name means the default value, which is missing until it is set, even though the key
  // exists.
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // Setting a value under another case replaces it and keeps its first spelling.
  Set(key, u"NAME", REG_DWORD, {1, 0, 0, 0});
  char16_t name[16];
  DWORD chars = 16;
  EXPECT_EQ(RegEnumValue(key, 0, name, &chars, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"Name");
  EXPECT_EQ(type, REG_DWORD);
  // The name matches in any case, and the second delete proves that replacing the value left no
  // second one behind.
  EXPECT_EQ(RegDeleteValue(key, u"nAmE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, u"Name"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(KRegistry, EnumeratesSubkeysInNameOrderAndValuesInSettingOrder) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Enum");
  for (const char16_t* name : {u"beta", u"Alpha", u"_under", u"Zulu", u"gamma"}) RegCloseKey(Create(key, name));
  for (const char16_t* name : {u"z", u"a", u"middle"}) Set(key, name, REG_BINARY, {1, 2, 3});
  Set(key, u"a", REG_BINARY, {1, 2, 3, 4, 5});  // replaced in place

  std::vector<std::u16string> subkeys, values;
  char16_t name[32];
  for (DWORD i = 0;; ++i) {
    // Holds the buffer's capacity going in and the name's length coming out, so it has to be set
    // again for each index. The same goes for the loop over the values.
    DWORD chars = 32;
    const LONG result = RegEnumKeyEx(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    subkeys.emplace_back(name, chars);
  }
  // Names are ordered as if in upper case: '_' is 0x5F and comes after 'Z' (0x5A). Comparing in
  // lower case would put "_under" first, because 'a' is 0x61.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma", u"Zulu", u"_under"}));
  for (DWORD i = 0;; ++i) {
    DWORD chars = 32;
    const LONG result = RegEnumValue(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    values.emplace_back(name, chars);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"middle"}));

  DWORD chars = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  // Index 1 is "a", which now has five bytes. The buffer of two is too small, and size reports
  // what is needed.
  BYTE data[2];
  DWORD size = 2;
  // The call before was given 5 here, so the full capacity is restored; otherwise the name could
  // be what fails to fit.
  chars = 32;
  EXPECT_EQ(RegEnumValue(key, 1, name, &chars, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);

  DWORD subkeyCount = 0, maxSubkey = 0, valueCount = 0, maxName = 0, maxData = 0;
  FILETIME written{};
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeyCount, &maxSubkey, nullptr, &valueCount, &maxName,
                            &maxData, nullptr, &written),
            ERROR_SUCCESS);
  // The lengths leave out the terminator: 6 is "_under" among the subkeys and "middle" among the
  // values. The largest data is the five bytes of "a", so the figures follow the replacement and
  // not the first setting.
  EXPECT_EQ(subkeyCount, 5u);
  EXPECT_EQ(maxSubkey, 6u);
  EXPECT_EQ(valueCount, 3u);
  EXPECT_EQ(maxName, 6u);
  EXPECT_EQ(maxData, 5u);
  // A FILETIME counts 100-nanosecond steps from 1601, so for a present-day time the high half
  // cannot be zero.
  EXPECT_NE(written.dwHighDateTime, 0u);
  RegCloseKey(key);
}

TEST_F(KRegistry, CreatesOpensAndDeletesSubtrees) {
  DWORD disposition = 0;
  // Missing parents are created on the way, while the disposition speaks of the last key in the
  // path. Opening the path to B again with a trailing backslash finds the same key.
  HKEY deep = Create(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"software\\a\\b\\", &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  Set(deep, u"v", REG_DWORD, {1, 0, 0, 0});
  HKEY a = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\A", 0, KEY_READ, &a), ERROR_SUCCESS);
  HKEY c = nullptr;
  ASSERT_EQ(RegOpenKeyEx(a, u"b\\c", 0, KEY_READ, &c), ERROR_SUCCESS);
  EXPECT_EQ(Get(c, u"V").first, REG_DWORD);

  // Starts as a non-null value to show that a failed open clears it.
  HKEY missing = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyEx(a, u"B\\nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(RegOpenKeyEx(a, u"\\B", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegDeleteKey(a, u"nothing"), ERROR_FILE_NOT_FOUND);
  // An empty name means the key itself, and a predefined root cannot be deleted.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);

  ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"software\\a\\B"), ERROR_SUCCESS);  // with C below it
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\A\\B\\C", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  // The open handles to C outlive the key. Calls on them report that the key is gone, which
  // differs from an invalid handle, and they still have to be closed below.
  EXPECT_EQ(Get(c, u"v").second, std::vector<BYTE>{static_cast<BYTE>(ERROR_KEY_DELETED)});
  EXPECT_EQ(RegSetValueEx(deep, u"v", 0, REG_DWORD, nullptr, 0), ERROR_KEY_DELETED);
  // Starts as 9 so that a count of zero must have been stored by the call.
  DWORD count = 9;
  EXPECT_EQ(RegQueryInfoKey(a, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(m_temp.read("registry/hive.txt"), "; vyn registry 1\n[HKEY_LOCAL_MACHINE\\Software]\n[HKEY_LOCAL_MACHINE\\Software\\A]\n");

  // The handle stays valid after its key is deleted: closing it succeeds once, and the second
  // close is refused.
  EXPECT_EQ(RegDeleteKey(a, u""), ERROR_SUCCESS);  // the key itself
  EXPECT_EQ(RegCloseKey(a), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(c), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(a, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
  // A handle to an object that is not a key is refused by the registry calls. RegCloseKey must not
  // release it either, so CloseHandle does that at the end.
  HANDLE notAKey = vyn::AllocHandle(std::make_shared<vyn::KernelObject>());
  EXPECT_EQ(RegSetValueEx(static_cast<HKEY>(notAKey), u"v", 0, REG_NONE, nullptr, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(static_cast<HKEY>(notAKey)), ERROR_INVALID_HANDLE);
  CloseHandle(notAKey);
}

// The writer processes are this test program started again (ktest::StartTestPeer).
constexpr const char* kWriterTest = "KRegistry.WritersInSeveralProcessesAndThreadsLoseNothing";
// The presence of this variable turns the test into a writer; its value is the number of the
// process.
constexpr const char* kWriterRole = "VYN_KREGISTRY_WRITER";
// Carries the parent's folder, because the fixture in the started program sets up a folder of its
// own.
constexpr const char* kWriterRoot = "VYN_KREGISTRY_ROOT";

pid_t StartWriter(int process, const std::string& root) {
  return ktest::StartTestPeer(kWriterTest, {std::string(kWriterRole) + "=" + std::to_string(process),
                                            std::string(kWriterRoot) + "=" + root});
}

// Three processes with two threads each set 25 values, 150 in all, in one key. The whole hive is
// one file, so a writer that worked from an old copy would drop the values the others had just
// added, and the final count would fall short.
TEST_F(KRegistry, WritersInSeveralProcessesAndThreadsLoseNothing) {
  constexpr int kProcesses = 3, kThreads = 2, kValuesEach = 25;
  auto writeValues = [](int writer) {
    HKEY key = nullptr;
    bool ok = RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_WRITE, &key) == ERROR_SUCCESS;
    for (int i = 0; ok && i < kValuesEach; ++i) {
      const std::u16string name = vyn::Utf8ToUtf16(std::string(1, 'w').append(std::to_string(writer)).append(1, '_').append(std::to_string(i)));
      // Names and data are distinct across writers: value 24 of writer 5 is w5_24 and holds 5024,
      // so a value mixed up with another is noticed as well as a lost one.
      const DWORD data = static_cast<DWORD>(writer * 1000 + i);
      ok = RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), 4) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
  };
  // Must come before the parent's part, or the writer would start writers itself.
  if (const char* role = std::getenv(kWriterRole)) {
    const int process = std::atoi(role);
    vyn::SetDeviceRoot(std::getenv(kWriterRoot));
    std::vector<std::thread> threads;
    // The threads write to neighbouring elements at the same time. That works with int, while
    // std::vector<bool> packs its elements into shared words and would make it a data race.
    std::vector<int> results(kThreads);
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] { results[t] = writeValues(process * kThreads + t); });
    for (std::thread& thread : threads) thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(m_temp.root(), ignored);  // the fixture's own folder, unused here
    // Ends the process without running destructors, so the fixture does not clean up, which is why
    // the folder is removed by hand just before. The exit status is the way the result reaches the
    // parent.
    _exit(std::count(results.begin(), results.end(), 1) == kThreads ? 0 : 1);
  }
  // The writers open this key and do not create it, so it has to be in the file before the first
  // one starts.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Shared"));
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = StartWriter(p, m_temp.root());
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Checking for a normal exit first keeps a writer killed by a signal from passing as a
    // success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // No reload asked for: the process sees the file the others replaced.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD count = 0;
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, static_cast<DWORD>(kProcesses * kThreads * kValuesEach));
  for (int writer = 0; writer < kProcesses * kThreads; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      const std::u16string name = vyn::Utf8ToUtf16(std::string(1, 'w').append(std::to_string(writer)).append(1, '_').append(std::to_string(i)));
      const DWORD data = static_cast<DWORD>(writer * 1000 + i);
      EXPECT_EQ(Get(key, name.c_str()).second, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&data),
                                                                 reinterpret_cast<const BYTE*>(&data) + 4));
    }
  }
  RegCloseKey(key);
}

TEST_F(KRegistry, ADamagedHiveKeepsWhatIsReadable) {
  // The lines that survive are Good with "Kept", and Good\Sub with "Also" and "Last". A value
  // after a rejected key line is dropped with it, so "LostValue" does not land in Good. Line ends
  // with a carriage return are accepted, and the second Good\Sub line adds to the key instead of
  // replacing it.
  std::string damaged =
      "\"Orphan\"=sz:\"before any key\"\n"  // a value of no key
      "[HKEY_LOCAL_MACHINE\\Good]\n"
      "\"Kept\"=dword:00000007\n"
      "\"Unterminated\"=sz:\"no end\n"
      "\"BadEscape\"=sz:\"\\q\"\n"
      "\"BadDword\"=dword:123\n"
      "\"BadHex\"=binary:0g,01\n"
      "\"Trailing\"=binary:01,\n"
      "\"BadType\"=text:\"x\"\n"
      "\"Huge\"=hex(99999999999):00\n"
      "\"TwoTexts\"=sz:\"a\",\"b\"\n"
      "noequals\n"
      "[HKEY_NOWHERE\\Lost]\n"
      "\"LostValue\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\Bad%zzzzName]\n"
      "[HKEY_LOCAL_MACHINE\\Good\\\\Empty]\n"
      "[HKEY_LOCAL_MACHINE\\Good\\Sub]\r\n"
      "\"Also\"=sz:\"kept\"\r\n";
  // Adds all byte values, including NUL and the line feed, which breaks the run into two
  // unreadable lines.
  for (int i = 0; i < 256; ++i) damaged += static_cast<char>(i);
  damaged += "\n[HKEY_LOCAL_MACHINE\\Good\\Sub]\n\"Last\"=binary:\n";
  m_temp.write("registry/hive.txt", damaged);

  HKEY good = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Good", 0, KEY_READ, &good), ERROR_SUCCESS);
  DWORD values = 0, subkeys = 0;
  EXPECT_EQ(RegQueryInfoKey(good, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  // Counts just "Kept": a damaged value is left out altogether and not stored empty or cut short.
  EXPECT_EQ(values, 1u);
  EXPECT_EQ(subkeys, 1u);
  EXPECT_EQ(Get(good, u"Kept"), std::make_pair(REG_DWORD, std::vector<BYTE>{7, 0, 0, 0}));
  HKEY sub = nullptr;
  ASSERT_EQ(RegOpenKeyEx(good, u"Sub", 0, KEY_READ, &sub), ERROR_SUCCESS);
  EXPECT_EQ(Get(sub, u"Also"), std::make_pair(REG_SZ, Bytes(std::u16string(u"kept") + u'\0')));
  EXPECT_EQ(Get(sub, u"Last"), std::make_pair(REG_BINARY, std::vector<BYTE>{}));
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Lost", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);

  // A change would lose the damaged lines: it is refused, and the file stays as it is.
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(good, u"New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_REGISTRY_CORRUPT);
  // The refused value must not stay in memory either, where it would be seen until the process
  // ended.
  EXPECT_EQ(Get(good, u"New").first, 0xFFFFFFFFu);
  EXPECT_EQ(m_temp.read("registry/hive.txt"), damaged);
  RegCloseKey(good);

  std::string noise;
  // A fixed formula gives the same noise in each run, so a failure can be repeated.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) % 251);
  m_temp.write("registry/hive.txt", noise);
  // A file with nothing readable acts as an empty registry for reading, so the key is missing and
  // the open reports no read error.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Good", 0, KEY_READ, &good), ERROR_FILE_NOT_FOUND);
}

// The hive of the printer and clock keys with one line between them.
std::string PrinterAndClock(const std::string& between) {
  return "[HKEY_LOCAL_MACHINE\\Printer]\n\"Command\"=sz:\"lp\"\n" + between +
         "\n[HKEY_LOCAL_MACHINE\\Clock]\n\"Step\"=dword:00000001\n";
}

// Each line the reader cannot take whole makes the file one that is never rewritten; the
// damage is reported with its line number, once.
TEST_F(KRegistry, AHiveWithADamagedLineIsNeverRewritten) {
  // The case with NUL bytes needs the s suffix, since a plain literal would end at the first NUL
  // and give an empty line. The last name has 256 characters, one more than is allowed.
  const std::string cases[] = {
      "[HKEY_LOCAL_MACHINE\\Other] ",     // a blank after the key
      "\"Folder\"=sz:\"C:\\pdf\"",        // a single backslash
      "\"Copies\"=dword:2",              // too few digits
      "\"Copies\" = dword:00000002",     // blanks around "="
      "\"Name\"=sz:\"Gr\xFC\xDF" "e\"",    // Latin-1 bytes
      "\0\0[HKEY_LOCAL_MACHINE\\Other]"s,  // NUL bytes before the key
      "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'n') + "]",  // a name too long
  };
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    // Each case starts afresh; otherwise the damage already reported in the case before might keep
    // this one silent.
    vyn::RegistryForget();
    const std::string hive = PrinterAndClock(line);
    m_temp.write("registry/hive.txt", hive);
    // Capturing starts before the open because that call reads the file and reports the damage.
    testing::internal::CaptureStderr();
    HKEY clock = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Clock", 0, KEY_ALL_ACCESS, &clock), ERROR_SUCCESS);
    const DWORD two = 2;
    EXPECT_EQ(RegSetValueEx(clock, u"Step", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_REGISTRY_CORRUPT);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyEx(clock, u"New", 0, nullptr, 0, 0, nullptr, &created, nullptr), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(Get(clock, u"Step"), std::make_pair(REG_DWORD, std::vector<BYTE>{1, 0, 0, 0}));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("line 3 "), std::string::npos) << report;
    // The first and the last match are the same one, so the several calls above produced a single
    // report.
    EXPECT_EQ(report.find("line 3 "), report.rfind("line 3 ")) << report;
    EXPECT_EQ(m_temp.read("registry/hive.txt"), hive);
    RegCloseKey(clock);
  }
  // A truncated last line is damage too.
  vyn::RegistryForget();
  m_temp.write("registry/hive.txt", PrinterAndClock("") + "\"Cut\"=sz:\"hal");
  // Create succeeds on a damaged hive here because the key exists and nothing has to be written.
  // The delete is the first real change and is refused.
  HKEY printer = Create(HKEY_LOCAL_MACHINE, u"Printer");
  EXPECT_EQ(RegDeleteValue(printer, u"Command"), ERROR_REGISTRY_CORRUPT);
  RegCloseKey(printer);
}

// A key line after blanks (and after a byte-order mark at the start) is a key line; one with
// other bytes before its "[" is damage, and the values after it belong to no key.
TEST_F(KRegistry, KeyLinesAreRecognisedOnlyAfterBlanks) {
  m_temp.write("registry/hive.txt", "\xEF\xBB\xBF  [HKEY_LOCAL_MACHINE\\Printer]\n\t\"Command\"=sz:\"lp\"\n"
                                    " [HKEY_LOCAL_MACHINE\\Spool]\n\"Folder\"=sz:\"out\"\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printer", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, u"Command"), std::make_pair(REG_SZ, Bytes(std::u16string(u"lp") + u'\0')));
  Set(key, u"Copies", REG_DWORD, {1, 0, 0, 0});  // the file read completely: it may be written
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Spool", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  vyn::RegistryForget();
  // The value under the damaged key line has the same name as the printer's. If that line were
  // merely skipped, "date" would replace "lp" in the key before it.
  m_temp.write("registry/hive.txt", PrinterAndClock("\0\0[HKEY_LOCAL_MACHINE\\Date]\n\"Command\"=sz:\"date\""s));
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Printer", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, u"Command"), std::make_pair(REG_SZ, Bytes(std::u16string(u"lp") + u'\0')));
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Date", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(KRegistry, KeysStayWithinTheDepthAndNameBounds) {
  std::u16string deep;
  // Builds 512 levels, each followed by a backslash. The trailing backslash adds no level, so this
  // path is the deepest allowed, and "x" after it would be level 513.
  for (int i = 0; i < 512; ++i) deep += u"d\\";
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (deep + u"x").c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  key = Create(HKEY_CURRENT_USER, deep.c_str());
  HKEY below = nullptr;
  // The depth is counted from the root and not from the open key, so going down in steps does not
  // get past the bound.
  EXPECT_EQ(RegCreateKeyEx(key, u"x", 0, nullptr, 0, 0, nullptr, &below, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  // A name may have up to 255 characters; the call below tries one more.
  key = Create(HKEY_CURRENT_USER, std::u16string(255, u'n').c_str());
  RegCloseKey(key);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::u16string(256, u'n').c_str(), 0, nullptr, 0, 0, nullptr, &key,
                           nullptr),
            ERROR_INVALID_PARAMETER);

  // A key line of 100,000 levels is damage, read without exhausting the stack.
  vyn::RegistryForget();
  std::string line = "[HKEY_CURRENT_USER";
  for (int i = 0; i < 100000; ++i) line += "\\a";
  m_temp.write("registry/hive.txt", line + "]\n");
  // The line is rejected as a whole: not even its first level, "a", comes into being.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"a", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(KRegistry, AnUnreadableHiveIsNeverOverwritten) {
  // The path exists but cannot be read as a file. That must not be taken for a missing hive, which
  // counts as an empty registry and may be created.
  m_temp.mkdir("registry/hive.txt/inside");  // a folder where the file should be
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_CANTREAD);
  // The create must fail as the open does: writing a new hive without having read the old one
  // would throw away its content.
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_CANTREAD);
  EXPECT_TRUE(m_temp.exists("registry/hive.txt/inside"));
}

}  // namespace
