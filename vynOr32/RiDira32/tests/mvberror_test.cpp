// The error reports of the macro host's automation objects: the thread's error information,
// the exception record and the HRESULT of the message id; the error-info part of an object.
#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "vynor/RiDira32/MvbErrorReport.h"
#include "vynor/RiDira32/MvbGlobal.h"

namespace {

constexpr const IID& kIid = IID_IGlobal;
// A text of the runtime's language library.
constexpr WORD kToggleCaption = 1259;

std::u16string Text(BSTR bstr) { return bstr != nullptr ? std::u16string(bstr) : u"<none>"; }

// The thread's error information as source, description and GUID; taken and cleared.
struct Published {
  std::u16string source, description;
  GUID guid{};
  bool bThere = false;
  Published() {
    IErrorInfo* pInfo = nullptr;
    if (GetErrorInfo(0, &pInfo) != S_OK) return;
    bThere = true;
    BSTR bstr = nullptr;
    pInfo->GetSource(&bstr);
    source = Text(bstr);
    SysFreeString(bstr);
    bstr = nullptr;
    pInfo->GetDescription(&bstr);
    description = Text(bstr);
    SysFreeString(bstr);
    pInfo->GetGUID(&guid);
    pInfo->Release();
  }
};

}  // namespace

TEST(MvbErrorReporter, WithoutTableEveryReportAnswersNoConnectionAndStillPublishesTheError) {
  HMODULE hLanguage = LoadLibrary(u"RENGLICE.DLL");
  ASSERT_NE(hLanguage, nullptr);
  CMvbErrorReporter reporter(hLanguage, u"Macros", kIid);
  for (WORD wId : {WORD{1000}, WORD{5000}}) {
    EXPECT_EQ(reporter.ReportError(wId), CONNECT_E_NOCONNECTION) << wId;
    EXPECT_TRUE(reporter.IsFilled());
    EXPECT_EQ(reporter.GetExceptionRecord().wCode, wId);
    const Published published;
    EXPECT_TRUE(published.bThere);
    EXPECT_EQ(published.source, u"Macros");
    EXPECT_EQ(published.guid, kIid);
  }
  EXPECT_EQ(reporter.ReportError(kToggleCaption), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(Text(reporter.GetExceptionRecord().bstrDescription), u"Toggle");
  EXPECT_EQ(Published().description, u"Toggle");
  FreeLibrary(hLanguage);
}

TEST(MvbErrorReporter, AnInstalledTableGivesTheResultOfTheIdFrom1001) {
  const HRESULT table[] = {E_FAIL, E_INVALIDARG};
  CMvbErrorReporter::SetErrorTable(table);
  CMvbErrorReporter::SetErrorTableSize(2);
  CMvbErrorReporter reporter(nullptr, u"Macros", kIid);
  EXPECT_EQ(reporter.ReportError(1001), E_FAIL);
  EXPECT_EQ(reporter.ReportError(1002), E_INVALIDARG);
  EXPECT_EQ(reporter.ReportError(1003), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(reporter.ReportError(1000), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(reporter.GetExceptionRecord().bstrDescription, nullptr);
  CMvbErrorReporter::SetErrorTable(nullptr);
  CMvbErrorReporter::SetErrorTableSize(0);
  SetErrorInfo(0, nullptr);
}

TEST(MvbSupportErrorInfo, OnlyTheObjectsDispatchInterfaceSupportsErrorInformation) {
  IUnknown* pObject = nullptr;
  ASSERT_EQ(CreateErrorInfo(reinterpret_cast<ICreateErrorInfo**>(&pObject)), S_OK);
  CMvbSupportErrorInfo support(pObject, kIid);
  EXPECT_EQ(support.InterfaceSupportsErrorInfo(kIid), S_OK);
  EXPECT_EQ(support.InterfaceSupportsErrorInfo(IID_IDispatch), E_FAIL);
  EXPECT_EQ(support.AddRef(), 2u);
  EXPECT_EQ(support.Release(), 1u);
  pObject->Release();
}
