// The math driver's formula list: one run-time entry per math variable with what its
// computation carries from one pass to the next (links, kind, the kind's parameter block or
// statistics object, the source caches, state words, accumulators and the last result), and
// the state file SY_MA32.BIN that keeps the accumulating kinds across restarts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Sy_Ma32/SQDAT.h"
#include "vynor/Sy_Ma32/VarLinkMap.h"

class QV_CSerialize;

class CDifferenz;
class CMathInfo;
class CMathVariableRT;
class CMatheOb;
class CMinMax;
class CProjekt;
class CSumme;
class CVariableRT;
class CZaehler;

// Status bits of the low status word that the math kinds use.
inline constexpr DWORD MATHE_REVISION = 0x200;
inline constexpr DWORD MATHE_GI = 0x10000;
inline constexpr DWORD MATHE_SPONT = 0x20000;
inline constexpr DWORD MATHE_INVALID = 0x40000;
inline constexpr DWORD MATHE_OFF = 0x100000;
inline constexpr DWORD MATHE_RM_TR = 0x2000000;
inline constexpr DWORD MATHE_ALT_VAL = 0x8000000;
inline constexpr DWORD MATHE_T_STD = 0x40000000;
// The bits that a computed status keeps of its sources.
inline constexpr DWORD MATHE_STATUS_MASK = 0x8170200;
// A release is on with a non-zero value carrying one of these.
inline constexpr DWORD MATHE_RELEASE_MASK = 0x8030200;

// The math kinds.
enum : DWORD {
  MK_FORMEL = 64,
  MK_FORMEL_2048 = 2048,
  MK_FORMEL_4096 = 4096,
  MK_FORMEL_6144 = 6144,
  MK_FORMEL_6208 = 6208,
  MK_MITTEL = 128,
  MK_SUMME = 129,
  MK_MAXIMUM = 130,
  MK_MINIMUM = 131,
  MK_DIFFERENZ = 133,
  MK_GLEITMITTEL = 516,
  MK_GLEITSTDABW = 517,
  MK_STICHPROBE = 520,
  MK_ZAEHLER = 521,
  MK_MITTELWERT = 8192,
  MK_8193 = 8193,
  MK_ZAEHLERWERT_ABS = 16384,
  MK_ZAEHLERWERT_DIFF = 16385,
};

// The state words of a meter entry: its input mode (a meter kind, 0 without meter definition),
// its overflow count and the telegram number last counted.
enum METER_STATE_WORDs { METER_INPUT_MODE = 0, METER_MAX_COUNT = 2, METER_LAST_TELNR = 3 };

bool IsFormelKind(DWORD dwKind);
// The math variable's start value of a new entry, and its sampling interval in seconds.
double GetMathFallbackValue(const CMathVariableRT& variable);
double GetMathSamplingInterval(const CMathVariableRT& variable);
// The kinds whose state the state file keeps.
bool IsStoredKind(DWORD dwKind);

class ZS_S_RT_FORMEL : public CObject {
  DECLARE_DYNCREATE(ZS_S_RT_FORMEL)

 public:
  enum { STATE_WORDS = 10, ACCUMULATORS = 10 };

  ZS_S_RT_FORMEL();
  ZS_S_RT_FORMEL(const ZS_S_RT_FORMEL& other);
  ZS_S_RT_FORMEL& operator=(const ZS_S_RT_FORMEL& other);
  ~ZS_S_RT_FORMEL() override;

  // The list stores the entry's state itself.
  void Serialize(CArchive&) override {}

  // The result operations of every kind. Nothing happens when the entry has a result with
  // exactly this value and status; else the result takes them with the time stamp and the
  // entry has a new result.
  void SetValueRecordIfChanged(double dWert, DWORD dwStatus, DWORD dwZeit, WORD wMsec);
  void SetValueRecordFromPair(double dWert, DWORD dwStatus, const _timeb& zeit) {
    SetValueRecordIfChanged(dWert, dwStatus, zeit.time, zeit.millitm);
  }
  // The result's value when it has a time stamp, else the fallback value; the status OFF.
  void GetValueRecordOrInitial(double& dWert, DWORD& dwStatus) const;

  // The source cache i, or null.
  SQDAT* GetQuelle(UINT i) const { return i < m_quellen.size() ? m_quellen[i] : nullptr; }
  UINT GetQuellenCount() const { return static_cast<UINT>(m_quellen.size()); }

  // The kind data by kind: a statistics object or a parameter block.
  CSumme* GetSumme() const;
  CMinMax* GetMinMax() const;
  CZaehler* GetZaehler() const;
  CDifferenz* GetDifferenz() const;
  BYTE* GetBlock() const { return m_pBlock; }
  DWORD GetBlockSize() const { return m_dwBlockSize; }
  // Takes over a zero-filled block of that size (failure: FALSE, no block).
  BOOL AllocBlock(DWORD dwSize);
  void SetObjekt(CObject* pObjekt);
  // Deletes the object or frees the block.
  void FreeKindData();

  // The window of kinds 516 and 517: n, n - 1, sum, sum of squares, then n values.
  double* GetFenster() const { return reinterpret_cast<double*>(m_pBlock); }

  CProjektVariable m_variable;  // the math variable: the entry's key
  CProjektVariable m_freigabe;  // the release variable; id 0: none
  DWORD m_dwKind = 0;
  DWORD m_dwHatErgebnis = 0;     // has-result flag
  DWORD m_dwNeuesErgebnis = 0;   // new-result flag
  CMatheWert m_ergebnis;
  std::vector<SQDAT*> m_quellen;  // source caches, not owned
  SQDAT* m_pFreigabe = nullptr;   // release cache, not owned
  DWORD m_adwZustand[STATE_WORDS] = {};
  double m_adAkku[ACCUMULATORS] = {};
  double m_dFallback = 0.0;
  CVariableRT* m_pTarif = nullptr;  // the meter's tariff variable, or none

 private:
  CObject* m_pObjekt = nullptr;  // CSumme, CMinMax, CZaehler or CDifferenz
  BYTE* m_pBlock = nullptr;
  DWORD m_dwBlockSize = 0;
};

// Kind 520: statistics over N samples taken on the trigger's edges.
void BerechneStichprobe(ZS_S_RT_FORMEL& entry, const _timeb& zeit);
// Kind 8192: the mean of all sources.
void BerechneMittelwert(ZS_S_RT_FORMEL& entry, const _timeb& zeit, bool bReleased);
// Kinds 16384 and 16385: the absolute meter value or its increment.
void BerechneZaehlerwert(ZS_S_RT_FORMEL& entry, const _timeb& zeit);

class CFormelListe : public CObject, public CVarLinkMap<ZS_S_RT_FORMEL> {
 public:
  explicit CFormelListe(CProjekt* pProjekt);
  ~CFormelListe() override = default;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetOwner(CMatheOb* pOwner) { m_pOwner = pOwner; }
  CMatheOb* GetOwner() const { return m_pOwner; }

  // Makes and adds the entry of a math variable: 1 when it exists afterwards, 0 when not. A
  // variable whose entry cannot be made (a formula that does not compile, a kind without
  // computation here, a source without cache, a period of 0 without trigger) is logged with
  // the reason; *pbNoMemory tells the caller when memory ran out instead.
  int AddFormel(CMathVariableRT* pVariable, BOOL* pbNoMemory = nullptr);

  // The caches of the owner's source and release maps; null for a link they do not hold.
  SQDAT* GetSourceCache(const CProjektVariable& link) const;
  SQDAT* GetReleaseCache(const CProjektVariable& link) const;

  // Compiles the description's formula into the owner's next slot, bound to the entry's
  // caches; the slot goes into the entry's mode word. *pdwCode: the compile code.
  BOOL CompileFormel(ZS_S_RT_FORMEL& entry, CMathInfo& info, DWORD* pdwCode = nullptr);

  // SY_MA32.BIN: version 3 (WORD), the count (DWORD), then per stored entry its key, its kind
  // (DWORD) and its state. Reading takes versions 1 to 3; a record without matching entry is
  // read into a temporary object and dropped.
  void Serialize(CArchive& ar) override;
  // Writes SY_MA32.tmp in the folder (none: the project's data folder) and puts it in place
  // of SY_MA32.BIN; 1 when the new file is in place.
  int Speichern(LPCWSTR pszFolder);
  // Hands the readings of PROCOUNT.BIN (12-byte records: variable id, count, milliseconds in
  // the low half of the third DWORD) to their counters and deletes it, then reads SY_MA32.BIN; a damaged state file is
  // discarded whole (every entry initial, one error-log line) and the load goes on. Nothing
  // on a standby server.
  int Laden();
  // Reads the state a standby received from its server out of the file (from its start); a
  // state that cannot be read whole gives every entry back what it held before. TRUE when read.
  BOOL LadenAusDatei(CFile& file, QV_CSerialize& context);

  static constexpr const char16_t* kStateFile = u"SY_MA32.BIN";
  static constexpr const char16_t* kTempFile = u"SY_MA32.tmp";
  static constexpr const char16_t* kCounterFile = u"PROCOUNT.BIN";

 private:
  enum class Refusal { kNone, kNoMemory, kLogged };
  Refusal MakeEntry(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable);
  Refusal MakeKindData(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable, CMathInfo& info);
  Refusal MakeDifferenz(ZS_S_RT_FORMEL& entry, CMathVariableRT* pVariable, CMathInfo& info);
  void AppendLinkedCaches(ZS_S_RT_FORMEL& entry, const CMathInfo& info);
  void LoadRecord(CArchive& ar, WORD wVersion);
  void ApplyCounterFile();
  // Runs the read; when it fails, the entries of the stored kinds get back what they held.
  bool ReadOrRestore(const std::function<bool()>& read);
  CString GetDataFolder() const;
  // Every entry back to its state at creation.
  void ResetStates();

  CProjekt* m_pProjekt;
  CMatheOb* m_pOwner = nullptr;
};
