// Bit formulas: compiled logical conditions over single bits, status bits, an option and
// comparisons of a snapshot table's variables, joined by AND, OR, XOR, NOT and parentheses;
// and their text form, which CCombiFormelParser compiles and prints.
#pragma once

#include "platform/framework.h"

class CVarWertArray;
class CVarWert;

// One operand of a bit formula; stored as a 20-byte record.
struct CCombiElement {
  // Operators joining an element to the next one; the high byte is the precedence class.
  enum : WORD {
    OP_NONE = 0,
    OP_OR = 0x0201,
    OP_XOR = 0x0202,
    OP_AND = 0x0501,
    OP_NOT = 0x1001,  // a NOT element: negates the operand or group that follows
  };
  // Codes: 0..31 a value bit, 0x40..0x7F a status bit, CODE_OPTION the option, bit 15 a
  // comparison (bits 0-1 first kind, 2-3 second kind, 4-7 operator).
  enum : WORD {
    CODE_STATUSBIT = 0x40,
    CODE_OPTION = 0x100,
    CODE_VERGLEICH = 0x8000,
  };
  enum : WORD { KIND_WERT = 1, KIND_STATUS = 2, KIND_KONSTANTE = 3 };
  enum : WORD { CMP_AND = 1, CMP_OR, CMP_LT, CMP_LE, CMP_GT, CMP_GE, CMP_EQ, CMP_NE };

  WORD m_wOperand = 0;    // 1-based snapshot index; 0 in a NOT element
  WORD m_wDepth = 0;      // parenthesis depth of the element's operator
  LONG m_lValue = 0;      // the constant, or the second operand's number
  WORD m_wOperator = 0;
  WORD m_wCode = 0;
  DWORD m_dwReserved = 0;
  BYTE m_bNot = 0;        // 1 inverts the truth value
  BYTE m_bResult = 0;     // truth value of the latest evaluation
  WORD m_wReserved = 0;

  bool IsVergleich() const { return (m_wCode & CODE_VERGLEICH) != 0; }
  WORD FirstKind() const { return m_wCode & 3; }
  WORD SecondKind() const { return (m_wCode >> 2) & 3; }
  WORD Vergleich() const { return (m_wCode >> 4) & 0xF; }
  bool HasSecondOperand() const {
    return IsVergleich() && (SecondKind() == KIND_WERT || SecondKind() == KIND_STATUS);
  }
  bool operator==(const CCombiElement&) const = default;
};

// The record's stored form, field by field.
void SerializeElements(CArchive& ar, CCombiElement* pElements, INT_PTR nCount);

class CCombiFormel : public CObject {
  DECLARE_SERIAL(CCombiFormel)

 public:
  // Results of Evaluate.
  enum : DWORD { EVAL_FALSE = 0, EVAL_TRUE = 1, EVAL_NO_VALUE = 2, EVAL_INVALID = 3 };

  CCombiFormel() = default;
  ~CCombiFormel() override = default;

  // 1 for an empty formula; 2 when an operand lies beyond the snapshot array, or (input check
  // on) has no value; 3 (input check on) when one has status INVALID.
  DWORD Evaluate(CVarWertArray& werte);
  virtual void EvalElement(CCombiElement& e, CVarWertArray& werte);
  // ORs into the snapshot entries the bits and flags that the formula reads of them.
  void CollectMasks(CVarWertArray& werte) const;
  void Serialize(CArchive& ar) override;

  void SetInputCheck(BOOL bOn) { m_bInputCheck = bOn ? 1 : 0; }
  CArray<CCombiElement>& GetElements() { return m_aElements; }
  const CArray<CCombiElement>& GetElements() const { return m_aElements; }
  // Takes over another formula's elements whole.
  void CopyElements(const CCombiFormel& other) { m_aElements.Copy(other.m_aElements); }

  // The same number of elements, each pair equal in its first 19 bytes (all but the high byte
  // of the reserved word).
  BOOL IsEqual(const CCombiFormel& other) const;
  // After the formula variable of 0-based index n is removed, the operands that name a later
  // one name the one before it; operands naming the removed variable stay.
  void RemoveVariable(int n);
  // TRUE when no operand names a formula variable beyond the count.
  BOOL CheckVariableIndices(INT_PTR nVariables) const;

 protected:
  CArray<CCombiElement> m_aElements;

 private:
  void Combine(INT_PTR a, INT_PTR& b, INT_PTR& next);
  void CheckInput(const CVarWert& w);
  static bool VergleichValue(const CCombiElement& e, const CVarWert& a, const CVarWert* pB);

  DWORD m_dwState = 0;
  BYTE m_bInputCheck = 0;
};

// Compiles a text into the elements of its base formula and prints elements back as text.
// The status bit names are a table of 64 names of up to 100 characters (name n at index n).
class CCombiFormelParser : public CCombiFormel {
 public:
  enum { NAME_LEN = 100, NAME_COUNT = 64 };
  CCombiFormelParser(DWORD dwMaxOperand, const TCHAR (*pNamen)[NAME_LEN]);

  void SetText(const CString& strText) { m_strText = strText; }
  const CString& GetText() const { return m_strText; }

  // TRUE when the whole text compiled; on failure the elements are empty and the text with
  // the failing position goes to the error log.
  BOOL Compile();
  // Replaces the text with the printed form of the elements.
  void Print();
  CString OperandText(const CCombiElement& e) const;
  static CString OperatorText(const CCombiElement& e);

 protected:
  // The words of the value, the status and the option (upper-cased; empty when the language
  // library has none, and then an empty word matches everywhere without taking a character).
  CString m_strWertWort;
  CString m_strStatusWort;
  CString m_strOptionWort;

 private:
  BOOL ParseElement(CCombiElement& e);
  BOOL ParseOperand(CCombiElement& e);
  BOOL ParseVergleich(CCombiElement& e, WORD wFirstKind);
  BOOL ParseOperator(CCombiElement& e);
  BOOL ParseOperandNumber(WORD& wNumber);
  BOOL TakeWord(const CString& strWord);
  BOOL TakeKeyword(const char* pszWord);
  BOOL ParseNumber(DWORD& dwValue);
  void SkipBlanks();
  TCHAR Peek(int nAhead = 0) const;
  const CString& KindWord(WORD wKind) const;
  BOOL Fail();

  CString m_strText;
  BYTE m_bFehler = 0;
  DWORD m_dwMaxOperand;
  BYTE m_bEnde = 0;
  int m_nPos = 0;
  const TCHAR (*m_pNamen)[NAME_LEN];
};
