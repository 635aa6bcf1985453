/*
 * Keeps the parameters of a variable with its ranges, flags, texts, links and limits, and copies,
 * scales and archives them. Seldom used fields, texts and the limit list are created when first
 * needed, and reading without them creates nothing. Limits and alternate value exist as value and
 * raw value; ValueToRaw and the slope from KeepScale convert between the two, so KeepScale has to
 * follow a change of the ranges. A structure element owns no links and computes no raw values,
 * hence the frequent test for it. Serialize moves the fields in one fixed order for both
 * directions, with version gates for later additions.
 */
#include "vynor/Variablen/VarPar.h"

#include <bit>
#include <cfloat>
#include <utility>

#include "qvtools/QV_ContainerStore.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Variablen/VariablenTexts.h"
#include "VariablenSerialize.h"

using variablen::Exchange;
using variablen::VersionOf;

IMPLEMENT_SERIAL(CVarPar, QV_VBABaseCmdTarget, 0)

namespace {

// Goes into the record's version. The highest gate below asks for 12 as well, so a further stored
// field needs a higher number and a gate of its own.
constexpr WORD kVarParSubVersion = 12;
// Records of older tags were laid out differently behind the flag bytes.
constexpr WORD kSpareWordVersion = 6000;
constexpr WORD kSpareWordSubVersion = 4;
// Bits 0 to 11 of the flag word are stored together as one byte each; the other stored flags
// follow singly, behind their version gates.
constexpr int kStoredFlagBits = 12;

// The flag bytes of the stored bits, taken in one read: bit n is set when bit 0 of byte n is.
DWORD ReadFlagBytes(CArchive& ar) {
  BYTE bytes[kStoredFlagBits];
  // A short read throws, so no bit is taken from a byte that was not read. The bytes FF 00 FF
  // followed by nine zeros give bits 0 and 2, that is 5.
  if (ar.Read(bytes, sizeof bytes) != sizeof bytes)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  DWORD dwBits = 0;
  for (int n = 0; n < kStoredFlagBits; ++n) dwBits |= static_cast<DWORD>(bytes[n] & 1) << n;
  return dwBits;
}

// How a data type code is read and rounded.
enum class RawWord { Unsigned, Signed, Float, Zero };
// dMin and dMax bound the type, bRounded makes ValueToRaw drop the decimals, and raw tells
// RawWordToDouble how to read the 32 bits.
struct TypeInfo {
  double dMin;
  double dMax;
  bool bRounded;
  RawWord raw;
};

constexpr double kFloatMax = FLT_MAX;
// The largest 64-bit integers need more than the 53 bits of a double's mantissa: this literal
// becomes 2 to the power 64 and kInt64Max 2 to the power 63, while kInt64Min is exact.
constexpr double kUInt64Max = 18446744073709551615.0;
constexpr double kInt64Min = -9223372036854775808.0;
constexpr double kInt64Max = 9223372036854775807.0;

TypeInfo TypeInfoOf(BYTE byDataType) {
  switch (byDataType) {
    case 1: return {-32768.0, 32767.0, true, RawWord::Signed};
    case 2: case 23: return {0.0, 65535.0, true, RawWord::Unsigned};
    case 3: return {-2147483648.0, 2147483647.0, true, RawWord::Signed};
    case 4: case 17: case 18: case 19: case 24: return {0.0, 4294967295.0, true, RawWord::Unsigned};
    case 5: case 7: return {-kFloatMax, kFloatMax, false, RawWord::Float};
    // Has the range of a float and is not rounded, but its raw word is read as an unsigned number
    // and not as float bits.
    case 11: return {-kFloatMax, kFloatMax, false, RawWord::Unsigned};
    case 6: return {-DBL_MAX, DBL_MAX, false, RawWord::Float};
    case 8: return {0.0, 1.0, true, RawWord::Unsigned};
    case 9: case 15: case 16: case 22: return {0.0, 255.0, true, RawWord::Unsigned};
    case 10: return {-128.0, 127.0, true, RawWord::Signed};
    // Bounded like an integer, yet not rounded, so fractions survive.
    case 20: return {0.0, 2147483647.0, false, RawWord::Float};
    case 12: case 21: return {0.0, 0.0, true, RawWord::Zero};
    // The 64-bit types have their full ranges, so that their values convert to themselves.
    case 25: case 27: return {0.0, kUInt64Max, true, RawWord::Float};
    case 26: return {kInt64Min, kInt64Max, true, RawWord::Float};
    // An unlisted code gets the empty range 0 to 0 and an unsigned raw word.
    default: return {0.0, 0.0, true, RawWord::Unsigned};
  }
}

}  // namespace

// The list gives a limit back through ReleaseModule and does not delete it itself; null entries
// are passed over.
void CVarGrenzeListBase::DeleteItem(CVarGrenze* pLimit) {
  if (pLimit != nullptr) pLimit->ReleaseModule();
}

// Creates the copy through the runtime class of the source, so a limit of a derived class is
// copied as that class and not cut down to CVarGrenze. Null stays null.
CVarGrenze* CVarGrenzeList::CreateType(const CVarGrenze* pSource) {
  if (pSource == nullptr) return nullptr;
  auto* pCopy = static_cast<CVarGrenze*>(pSource->GetRuntimeClass()->CreateObject());
  pCopy->Assign(*pSource);
  return pCopy;
}

template <class T>
void CVarPar::ExchangeRare(CArchive& ar, T CRareFields::*pField) {
  // One path for both directions: storing writes the current value, loading reads over the local
  // copy and passes it to SetRare. Working on a copy avoids a writable reference into a block that
  // may not exist.
  T value = Rare().*pField;
  Exchange(ar, value);
  if (ar.IsLoading()) SetRare(pField, value);
}

CVarPar::CVarPar() { SetDefaults(); }

CVarPar::CVarPar(CProjekt* pProjekt, BOOL bStructElement) : m_pProjekt(pProjekt), m_byLimitBlockSize(50) {
  // The defaults come first and the structure element then overrides some of them. In the other
  // order they would put back the ranges and wipe the element's flag.
  SetDefaults();
  if (bStructElement) ClearForStructElement();
}

CVarPar::~CVarPar() {
  // Has to run while the flags and the rare block still exist, since both decide which links are
  // deleted.
  DeleteOwnedLinks();
  m_pRareTexts.reset();
  delete m_pLimits.load(std::memory_order_acquire);
}

// Empties the list but keeps the list object, so references to it stay valid.
void CVarPar::DetachModule() {
  if (CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire)) pLimits->RemoveAll();
}

void CVarPar::SetDefaults() {
  m_strName.Empty();
  if (m_pRareTexts)
    for (RareText id : {RareText::Tagname, RareText::Recourceslabel, RareText::Unit, RareText::AlternateValueString})
      SetRareText(id, CString());
  m_dRangeMin = m_dSignalMin = 0.0;
  m_dRangeMax = m_dSignalMax = 1.0;
  m_dValueMin = m_dValueMax = m_dRawValueMin = m_dRawValueMax = 0.0;
  // Range and signal both run from 0 to 1 now, so the kept slope is 0.5 / 0.5 = 1.
  KeepScale();
  m_dwRema = m_dwCounterGroup = 0;
  m_dwArraySizeOld = 1;
  m_wDigits = 0;
  m_byUpdatePriority = 0;
  m_byDataType = 0;
  m_bySetValueProtocol = 1;
  // Replaces the whole flag word, so the mark of a structure element is gone as well.
  m_dwFlags = VARPAR_IN_OUT | VARPAR_SV_VBA;
  if (CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire)) pLimits->RemoveAll();
  m_pRare.reset();
}

void CVarPar::ClearForStructElement() {
  m_dRangeMin = m_dRangeMax = m_dSignalMin = m_dSignalMax = 0.0;
  // Both ranges are empty now, so the scale is marked as flat and its slope is 0.
  KeepScale();
  SetRare(&CRareFields::dSpareReal, 0.0);
  SetRare(&CRareFields::fHDUpdate, 0.0f);
  m_dwArraySizeOld = 0;
  SetRare(&CRareFields::wSpareWord, WORD{0});
  m_bySetValueProtocol = 0;
  // Assigned, not added: the default flags are dropped. From here on this flag keeps the record
  // from owning links and from computing raw values.
  m_dwFlags = VARPAR_IS_STRUCT_ELEMENT;
  m_strName = u"T";
}

const CVarPar::CRareFields CVarPar::kNoRareFields;

// Gives the record a block of its own, so the callers here first check that there is something to
// store in it.
CVarPar::CRareFields& CVarPar::MakeRare() {
  if (!m_pRare) m_pRare = std::make_unique<CRareFields>();
  return *m_pRare;
}

void CVarPar::SetSlot(int nSlot, CProjektVariable* pLink) {
  // Clearing a slot needs no block when there is none. A link, or the marker, creates it.
  if (pLink != nullptr || m_pRare) ReplaceSlot(MakeRare().slots[nSlot], pLink);
}

// Skips null and the marker, which are no objects to delete. The slots are not cleared, so nothing
// may follow their pointers afterwards.
void CVarPar::DeleteOwnedLinks() {
  if (GetIsStructElement()) return;
  for (CProjektVariable* pSlot : Rare().slots)
    if (IsLinkObject(pSlot)) delete pSlot;
}

// The links and limits are told just when the project really changes.
void CVarPar::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == m_pProjekt) return;
  m_pProjekt = pProjekt;
  OnSetProjekt(pProjekt);
}

void CVarPar::OnSetProjekt(CProjekt* pProjekt) {
  // The links of a structure element belong to another owner, so they keep their project, and its
  // limits are left alone too.
  if (GetIsStructElement()) return;
  const CRareFields& links = Rare();
  if (IsLinkObject(links.slots[kAlarmQuitSlot])) links.slots[kAlarmQuitSlot]->SetProjekt(pProjekt);
  for (int n = 0; n < VARPAR_ALARM_PV_COUNT; ++n)
    if (IsLinkObject(links.slots[n])) links.slots[n]->SetProjekt(pProjekt);
  // as_const picks the const overload, which gives a shared empty list; the other one would create
  // a list for a record without limits.
  const CVarGrenzeList& limits = std::as_const(*this).GetLimitList();
  for (POSITION pos = limits.GetHeadPosition(); pos != nullptr;) limits.GetNext(pos)->SetProjekt(pProjekt);
}

void CVarPar::GetDumpText(CString& text) { text.AppendFormat(IDS_VARPAR_DUMP_NAME, GetName().GetString()); }

// Copies the fields directly and not through the setters, so the raw values are taken over as they
// are instead of being computed from half-copied ranges. When the source has no project, the
// current one is used. Copying a record onto itself changes nothing.
void CVarPar::Assign(const CVarPar& src, BOOL bWithLimits, BOOL bKeepDataType) {
  if (&src == this) return;
  CProjekt* pSourceProjekt = src.m_pProjekt != nullptr ? src.m_pProjekt : CProjektListe::Get().GetCurrentProjekt();
  SetProjekt(pSourceProjekt);
  m_strName = src.m_strName;
  for (RareText id : {RareText::Tagname, RareText::Recourceslabel, RareText::Unit, RareText::AlternateValueString})
    SetRareText(id, src.GetRareText(id));
  m_dRangeMin = src.m_dRangeMin;
  m_dRangeMax = src.m_dRangeMax;
  m_dSignalMin = src.m_dSignalMin;
  m_dSignalMax = src.m_dSignalMax;
  // Derives the slope from the four bounds just copied.
  KeepScale();
  m_dValueMin = src.m_dValueMin;
  m_dValueMax = src.m_dValueMax;
  m_dRawValueMin = src.m_dRawValueMin;
  m_dRawValueMax = src.m_dRawValueMax;
  m_dwRema = src.m_dwRema;
  m_dwCounterGroup = src.m_dwCounterGroup;
  m_dwArraySizeOld = src.m_dwArraySizeOld;
  m_wDigits = src.m_wDigits;
  m_byUpdatePriority = src.m_byUpdatePriority;
  // With bKeepDataType the record keeps its type, though ranges and raw values still come from the
  // source.
  if (!bKeepDataType) m_byDataType = src.m_byDataType;
  m_bySetValueProtocol = src.m_bySetValueProtocol;
  // Two records without the block stay without it. The links are copied under the old
  // ownership, before the flags change it.
  if (m_pRare || src.m_pRare) AssignRare(src.Rare());
  m_dwFlags = src.m_dwFlags;
  // A record without a list of its own copies an empty one by keeping none.
  if (bWithLimits && (src.m_pLimits.load(std::memory_order_acquire) != nullptr ||
                      m_pLimits.load(std::memory_order_acquire) != nullptr))
    GetLimitList() = src.GetLimitList();
}

void CVarPar::AssignRare(const CRareFields& src) {
  CRareFields& rare = MakeRare();
  CopySlot(rare.slots[kAlarmQuitSlot], src.slots[kAlarmQuitSlot]);
  for (int n = 0; n < VARPAR_ALARM_PV_COUNT; ++n) CopySlot(rare.slots[n], src.slots[n]);
  rare.dAlternateValue = src.dAlternateValue;
  rare.dRawAlternateValue = src.dRawAlternateValue;
  rare.dSpareReal = src.dSpareReal;
  rare.dHystNeg = src.dHystNeg;
  rare.dHystPos = src.dHystPos;
  rare.fHDUpdate = src.fHDUpdate;
  rare.dwHDSize = src.dwHDSize;
  rare.dwAlarmQuitPVValue = src.dwAlarmQuitPVValue;
  rare.dwAdjustHardware = src.dwAdjustHardware;
  rare.dwAdjustVynor = src.dwAdjustVynor;
  rare.dwMaxGradient = src.dwMaxGradient;
  rare.dwLocking = src.dwLocking;
  rare.wSpareWord = src.wSpareWord;
  rare.wAlarmDomain = src.wAlarmDomain;
}

// Afterwards the slot holds its own copy of the source's link, the marker, or nothing.
void CVarPar::CopySlot(CProjektVariable*& pSlot, const CProjektVariable* pSource) {
  // A link that is already there is overwritten in place, so pointers to it stay valid; otherwise
  // the slot gets a clone.
  if (IsLinkObject(pSource)) {
    if (IsLinkObject(pSlot))
      *pSlot = *pSource;
    else
      pSlot = pSource->Clone();
    return;
  }
  // The source is null or the marker here. The cast just lets the marker be stored; the methods
  // here test IsLinkObject before they use a slot as a link.
  if (IsLinkObject(pSlot) && !GetIsStructElement()) delete pSlot;
  pSlot = const_cast<CProjektVariable*>(pSource);
}

CProjektVariable* CVarPar::GetAlarmPV(int n) const {
  return n >= 0 && n < VARPAR_ALARM_PV_COUNT ? Rare().slots[n] : nullptr;
}

void CVarPar::SetAlarmPV(int n, CProjektVariable* pLink) {
  // An index out of range changes nothing, and pLink is then not taken over.
  if (n >= 0 && n < VARPAR_ALARM_PV_COUNT) SetSlot(n, pLink);
}

void CVarPar::SetAlarmQuitPV(CProjektVariable* pLink) { SetSlot(kAlarmQuitSlot, pLink); }

void CVarPar::ReplaceSlot(CProjektVariable*& pSlot, CProjektVariable* pLink) {
  // Setting the same pointer again must end here; otherwise the link would be deleted and its
  // dangling pointer stored.
  if (pSlot == pLink) return;
  if (IsLinkObject(pSlot) && !GetIsStructElement()) delete pSlot;
  pSlot = pLink;
}

void CVarPar::SetFlag(DWORD dwBit, BOOL bSet) {
  if (bSet)
    m_dwFlags |= dwBit;
  else
    m_dwFlags &= ~dwBit;
}

// Keeps the raw limit in step with the value. It is computed with the ranges of this moment, so
// after a change of the ranges RecalcRawValues has to follow.
void CVarPar::SetValueMin(double d) {
  m_dValueMin = d;
  if (!GetIsStructElement()) m_dRawValueMin = ValueToRaw(d);
}

void CVarPar::SetValueMax(double d) {
  m_dValueMax = d;
  if (!GetIsStructElement()) m_dRawValueMax = ValueToRaw(d);
}

void CVarPar::SetAlternateValue(double d) {
  SetRare(&CRareFields::dAlternateValue, d);
  if (!GetIsStructElement()) SetRare(&CRareFields::dRawAlternateValue, ValueToRaw(d));
}

// Creates the list at first use without a lock. Two threads may both build one:
// compare_exchange_strong lets one pointer in, the unique_ptr of the loser frees its list, and
// pExpected then holds the winner's.
CVarGrenzeList& CVarPar::GetLimitList() {
  if (CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire)) return *pLimits;
  auto pNew = std::make_unique<CVarGrenzeList>(true, m_byLimitBlockSize, RUNTIME_CLASS(CVarGrenze));
  CVarGrenzeList* pExpected = nullptr;
  if (m_pLimits.compare_exchange_strong(pExpected, pNew.get(), std::memory_order_acq_rel)) return *pNew.release();
  return *pExpected;
}

// Records without a list share this one empty list for reading. It is allocated once and not
// deleted, so it outlives the records that use it.
const CVarGrenzeList& CVarPar::GetLimitList() const {
  static const CVarGrenzeList* const pNoLimits = new CVarGrenzeList(true, 10, RUNTIME_CLASS(CVarGrenze));
  const CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire);
  return pLimits != nullptr ? *pLimits : *pNoLimits;
}

CVarGrenzeList CVarPar::MakeEmptyLimitList() const {
  return CVarGrenzeList(true, m_byLimitBlockSize, RUNTIME_CLASS(CVarGrenze));
}

BOOL CVarPar::RemoveLimit(short n) {
  CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire);
  // A negative index and a missing list both give a null position, so FALSE is returned without
  // creating a list.
  POSITION pos = n >= 0 && pLimits != nullptr ? pLimits->FindIndex(n) : nullptr;
  if (pos == nullptr) return FALSE;
  pLimits->RemoveAt(pos);
  return TRUE;
}

CVarGrenze* CVarPar::GetLimit(int n) const {
  const CVarGrenzeList& limits = GetLimitList();
  POSITION pos = n >= 0 ? limits.FindIndex(n) : nullptr;
  return pos != nullptr ? limits.GetAt(pos) : nullptr;
}

// Compares pointers, not contents. The result counts from 0 and fits GetLimit and RemoveLimit.
int CVarPar::IndexOfLimit(CVarGrenze* pLimit) const {
  const CVarGrenzeList& limits = GetLimitList();
  int n = 0;
  for (POSITION pos = limits.GetHeadPosition(); pos != nullptr; ++n)
    if (limits.GetNext(pos) == pLimit) return n;
  return -1;
}

void CVarPar::RecalcRawValues() {
  if (GetIsStructElement()) return;
  SetRawValueMin(ValueToRaw(GetValueMin()));
  SetRawValueMax(ValueToRaw(GetValueMax()));
  SetRawAlternateValue(ValueToRaw(GetAlternateValue()));
}

// The setters used here compute the raw value again from the converted one, so for a rounded type
// a raw value with decimals does not survive this call.
void CVarPar::RecalcValuesFromRaw() {
  if (GetIsStructElement()) return;
  SetValueMin(RawToValue(GetRawValueMin()));
  SetValueMax(RawToValue(GetRawValueMax()));
  SetAlternateValue(RawToValue(GetRawAlternateValue()));
}

void CVarPar::SetDefaultRanges() {
  const BYTE byDataType = GetDataType();
  // Real types get -1000 to 1000 instead of the bounds in the type table. Type 20 is excepted and
  // takes 0 to 2147483647.
  if (byDataType != 20 && IsRealType()) {
    SetRangeMin(-1000.0);
    SetRangeMax(1000.0);
  } else {
    SetRangeMin(GetTypeMin(byDataType));
    SetRangeMax(GetTypeMax(byDataType));
  }
  SetSignalMin(GetRangeMin());
  SetSignalMax(GetRangeMax());
  SetValueMin(GetRangeMin());
  SetValueMax(GetRangeMax());
  // Comes last because SetValueMin and SetValueMax have just computed raw limits of their own;
  // these lines replace them with the ends of the signal range.
  SetRawValueMin(GetSignalMin());
  SetRawValueMax(GetSignalMax());
}

BOOL CVarPar::IsStringValue() const { return W::IsString(GetDataType()); }
BOOL CVarPar::IsBit() const { return W::IsBit(GetDataType()); }

// Type 11 counts as a float although RawWordToDouble reads its raw word as an unsigned number.
BOOL CVarPar::IsFloatType() const {
  const BYTE by = GetDataType();
  return by == 5 || by == 7 || by == 11;
}

BOOL CVarPar::IsDoubleType() const {
  const BYTE by = GetDataType();
  return by == 6 || by == 20;
}

double CVarPar::GetTypeMin(BYTE byDataType) { return TypeInfoOf(byDataType).dMin; }
double CVarPar::GetTypeMax(BYTE byDataType) { return TypeInfoOf(byDataType).dMax; }

double CVarPar::RescaleSlope(double fromMin, double fromMax, double toMin, double toMax) {
  const double a = toMax / 2 - toMin / 2;
  const double b = fromMax / 2 - fromMin / 2;
  return a / b;
}

// An empty source range gives 0.
double CVarPar::LinearAdjustRaw(double dValue) const {
  if (IsDoubleEqual(m_dRangeMax, m_dRangeMin)) return 0.0;
  // This slope, from range to signal, is computed on each call; KeepScale stores the one for the
  // opposite direction.
  return RescaleBySlope(dValue, m_dRangeMin, RescaleSlope(m_dRangeMin, m_dRangeMax, m_dSignalMin, m_dSignalMax),
                        m_dSignalMin);
}

// The slope of an empty signal range is not used, and not computed.
void CVarPar::KeepScale() {
  m_bScaleFlat = IsDoubleEqual(m_dSignalMax, m_dSignalMin);
  m_dScaleSlope = m_bScaleFlat ? 0.0 : RescaleSlope(m_dSignalMin, m_dSignalMax, m_dRangeMin, m_dRangeMax);
}

double CVarPar::ValueToRaw(double dValue) const {
  const double dRaw = LinearAdjustRaw(dValue);
  // Types marked bRounded go through FunktionStellen with 0 decimals; the others keep their
  // fraction.
  return TypeInfoOf(GetDataType()).bRounded ? FunktionStellen(dRaw, 0) : dRaw;
}

// The same bits mean different numbers: 0xFFFFFFFF is -1 when signed and 4294967295 when unsigned,
// and 0x3F800000 is 1.0 as a float. The sign is taken from bit 31, so a 16-bit value has to arrive
// sign-extended: 0x0000FFFF reads as 65535 for type 1 too.
double CVarPar::RawWordToDouble(DWORD dwRaw, BYTE byDataType) {
  switch (TypeInfoOf(byDataType).raw) {
    case RawWord::Zero: return 0.0;
    case RawWord::Signed: return static_cast<double>(static_cast<LONG>(dwRaw));
    case RawWord::Float: return static_cast<double>(std::bit_cast<float>(dwRaw));
    case RawWord::Unsigned: break;
  }
  return static_cast<double>(dwRaw);
}

void CVarPar::Serialize(CArchive& ar) {
  // The project comes first because the version below is built from it and links read later are
  // created with it.
  if (!ar.IsStoring()) {
    if (CProjekt* pProjekt = variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  }
  QV_CVersion version(kVarParSubVersion, VersionOf(m_pProjekt));
  // Readers of an older tag expect a layout that this writer does not produce.
  if (ar.IsStoring() && !version.IstVersion(kSpareWordVersion, kSpareWordSubVersion))
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  version.Serialize(ar);
  // From here on the order of the calls is the stored layout. A field moved, or added without a
  // version gate, would shift what follows it in existing archives.
  SerializeRanges(ar);
  ExchangeRare(ar, &CRareFields::fHDUpdate);
  ExchangeRare(ar, &CRareFields::dwHDSize);
  Exchange(ar, m_byDataType);
  ExchangeRare(ar, &CRareFields::dAlternateValue);
  ExchangeRare(ar, &CRareFields::dRawAlternateValue);
  if (version.IstVersion(6200, 7)) ExchangeRareText(ar, RareText::AlternateValueString);
  Exchange(ar, m_dwRema);
  Exchange(ar, m_wDigits);
  SerializeNames(ar, version);
  SerializeFlags(ar, version);
  SerializeAlarmLinks(ar, version);
  SerializeLimits(ar);
}

// A record without a list stores an empty one as a new record has it, and keeps none after
// loading a list that reads the same. Loading reads the list's block as the list's own reader
// does, and makes a list only for a plain form or for entries: most records have no limits.
// A damaged entry leaves the record without a list.
void CVarPar::SerializeLimits(CArchive& ar) {
  // A list that already exists reads and writes itself; the rest deals with a record that has
  // none.
  if (CVarGrenzeList* pLimits = m_pLimits.load(std::memory_order_acquire)) {
    pLimits->Serialize(ar);
    return;
  }
  if (ar.IsStoring()) {
    MakeEmptyLimitList().Serialize(ar);
    return;
  }
  // The plain form is read past; what remains of it is a list that does not own its entries.
  if (!vyn::LoadContainerHead(ar)) {
    vyn::SkipPlainForm<void>(ar);
    GetLimitList().SetOwner(false);
    return;
  }
  const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
  DWORD_PTR nCount = vyn::LoadContainerCount(ar, 1);
  if (nCount == 0) return;
  CVarGrenzeList loaded = MakeEmptyLimitList();
  for (; nCount > 0; --nCount) loaded.AddTail(vyn::LoadItem<CVarGrenze>(ar, pClass));
  CVarGrenzeList& limits = GetLimitList();
  for (POSITION pos = loaded.GetHeadPosition(); pos != nullptr;) limits.AddTail(loaded.GetNext(pos));
  // Both lists hold the same pointers now. Ownership has to be dropped here, or the destructor of
  // loaded would release the limits that the record has just taken over.
  loaded.SetOwner(false);
}

// Walks the chain. An id occurs at most once, because SetRareText looks here before it adds a
// node.
CVarPar::CRareTextNode* CVarPar::FindRareText(RareText id) const {
  for (CRareTextNode* pNode = m_pRareTexts.get(); pNode != nullptr; pNode = pNode->pNext.get())
    if (pNode->id == id) return pNode;
  return nullptr;
}

// The reference points into the node or to one shared empty string. Setting another text leaves it
// valid, since nodes do not move.
const CString& CVarPar::GetRareText(RareText id) const {
  static const CString empty;
  const CRareTextNode* pNode = FindRareText(id);
  return pNode != nullptr ? pNode->text : empty;
}

void CVarPar::SetRareText(RareText id, const CString& text) {
  if (CRareTextNode* pNode = FindRareText(id)) {
    pNode->text = text;
    return;
  }
  // An id without a node already reads as empty, so no node is made for an empty text.
  if (text.IsEmpty()) return;
  auto pNode = std::make_unique<CRareTextNode>();
  pNode->text = text;
  pNode->id = id;
  // The old chain moves behind the new node before that node becomes the head; assigning the head
  // first would destroy the chain.
  pNode->pNext = std::move(m_pRareTexts);
  m_pRareTexts = std::move(pNode);
}

void CVarPar::ExchangeRareText(CArchive& ar, RareText id) {
  if (ar.IsStoring()) {
    ar << GetRareText(id);
    return;
  }
  CString text;
  ar >> text;
  // Most of these texts are empty, and a variable without any set keeps none.
  if (!text.IsEmpty() || m_pRareTexts) SetRareText(id, text);
}

void CVarPar::SerializeRanges(CArchive& ar) {
  for (double* pValue : {&m_dRangeMin, &m_dRangeMax, &m_dSignalMin, &m_dSignalMax, &m_dValueMin, &m_dValueMax,
                         &m_dRawValueMin, &m_dRawValueMax})
    Exchange(ar, *pValue);
  ExchangeRare(ar, &CRareFields::dSpareReal);
  // The bounds were read past their setters, so the slope has to be derived again.
  if (ar.IsLoading()) KeepScale();
}

void CVarPar::SerializeNames(CArchive& ar, const QV_CVersion& version) {
  Exchange(ar, m_strName);
  ExchangeRareText(ar, RareText::Tagname);
  ExchangeRareText(ar, RareText::Recourceslabel);
  ExchangeRareText(ar, RareText::Unit);
  ExchangeRare(ar, &CRareFields::dHystNeg);
  ExchangeRare(ar, &CRareFields::dHystPos);
  Exchange(ar, m_byUpdatePriority);
  ExchangeRare(ar, &CRareFields::dwMaxGradient);
  Exchange(ar, m_dwArraySizeOld);
  Exchange(ar, m_dwCounterGroup);
  ExchangeRare(ar, &CRareFields::dwAdjustHardware);
  ExchangeRare(ar, &CRareFields::dwAdjustVynor);
  // Holds whenever the record is stored, since Serialize refuses older tags; an older archive
  // lacks this word.
  if (version.IstVersion(kSpareWordVersion, kSpareWordSubVersion)) ExchangeRare(ar, &CRareFields::wSpareWord);
}

// A flag byte: 0xFF for a set bit, 0 for a clear one; read as set when its bit 0 is 1.
void CVarPar::SerializeFlagBit(CArchive& ar, DWORD dwBit) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>((m_dwFlags & dwBit) ? 0xFF : 0x00);
    return;
  }
  BYTE by = 0;
  ar >> by;
  SetFlag(dwBit, (by & 1) != 0);
}

void CVarPar::SerializeFlags(CArchive& ar, const QV_CVersion& version) {
  if (ar.IsStoring()) {
    // Bit 0 goes first, the order in which ReadFlagBytes collects the bytes.
    for (int nBit = 0; nBit < kStoredFlagBits; ++nBit) SerializeFlagBit(ar, 1u << nBit);
  } else {
    // The mask is 0xFFF. Higher bits keep their value here, because those that are stored are read
    // singly later on.
    constexpr DWORD kStoredBits = (1u << kStoredFlagBits) - 1;
    m_dwFlags = (m_dwFlags & ~kStoredBits) | ReadFlagBytes(ar);
  }
  if (!ar.IsStoring() && !version.IstVersion(kSpareWordVersion, kSpareWordSubVersion)) {
    // The older layout has a DWORD at this place; it is read and dropped so that the next field
    // starts at the right byte.
    DWORD dwOlderLayout = 0;
    ar >> dwOlderLayout;
  }
  if (version.IstVersion(6200, 6)) {
    ExchangeRare(ar, &CRareFields::dwLocking);
    SerializeFlagBit(ar, VARPAR_NORMAL_STATE);
  }
}

// The gates rise along the layout: an archive that passes (6200, 9) but not (6200, 10) holds the
// quit link and its fields and ends before VARPAR_NORMAL_STATE_ACTIVE.
void CVarPar::SerializeAlarmLinks(CArchive& ar, const QV_CVersion& version) {
  if (version.IstVersion(6200, 7))
    for (int n = 0; n < VARPAR_ALARM_PV_COUNT; ++n) SerializeLink(ar, n);
  if (version.IstVersion(6200, 8)) SerializeFlagBit(ar, VARPAR_VAR_IN_ASM);
  if (version.IstVersion(6200, 9)) {
    SerializeLink(ar, kAlarmQuitSlot);
    ExchangeRare(ar, &CRareFields::dwAlarmQuitPVValue);
    Exchange(ar, m_bySetValueProtocol);
    SerializeFlagBit(ar, VARPAR_SV_ACT);
    SerializeFlagBit(ar, VARPAR_SV_VBA);
  }
  if (version.IstVersion(6200, 10)) SerializeFlagBit(ar, VARPAR_NORMAL_STATE_ACTIVE);
  if (version.IstVersion(6203, 11)) ExchangeRare(ar, &CRareFields::wAlarmDomain);
  if (version.IstVersion(6210, 12)) SerializeFlagBit(ar, VARPAR_SBO);
}

// A presence byte, then the link's record; the marker is written as an absent link. An absent
// link leaves the slot as it was. A structure element owns no link: a link read for its empty
// slot would have no owner and is read past.
void CVarPar::SerializeLink(CArchive& ar, int nSlot) {
  // Looks at the slot without creating the rare block, so storing and absent links leave a record
  // without one as it is.
  CProjektVariable* const pLink = Rare().slots[nSlot];
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(IsLinkObject(pLink) ? 1 : 0);
    if (IsLinkObject(pLink)) pLink->Serialize(ar);
    return;
  }
  BYTE byPresent = 0;
  ar >> byPresent;
  if (byPresent == 0) return;
  if (!IsLinkObject(pLink) && GetIsStructElement()) {
    // The temporary link consumes the stored bytes, so the next field starts where it should.
    CProjektVariable(m_pProjekt).Serialize(ar);
    return;
  }
  // The block is made once a link is known to be present. A slot with nothing or the marker gets a
  // new link, while an existing link is loaded in place and keeps its address.
  CProjektVariable*& rSlot = MakeRare().slots[nSlot];
  if (!IsLinkObject(rSlot)) rSlot = new CProjektVariable(m_pProjekt);
  rSlot->Serialize(ar);
}
