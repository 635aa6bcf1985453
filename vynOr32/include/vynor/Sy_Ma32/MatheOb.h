// The math driver object's arithmetic formula engine: it compiles formula texts over source
// variables into expression trees whose constants lie in one pool, keeps them in numbered
// slots together with a table of pointers to each formula's source values, and evaluates a
// slot on request.
#pragma once

#include "platform/framework.h"

class CMatheOb {
 public:
  enum : UINT {
    MAX_FORMELN = 4096,     // slots of the compiled-formula store
    MAX_KONSTANTEN = 4096,  // constants of all formulas together
    MAX_QUELLTEXT = 1025,   // characters of a formula text
    MAX_TOKENTEXT = 512,    // characters after blanks are dropped and words reduced
  };

  // Result codes of ScanFormel and BuildFormel.
  enum : DWORD {
    FORMEL_OK = 0,
    FORMEL_ZEICHEN = 1,        // invalid character, unknown word, or an X without digit
    FORMEL_OPERATOREN = 2,     // two binary operators in a row
    FORMEL_FUNKTION = 3,       // a function name not followed by '('
    FORMEL_KLAMMERN = 4,       // parentheses do not match
    FORMEL_ZAHL = 5,           // invalid number
    FORMEL_OPERAND = 6,        // an operand is missing
    FORMEL_KONSTANTEN = 7,     // the constant pool is full
    FORMEL_LAENGE = 8,         // the text does not fit the work areas
    FORMEL_OPERATION = 9,      // an operator character without an operation
    FORMEL_SPEICHER = 10,      // no memory for a node
    FORMEL_VARIABLE = 11,      // X0, or an Xn that names no source variable
  };

  // Error codes of CalcFormel; the first failure of an evaluation is the one reported.
  enum : DWORD {
    CALC_OK = 0,
    CALC_DIV_NULL = 15,    // division or remainder by zero
    CALC_LOG_NEG = 16,     // logarithm of a negative number
    CALC_SQRT_NEG = 18,    // square root of a negative number
    CALC_POW_RANGE = 19,   // exponent outside -32768..32767
    CALC_LOG_NULL = 20,    // logarithm of zero
    CALC_POW_NULL = 22,    // zero to a negative power
  };

  CMatheOb();
  ~CMatheOb();
  CMatheOb(const CMatheOb&) = delete;
  CMatheOb& operator=(const CMatheOb&) = delete;

  // Copies the text (up to its end or a line feed) into the work areas and turns it into the
  // checked token text that BuildFormel reads; 0 or the code of the first failure.
  DWORD ScanFormel(LPCTSTR pszFormel);
  // Builds the scanned token text into the slot. The formula has nSources source variables;
  // pVarNumbers (nSources entries, or null) maps Xn to the source whose entry is n - 1.
  // Building into slot 0 empties the constant pool.
  DWORD BuildFormel(UINT nSlot, UINT nSources, const DWORD* pVarNumbers);
  // The slot's zero-filled table of nSources value pointers; FALSE for a slot beyond the
  // store, no sources, or no memory.
  BOOL AllocVarTable(UINT nSlot, UINT nSources);
  // Source nSource of the slot's formula reads the double at pValue.
  void SetVarPtr(UINT nSlot, UINT nSource, const double* pValue);

  // Scans and builds the text into the next free slot, allocates its table and binds source i
  // to ppValues[i]; on success the slot is taken and *pnSlot names it. *pdwCode receives the
  // compile code (0 when the store is full or only the table failed).
  BOOL CompileFormel(LPCTSTR pszFormel, UINT nSources, const DWORD* pVarNumbers,
                     const double* const* ppValues, UINT* pnSlot, DWORD* pdwCode);

  // The slot's value; when *pdwError is 0 on entry it receives the evaluation's error code.
  double CalcFormel(UINT nSlot, DWORD* pdwError);

  // Frees the slot's tree and table and clears it.
  void FreeFormel(UINT nSlot);
  // Frees the slots in use and starts the store again from slot 0.
  void FreeAllFormeln();

  UINT GetFormelCount() const { return m_nFormelCount; }
  // Held while a formula is evaluated; recursive, so the driver's cycle may hold it around.
  CCriticalSection& GetEvalLock() { return m_csEval; }

 private:
  struct CFormelKnoten;
  struct CFormelSlot {
    CFormelKnoten* pRoot = nullptr;
    UINT nLastKonstante = 0;
  };

  // Scan passes.
  DWORD CopyText(LPCTSTR pszFormel);
  DWORD CheckFunctions() const;
  DWORD Classify();
  DWORD InsertImplicitProducts();
  DWORD CheckOperatorPairs() const;
  DWORD SetPriorities();
  BOOL InsertToken(UINT nPos, TCHAR ch, DWORD dwClass);
  UINT TokenEnd(UINT nPos) const;

  // Build.
  DWORD BuildRange(UINT nFirst, UINT nLength, UINT nSources, const DWORD* pVarNumbers,
                   CFormelKnoten** ppNode);
  DWORD BuildOperand(CFormelKnoten* pNode, UINT nFirst, UINT nLength, UINT nSources,
                     const DWORD* pVarNumbers);
  DWORD AddKonstante(CFormelKnoten* pNode, double dValue);
  static void FreeTree(CFormelKnoten* pNode);

  // Evaluation.
  double NodeValue(const CFormelKnoten* pNode);
  double Apply(DWORD nOperation, double a, double b);
  double Fail(DWORD dwError);

  CCriticalSection m_csEval;

  // Compiled-formula store.
  double m_adKonstanten[MAX_KONSTANTEN] = {};
  UINT m_nKonstCount = 0;  // constants in the pool
  UINT m_nKonstPos = 0;    // while evaluating, the next constant to read
  UINT m_nFormelCount = 0;
  DWORD m_dwError = 0;
  UINT m_nCurrentSlot = 0;
  const double** m_apVarTables[MAX_FORMELN] = {};
  UINT m_anVarCounts[MAX_FORMELN] = {};
  CFormelSlot m_aFormeln[MAX_FORMELN];

  // Compile work areas, overwritten by every scan.
  TCHAR m_szQuelle[MAX_QUELLTEXT + 1] = {};
  TCHAR m_szToken[MAX_TOKENTEXT + 1] = {};
  DWORD m_adwKlasse[MAX_TOKENTEXT + 1] = {};
  WORD m_awPrio[MAX_TOKENTEXT + 1] = {};
  UINT m_nTokens = 0;
};
