// Listeners of running projects: ids that are never 0 and never given twice, unregistering by
// id or whole, and what becomes of listeners when a project goes.
#include <gtest/gtest.h>

#include "ProjektRTTesting.h"

using namespace projekt_test;

namespace {

// Reports its own destruction through a flag outside the object, since the object cannot be asked
// once it is deleted. The flag must outlive the listener.
class TestListener : public CProjektListener {
 public:
  explicit TestListener(DWORD dwOwner = 0, bool* pDeleted = nullptr)
      : CProjektListener(dwOwner), m_pDeleted(pDeleted) {}
  ~TestListener() override {
    if (m_pDeleted) *m_pDeleted = true;
  }

 private:
  bool* m_pDeleted;
};

}  // namespace

TEST(ProjektListener, IdsCountUpAndUnregisterByIdOrWhole) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  CProjektListenerRegistry& registry = projekt->GetListenerRegistry();
  TestListener first, second;
  EXPECT_FALSE(registry.Contains(nullptr));
  EXPECT_EQ(first.AddProjekt(projekt.get()), 1);
  EXPECT_EQ(second.AddProjekt(projekt.get()), 2);
  // Each registration gets its own id, even for a listener that is already entered. The registry
  // counts registrations, not listeners.
  EXPECT_EQ(first.AddProjekt(projekt.get()), 3);
  EXPECT_TRUE(registry.Contains(&first));
  // Drops registration 1 only; the listener stays entered through id 3.
  first.RemoveProjekt(projekt.get(), 1);
  EXPECT_TRUE(registry.Contains(&first));
  EXPECT_EQ(registry.GetCount(), 2);
  // Id 0 is never given out, so here it stands for all registrations of this listener with the
  // project.
  first.RemoveProjekt(projekt.get(), 0);
  EXPECT_FALSE(registry.Contains(&first));
  EXPECT_TRUE(first.GetProjekte().IsEmpty());
  EXPECT_EQ(registry.GetCount(), 1);
  {
    // The destructor of a listener unregisters it. Its id is 4 although 1 and 3 are free again:
    // counting goes on and does not fall back to released ids.
    TestListener third;
    EXPECT_EQ(third.AddProjekt(projekt.get()), 4);
  }
  EXPECT_EQ(registry.GetCount(), 1);
  EXPECT_TRUE(registry.Contains(&second));
}

TEST(ProjektListener, IdsSkipThoseStillTakenAndRunOutAtLast) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  TestListener listener;
  WORD wLast = 0;
  // Takes every id a WORD can hold except 0, from 1 to 0xFFFF.
  for (int i = 0; i < 0xFFFF; ++i) {
    const WORD wId = listener.AddProjekt(projekt.get());
    ASSERT_EQ(wId, static_cast<WORD>(wLast + 1));
    wLast = wId;
  }
  EXPECT_EQ(wLast, 0xFFFF);
  // Every id is taken: the next registration gets none and nothing is entered.
  EXPECT_EQ(listener.AddProjekt(projekt.get()), 0);
  EXPECT_EQ(listener.GetProjekte().GetCount(), 0xFFFF);
  // The last id was 0xFFFF, so the search wraps around, passes over 0 and the taken 1 to 4, and
  // finds 5. The next one passes over 6 to 8 and finds 9. After that none is free again.
  listener.RemoveProjekt(projekt.get(), 5);
  listener.RemoveProjekt(projekt.get(), 9);
  EXPECT_EQ(listener.AddProjekt(projekt.get()), 5);
  EXPECT_EQ(listener.AddProjekt(projekt.get()), 9);
  EXPECT_EQ(listener.AddProjekt(projekt.get()), 0);
}

TEST(ProjektListener, AGoingProjectDeletesItsOwnListenersAndReleasesTheOthers) {
  RTRoot root;
  bool ownedDeleted = false;
  // A non-zero owner makes the project delete the listener when it goes, so this one must come
  // from the heap and is not deleted here. The listener with owner 0 is only released and may live
  // on the stack.
  auto* pOwned = new TestListener(1, &ownedDeleted);
  TestListener kept;
  {
    auto projekt = root.Make(RTRoot::Demo());
    auto other = RTRoot::Demo();
    other.name = u"P2";
    other.directory = u"\\P2\\";
    auto second = root.Make(other);
    pOwned->AddProjekt(projekt.get());
    kept.AddProjekt(projekt.get());
    kept.AddProjekt(second.get());
    // Only this project's entry leaves the kept listener; its registration with the second project
    // must survive.
    projekt.reset();
    EXPECT_TRUE(ownedDeleted);
    ASSERT_EQ(kept.GetProjekte().GetCount(), 1);
    EXPECT_EQ(kept.GetProjekte().GetHead(), second.get());
    EXPECT_TRUE(second->GetListenerRegistry().Contains(&kept));
  }
  // The second project went at the end of the block and took its entry along, so the listener
  // holds no pointer to a destroyed project.
  EXPECT_TRUE(kept.GetProjekte().IsEmpty());
}
