// The arithmetic formula language: compiling and evaluating texts through CMatheOb.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "vynor/Sy_Ma32/MatheOb.h"

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Compiles the text into a fresh engine over four sources with the values x and evaluates
// it; *pdwError receives the evaluation's error code.
double Evaluate(const char16_t* text, std::array<double, 4> x, DWORD* pdwError) {
  CMatheOb ob;
  const double* values[4] = {&x[0], &x[1], &x[2], &x[3]};
  UINT nSlot = 0;
  DWORD dwCompile = 0;
  EXPECT_TRUE(ob.CompileFormel(text, 4, nullptr, values, &nSlot, &dwCompile)) << "compile code " << dwCompile;
  *pdwError = 0;
  return ob.CalcFormel(nSlot, pdwError);
}

struct FormelFixture : ::testing::Test {
  // Compiles the text into the fixture's engine over one source, x[0].
  BOOL Compile(const std::u16string& text, UINT* pnSlot, DWORD* pdwCode) {
    const double* values[1] = {&x[0]};
    return ob.CompileFormel(text.c_str(), 1, nullptr, values, pnSlot, pdwCode);
  }

  CMatheOb ob;
  std::array<double, 4> x{};
};

struct Fall {
  const char16_t* text;
  std::array<double, 4> x;
  double expected;
};

// Results worked out by hand from the language's rules (and checked against the same
// expressions written in Python).
const Fall kFaelle[] = {
    {u"1+2", {}, 3},
    {u"X1+2*X2", {3, 4}, 11},
    {u"x1 + 2*x2", {3, 4}, 11},
    {u"7-2-1", {}, 4},
    {u"8/4/2", {}, 1},
    {u"X1/X2", {3, 4}, 0.75},
    {u"2^3^2", {}, 64},
    {u"2^10", {}, 1024},
    {u"2*3^2", {}, 18},
    {u"-X1^2", {3}, -9},
    {u"+X1", {3}, 3},
    {u"(-X1)", {3}, -3},
    {u"2*(-X1)", {3}, -6},
    {u"X1%3", {10.9}, 1},
    {u"2+7%4", {}, 5},
    {u"X1<X2+1", {3, 4}, 2},
    {u"X1<(X2+1)", {3, 4}, 1},
    {u"3<=3", {}, 1},
    {u"3<>3", {}, 0},
    {u"3>2", {}, 1},
    {u"3>=4", {}, 0},
    {u"3=3", {}, 1},
    {u"2AND3", {}, 1},
    {u"2 AND 0", {}, 0},
    {u"0OR0", {}, 0},
    {u"1XOR1", {}, 0},
    {u"1XOR0", {}, 1},
    {u"1NAND1", {}, 0},
    {u"0NOR0", {}, 1},
    {u"5&3", {}, 1},
    {u"5|3", {}, 7},
    {u"5#3", {}, 6},
    {u"~0", {}, 4294967295.0},
    {u"~X1*X2", {3, 4}, 4294967283.0},
    {u"~X1+X2", {3, 4}, 4294967296.0},
    {u"X1+~X2*X3", {3, 4, 2}, 4294967290.0},
    {u"X1*~X2*X3", {3, 4, 2}, 25769803746.0},
    {u"NOT(0.5)", {}, 0},
    {u"NOT(0)", {}, 1},
    {u"ABS(-2)", {}, 2},
    {u"SQR(3)", {}, 9},
    {u"SQRT(16)", {}, 4},
    {u"EXP(1)", {}, 2.718281828459045},
    {u"LN(E)", {}, 1},
    {u"LOG(1000)", {}, 3},
    {u"SIN(1)", {}, 0.8414709848078965},
    {u"COS(1)", {}, 0.5403023058681398},
    {u"TAN(1)", {}, 1.5574077246549023},
    {u"SINH(1)", {}, 1.1752011936438014},
    {u"COSH(1)", {}, 1.5430806348152437},
    {u"TANH(1)", {}, 0.7615941559557649},
    {u"S I N ( X 1 )", {1}, 0.8414709848078965},
    {u"2^SIN(X1)", {3}, 1.1027608904867825},
    {u"SIN(X1)+1", {0}, 1},
    {u"2*(SIN(X1))", {1}, 1.682941969615793},
    {u"((ABS(X1)))", {-3}, 3},
    {u"(~X1+X2)", {3, 4}, 4294967296.0},
    {u"PI", {}, 3.14159265359},
    {u"2PI", {}, 6.28318530718},
    {u"E", {}, 2.718281828459045},
    {u"2X1", {3}, 6},
    {u"2(X1+1)", {3}, 8},
    {u"X1X2", {3, 4}, 12},
    {u"(X1)(X2)", {3, 4}, 12},
    {u"X1(X2)", {3, 4}, 12},
    {u"X1 .5", {2}, 1},
    {u"1.2.3", {}, 1.2},
    {u".5", {}, 0.5},
    {u"1E2", {}, 5.43656365691809},
    {u"X1+1\nX2*1000", {3, 4}, 4},
    // Truncation to unsigned integers saturates: negative and too large operands.
    {u"~(0-1)", {}, 4294967295.0},
    {u"(0-5)%3", {}, 0},
    {u"5000000000&1", {}, 1},
    {u"5000000000|0", {}, 4294967295.0},
    {u"X1%7", {1e300}, 3},  // 4294967295 mod 7
};

TEST_F(FormelFixture, LanguageTable) {
  for (const Fall& f : kFaelle) {
    SCOPED_TRACE(Narrow(f.text));
    DWORD dwError = 99;
    EXPECT_DOUBLE_EQ(f.expected, Evaluate(f.text, f.x, &dwError));
    EXPECT_EQ(0u, dwError);
  }
}

struct Fehlerfall {
  const char16_t* text;
  std::array<double, 4> x;
  double expected;
  DWORD dwError;
};

const Fehlerfall kFehler[] = {
    {u"X1/X2", {3, 0}, 0, CMatheOb::CALC_DIV_NULL},
    {u"X1%0", {3}, 0, CMatheOb::CALC_DIV_NULL},
    {u"X1%0.5", {3}, 0, CMatheOb::CALC_DIV_NULL},
    {u"LN(X1)", {-1}, 0, CMatheOb::CALC_LOG_NEG},
    {u"LOG(X1)", {-1}, 0, CMatheOb::CALC_LOG_NEG},
    {u"LN(0)", {}, 0, CMatheOb::CALC_LOG_NULL},
    {u"LOG(0)", {}, 0, CMatheOb::CALC_LOG_NULL},
    {u"SQRT(X1)", {-4}, 2, CMatheOb::CALC_SQRT_NEG},
    {u"2^40000", {}, 0, CMatheOb::CALC_POW_RANGE},
    {u"2^(0-40000)", {}, 0, CMatheOb::CALC_POW_RANGE},
    {u"0^(0-1)", {}, 0, CMatheOb::CALC_POW_NULL},
    // After a failure comparisons, logic, bit operations, power and variable reads compute;
    // arithmetic, functions and constant reads give 0.0.
    {u"LN(0)<5", {}, 1, CMatheOb::CALC_LOG_NULL},
    {u"LN(0)+5", {}, 0, CMatheOb::CALC_LOG_NULL},
    {u"NOT(LN(0))", {}, 1, CMatheOb::CALC_LOG_NULL},
    {u"LN(0)=X1", {0}, 1, CMatheOb::CALC_LOG_NULL},
    {u"(LN(0)|X1)^2", {3}, 9, CMatheOb::CALC_LOG_NULL},
    // The right operand is computed first, so its failure is the one reported.
    {u"LN(0)+SQRT(0-4)", {}, 0, CMatheOb::CALC_SQRT_NEG},
    {u"SQRT(0-4)+LN(0)", {}, 0, CMatheOb::CALC_LOG_NULL},
};

TEST_F(FormelFixture, EvaluationFailuresDeliverTheirValueAndKeepTheFirstCode) {
  for (const Fehlerfall& f : kFehler) {
    SCOPED_TRACE(Narrow(f.text));
    DWORD dwError = 0;
    EXPECT_DOUBLE_EQ(f.expected, Evaluate(f.text, f.x, &dwError));
    EXPECT_EQ(f.dwError, dwError);
  }
}

TEST_F(FormelFixture, CallersErrorCodeIsKeptWhenAlreadySet) {
  UINT nSlot = 0;
  DWORD dwCode = 0;
  ASSERT_TRUE(Compile(u"LN(X1)", &nSlot, &dwCode));
  ASSERT_TRUE(Compile(u"X1*3", &nSlot, &dwCode));
  DWORD dwError = 7;
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(0, &dwError));
  EXPECT_EQ(7u, dwError);
  // The next evaluation starts without the failure of the one before.
  x[0] = 2;
  dwError = 0;
  EXPECT_DOUBLE_EQ(6.0, ob.CalcFormel(1, &dwError));
  EXPECT_EQ(0u, dwError);
}

struct Compilefall {
  std::u16string text;
  DWORD dwCode;
};

std::u16string Repeat(const char16_t* piece, int n) {
  std::u16string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST_F(FormelFixture, CompileCodes) {
  const Compilefall kFaelle[] = {
      {u"Y1", CMatheOb::FORMEL_ZEICHEN},
      {u"X1\t+1", CMatheOb::FORMEL_ZEICHEN},
      {u"X1+\u00C4", CMatheOb::FORMEL_ZEICHEN},
      {u"NOT 1", CMatheOb::FORMEL_ZEICHEN},
      {u"X", CMatheOb::FORMEL_ZEICHEN},
      {u"X+1", CMatheOb::FORMEL_ZEICHEN},
      {u"X1*-X2", CMatheOb::FORMEL_OPERATOREN},
      {u"X1+*X2", CMatheOb::FORMEL_OPERATOREN},
      {u"SIN X1", CMatheOb::FORMEL_FUNKTION},
      {u"SINX1", CMatheOb::FORMEL_FUNKTION},
      {u"SQRT2", CMatheOb::FORMEL_FUNKTION},
      {u"X1+LN", CMatheOb::FORMEL_FUNKTION},
      {u"(X1", CMatheOb::FORMEL_KLAMMERN},
      {u"X1)", CMatheOb::FORMEL_KLAMMERN},
      {u")X1(", CMatheOb::FORMEL_KLAMMERN},
      {u".", CMatheOb::FORMEL_ZAHL},
      {u"X1+.", CMatheOb::FORMEL_ZAHL},
      {u"..5", CMatheOb::FORMEL_ZAHL},
      {u"X1+", CMatheOb::FORMEL_OPERAND},
      {u"()", CMatheOb::FORMEL_OPERAND},
      {u"2^-1", CMatheOb::FORMEL_OPERAND},
      {u"X1^-2", CMatheOb::FORMEL_OPERAND},
      {u"", CMatheOb::FORMEL_OPERAND},
      {u"SIN()", CMatheOb::FORMEL_OPERAND},
      {u"X0", CMatheOb::FORMEL_VARIABLE},
      {u"X5", CMatheOb::FORMEL_VARIABLE},
      {u"X1+X99", CMatheOb::FORMEL_VARIABLE},
      {u"X1 2.5", CMatheOb::FORMEL_VARIABLE},  // X12 times .5
      // The work areas: 1025 characters of text, 512 after blanks are dropped, and an
      // inserted 0 or * only while the token text holds fewer than 511 characters.
      {u"1" + Repeat(u" ", 1024), CMatheOb::FORMEL_OK},
      {u"1" + Repeat(u" ", 1025), CMatheOb::FORMEL_LAENGE},
      {Repeat(u"1", 512), CMatheOb::FORMEL_OK},
      {Repeat(u"1", 513), CMatheOb::FORMEL_LAENGE},
      {u"-" + Repeat(u"1", 509), CMatheOb::FORMEL_OK},
      {u"-" + Repeat(u"1", 510), CMatheOb::FORMEL_LAENGE},
      {Repeat(u"1", 508) + u"X1", CMatheOb::FORMEL_OK},
      {Repeat(u"1", 509) + u"X1", CMatheOb::FORMEL_LAENGE},
  };
  for (const Compilefall& f : kFaelle) {
    SCOPED_TRACE(Narrow(f.text.substr(0, 20)));
    CMatheOb fresh;
    DWORD dwCode = fresh.ScanFormel(f.text.c_str());
    if (dwCode == CMatheOb::FORMEL_OK) dwCode = fresh.BuildFormel(0, 4, nullptr);
    EXPECT_EQ(f.dwCode, dwCode);
  }
}

TEST_F(FormelFixture, VariableNumbersMapXnToSources) {
  // Source 0 carries number 40 (X41), source 1 number 42 (X43), source 2 number 0 (X1):
  // the numbers 41 and 43 are the characters ')' and '+' inside the token text.
  const DWORD numbers[3] = {40, 42, 0};
  double v[3] = {10, 2, 3};
  const double* values[3] = {&v[0], &v[1], &v[2]};
  UINT nSlot = 0;
  DWORD dwCode = 0;
  ASSERT_TRUE(ob.CompileFormel(u"X41-X43*X1+(X43)", 3, numbers, values, &nSlot, &dwCode)) << dwCode;
  DWORD dwError = 0;
  EXPECT_DOUBLE_EQ(6.0, ob.CalcFormel(nSlot, &dwError));
  // Unmapped, Xn is source n - 1; a third digit is a number of its own.
  const DWORD twelve[1] = {11};
  ASSERT_TRUE(ob.CompileFormel(u"X1 2", 1, twelve, values, &nSlot, &dwCode));
  EXPECT_DOUBLE_EQ(10.0, ob.CalcFormel(nSlot, &dwError));
  ASSERT_TRUE(ob.CompileFormel(u"X123", 1, twelve, values, &nSlot, &dwCode));
  EXPECT_DOUBLE_EQ(30.0, ob.CalcFormel(nSlot, &dwError));
  ASSERT_TRUE(ob.CompileFormel(u"X2+X3", 3, nullptr, values, &nSlot, &dwCode));
  EXPECT_DOUBLE_EQ(5.0, ob.CalcFormel(nSlot, &dwError));
  // X12 unmapped would be source 11 of one: refused.
  EXPECT_FALSE(Compile(u"X12", &nSlot, &dwCode));
  EXPECT_EQ(CMatheOb::FORMEL_VARIABLE, dwCode);
  // The formulas read the sources where they lie.
  v[1] = 5;
  EXPECT_DOUBLE_EQ(8.0, ob.CalcFormel(3, &dwError));
}

TEST_F(FormelFixture, FormulasShareOnePoolAndSlotsFillFromZero) {
  x[0] = 2;
  UINT nSlot = 99;
  DWORD dwCode = 0;
  ASSERT_TRUE(Compile(u"X1*10+3", &nSlot, &dwCode));
  EXPECT_EQ(0u, nSlot);
  // A failed compile keeps the slot free for the next formula.
  EXPECT_FALSE(Compile(u"X1+", &nSlot, &dwCode));
  EXPECT_EQ(CMatheOb::FORMEL_OPERAND, dwCode);
  ASSERT_TRUE(Compile(u"100-X1/4", &nSlot, &dwCode));
  EXPECT_EQ(1u, nSlot);
  EXPECT_EQ(2u, ob.GetFormelCount());
  DWORD dwError = 0;
  EXPECT_DOUBLE_EQ(23.0, ob.CalcFormel(0, &dwError));
  EXPECT_DOUBLE_EQ(99.5, ob.CalcFormel(1, &dwError));
  EXPECT_DOUBLE_EQ(23.0, ob.CalcFormel(0, &dwError));
  // An empty slot gives 0.0.
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(7, &dwError));
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(CMatheOb::MAX_FORMELN, &dwError));

  ob.FreeAllFormeln();
  EXPECT_EQ(0u, ob.GetFormelCount());
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(0, &dwError));
  ASSERT_TRUE(Compile(u"X1+1", &nSlot, &dwCode));
  EXPECT_EQ(0u, nSlot);
  EXPECT_DOUBLE_EQ(3.0, ob.CalcFormel(0, &dwError));
}

TEST_F(FormelFixture, PoolHoldsFourThousandNinetySixConstants) {
  UINT nSlot = 0;
  DWORD dwCode = 0;
  // A text holds at most 512 characters: 4000 constants in formulas of 200, then 96 more
  // fill the pool and the next constant does not fit.
  int nConstants = 0;
  while (nConstants + 200 <= 4000) {
    ASSERT_TRUE(Compile(u"1" + Repeat(u"+1", 199), &nSlot, &dwCode))
        << dwCode;
    nConstants += 200;
  }
  ASSERT_TRUE(Compile(u"1" + Repeat(u"+1", 95), &nSlot, &dwCode));
  DWORD dwError = 0;
  EXPECT_DOUBLE_EQ(96.0, ob.CalcFormel(nSlot, &dwError));
  EXPECT_FALSE(Compile(u"PI+E", &nSlot, &dwCode));
  EXPECT_EQ(CMatheOb::FORMEL_KONSTANTEN, dwCode);
  EXPECT_FALSE(Compile(u"2", &nSlot, &dwCode));
  EXPECT_EQ(CMatheOb::FORMEL_KONSTANTEN, dwCode);
  ASSERT_TRUE(Compile(u"X1", &nSlot, &dwCode));
  EXPECT_DOUBLE_EQ(200.0, ob.CalcFormel(0, &dwError));
}

TEST_F(FormelFixture, StoreHoldsFourThousandNinetySixFormulas) {
  x[0] = 1;
  UINT nSlot = 0;
  DWORD dwCode = 0;
  for (UINT i = 0; i < CMatheOb::MAX_FORMELN; ++i)
    ASSERT_TRUE(Compile(u"X1+X1", &nSlot, &dwCode)) << i;
  EXPECT_FALSE(Compile(u"X1", &nSlot, &dwCode));
  EXPECT_EQ(CMatheOb::MAX_FORMELN, ob.GetFormelCount());
  DWORD dwError = 0;
  EXPECT_DOUBLE_EQ(2.0, ob.CalcFormel(CMatheOb::MAX_FORMELN - 1, &dwError));
}

TEST_F(FormelFixture, TablesNeedSourcesAndStayInBounds) {
  // No sources: the table of zero entries cannot be allocated.
  UINT nSlot = 0;
  DWORD dwCode = 0;
  EXPECT_FALSE(ob.CompileFormel(u"PI*2", 0, nullptr, nullptr, &nSlot, &dwCode));
  EXPECT_EQ(0u, dwCode);
  EXPECT_EQ(0u, ob.GetFormelCount());
  EXPECT_FALSE(ob.AllocVarTable(CMatheOb::MAX_FORMELN, 1));
  // A pointer for a source beyond the table is not stored; an unbound source reads 0.0.
  ASSERT_EQ(0u, ob.ScanFormel(u"X1+X2"));
  ASSERT_EQ(0u, ob.BuildFormel(0, 2, nullptr));
  ASSERT_TRUE(ob.AllocVarTable(0, 2));
  double v = 4;
  ob.SetVarPtr(0, 2, &v);
  ob.SetVarPtr(CMatheOb::MAX_FORMELN, 0, &v);
  DWORD dwError = 0;
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(0, &dwError));
  ob.SetVarPtr(0, 1, &v);
  EXPECT_DOUBLE_EQ(4.0, ob.CalcFormel(0, &dwError));
  ob.FreeFormel(0);
  EXPECT_DOUBLE_EQ(0.0, ob.CalcFormel(0, &dwError));
}

}  // namespace
