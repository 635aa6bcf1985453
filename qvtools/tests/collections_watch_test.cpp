#include <gtest/gtest.h>

#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_MapLoadedDlls.h"

namespace {

// An object that holds the watch for itself, as watched objects do.
struct Watched {
  CDeleteWatch m_watch;
};

// A flag that records what the watch reported.
class RecordingFlag : public CDeleteBool {
 public:
  RecordingFlag(CDeleteWatch* pWatch, void* pObject) : CDeleteBool(pWatch, pObject) {}
  void* m_pReported = nullptr;

 protected:
  void ObjektIsDeleted(void* pObject) override {
    m_pReported = pObject;
    CDeleteBool::ObjektIsDeleted(pObject);
  }
};

TEST(CollectionsDeleteWatch, FlagsLearnOfTheDeletion) {
  auto pObject = std::make_unique<Watched>();
  RecordingFlag flag(&pObject->m_watch, pObject.get());
  CDeleteBool copy(flag);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(copy);
  EXPECT_EQ(pObject->m_watch.GetCount(), 2);
  void* const pAddress = pObject.get();
  pObject.reset();
  EXPECT_TRUE(flag);
  EXPECT_TRUE(copy);  // the copy was told too, so its destructor leaves the watch alone
  EXPECT_EQ(flag.m_pReported, pAddress);
}  // the flags go after the watch: ASan reports any touch of it

TEST(CollectionsDeleteWatch, FlagsThatGoFirstUnregister) {
  Watched object;
  {
    RecordingFlag flag(&object.m_watch, &object);
    CDeleteBool other(&object.m_watch, &object);
    CDeleteBool assigned(nullptr, nullptr);
    EXPECT_EQ(object.m_watch.GetCount(), 2);
    assigned = other;
    EXPECT_EQ(object.m_watch.GetCount(), 3);
    object.m_watch.SetWatch(&flag, &object);  // registering again replaces the registration
    EXPECT_EQ(object.m_watch.GetCount(), 3);
  }
  EXPECT_TRUE(object.m_watch.IsEmpty());
}

TEST(CollectionsLoadedDlls, FunctionsFromMappedAndUnmappedLibraries) {
  using Count = int (*)();
  auto call = [](FARPROC proc) { return reinterpret_cast<Count>(reinterpret_cast<void (*)()>(proc))(); };
  ASSERT_EQ(GetModuleHandle(u"kmoduleplug.dll"), nullptr);
  {
    QV_CMapLoadedDlls dlls;
    // Not in the map: loaded on each call and left loaded, since its function is handed out.
    FARPROC first = dlls.LadeFunktionAusDll(u"KModulePlug.dll", u"KModulePlugCount");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(call(first), 1);
    FARPROC second = dlls.LadeFunktionAusDll(u"kmoduleplug.dll", u"KModulePlugCount");
    EXPECT_EQ(call(second), 2);
    EXPECT_TRUE(dlls.IsEmpty());
    HMODULE hLoaded = GetModuleHandle(u"kmoduleplug.dll");
    ASSERT_NE(hLoaded, nullptr);
    EXPECT_TRUE(FreeLibrary(hLoaded));  // two references, one per call
    EXPECT_TRUE(FreeLibrary(hLoaded));
    EXPECT_EQ(GetModuleHandle(u"kmoduleplug.dll"), nullptr);

    EXPECT_EQ(dlls.LadeFunktionAusDll(u"nosuchlibrary.dll", u"KModulePlugCount"), nullptr);
    dlls.SetAt(u"plug", LoadLibrary(u"kmoduleplug.dll"));
    FARPROC mapped = dlls.LadeFunktionAusDll(u"plug", u"KModulePlugAnswer");
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(call(mapped), 42);
    EXPECT_EQ(dlls.LadeFunktionAusDll(u"plug", u"NoSuchFunction"), nullptr);
  }
  EXPECT_EQ(GetModuleHandle(u"kmoduleplug.dll"), nullptr);  // the map freed its handle
}

}  // namespace
