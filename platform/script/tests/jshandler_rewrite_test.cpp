// JScript's "function Item::Event" declarations renamed, everything else left as written.
#include <gtest/gtest.h>

#include "jscript/JsHandlerRewrite.h"

namespace {

TEST(JsHandlerRewrite, RenamesDeclarationsOnlyAndKeepsLineLengths) {
  struct Case {
    const char16_t* code;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"function Task::Main() {}", u"function Task$$Main() {}"},
      {u"function  Task :: Main ()", u"function  Task$$Main   ()"},
      {u"a = b / c; function T::E(){}", u"a = b / c; function T$$E(){}"},
      {u"var o = {a: 1}; function T::E() {}", u"var o = {a: 1}; function T$$E() {}"},
      {u"s = 'function T::E'; t = \"function T::E\";", u"s = 'function T::E'; t = \"function T::E\";"},
      {u"s = 'it\\'s function T::E';", u"s = 'it\\'s function T::E';"},
      {u"// function T::E\nfunction A::B(){}", u"// function T::E\nfunction A$$B(){}"},
      {u"/* function T::E */ function A::B(){}", u"/* function T::E */ function A$$B(){}"},
      {u"r = /function T::E/g; function A::B(){}", u"r = /function T::E/g; function A$$B(){}"},
      {u"r = /[/]function T::E/; x", u"r = /[/]function T::E/; x"},
      {u"return /function T::E/.test(s);", u"return /function T::E/.test(s);"},
      {u"x = a ? b : c; function f() {}", u"x = a ? b : c; function f() {}"},
      {u"function T::\nE() {}", u"function T::\nE() {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(vyn::script::RewriteHandlerDeclarations(c.code), c.expected);
}

}  // namespace
