#include "vynor/Sy_Ma32/UserValues.h"

#include <gtest/gtest.h>

#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "QvTempFolder.h"

namespace {

const CString kFolder = u"\\data\\";

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

// VT_I4 (3) with a value, VT_BSTR (8) with UTF-16 text, VT_R8 (5) with 1.5.
const std::string kI4Seven = Bytes({0x03, 0x00, 0x07, 0x00, 0x00, 0x00});
const std::string kTextAb = Bytes({0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 'A', 0, 'b', 0});
const std::string kR8OneAndHalf = Bytes({0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F});

std::string Key(DWORD key) { return Bytes({int(key & 0xFF), int(key >> 8 & 0xFF), int(key >> 16 & 0xFF), int(key >> 24)}); }

class UserValues : public testing::Test {
 protected:
  UserValues() { m_temp.write("data/.keep", ""); }
  std::string File() const { return m_temp.read("data/USERVAR.BIN"); }

  QvTempFolder m_temp;
  CUserValueStore m_store;
};

TEST_F(UserValues, AnEmptyStoreWritesTwoBytes) {
  ASSERT_TRUE(m_store.SaveUserValues(kFolder));
  EXPECT_EQ(File(), Bytes({0x00, 0x00}));
  EXPECT_FALSE(m_temp.exists("data/USERVAR.BIN_tmp"));
}

TEST_F(UserValues, ThreeEntriesAreKeysAndVariantsAfterATwoByteCount) {
  m_store.SetUserValue(1000, QV_CVariant(int{99}));
  m_store.SetUserValue(1000, QV_CVariant(int{7}));  // the last value of a key is kept
  m_store.SetUserValue(1017, QV_CVariant(u"Ab"));
  m_store.SetUserValue(1034, QV_CVariant(1.5));
  ASSERT_TRUE(m_store.SaveUserValues(kFolder));
  const std::string file = File();
  ASSERT_EQ(file.substr(0, 2), Bytes({0x03, 0x00}));
  // The entries follow the map's order; each is one of the three pairs, each pair once.
  const std::string entries[] = {Key(1000) + kI4Seven, Key(1017) + kTextAb, Key(1034) + kR8OneAndHalf};
  std::size_t total = 2;
  for (const std::string& entry : entries) {
    EXPECT_NE(file.find(entry), std::string::npos);
    total += entry.size();
  }
  EXPECT_EQ(file.size(), total);

  CUserValueStore loaded;
  ASSERT_TRUE(loaded.LoadUserValues(kFolder));
  EXPECT_EQ(loaded.GetCount(), 3);
  QV_CVariant value;
  ASSERT_TRUE(loaded.GetUserValue(1017, value));
  EXPECT_EQ(CString(value.bstrVal), CString(u"Ab"));
  ASSERT_TRUE(loaded.GetUserValue(1000, value));
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 7);
}

TEST_F(UserValues, TheLongCountIsReadAsFourBytesAfterFFFF) {
  m_temp.write("data/USERVAR.BIN", Bytes({0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}) + Key(1000) + kI4Seven + Key(1001) +
                                       kTextAb + Key(1000) + kR8OneAndHalf);  // the extra entry is never read
  ASSERT_TRUE(m_store.LoadUserValues(kFolder));
  EXPECT_EQ(m_store.GetCount(), 2);
  QV_CVariant value;
  ASSERT_TRUE(m_store.GetUserValue(1000, value));
  EXPECT_EQ(value.lVal, 7);
  EXPECT_FALSE(m_store.GetUserValue(1002, value));
}

TEST_F(UserValues, AMissingFileKeepsTheStore) {
  m_store.SetUserValue(1000, QV_CVariant(int{7}));
  EXPECT_FALSE(m_store.LoadUserValues(kFolder));
  EXPECT_EQ(m_store.GetCount(), 1);
}

// A file cut short, or with a count or text length beyond its end, is discarded whole, with
// one line in the error log naming it; nothing is thrown.
TEST_F(UserValues, ADamagedFileIsDiscardedWholeWithOneLogLine) {
  const std::string whole = Bytes({0x02, 0x00}) + Key(1000) + kI4Seven + Key(1001) + kTextAb;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() - 1)},
      {"count beyond the file", Bytes({0x05, 0x00}) + Key(1000) + kI4Seven},
      {"long count beyond the file", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + Key(1000) + kI4Seven},
      {"text length beyond the file", Bytes({0x01, 0x00}) + Key(1001) + Bytes({0x08, 0x00, 0xFF, 0xFF, 0, 0, 'A', 0})},
      {"one byte", Bytes({0x01})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_temp.write("data/USERVAR.BIN", c.bytes);
    CUserValueStore store;
    store.SetUserValue(1005, QV_CVariant(int{1}));
    projekt_test::ErrorLogCapture log;
    EXPECT_FALSE(store.LoadUserValues(kFolder));
    EXPECT_EQ(store.GetCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("USERVAR.BIN"), std::string::npos);
  }
}

// The file is replaced in one step; a folder that cannot take the file keeps the old one.
TEST_F(UserValues, SavingReplacesTheFileOrKeepsTheOldOne) {
  m_temp.write("data/USERVAR.BIN", "old");
  const ino_t old = m_temp.inode("data/USERVAR.BIN");
  m_store.SetUserValue(1000, QV_CVariant(int{7}));
  ASSERT_TRUE(m_store.SaveUserValues(kFolder));
  EXPECT_EQ(File(), Bytes({0x01, 0x00}) + Key(1000) + kI4Seven);
  EXPECT_NE(m_temp.inode("data/USERVAR.BIN"), old);

  // A folder in the way of the temporary file: nothing is written, the file stays.
  m_temp.write("data/USERVAR.BIN_tmp/x", "");
  m_store.SetUserValue(1000, QV_CVariant(int{8}));
  EXPECT_FALSE(m_store.SaveUserValues(kFolder));
  EXPECT_EQ(File(), Bytes({0x01, 0x00}) + Key(1000) + kI4Seven);
  EXPECT_FALSE(m_store.SaveUserValues(u"\\missing\\"));
}

}  // namespace
