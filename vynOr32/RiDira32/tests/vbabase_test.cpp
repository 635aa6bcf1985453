// The automation base: InitAutomation gives the object its IDispatch, once; the holder's
// properties are reached by name and by dispatch id.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

TEST(VBABaseCmdTarget, InitAutomationGivesTheObjectItsDispatch) {
  QV_VBABaseCmdTarget parent, object;
  EXPECT_EQ(object.GetIDispatch(FALSE), nullptr);
  object.InitAutomation(3, &parent);
  LPDISPATCH pDispatch = object.GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(pDispatch), &object);
  object.InitAutomation(0, nullptr);
  EXPECT_EQ(object.GetIDispatch(FALSE), pDispatch);
  EXPECT_EQ(object.GetObjectKind(), 0);
  EXPECT_EQ(object.GetAutomationParent(), nullptr);
}

namespace {

// A scriptable object with a numbered value, a numbered switch that the value's getter can
// disable, and an unnumbered text.
class CNumberedObject : public QV_VBABaseCmdTarget, public CPropBase {
 public:
  static CPropStatic m_cStatic;
  double m_dValue = 1.5;
  bool m_bLocked = false;
  CString m_strText = u"a";
  CNumberedObject() { SetPropHolder(this); }
  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void GetValue(double& d, CPropParam* pParam, int&) {
    d = m_dValue;
    if (pParam != nullptr) pParam->SetEnabled(!m_bLocked);
  }
  tagPropError SetValue(const double& d, int) {
    m_dValue = d;
    return PROP_OK;
  }
  void GetLocked(bool& b, CPropParam*, int&) { b = m_bLocked; }
  tagPropError SetLocked(const bool& b, int) {
    m_bLocked = b;
    return PROP_OK;
  }
  void GetText(CString& s, CPropParam*, int&) { s = m_strText; }
  tagPropError SetText(const CString& s, int) {
    m_strText = s;
    return PROP_OK;
  }
  void InitPropEntries(CPropStatic* pInfo, int) override {
    pInfo->AddEntry(new CPropEntryVT_R8(&CNumberedObject::GetValue, &CNumberedObject::SetValue, u"Value", 10,
                                        PROP_NO_GROUP, 0xf))
        ->SetSecondKey(7);
    pInfo->AddEntry(new CPropEntryVT_BOOL(&CNumberedObject::GetLocked, &CNumberedObject::SetLocked, u"Locked", 11,
                                          PROP_NO_GROUP, 0xf))
        ->SetSecondKey(2);
    pInfo->AddEntry(new CPropEntryVT_BSTR(&CNumberedObject::GetText, &CNumberedObject::SetText, u"Text", 12,
                                          PROP_NO_GROUP, 0xf));
    pInfo->CompleteEntries();
  }
};
CPropStatic CNumberedObject::m_cStatic(u"CNumberedObject");

VARIANT DoubleVariant(double d) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_R8;
  var.dblVal = d;
  return var;
}

}  // namespace

TEST(VBABaseCmdTarget, PropertiesAreReadAndWrittenByNameAndByDispatchId) {
  CNumberedObject object;
  VARIANT var;
  ASSERT_EQ(object.GetPropertyByDispId(7, &var), PROP_OK);
  EXPECT_EQ(var.vt, VT_R8);
  EXPECT_DOUBLE_EQ(var.dblVal, 1.5);
  EXPECT_EQ(object.SetPropertyByDispId(7, DoubleVariant(4.0)), PROP_OK);
  EXPECT_DOUBLE_EQ(object.m_dValue, 4.0);
  EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(5.0)), PROP_OK);
  ASSERT_EQ(object.GetPropertyByName(u"Value", &var), PROP_OK);
  EXPECT_DOUBLE_EQ(var.dblVal, 5.0);
  EXPECT_EQ(object.GetModCount(), 2u);

  // Unnumbered entries all keep -1: that is no dispatch id; nor is an unused number.
  EXPECT_EQ(object.GetPropertyByDispId(-1, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.GetPropertyByDispId(3, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.SetPropertyByDispId(-1, DoubleVariant(1.0)), PROP_UNKNOWNNAME);
  EXPECT_EQ(object.FindPropByNumber(2)->GetName(), CString(u"Locked"));
}

TEST(VBABaseCmdTarget, ADisabledPropertyIsRefusedByNameAndByDispatchId) {
  CNumberedObject object;
  object.m_bLocked = true;
  EXPECT_EQ(object.SetPropertyByDispId(7, DoubleVariant(9.0)), PROP_READONLY);
  EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(9.0)), PROP_READONLY);
  EXPECT_DOUBLE_EQ(object.m_dValue, 1.5);
  EXPECT_EQ(object.GetModCount(), 0u);
  VARIANT var;
  EXPECT_EQ(object.GetPropertyByDispId(7, &var), PROP_OK);  // reading stays allowed

  QV_VBABaseCmdTarget bare;  // no holder
  EXPECT_EQ(bare.GetPropertyByDispId(7, &var), PROP_UNKNOWNNAME);
  EXPECT_EQ(bare.SetPropertyByName(u"Value", DoubleVariant(1.0)), PROP_UNKNOWNNAME);
}

// The holder, the connection point and the kind with the parent come back in whatever order
// they were set, and each can be taken away again.
TEST(VBABaseCmdTarget, EveryLinkComesBackWhateverTheOrderItWasSetIn) {
  QV_VBABaseCmdTarget parent, owner;
  QV_VBAConnectionPoints points(&owner, IID_IDispatch);
  vyn::ConnectionPoint* pPoint = &points.GetPoint();
  std::vector<int> order = {0, 1, 2};
  do {
    CNumberedObject object;
    object.SetPropHolder(nullptr);
    const CPropBase* pHolder = &object;
    for (int nStep : order) {
      if (nStep == 0) object.SetPropHolder(&object);
      if (nStep == 1) object.SetConnectionPoint(pPoint);
      if (nStep == 2) object.InitAutomation(5, &parent);
    }
    SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
    EXPECT_EQ(object.GetPropHolder(), pHolder);
    EXPECT_EQ(object.GetConnectionPoint(), pPoint);
    EXPECT_EQ(object.GetObjectKind(), 5);
    EXPECT_EQ(object.GetAutomationParent(), &parent);
    EXPECT_EQ(object.SetPropertyByName(u"Value", DoubleVariant(2.5)), PROP_OK);
    EXPECT_DOUBLE_EQ(object.m_dValue, 2.5);
    object.SetConnectionPoint(nullptr);
    EXPECT_EQ(object.GetConnectionPoint(), nullptr);
    EXPECT_EQ(object.GetPropHolder(), pHolder);
    object.SetPropHolder(nullptr);
    EXPECT_EQ(object.GetPropHolder(), nullptr);
    EXPECT_EQ(object.GetAutomationParent(), &parent);
  } while (std::next_permutation(order.begin(), order.end()));
}
