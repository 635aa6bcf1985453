// The math driver object: it learns from the project's math variables which variables they
// read, keeps a cache of those values, computes each math variable by its kind when a value
// it depends on arrives (or on every pass for the kinds that follow the clock), and queues
// the results for delivery. Inside it lies the arithmetic formula engine: it compiles formula
// texts over source variables into expression trees whose constants lie in one pool, keeps
// them in numbered slots together with a table of pointers to each formula's source values,
// and evaluates a slot on request.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/SQDAT.h"

class CDrvCmdPokeValue;
class CMathInfo;
class CMathVariableRT;
class CProjekt;
class CVariableRT;
class SL;
class W;

// Where the math driver listens to its sources and hands its results on (the project's
// variable connection).
class IMatheVerbindung {
 public:
  virtual ~IMatheVerbindung() = default;
  // Starts (bOn) or stops listening to the variables.
  virtual void Advise(const std::vector<CVariableRT*>& variables, bool bOn) = 0;
  // A computed value of a math variable, already stored in the variable.
  virtual void NeuerWert(const W& value, CVariableRT* pVariable) = 0;
  // After a delivery of at least one value.
  virtual void Notify() = 0;
  // On the standby the computed values go as one list, newest first, to its value buffer.
  virtual void NeueWerteSB(SL& values) = 0;
};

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

  explicit CMatheOb(CProjekt* pProjekt = nullptr);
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
  // The forms of a math description: its source count, and its variable numbers when it
  // holds one per source.
  DWORD BuildFormel(UINT nSlot, CMathInfo& info);
  BOOL AllocVarTable(UINT nSlot, CMathInfo& info);
  static const DWORD* GetVarNumbers(CMathInfo& info);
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
  // Held while a math variable is computed, written or saved; recursive.
  CCriticalSection& GetEvalLock() { return m_csEval; }

  // --- the driver ---
  CProjekt* GetProjekt() const { return m_pProjekt; }
  // Sets the object up from the variables of the project's math driver and loads their
  // stored state: 1, or 0 on a pure client.
  int Initialisieren();
  // Registers the math variable's sources and release and gives it its entry; always 1.
  int AddMathVariable(CMathVariableRT* pVariable);
  // Registers the math variable as dependant of each of its sources (and of the trigger and
  // sampling variables of the period kinds) in the map; FALSE when one does not exist.
  BOOL RegisterSources(SQDATMap& map, CMathVariableRT* pVariable, BOOL bCount);
  // Listens to the sources in use through the connection; 1.
  int Starten(IMatheVerbindung* pVerbindung);
  void Stoppen();
  bool IsGestartet() const { return m_pVerbindung != nullptr; }
  // Switches a math variable's sources on or off when the value switches its release.
  void CheckRelease(const CMatheWert& record);
  // The sources whose use count went from 0 (with pAdded: by the added counts) are advised;
  // those whose count came down to 0 and that no release in use needs, unadvised.
  void AdviseSources(SQDATMap& map, const SQDATMap* pAdded);
  void UnadviseSources(SQDATMap& map, const SQDATMap& removed);

  // Value intake (main thread): a value of a source is queued; a math variable without time
  // stamp is recomputed at once; null recomputes every math variable.
  int NeuerWert(CVariableRT* pVariable);
  // One math pass: the queued values into the caches and their dependants computed, then
  // the cyclic math variables. 1.
  int Zyklus();
  // Computes one math variable; with force its result is handed on even when unchanged. With
  // an output record the result goes there instead of into the output queue.
  int Berechne(const _timeb& zeit, const CProjektVariable& link, const CProjektVariable* pTrigger, BOOL bForce,
               CMatheWert* pAusgabe);
  // Hands the queued results to their variables and the connection (main thread).
  void LiefereWerte();
  // A write to math variables: the period kinds take the value; 1.
  int Poke(CDrvCmdPokeValue& cmd);
  // Released without release variable, or while the release has a non-zero valid value.
  bool IsReleased(const ZS_S_RT_FORMEL& entry, _timeb& freigabeZeit) const;
  // The formula kinds: the formula's value with the sources' status, or, not released, the
  // current value with OFF.
  void EvalFormel(ZS_S_RT_FORMEL& entry, const _timeb& zeit, bool bReleased);
  // Saves the formula list's state under the evaluation lock.
  int ZustandSpeichern(LPCWSTR pszFolder);

  SQDATMap& GetSourceMap() { return m_quellen; }
  SQDATMap& GetReleaseMap() { return m_freigaben; }
  CFormelListe& GetFormelListe() { return m_formeln; }
  const std::vector<std::unique_ptr<CProjektVariable>>& GetZyklusListe() const { return m_zyklus; }
  bool IsReady() const { return m_bReady; }
  INT_PTR GetAusgabeCount();

  // Status bit 30 (T_STD): set for a time stamp in standard time, cleared in summer time.
  static void SetStandardTimeFlag(CMatheWert& record);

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

  void Verarbeite(const CMatheWert& record, const _timeb& zeit);
  void Dispatch(ZS_S_RT_FORMEL& entry, const CProjektVariable* pTrigger, const _timeb& zeit, bool bReleased,
                const _timeb& freigabeZeit);
  bool IsZyklisch(CMathInfo& info) const;
  void QueueErgebnis(ZS_S_RT_FORMEL& entry);
  void SwitchRelease(const SQDAT& cache, bool bOn);

  CProjekt* m_pProjekt = nullptr;
  bool m_bReady = false;
  std::vector<std::unique_ptr<CProjektVariable>> m_zyklus;  // computed on every pass
  CFormelListe m_formeln;
  IMatheVerbindung* m_pVerbindung = nullptr;
  CMatheWertListe m_eingang;
  CCriticalSection m_csEingang;
  CMatheWertListe m_ausgang;
  CCriticalSection m_csAusgang;
  SQDATMap m_freigaben;                  // release variables and the math variables they release
  SQDATMap m_aktiveFreigaben{false};     // math variables whose release is on
  CCriticalSection m_csEval;
  SQDATMap m_quellen;                    // source variables and the math variables that read them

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
