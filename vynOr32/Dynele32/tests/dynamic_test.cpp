// Dynamic properties: their records (the rotation's offset from 6500/4 on, view ranges through a
// document's mapping), the linear maps' clamping, visibility by range and by state, activity,
// defaults, and the element's property list that takes properties only.
#include "vynor/Dynele32/Dynamic.h"

#include <gtest/gtest.h>

#include "DynEleVarTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/BildDoc.h"

using dynele_test::LinkTest;
using namespace screens_test;

namespace {

// An element that counts its repaint requests.
class Counting : public CEleRect {
 public:
  void Invalidate(BOOL) override { ++nRepaints; }
  int nRepaints = 0;
};

class DynamicTest : public LinkTest {
 protected:
  // A variable whose values are not rescaled, with the limits the links take.
  CVariableRT& Unscaled(DWORD dwId, double dMin, double dMax) {
    CVariableRT& variable = Variable(dwId, u"V", u"", dMin, dMax);
    variable.SetSignalMin(0);
    variable.SetSignalMax(100);
    variable.SetRangeMin(0);
    variable.SetRangeMax(100);
    return variable;
  }
  static void SetValue(CVariableRT& variable, double dValue) {
    W value(1);
    value.SetWert(dValue, false, 0);
    ASSERT_TRUE(variable.SetValueW(&value));
  }
  template <class T>
  T Linked(CVariableRT& variable) {
    T dynamic;
    dynamic.SetProjekt(plant.get());
    dynamic.SetLink(CDynEleVar(plant.get(), &variable));
    return dynamic;
  }
};

}  // namespace

TEST_F(DynamicTest, LinearMapsClampToTheVariableRange) {
  struct Case {
    double dVarMin, dVarMax;
    LONG nViewMin, nViewMax;
    double dValue, dResult;
  };
  const Case cases[] = {
      {0, 100, 10, 110, 150, 110}, {0, 100, 10, 110, -5, 10},  {0, 100, 10, 110, 25, 35},
      {0, 100, 110, 10, 150, 10},  {0, 100, 110, 10, -5, 110}, {0, 100, 110, 10, 25, 85},
      {100, 0, 0, 100, 100, 0},    {100, 0, 0, 100, 0, -100},  {50, 50, 7, 100, 80, 7},
  };
  DWORD dwId = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dVarMin << ".." << c.dVarMax << " " << c.dValue);
    CVariableRT& variable = Unscaled(dwId++, c.dVarMin, c.dVarMax);
    auto map = Linked<CDynamicX>(variable);
    map.m_nViewMin = c.nViewMin;
    map.m_nViewMax = c.nViewMax;
    SetValue(variable, c.dValue);
    Counting element;
    map.Evaluate(&variable, &element);
    EXPECT_DOUBLE_EQ(map.m_dResult, c.dResult);
    EXPECT_EQ(element.nRepaints, c.dResult != 0 ? 2 : 0);
  }
}

TEST_F(DynamicTest, VisibilityByRangeAndByState) {
  for (auto limits : {std::pair{10.0, 20.0}, std::pair{20.0, 10.0}}) {
    CVariableRT& variable = Unscaled(limits.first == 10 ? 1 : 2, limits.first, limits.second);
    auto visibility = Linked<CDynamicVisibility>(variable);
    visibility.m_bFromLimit = false;
    Counting element;
    for (auto [dValue, bVisible] : {std::pair{10.0, true}, std::pair{20.0, true}, std::pair{9.99, false}}) {
      SetValue(variable, dValue);
      visibility.Evaluate(&variable, &element);
      EXPECT_EQ(visibility.IsVisible() != 0, bVisible) << dValue;
    }
    EXPECT_EQ(element.nRepaints, 2);  // decided visible, then hidden
  }
  // By state: a variable whose limit values violate none is in no state, which hides nothing.
  CVariableRT& plain = Unscaled(3, 0, 1);
  auto byState = Linked<CDynamicVisibility>(plain);
  byState.Evaluate(&plain, nullptr);
  EXPECT_EQ(byState.m_nState, 1);
  EXPECT_TRUE(byState.IsVisible());
  // Another variable is not the property's own.
  CVariableRT& other = Unscaled(4, 0, 1);
  auto ranged = Linked<CDynamicVisibility>(plain);
  ranged.m_bFromLimit = false;
  ranged.Evaluate(&other, nullptr);
  EXPECT_EQ(ranged.m_nState, -1);
}

TEST_F(DynamicTest, DefaultsActivityAndTheElementsUseOfThem) {
  EXPECT_EQ(CDynamicMinValue().m_dValue, 2147483648.0);
  EXPECT_EQ(CDynamicMaxValue().m_dValue, 2147483647.0);
  EXPECT_EQ(CDynamicAnimate().m_nValue, -1);
  CDynamicBKFarbe colour;
  COLORREF c = 5;
  EXPECT_FALSE(colour.GetColor(c));
  EXPECT_EQ(c, 5u);

  CDynamicDrehen rotation;
  EXPECT_FALSE(rotation.IsActive());
  rotation.m_nAngleOffset = 45;
  EXPECT_TRUE(rotation.IsActive());
  EXPECT_EQ(rotation.GetAngle(), 45);

  // An element hidden by its visibility property is neither visible nor hit.
  CVariableRT& variable = Unscaled(1, 10, 20);
  auto* pVisibility = new CDynamicVisibility(Linked<CDynamicVisibility>(variable));
  pVisibility->m_bFromLimit = false;
  CEleRect element;
  element.m_rect = CRect(0, 0, 10, 10);
  element.GetDynamics().AddTail(pVisibility);
  EXPECT_FALSE(element.IsVisible());
  SetValue(variable, 15);
  element.OnNewValue(&variable);
  EXPECT_TRUE(element.IsVisible());
}

TEST_F(DynamicTest, TheRotationsOffsetIsStoredFrom6500Sub4) {
  const Bytes link = Stored([&](CArchive& ar) { CDynEleVar(plant.get()).Serialize(ar); });
  const Bytes base = link + Word(6500) + Word(1);
  for (auto [wVersion, bOffset] : {std::pair<WORD, bool>{6499, false}, std::pair<WORD, bool>{6500, true}}) {
    const Bytes record = base + Word(wVersion) + Word(4) + Dword(10) + Dword(350) + (bOffset ? Dword(30) : Bytes{});
    CDynamicDrehen rotation;
    rotation.m_nAngleOffset = 99;
    Loaded(record, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
      rotation.Serialize(ar);
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
    EXPECT_EQ(rotation.m_nViewMin, 10);
    EXPECT_EQ(rotation.m_nViewMax, 350);
    EXPECT_EQ(rotation.m_nAngleOffset, bOffset ? 30 : 0);
  }
  CDynamicDrehen stored;
  stored.SetProjekt(plant.get());
  stored.m_nViewMax = 90;
  stored.m_nAngleOffset = 5;
  const Bytes written = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
    stored.Serialize(ar);
  });
  EXPECT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(link.size()), written.end()),
            Word(6500) + Word(1) + Word(6500) + Word(4) + Dword(0) + Dword(90) + Dword(5));
}

TEST_F(DynamicTest, PositionRangesGoThroughTheDocumentsMapping) {
  CBildDoc doc;
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 1000;
  doc.m_mapping.dYTo = 1000;
  doc.m_mapping.rcClient = {0, 0, 100, 100};
  CDynamicX x;
  x.m_nViewMin = 2;
  x.m_nViewMax = 7;
  const Bytes written = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, nullptr);
    x.Serialize(ar);
  });
  EXPECT_EQ(Bytes(written.end() - 12, written.end()), Word(6500) + Word(3) + Dword(20) + Dword(70));
  EXPECT_EQ(x.m_nViewMin, 2);
  CDynamicX loaded;
  Loaded(written, [&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, nullptr);
    loaded.Serialize(ar);
  });
  EXPECT_EQ(loaded.m_nViewMin, 2);
  EXPECT_EQ(loaded.m_nViewMax, 7);
}

TEST_F(DynamicTest, ThePropertyListRefusesOtherObjectsAndNull) {
  const Bytes linkClass =
      Bytes{0xFF, 0xFF, 0x00, 0x00, 10, 0} + Bytes{'C', 'D', 'y', 'n', 'E', 'l', 'e', 'V', 'a', 'r'};
  const Bytes link = Stored([&](CArchive& ar) { CDynEleVar(plant.get()).Serialize(ar); });
  for (const Bytes& list : {Word(1) + linkClass + link, Word(1) + Word(0)}) {
    CDynamicList dynamics;
    ExpectArchiveException([&] {
      Loaded(list, [&](CArchive& ar) {
        QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
        dynamics.Serialize(ar);
      });
    });
    EXPECT_TRUE(dynamics.IsEmpty());
  }
}

TEST_F(DynamicTest, CopiesTakeTheLinkAndTheFieldsOfTheirOwnClass) {
  CVariableRT& variable = Unscaled(1, 0, 100);
  auto visibility = Linked<CDynamicVisibility>(variable);
  visibility.m_nState = 1;
  visibility.m_bFromLimit = false;
  visibility.m_reserved[7] = 9;
  CDynamicVisibility visibilityCopy;
  visibilityCopy.CopyFrom(visibility);
  EXPECT_EQ(visibilityCopy.GetVariableRT(), &variable);
  EXPECT_EQ(visibilityCopy.GetMaximum(), 100.0);
  EXPECT_EQ(visibilityCopy.m_nState, 1);
  EXPECT_FALSE(visibilityCopy.m_bFromLimit);
  EXPECT_EQ(visibilityCopy.m_reserved[7], 9);

  auto blinking = Linked<CDynamicBlinking>(variable);
  blinking.m_byHasColour = 1;
  blinking.m_colour = 0x123456;
  blinking.m_dwBlink = 1;
  blinking.m_bByColour = true;
  CDynamicBlinking blinkingCopy;
  blinkingCopy.CopyFrom(blinking);
  EXPECT_EQ(blinkingCopy.m_byHasColour, 1);
  EXPECT_EQ(blinkingCopy.m_colour, 0x123456u);
  EXPECT_TRUE(blinkingCopy.IsBlinking());
  EXPECT_TRUE(blinkingCopy.m_bByColour);

  auto rotation = Linked<CDynamicDrehen>(variable);
  rotation.m_nViewMin = 10;
  rotation.m_nViewMax = 20;
  rotation.m_dResult = 15.5;
  rotation.m_nAngleOffset = 45;
  CDynamicDrehen rotationCopy;
  rotationCopy.CopyFrom(rotation);
  EXPECT_EQ(rotationCopy.m_nViewMin, 10);
  EXPECT_EQ(rotationCopy.m_nViewMax, 20);
  EXPECT_EQ(rotationCopy.GetAngle(), 60);

  auto minimum = Linked<CDynamicSollwertMinValue>(variable);
  minimum.m_dValue = 3.5;
  CDynamicSollwertMinValue minimumCopy;
  minimumCopy.CopyFrom(minimum);
  EXPECT_EQ(minimumCopy.m_dValue, 3.5);
  auto animation = Linked<CDynamicAnimate>(variable);
  animation.m_nValue = 4;
  CDynamicAnimate animationCopy;
  animationCopy.CopyFrom(animation);
  EXPECT_EQ(animationCopy.m_nValue, 4);

  // A property of another class gives its link only.
  CDynamicBKFarbe fill;
  fill.CopyFrom(blinking);
  EXPECT_EQ(fill.GetVariableRT(), &variable);
  EXPECT_EQ(fill.m_byHasColour, 255);
  CDynamicX position;
  position.CopyFrom(rotation);
  EXPECT_EQ(position.m_nViewMax, 0);
  // Copying a property onto itself keeps it.
  rotation.CopyFrom(rotation);
  EXPECT_EQ(rotation.GetAngle(), 60);
  EXPECT_EQ(rotation.GetVariableRT(), &variable);
}
