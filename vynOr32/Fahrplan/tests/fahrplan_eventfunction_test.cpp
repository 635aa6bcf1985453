// Function 117 and its user-event filter: the records, the event found by GUID, the parameter
// text and the firing.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPUserEventFilter.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktDiz.h"

using archive_bytes::Lay;

namespace {

const GUID kEventGuid = {0xC1, 1, 1, {7, 7, 7, 7, 7, 7, 7, 7}};

class EventFunction : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_pEvent = new CFPUserEvent(&m_projekt);
    m_pEvent->SetName(u"Go");
    m_pEvent->SetGuid(kEventGuid);
    m_wId = m_storage.AddUserEvent(m_pEvent);
  }
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  void LoadInProject(const Bytes& bytes, CObject& object) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, &m_projekt, QV_CSerialize::NilUuid, 6500);
      object.Serialize(ar);
    });
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmStorage m_storage{&m_projekt};
  CFPUserEvent* m_pEvent = nullptr;
  WORD m_wId = 0;
};

TEST_F(EventFunction, FilterRecordIsItsGuidAndVersionZeroNamesTheEventByNumber) {
  const Bytes current = Lay().w(1).raw(&kEventGuid, 16);
  CFPUserEventFilter filter;
  LoadInProject(current, filter);
  EXPECT_EQ(filter.GetEventId(), m_wId);
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), current);

  CFPUserEventFilter old;
  LoadInProject(Lay().w(0).w(m_wId), old);
  EXPECT_EQ(old.GetGuid(), kEventGuid);
  CFPUserEventFilter unknown;
  LoadInProject(Lay().w(0).w(0x1234), unknown);
  EXPECT_EQ(unknown.GetGuid(), GUID_NULL);
  EXPECT_EQ(unknown.GetEventId(), 0);
}

TEST_F(EventFunction, TheFunctionRecordEndsWithItsTagAndTheFilterAndReadsBack) {
  CFktDizEreigniss function(&m_projekt);
  function.GetFilter().SetGuid(kEventGuid);
  const Bytes bytes = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, &m_projekt, QV_CSerialize::NilUuid, 6500);
    function.Serialize(ar);
  });
  const Bytes filter = Lay().w(1).raw(&kEventGuid, 16);
  ASSERT_GT(bytes.size(), filter.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<std::ptrdiff_t>(filter.size()), bytes.end()), filter);
  CFktDizEreigniss read;
  LoadInProject(bytes, read);
  EXPECT_EQ(read.GetFilter().GetGuid(), kEventGuid);
  EXPECT_EQ(read.GetFktType(), 117u);
  EXPECT_EQ(read.GetPriority(), 1);
}

TEST_F(EventFunction, ParameterTextAndFiring) {
  CFktDizEreigniss function(&m_projekt);
  function.GetFilter().SetGuid(kEventGuid);
  CString text;
  EXPECT_TRUE(function.GetParamText(text));
  EXPECT_EQ(text, CString(u"[Go]"));
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  m_storage.CycleStep(CLTime::GetCurrentTime());
  EXPECT_EQ(m_pEvent->GetTriggers()->GetCount(), 1);

  CFktDizEreigniss deleted(&m_projekt);
  deleted.GetFilter().SetGuid(GUID_NULL);
  EXPECT_TRUE(deleted.GetParamText(text));
  EXPECT_EQ(text, CString(u"[ Del ]"));
  EXPECT_TRUE(deleted.Execute(nullptr, nullptr));  // fires number 0, which no event has
  m_storage.CycleStep(CLTime::GetCurrentTime());
  EXPECT_EQ(m_pEvent->GetTriggers()->GetCount(), 1);

  CProjektRT alone(u"P2", u"\\P2\\", FALSE);
  CFktDizEreigniss without(&alone);
  text = u"x";
  EXPECT_FALSE(without.GetParamText(text));
  EXPECT_TRUE(without.Execute(nullptr, nullptr));
}

}  // namespace
