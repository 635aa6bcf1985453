// The thread's error information.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/com_interfaces.h"
#include "platform/oaidl.h"

namespace {

// Builds a filled error object and returns its IErrorInfo side. Both interfaces belong to one
// object, so after the release of create the caller holds the only reference.
IErrorInfo* MakeError(const char16_t* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  const GUID guid = {0x1234, 0, 0, {0}};
  create->SetGUID(guid);
  create->SetSource(const_cast<LPOLESTR>(u"Source"));
  create->SetDescription(const_cast<LPOLESTR>(description));
  create->SetHelpFile(const_cast<LPOLESTR>(u"help.chm"));
  create->SetHelpContext(17);
  IErrorInfo* info = nullptr;
  EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();
  return info;
}

TEST(ComErrorInfo, IsHandedOutOnceAndPerThread) {
  IErrorInfo* info = MakeError(u"first");
  EXPECT_EQ(SetErrorInfo(0, info), S_OK);
  EXPECT_EQ(info->Release(), 1u);  // the thread holds it now

  IErrorInfo* other = nullptr;
  HRESULT otherResult = E_FAIL;
  // Runs on a thread of its own, which has no error information although this one does. The join
  // makes the captured results ready to read.
  std::thread([&] { otherResult = GetErrorInfo(0, &other); }).join();
  EXPECT_EQ(otherResult, S_FALSE);
  EXPECT_EQ(other, nullptr);

  IErrorInfo* got = nullptr;
  // Takes the object out of the thread and passes the thread's reference to the caller, so the
  // release of got below is the last one.
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  EXPECT_EQ(got, info);
  GUID guid{};
  EXPECT_EQ(got->GetGUID(&guid), S_OK);
  EXPECT_EQ(guid.Data1, 0x1234u);
  BSTR text = nullptr;
  // Each getter for text hands out a new BSTR, which the caller frees before text is used again.
  EXPECT_EQ(got->GetDescription(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"first");
  SysFreeString(text);
  EXPECT_EQ(got->GetSource(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"Source");
  SysFreeString(text);
  EXPECT_EQ(got->GetHelpFile(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"help.chm");
  SysFreeString(text);
  DWORD context = 0;
  EXPECT_EQ(got->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 17u);
  EXPECT_EQ(got->Release(), 0u);
  EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);  // taken by the first GetErrorInfo

  // A new one replaces the old one (which is released); null clears.
  IErrorInfo* first = MakeError(u"a");
  SetErrorInfo(0, first);
  IErrorInfo* second = MakeError(u"b");
  SetErrorInfo(0, second);
  // The thread's reference went when second replaced first, so only the one from MakeError was
  // left.
  EXPECT_EQ(first->Release(), 0u);  // the thread let go of it
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  EXPECT_EQ(got, second);
  got->Release();
  EXPECT_EQ(second->Release(), 0u);
  // The first parameter is reserved and must be 0.
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);

  // A thread's leftover error information goes with the thread.
  std::thread([] {
    IErrorInfo* last = MakeError(u"left");
    SetErrorInfo(0, last);
    // From here on the thread alone holds the object, and its end has to release it.
    last->Release();
  }).join();
}

}  // namespace
