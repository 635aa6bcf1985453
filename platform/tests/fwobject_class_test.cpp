// CObject, class records, the registry of class records and the downcasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx_classlist.h"
#include "platform/exact_cast.h"
#include "platform/framework_core.h"

// Builds a small class chain, one step of run-time support per level, and checks what the class
// records say about it. The base has a record, the next class can also be created from its record,
// and the third can be serialized too; a fourth class on the CCmdTarget branch serves as the
// unrelated one. The DECLARE and IMPLEMENT macros supply the records, which the tests reach
// through RUNTIME_CLASS, by name or by walking the registry. Further tests register local records
// for a limited scope and compare the checked casts.
class CFwObjBase : public CObject {
  DECLARE_DYNAMIC(CFwObjBase)
};
IMPLEMENT_DYNAMIC(CFwObjBase, CObject)

class CFwObjMade : public CFwObjBase {
  DECLARE_DYNCREATE(CFwObjMade)
 public:
  // Set by the constructor, so reading 42 from an object made through its record shows that the
  // constructor ran.
  int marker = 42;
};
IMPLEMENT_DYNCREATE(CFwObjMade, CFwObjBase)

class CFwObjStored : public CFwObjMade {
  DECLARE_SERIAL(CFwObjStored)
};
// Schema number 5 combined with the versionable flag; both are expected in the record's m_wSchema.
IMPLEMENT_SERIAL(CFwObjStored, CFwObjMade, VERSIONABLE_SCHEMA | 5)

class CFwObjOther : public CCmdTarget {
  DECLARE_DYNAMIC(CFwObjOther)
};
IMPLEMENT_DYNAMIC(CFwObjOther, CCmdTarget)

namespace {

TEST(FwObjectClass, RecordsCarryNameSizeSchemaCreatorAndBase) {
  const CRuntimeClass* c = RUNTIME_CLASS(CFwObjStored);
  EXPECT_STREQ(c->m_lpszClassName, "CFwObjStored");
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CFwObjStored)));
  EXPECT_EQ(c->m_wSchema, VERSIONABLE_SCHEMA | 5);
  EXPECT_NE(c->m_pfnCreateObject, nullptr);
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CFwObjMade));
  EXPECT_EQ(CFwObjStored::GetThisClass(), c);

  // 0xFFFF is the schema of a class that can't be serialized, and a null creator that of one that
  // can't be made from its record.
  EXPECT_EQ(RUNTIME_CLASS(CFwObjBase)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CFwObjBase)->m_pfnCreateObject, nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CFwObjMade)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->m_pBaseClass, RUNTIME_CLASS(CObject));
}

TEST(FwObjectClass, KindAndDerivationFollowTheBaseChain) {
  CFwObjStored stored;
  // Seen through the root class, so the answers must come from the object's virtual functions.
  const CObject& o = stored;
  EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CFwObjStored));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CFwObjBase)));
  EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CFwObjStored)));
  EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_TRUE(o.IsSerializable());
  EXPECT_FALSE(CFwObjMade().IsSerializable());
  // Derivation runs one way, from derived to base. The null below must answer false, although the
  // base chain itself ends in a null.
  EXPECT_FALSE(RUNTIME_CLASS(CFwObjBase)->IsDerivedFrom(RUNTIME_CLASS(CFwObjMade)));
  EXPECT_FALSE(RUNTIME_CLASS(CFwObjBase)->IsDerivedFrom(nullptr));
}

TEST(FwObjectClass, CreationByRecordAndByName) {
  // The caller owns the new object and deletes it through the CObject pointer.
  CObject* made = RUNTIME_CLASS(CFwObjMade)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CFwObjMade));
  EXPECT_EQ(static_cast<CFwObjMade*>(made)->marker, 42);
  delete made;
  // A class without a creator gives null, not an exception.
  EXPECT_EQ(RUNTIME_CLASS(CFwObjBase)->CreateObject(), nullptr);

  EXPECT_EQ(CRuntimeClass::FromName("CFwObjStored"), RUNTIME_CLASS(CFwObjStored));
  EXPECT_EQ(CRuntimeClass::FromName(u"CFwObjStored"), RUNTIME_CLASS(CFwObjStored));
  EXPECT_EQ(CRuntimeClass::FromName("CFwObjBase"), RUNTIME_CLASS(CFwObjBase));
  EXPECT_EQ(CRuntimeClass::FromName("CCmdTarget"), RUNTIME_CLASS(CCmdTarget));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("cfwobjstored"), nullptr);  // names are case-sensitive
  // The extra non-ASCII letter must not be dropped in conversion, which would make the name match.
  EXPECT_EQ(CRuntimeClass::FromName(u"CFwObjStored\u00e4"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);
  // The cast selects the narrow overload, as a bare nullptr would fit both.
  EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
}

TEST(FwObjectClass, RegistrationLastsAsLongAsItsInitObject) {
  // The fields are name, object size, schema, creator and base. The record is declared outside the
  // scope so that it outlives its registration.
  CRuntimeClass record = {"CFwObjTransient", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  {
    AFX_CLASSINIT init(&record);
    EXPECT_EQ(CRuntimeClass::FromName("CFwObjTransient"), &record);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CFwObjTransient"), nullptr);
}

TEST(FwObjectClass, OfTwoRecordsOfOneNameTheFirstRegisteredIsFoundWhileItLasts) {
  CRuntimeClass first = {"CFwObjTwice", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  CRuntimeClass second = {"CFwObjTwice", 8, 2, nullptr, RUNTIME_CLASS(CObject)};
  // Held by pointer so that the first registration can end before the second, which scope order
  // alone would not allow.
  auto initFirst = std::make_unique<AFX_CLASSINIT>(&first);
  {
    AFX_CLASSINIT initSecond(&second);
    EXPECT_EQ(CRuntimeClass::FromName("CFwObjTwice"), &first);
    // With the first gone, the lookup must fall through to the second record of the same name.
    initFirst.reset();
    EXPECT_EQ(CRuntimeClass::FromName("CFwObjTwice"), &second);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CFwObjTwice"), nullptr);
}

TEST(FwObjectClass, TheWalkVisitsEveryRegisteredRecordOnce) {
  // Both records carry one name, so finding each of them once shows that the walk goes by record
  // and not by name.
  CRuntimeClass first = {"CFwObjWalked", 8, 1, nullptr, RUNTIME_CLASS(CObject)};
  CRuntimeClass second = {"CFwObjWalked", 8, 2, nullptr, RUNTIME_CLASS(CObject)};
  const auto walked = [] {
    std::vector<const CRuntimeClass*> classes;
    // The callback captures nothing and gets its list through the untyped pointer, which it must
    // cast back to the exact vector type.
    AfxDoForAllClasses([](const CRuntimeClass* pClass, void* pList) {
      static_cast<std::vector<const CRuntimeClass*>*>(pList)->push_back(pClass);
    }, &classes);
    return classes;
  };
  const auto count = [](const std::vector<const CRuntimeClass*>& classes, const CRuntimeClass* pClass) {
    return std::count(classes.begin(), classes.end(), pClass);
  };
  {
    AFX_CLASSINIT initFirst(&first);
    AFX_CLASSINIT initSecond(&second);
    const std::vector<const CRuntimeClass*> classes = walked();
    EXPECT_EQ(count(classes, &first), 1);
    EXPECT_EQ(count(classes, &second), 1);
    EXPECT_EQ(count(classes, RUNTIME_CLASS(CFwObjStored)), 1);
    EXPECT_EQ(count(classes, RUNTIME_CLASS(CObject)), 1);
  }
  EXPECT_EQ(count(walked(), &first), 0);
}

TEST(FwObjectClass, DowncastsCheckTheClass) {
  CFwObjStored stored;
  CFwObjOther other;
  CObject* p = &stored;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFwObjMade, p), &stored);
  // CFwObjOther shares just the root with the target, so the checked cast gives null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFwObjMade, static_cast<CObject*>(&other)), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CFwObjMade, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CFwObjMade, p), &stored);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCmdTarget, static_cast<CObject*>(&other)), &other);
}

// A second base that does not start the object: a cast from it moves the pointer.
struct FwSecondBase {
  // The virtual function makes the struct polymorphic, which dynamic_cast needs to start from it.
  virtual ~FwSecondBase() = default;
  int nSecond = 7;
};
// Has no class record of its own, so GetRuntimeClass would answer with that of CFwObjMade; telling
// the two apart takes the C++ type.
struct FwTwoBases : CFwObjMade, FwSecondBase {};

// The cast answers as dynamic_cast: the object for exactly its class, from either of its bases,
// and for a class derived from the target; null for another class and for null.
TEST(FwObjectClass, TheExactClassCastAnswersAsTheGeneralCast) {
  CFwObjStored stored;
  CFwObjOther other;
  FwTwoBases both;
  EXPECT_EQ(vyn::ExactOrDynamicCast<CFwObjStored>(static_cast<CObject*>(&stored)), &stored);
  // The object's class is derived from the target, not equal to it, so a comparison for the exact
  // class isn't enough.
  EXPECT_EQ(vyn::ExactOrDynamicCast<CFwObjMade>(static_cast<CObject*>(&stored)), &stored);
  EXPECT_EQ(vyn::ExactOrDynamicCast<CFwObjMade>(static_cast<CObject*>(&other)), nullptr);
  EXPECT_EQ(vyn::ExactOrDynamicCast<CFwObjMade>(static_cast<CObject*>(nullptr)), nullptr);
  // The pointer enters at the second base and has to be moved back to the object's start to equal
  // &both.
  EXPECT_EQ(vyn::ExactOrDynamicCast<FwTwoBases>(static_cast<FwSecondBase*>(&both)), &both);
  EXPECT_EQ(vyn::ExactOrDynamicCast<FwTwoBases>(static_cast<CObject*>(&both)), &both);
}

TEST(FwObjectClass, VerifyEvaluatesItsArgument) {
  int calls = 0;
  // The increment sits inside the macro, so the count below is 1 only if the argument was
  // evaluated exactly once.
  VERIFY(++calls == 1);
  CFwObjMade made;
  ASSERT_VALID(&made);
  EXPECT_EQ(calls, 1);
  TRACE(u"%d\n", calls);  // prints nothing, evaluates nothing
}

}  // namespace
