// The ActiveX element: the control data's record with its class id text in registry form, the
// binary block that holds it, the lock bytes over a state image, the state header rule and the
// placeholder.
#include "vynor/Dynele32/EleAktivX.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

const char16_t kClassIdLower[] = u"{12345678-9abc-def0-1234-56789abcdef0}";
const char16_t kClassId[] = u"{12345678-9ABC-DEF0-1234-56789ABCDEF0}";

// The record after the object header; a tag without project holds the current version.
Bytes DataRecord(const char16_t* pszClassId, const char16_t* pszName, const Bytes& state) {
  return Dword(6500) + Word(AKTIVX_DATA_SUBVERSION) + Wide(pszClassId) + Wide(pszName) + Dword(7) + Dword(static_cast<DWORD>(state.size())) +
         state;
}

Bytes AsObject(const Bytes& record) {
  Bytes bytes = Word(0xFFFF) + Word(0) + Word(22);
  for (char c : std::string("QV_CAktiveXControlData")) bytes.push_back(static_cast<BYTE>(c));
  return bytes + record;
}

// The binary block: its length word, then the content.
void SetBlock(CByteArray& block, const Bytes& content, DWORD dwLength) {
  const Bytes bytes = Dword(dwLength) + content;
  block.SetSize(static_cast<INT_PTR>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), block.GetData());
}

}  // namespace

TEST(AktivXData, TheRecordWritesTheClassIdInRegistryFormWhateverTextWasHeld) {
  QV_CAktiveXControlData data;
  LoadRecord(data, DataRecord(kClassIdLower, u"Gauge", Bytes{1, 2, 3}), 6500);
  EXPECT_EQ(data.m_strName, CString(u"Gauge"));
  EXPECT_EQ(data.m_dwStored, 7u);
  EXPECT_EQ(data.m_stateFile.GetLength(), 3u);
  data.m_strClassId = u"stale";
  const Bytes expected = DataRecord(kClassId, u"Gauge", Bytes{1, 2, 3});
  EXPECT_EQ(StoreRecord(data, 6500), expected);
  ExpectEveryCutOf<QV_CAktiveXControlData>(expected, 6500);
  const QV_CAktiveXControlData copy(data);
  EXPECT_EQ(copy.m_clsid, data.m_clsid);
  EXPECT_EQ(copy.m_stateFile.GetLength(), 0u);
}

TEST(AktivXData, ABlockGivesControlDataOnlyWithAWholeLengthWordAndASoundRecord) {
  const Bytes object = AsObject(DataRecord(kClassId, u"Gauge", Bytes{}));
  const DWORD dwWhole = static_cast<DWORD>(object.size() + 4);
  Bytes damaged = object;
  damaged[damaged.size() - 1] = 0xFF;  // a state length beyond the record
  struct Case {
    const char* what;
    Bytes content;
    DWORD dwLength;
    bool bData;
  } cases[] = {
      {"whole", object, dwWhole, true},
      {"length word 0", object, 0, false},
      {"length word 1", object, 1, false},
      {"length word 3", object, 3, false},
      {"length beyond the block", object, dwWhole + 1, false},
      {"short block", Bytes(object.begin(), object.begin() + 10), dwWhole, false},
      {"damaged record", damaged, dwWhole, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CByteArray block;
    SetBlock(block, c.content, c.dwLength);
    std::unique_ptr<QV_CAktiveXControlData> pData(LoadControlData(block, nullptr));
    EXPECT_EQ(pData != nullptr, c.bData);
    if (pData) {
      EXPECT_EQ(pData->m_strName, CString(u"Gauge"));
    }
  }
  CByteArray none;
  EXPECT_EQ(LoadControlData(none, nullptr), nullptr);
}

TEST(AktivXData, ReadAtCopiesWhatTheBlockHoldsAndStatReportsItsSize) {
  auto* pBlock = static_cast<BYTE*>(std::malloc(1000));
  for (int i = 0; i < 1000; ++i) pBlock[i] = static_cast<BYTE>(i);
  CMemLockBytes lockBytes(pBlock, 1000);
  BYTE buffer[16] = {};
  ULONG nRead = 99;
  ULARGE_INTEGER offset{};
  offset.QuadPart = 995;
  EXPECT_EQ(lockBytes.ReadAt(offset, buffer, 16, &nRead), S_OK);
  EXPECT_EQ(nRead, 5u);
  EXPECT_EQ(buffer[4], static_cast<BYTE>(999));
  offset.QuadPart = 0x100000000ull;  // beyond the block, not wrapped into it
  EXPECT_EQ(lockBytes.ReadAt(offset, buffer, 16, &nRead), S_OK);
  EXPECT_EQ(nRead, 0u);
  STATSTG stat{};
  EXPECT_EQ(lockBytes.Stat(&stat, 0), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 1000u);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_LOCKBYTES));
  CMemLockBytes empty;
  EXPECT_EQ(empty.ReadAt(offset, buffer, 16, &nRead), E_NOTIMPL);
}

TEST(AktivXData, AStateOfFortyTwoBytesOrAnImageBeyondItGivesNoPersistedState) {
  struct Case {
    const char* what;
    size_t nSize;
    DWORD dwImage;
  } cases[] = {{"42 bytes", 42, 0}, {"image beyond the file", 50, 9}, {"no compound file", 50, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QV_CAktiveXControlData data;
    Bytes state(c.nSize, 0);
    if (c.nSize > 42) {
      const Bytes length = Dword(c.dwImage);
      std::copy(length.begin(), length.end(), state.begin() + 38);
    }
    data.m_stateFile.Write(state.data(), static_cast<UINT>(state.size()));
    CMemLockBytes lockBytes;
    EXPECT_EQ(data.OpenState(lockBytes), nullptr);
  }
}

TEST(EleAktivXRecord, TheTagThenTheBaseWhoseBlockHoldsTheControlData) {
  const Bytes object = AsObject(DataRecord(kClassId, u"", Bytes{}));
  const Bytes base = DynBaseRecord(6500, [&](CEleDyn& element) {
    SetBlock(element.m_block, object, static_cast<DWORD>(object.size() + 4));
  });
  const Bytes record = Word(6500) + Word(ELE_AKTIVX_SUBVERSION) + base;
  CEleAktivX element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.GetControlTitle(), CString(kClassId));
  EXPECT_EQ(StoreRecord(element, 6500), record);
}

TEST(EleAktivXDraw, ThePlaceholderShowsTheControlsName) {
  const Bytes object = AsObject(DataRecord(kClassId, u"Gauge", Bytes{}));
  CEleAktivX element;
  SetBlock(element.m_block, object, static_cast<DWORD>(object.size() + 4));
  element.m_rect = CRect(0, 0, 60, 20);
  element.SetBackColor(kRed);
  element.SetForeColor(kBlue);
  EXPECT_EQ(element.GetControlTitle(), CString(u"Gauge"));
  Picture picture(60, 20);
  element.Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.Row(0, 60), std::string(60, 'b'));
  EXPECT_EQ(picture.Row(1, 60), "b" + std::string(58, 'r') + "b");
  int nInk = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 58; ++x) nInk += picture.dc()->GetPixel(x, y) != kRed;
  EXPECT_GT(nInk, 10);
}

TEST(EleAktivXWindow, WithoutAControlHostKeysAreNotTakenAndTheShownFlagFollowsTheVisibility) {
  CEleAktivX element;
  element.m_rect = CRect(100, 40, 201, 61);
  EXPECT_FALSE(element.ActivateByKey());
  EXPECT_FALSE(element.ReleaseByKey());
  EXPECT_EQ(element.GetControlUnknown(), nullptr);
  element.SetShown(FALSE);  // not through this path
  EXPECT_TRUE(element.m_bShown);
  element.HideWindow();
  EXPECT_FALSE(element.IsWindowShown());
  element.OnVisibleChanged();  // visible again: the flag comes back
  EXPECT_TRUE(element.IsWindowShown());
  element.m_bVisible = FALSE;
  element.OnVisibleChanged();
  EXPECT_FALSE(element.IsWindowShown());
}

namespace {

// Counts the repaints the element asks for.
class CountingAktivX : public CEleAktivX {
 public:
  void Invalidate(BOOL) override { ++nInvalidated; }
  int nInvalidated = 0;
};

class EleAktivXTest : public ProcessTest {};

}  // namespace

TEST_F(EleAktivXTest, AValueOfItsOwnVariableRepaintsTheElementOnceMore) {
  CVariableRT& own = Scaled(1, u"Own");
  CVariableRT& other = Scaled(2, u"Other");
  CountingAktivX element;
  Link(element, &own);
  element.OnNewValue(&own);
  EXPECT_EQ(element.nInvalidated, 2);
  element.nInvalidated = 0;
  element.OnNewValue(&other);
  EXPECT_EQ(element.nInvalidated, 1);
  element.GetLinks().Freigeben();
}
