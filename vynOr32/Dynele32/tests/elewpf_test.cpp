// The WPF element: its record with an empty parameter list, the refusal of an entry of a class
// this build does not know, and its placeholder.
#include "vynor/Dynele32/EleWPF.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

TEST(EleWPFRecord, TheTagTheBaseTheEmptyParameterListAndTheFile) {
  const Bytes record = Word(6500) + Word(ELE_WPF_SUBVERSION) + DynBaseRecord(6500) + Word(0) + Wide(u"panel.xaml");
  CEleWPF element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.m_strFileName, CString(u"panel.xaml"));
  EXPECT_EQ(element.GetParams().GetCount(), 0);
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleWPF>(record, 6500);
}

TEST(EleWPFRecord, AParameterEntryOfAnUnknownClassFailsToLoad) {
  Bytes entry = Word(0xFFFF) + Word(1) + Word(12);
  for (char c : std::string("CWPFParamVar")) entry.push_back(static_cast<BYTE>(c));
  const Bytes record = Word(6500) + Word(ELE_WPF_SUBVERSION) + DynBaseRecord(6500) + Word(1) + entry + Wide(u"x");
  ExpectArchiveException([&] {
    CEleWPF element;
    LoadRecord(element, record, 6500);
  });
}

TEST(EleWPFDraw, ThePlaceholderIsTheBackColourWithAFrameAndTheFileName) {
  CEleWPF element;
  element.m_rect = CRect(0, 0, 60, 20);
  element.SetBackColor(kRed);
  element.SetForeColor(kBlue);
  element.m_strFileName = u"panel.xaml";
  Picture picture(60, 20);
  element.Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.Row(0, 60), std::string(60, 'b'));
  EXPECT_EQ(picture.Row(19, 60), std::string(60, 'b'));
  EXPECT_EQ(picture.Row(1, 60), "b" + std::string(58, 'r') + "b");
  int nInk = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 58; ++x) nInk += picture.dc()->GetPixel(x, y) != kRed;
  EXPECT_GT(nInk, 10);
}
