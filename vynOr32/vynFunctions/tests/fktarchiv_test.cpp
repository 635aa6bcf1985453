// The archive functions: their records with the export filter, their parameter texts.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/vynFunctions/FktArchiv.h"

namespace {

using namespace fkt_test;
using FktArchivTest = FunctionTest;

TEST_F(FktArchivTest, TheExportRecordCarriesItsFilterAndItsTextNamesTheFormat) {
  CFktArchivExport exported(plant.get());
  QV_CArchivExportFilter& filter = exported.GetFilter();
  filter.m_strArvName = u"SR";
  filter.m_strName = u"Werte";
  filter.m_strFormat = u"DZW";
  auto pLoaded = ExpectRecord(exported, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Append(StoredFor(filter)));
  EXPECT_EQ(pLoaded->GetFilter().m_strFormat, CString(u"DZW"));
  EXPECT_EQ(pLoaded->GetFktType(), 95u);
  EXPECT_EQ(pLoaded->GetPriority(), 1);
  // The last hour is a period now.
  EXPECT_EQ(ParamText(*pLoaded), CString(u"Werte \"SR\" [T] CSV"));

  struct Fall {
    WORD wFlagsA, wFlagsB, wTimeFormat;
    const char16_t* pszText;
  };
  using F = QV_CArchivExportFilter;
  const Fall faelle[] = {
      {F::kFilterRT, F::kAutoName | F::kDBASE, QV_CZeitFilter::kRelative, u"[auto] \"SR\" [T]-BOX- dBase"},
      {0, F::kXML | F::kSQL, QV_CZeitFilter::kRelative, u"Werte \"SR\" [T] XML"},
      {0, F::kSQL, QV_CZeitFilter::kRelative, u"Werte \"SR\" [T] SQL"},
      {0, 0, 99, u"Werte \"SR\"  CSV"},
  };
  for (const Fall& fall : faelle) {
    CFktArchivExport function(plant.get());
    function.GetFilter() = filter;
    function.GetFilter().m_wFlagsA = fall.wFlagsA;
    function.GetFilter().m_wFlagsB = fall.wFlagsB;
    function.GetFilter().m_TimeFilter.m_wTimeFormat = fall.wTimeFormat;
    EXPECT_EQ(ParamText(function), CString(fall.pszText));
  }
  EXPECT_EQ(Made(FKT_TYPE_EXPORT_ARCHIVE)->GetFktType(), 95u);
}

// Start, stop and the list of active archives: the type byte and the archive name; no factory
// row makes them.
TEST_F(FktArchivTest, TheArchiveFunctionsCarryTheirTypeAndArchiveName) {
  for (BYTE byType : {BYTE{46}, BYTE{47}, BYTE{48}}) {
    SCOPED_TRACE(byType);
    CFktArchive function(plant.get(), byType, u"SR");
    auto pLoaded = ExpectRecord(function, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Byte(byType).Text(u"SR"));
    EXPECT_EQ(pLoaded->GetFktType(), byType);
    EXPECT_EQ(pLoaded->GetArvName(), CString(u"SR"));
    EXPECT_EQ(pLoaded->GetPriority(), byType == 48 ? 2 : 1);
    EXPECT_EQ(pLoaded->HasParameters(), byType != 48);
    EXPECT_EQ(pLoaded->GetExecFlagsDefault(), 10);
    EXPECT_EQ(Made(byType), nullptr);
  }
  EXPECT_EQ(ParamText(*std::make_unique<CFktArchive>(plant.get(), FKT_TYPE_STOP_ARCHIVE)), CString(u"???"));
  EXPECT_EQ(ParamText(*std::make_unique<CFktArchive>(plant.get(), FKT_TYPE_LIST_ARCHIVES, u"SR")), CString());
}

}  // namespace
