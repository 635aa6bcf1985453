// Invoke and GetIDsOfNames over a member table: lookup in any case, argument placement and
// conversion, property puts, by-reference and optional arguments, and failures.
#include "platform/com_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// {7E2D3B40-0000-4000-8000-0000000000D1}
constexpr IID DIID_Sample = {0x7E2D3B40, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xD1}};

// Serves IDispatch from a static member table. The members get a DispCall whose arguments are
// already placed and converted, write to its result, and report failure through their HRESULT.
class Sample : public vyn::ComObject<Sample, vyn::DispatchImpl<Sample>> {
 public:
  static const vyn::DispInterface& DispatchTable();

  // Reads V_I4 without a type check because the table declares both parameters as VT_I4 and other
  // types are converted or refused before the call. IsMissing(1) holds both for an argument left
  // out and for one passed as missing.
  HRESULT Sum(vyn::DispCall& call) {
    LONG total = V_I4(&call.Arg(0));
    if (!call.IsMissing(1)) total += V_I4(&call.Arg(1));
    call.Result().vt = VT_I4;
    call.Result().lVal = total;
    return S_OK;
  }
  // Two table rows with DISPID 2 lead here, one for get and one for put, so Kind decides which it
  // is. The BSTR made for a get passes to the caller with the result.
  HRESULT Name(vyn::DispCall& call) {
    if (call.Kind() == DISPATCH_PROPERTYPUT) {
      name = V_BSTR(&call.Arg(0));
    } else {
      call.Result().vt = VT_BSTR;
      call.Result().bstrVal = SysAllocString(name.c_str());
    }
    return S_OK;
  }
  // One row covers both get and put. It declares no parameter, yet a put finds its value in
  // Arg(0), converted to the row's VT_R8. The get cuts off the fraction on purpose: 2.5 becomes
  // the LONG 2 and reaches the caller as the double 2.0.
  HRESULT Scale(vyn::DispCall& call) {
    if (call.Kind() == DISPATCH_PROPERTYPUT)
      scale = V_R8(&call.Arg(0));
    else
      call.Result() = MakeI4(static_cast<LONG>(scale));  // converted to the declared VT_R8
    return S_OK;
  }
  // Writes straight into the caller's variable. The table accepts nothing but a VT_I4 reference,
  // so the pointer has the right type.
  HRESULT Twice(vyn::DispCall& call) {
    *V_I4REF(&call.Arg(0)) *= 2;
    return S_OK;
  }
  // Fail carries the code and the text; the source is not given and comes out as the table's name,
  // "Sample".
  HRESULT Deny(vyn::DispCall& call) { return call.Fail(E_ACCESSDENIED, u"not allowed"); }
  // Reports its failure through the thread's error information, which Invoke picks up after the
  // error return. SetErrorInfo takes its own reference, so both local ones are released here.
  HRESULT Broken(vyn::DispCall&) {
    ICreateErrorInfo* create = nullptr;
    CreateErrorInfo(&create);
    create->SetSource(const_cast<LPOLESTR>(u"Sample.Broken"));
    create->SetDescription(const_cast<LPOLESTR>(u"it broke"));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    SetErrorInfo(0, info);
    info->Release();
    create->Release();
    return E_UNEXPECTED;
  }
  // Gives a bare code without any text, so the caller sees a null description.
  HRESULT Plain(vyn::DispCall&) { return E_OUTOFMEMORY; }

  static VARIANT MakeI4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }

  std::u16string name = u"start";
  double scale = 1.0;
};

// Built once, on the first call, and shared by all Sample objects. A row gives DISPID, name, kinds
// of call, result type, parameters and function. The true after b marks it as optional. Name needs
// two rows because its put has a parameter and no result, while Scale fits both kinds in one.
const vyn::DispInterface& Sample::DispatchTable() {
  static const vyn::DispInterface table(
      DIID_Sample, u"Sample",
      {
          {1, u"Sum", DISPATCH_METHOD, VT_I4, {{u"a", VT_I4}, {u"b", VT_I4, true}}, vyn::DispBind(&Sample::Sum)},
          {2, u"Name", DISPATCH_PROPERTYGET, VT_BSTR, {}, vyn::DispBind(&Sample::Name)},
          {2, u"Name", DISPATCH_PROPERTYPUT, VT_EMPTY, {{u"value", VT_BSTR}}, vyn::DispBind(&Sample::Name)},
          {3, u"Scale", DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, VT_R8, {}, vyn::DispBind(&Sample::Scale)},
          {4, u"Twice", DISPATCH_METHOD, VT_EMPTY, {{u"x", VT_I4 | VT_BYREF}}, vyn::DispBind(&Sample::Twice)},
          {5, u"Deny", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&Sample::Deny)},
          {6, u"Broken", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&Sample::Broken)},
          {7, u"Plain", DISPATCH_METHOD, VT_EMPTY, {}, vyn::DispBind(&Sample::Plain)},
      },
      u"A sample interface");
  return table;
}

VARIANT I4(LONG value) { return Sample::MakeI4(value); }
VARIANT Text(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

class ComDispatch : public ::testing::Test {
 protected:
  // Gives up the only reference the fixture holds. Anything but zero means that a call in the test
  // kept one.
  void TearDown() override { EXPECT_EQ(object->Release(), 0u); }

  // Invokes with the arguments given in call order (they are passed last first) and optional
  // named arguments placed before them.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, std::vector<DISPID> named = {}) {
    // DISPPARAMS wants the last argument first. Named ones take the front places, so named[0]
    // belongs to the last of args.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), named.empty() ? nullptr : named.data(),
                      static_cast<UINT>(reversed.size()), static_cast<UINT>(named.size())};
    VariantClear(&result);
    // A marker that no call here could report as an index. If it is still there afterwards, Invoke
    // did not name an argument.
    argErr = 12345;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, &result, &excep, &argErr);
    // Call owns the variants handed to it, so a test must not use their strings again.
    for (VARIANT& arg : reversed) VariantClear(&arg);
    return hr;
  }

  Sample* object = new Sample;
  VARIANT result{};
  EXCEPINFO excep{};
  UINT argErr = 0;
};

TEST_F(ComDispatch, NamesAreFoundInAnyCaseWithTheirParameters) {
  struct Case {
    std::vector<const char16_t*> names;
    HRESULT hr;
    std::vector<DISPID> ids;
  };
  // The first name is the member and the others are its parameters, whose IDs are their positions
  // from 0. With "SUM", "B", "a" the answer is 1 for the member, then 1 for b and 0 for a.
  const Case cases[] = {
      {{u"sum"}, S_OK, {1}},
      {{u"SUM", u"B", u"a"}, S_OK, {1, 1, 0}},
      {{u"nAmE"}, S_OK, {2}},
      {{u"scale"}, S_OK, {3}},
      {{u"Missing"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{u"Sum", u"c"}, DISP_E_UNKNOWNNAME, {1, DISPID_UNKNOWN}},
  };
  for (const Case& c : cases) {
    std::vector<LPOLESTR> names;
    for (const char16_t* n : c.names) names.push_back(const_cast<LPOLESTR>(n));
    // Filled with 99 so that a slot the lookup did not write would show up, also in the failing
    // cases.
    std::vector<DISPID> ids(names.size(), 99);
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data()), c.hr)
        << c.names.size();
    // A failed lookup still fills in what it found: "Sum" with an unknown parameter gives 1 and
    // DISPID_UNKNOWN.
    EXPECT_EQ(ids, c.ids);
  }
  LPOLESTR name = const_cast<LPOLESTR>(u"Sum");
  DISPID id = 0;
  // The interface argument is reserved and has to be IID_NULL, even if the IID is the object's
  // own.
  EXPECT_EQ(object->GetIDsOfNames(DIID_Sample, &name, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(ComDispatch, CallsPlaceConvertAndCheckTheirArguments) {
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;
    std::vector<DISPID> named;
    HRESULT hr;
    LONG sum;     // the result of a successful Sum
    UINT argErr;  // for failures that name an argument
  };
  // The standard form of an argument left out on purpose: VT_ERROR with DISP_E_PARAMNOTFOUND.
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  // argErr counts in the reversed array: in (1, "abc") the bad text is last and has index 0, in
  // ("abc", 1) it has index 1. In the named case 7 goes to parameter 1 by name and 10 fills
  // parameter 0, which gives 17. The overflow text is a number, but above the LONG limit of
  // 2147483647, hence a different error from "abc". Rows with 12345 expect no index at all.
  const Case cases[] = {
      {"two arguments", 1, DISPATCH_METHOD, {I4(2), I4(3)}, {}, S_OK, 5, 0},
      {"optional left out", 1, DISPATCH_METHOD, {I4(2)}, {}, S_OK, 2, 0},
      {"optional passed as missing", 1, DISPATCH_METHOD, {I4(2), missing}, {}, S_OK, 2, 0},
      {"text converted", 1, DISPATCH_METHOD, {Text(u"40"), Text(u"2")}, {}, S_OK, 42, 0},
      {"method or get", 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {I4(1), I4(1)}, {}, S_OK, 2, 0},
      {"named argument", 1, DISPATCH_METHOD, {I4(10), I4(7)}, {1}, S_OK, 17, 0},
      {"text not a number", 1, DISPATCH_METHOD, {I4(1), Text(u"abc")}, {}, DISP_E_TYPEMISMATCH, 0, 0},
      {"first argument bad", 1, DISPATCH_METHOD, {Text(u"abc"), I4(1)}, {}, DISP_E_TYPEMISMATCH, 0, 1},
      {"too many", 1, DISPATCH_METHOD, {I4(1), I4(2), I4(3)}, {}, DISP_E_BADPARAMCOUNT, 0, 12345},
      {"required missing", 1, DISPATCH_METHOD, {}, {}, DISP_E_PARAMNOTOPTIONAL, 0, 12345},
      {"required passed as missing", 1, DISPATCH_METHOD, {missing}, {}, DISP_E_PARAMNOTOPTIONAL, 0, 12345},
      {"named beyond the parameters", 1, DISPATCH_METHOD, {I4(1), I4(2)}, {5}, DISP_E_PARAMNOTFOUND, 0, 0},
      {"unknown member", 99, DISPATCH_METHOD, {}, {}, DISP_E_MEMBERNOTFOUND, 0, 12345},
      {"method called as put", 1, DISPATCH_PROPERTYPUT, {I4(1)}, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND, 0, 12345},
      {"overflow", 1, DISPATCH_METHOD, {Text(u"99999999999")}, {}, DISP_E_OVERFLOW, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<VARIANT> args;
    for (const VARIANT& a : c.args) {
      VARIANT copy;
      VariantInit(&copy);
      // Call clears what it is given, so it gets deep copies. The strings in the table stay valid
      // until the loop at the end frees them.
      VariantCopy(&copy, &a);
      args.push_back(copy);
    }
    EXPECT_EQ(Call(c.id, c.flags, args, c.named), c.hr) << c.what;
    if (c.hr == S_OK) {
      EXPECT_EQ(result.vt, VT_I4) << c.what;
      EXPECT_EQ(result.lVal, c.sum) << c.what;
    } else {
      EXPECT_EQ(argErr, c.argErr) << c.what;
    }
  }
  // The loop variable is a plain copy of the struct, so clearing it frees the table's own BSTR.
  // This has to come last, since the cases then hold freed pointers.
  for (const Case& c : cases)
    for (VARIANT a : c.args) VariantClear(&a);
}

TEST_F(ComDispatch, PropertiesTakeTheirValueAsTheNamedPutArgument) {
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {Text(u"pump")}, {DISPID_PROPERTYPUT}), S_OK);
  EXPECT_EQ(object->name, u"pump");
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYGET, {}), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(result.bstrVal), u"pump");
  // A number put into the text property is converted.
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {I4(12)}, {DISPID_PROPERTYPUT}), S_OK);
  EXPECT_EQ(object->name, u"12");
  // A put without the named argument does not find its value.
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {Text(u"x")}), DISP_E_PARAMNOTFOUND);
  // The failed put did not reach the member, so the text from the put before is still there.
  EXPECT_EQ(object->name, u"12");

  // A plain property: got and put through one function; the result is made the declared type.
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYPUT, {Text(u"2.5")}, {DISPID_PROPERTYPUT}), S_OK);
  EXPECT_EQ(object->scale, 2.5);
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYGET, {}), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  // The member cut 2.5 to the LONG 2, and Invoke made that the declared VT_R8.
  EXPECT_EQ(result.dblVal, 2.0);
  EXPECT_EQ(Call(3, DISPATCH_PROPERTYPUT, {}, {}), DISP_E_PARAMNOTFOUND);
}

TEST_F(ComDispatch, ByReferenceArgumentsAreTheCallersVariables) {
  LONG value = 21;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &value;
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {ref}), S_OK);
  // 21 doubled in place. The member has no result, so the result variant stays empty.
  EXPECT_EQ(value, 42);
  EXPECT_EQ(result.vt, VT_EMPTY);
  // A value where a reference is declared, or a reference of another type, does not match.
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {I4(1)}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  double other = 1;
  // A reference is matched by its exact type and not converted, unlike a value, where a number in
  // text would do.
  ref.vt = VT_R8 | VT_BYREF;
  ref.pdblVal = &other;
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {ref}), DISP_E_TYPEMISMATCH);
}

TEST_F(ComDispatch, FailuresReachTheCallerInExcepInfo) {
  struct Case {
    DISPID id;
    HRESULT scode;
    const char16_t* source;
    const char16_t* description;
  };
  // The three ways to fail: a code with text, error information left on the thread, and a code
  // alone. The source falls back to the table's name unless the error information brings its own.
  const Case cases[] = {
      {5, E_ACCESSDENIED, u"Sample", u"not allowed"},
      {6, E_UNEXPECTED, u"Sample.Broken", u"it broke"},  // from the thread's error information
      {7, E_OUTOFMEMORY, u"Sample", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(c.id, DISPATCH_METHOD, {}), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, c.scode);
    EXPECT_EQ(std::u16string(excep.bstrSource), c.source);
    if (c.description == nullptr)
      EXPECT_EQ(excep.bstrDescription, nullptr);
    else
      EXPECT_EQ(std::u16string(excep.bstrDescription), c.description);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    // The strings above are freed. The reset keeps their old pointers from being compared or freed
    // again in the next round.
    excep = EXCEPINFO{};
  }
  IErrorInfo* left = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // Invoke took the thread's error information
}

}  // namespace
