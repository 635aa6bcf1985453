// The scalar members: BOOL, the integers of 8 to 64 bits and the two floating types, with
// their text and VARIANT forms, limit check, choice texts and comparison.
#pragma once

#include "platform/com_error.h"
#include "vynor/Prop/PropEntryValue.h"

// What differs between the numeric value types.
template <class T>
struct PropNumberTraits;

// The limit check of the numeric members: only in access state 1 and only with both
// limits, each widened by max(1, |limit|) x DBL_EPSILON. 2 when the getter cannot be called,
// 1 outside the limits or for a limit that is no number.
tagPropError PropCheckLimits(CPropEntryBase* pEntry, CPropBase* pHolder, double dValue,
                             const std::function<bool(CPropParam&)>& readState);

// Coerces a VARIANT to vt; a failure throws _com_error with the coercion's code.
void PropCoerceVariant(const VARIANT& var, VARTYPE vt, VARIANT& out);

template <class T>
class CPropEntryNumber : public CPropEntryValue<T> {
 public:
  typedef PropNumberTraits<T> Traits;
  using CPropEntryValue<T>::CPropEntryValue;

  WORD GetVarType() const override { return Traits::kVarType; }

  void GetText(CPropBase* pHolder, CString& strText) override { strText = Traits::Format(this->ReadValue(pHolder, 0)); }
  void SetText(CPropBase* pHolder, const CString& strText) override { WriteChecked(pHolder, ParseText(strText), 1); }
  void GetDisplayText(CPropBase* pHolder, CString& strText) override {
    CPropParam state;
    const T value = this->ReadValue(pHolder, 0, &state);
    CString strChoice;
    if (state.FindChoiceText(Traits::ChoiceKey(value), strChoice) &&
        !(Traits::kEmptyChoiceFallsBack && strChoice.IsEmpty())) {
      strText = strChoice;
      return;
    }
    strText = Traits::Format(value);
  }
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override {
    VariantInit(pVar);
    if (pHolder == nullptr || !Traits::kHasVariant) return false;
    Traits::Store(*pVar, this->ReadValue(pHolder, 1));
    return true;
  }
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override {
    if (pHolder == nullptr || !Traits::kSetsVariant) return PROP_NOTAVAILABLE;
    VARIANT coerced;
    PropCoerceVariant(var, Traits::kVarType, coerced);
    return WriteChecked(pHolder, Traits::Load(coerced), 1);
  }
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override {
    return this->ReadValue(pHolderA, 0) == this->ReadValue(pHolderB, 0);
  }
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override {
    T value{};
    int nArg = 1;
    this->CallGetter(pSource, value, nullptr, nArg);
    return WriteChecked(pTarget, value, nArg);
  }
  tagPropError Reapply(CPropBase* pHolder, int nFlag) override {
    if (!Traits::kReapplies) return PROP_OUTOFLIMITS;
    return WriteChecked(pHolder, this->ReadValue(pHolder, 0), nFlag);
  }
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override {
    const T a = this->ReadValue(pHolderA, 0);
    const T b = this->ReadValue(pHolderB, 0);
    if (this->GetState().HasChoices()) return CompareChoiceTexts(Traits::ChoiceKey(a), Traits::ChoiceKey(b));
    return a == b ? 0 : (a < b ? -1 : 1);
  }

  // The limit check, then the setter.
  tagPropError WriteChecked(CPropBase* pHolder, const T& value, int nFlag) {
    const tagPropError result = CheckLimits(pHolder, value);
    return result != PROP_OK ? result : this->CallSetter(pHolder, value, nFlag);
  }
  tagPropError CheckLimits(CPropBase* pHolder, const T& value) {
    return PropCheckLimits(this, pHolder, Traits::ToDouble(value), [&](CPropParam& state) {
      T current{};
      int nArg = 0;
      return this->CallGetter(pHolder, current, &state, nArg);
    });
  }

 protected:
  virtual T ParseText(const CString& strText) { return Traits::Parse(strText); }

 private:
  int CompareChoiceTexts(DWORD dwA, DWORD dwB) const {
    CString strA, strB;
    this->GetState().FindChoiceText(dwA, strA);
    this->GetState().FindChoiceText(dwB, strB);
    return strA.CompareNoCase(strB);
  }
};

// Formats, parses and converts one numeric type. kVarType is the VARIANT type of reads;
// kSetsVariant whether writes by VARIANT exist.
template <class T, VARTYPE vt, bool bSetsVariant>
struct PropNumberTraitsBase {
  static constexpr VARTYPE kVarType = vt;
  static constexpr bool kHasVariant = true;
  static constexpr bool kSetsVariant = bSetsVariant;
  static constexpr bool kReapplies = true;
  static constexpr bool kEmptyChoiceFallsBack = false;
  static double ToDouble(T value) { return static_cast<double>(value); }
  static DWORD ChoiceKey(T value) { return static_cast<DWORD>(value); }
};

CString PropFormatUnsigned(ULONGLONG value);
CString PropFormatSigned(LONGLONG value);
CString PropFormatDouble(double value);
// The C library's decimal reading: blanks, sign, digits; no digit gives 0.
LONGLONG PropParseInteger(const CString& strText);
// The C library's floating reading, truncated toward zero into 32 bits; negative values
// give 0, values above the range the largest value.
DWORD PropParseUnsignedFloating(const CString& strText);
// Floating reading with a comma as the decimal point.
double PropParseDouble(const CString& strText);
// A floating value as the unsigned 32-bit key of a choice list.
DWORD PropChoiceKey(double value);

template <>
struct PropNumberTraits<BYTE> : PropNumberTraitsBase<BYTE, VT_UI1, true> {
  static CString Format(BYTE v) { return PropFormatUnsigned(v); }
  static BYTE Parse(const CString& s) { return static_cast<BYTE>(PropParseInteger(s)); }
  static void Store(VARIANT& var, BYTE v) { var.vt = VT_UI1; var.bVal = v; }
  static BYTE Load(const VARIANT& var) { return var.bVal; }
};
template <>
struct PropNumberTraits<signed char> : PropNumberTraitsBase<signed char, VT_I1, false> {
  static CString Format(signed char v) { return PropFormatSigned(v); }
  static signed char Parse(const CString& s) { return static_cast<signed char>(PropParseInteger(s)); }
  static void Store(VARIANT& var, signed char v) { var.vt = VT_I1; var.cVal = static_cast<CHAR>(v); }
  static signed char Load(const VARIANT& var) { return static_cast<signed char>(var.cVal); }
};
template <>
struct PropNumberTraits<WORD> : PropNumberTraitsBase<WORD, VT_UI2, false> {
  static CString Format(WORD v) { return PropFormatUnsigned(v); }
  static WORD Parse(const CString& s) { return static_cast<WORD>(PropParseInteger(s)); }
  static void Store(VARIANT& var, WORD v) { var.vt = VT_UI2; var.uiVal = v; }
  static WORD Load(const VARIANT& var) { return var.uiVal; }
};
template <>
struct PropNumberTraits<SHORT> : PropNumberTraitsBase<SHORT, VT_I2, true> {
  static CString Format(SHORT v) { return PropFormatSigned(v); }
  static SHORT Parse(const CString& s) { return static_cast<SHORT>(PropParseInteger(s)); }
  static void Store(VARIANT& var, SHORT v) { var.vt = VT_I2; var.iVal = v; }
  static SHORT Load(const VARIANT& var) { return var.iVal; }
};
template <>
struct PropNumberTraits<DWORD> : PropNumberTraitsBase<DWORD, VT_UI4, false> {
  static constexpr bool kEmptyChoiceFallsBack = true;
  static CString Format(DWORD v) { return PropFormatUnsigned(v); }
  static DWORD Parse(const CString& s) { return PropParseUnsignedFloating(s); }
  static void Store(VARIANT& var, DWORD v) { var.vt = VT_UI4; var.ulVal = v; }
  static DWORD Load(const VARIANT& var) { return var.ulVal; }
};
template <>
struct PropNumberTraits<LONG> : PropNumberTraitsBase<LONG, VT_I4, true> {
  static CString Format(LONG v) { return PropFormatSigned(v); }
  static LONG Parse(const CString& s) { return _wtol(s.GetString()); }
  static void Store(VARIANT& var, LONG v) { var.vt = VT_I4; var.lVal = v; }
  static LONG Load(const VARIANT& var) { return var.lVal; }
};
template <>
struct PropNumberTraits<float> : PropNumberTraitsBase<float, VT_R4, true> {
  static CString Format(float v) { return PropFormatDouble(v); }
  static float Parse(const CString& s) { return static_cast<float>(PropParseDouble(s)); }
  static void Store(VARIANT& var, float v) { var.vt = VT_R4; var.fltVal = v; }
  static float Load(const VARIANT& var) { return var.fltVal; }
  static DWORD ChoiceKey(float v) { return PropChoiceKey(v); }
};
template <>
struct PropNumberTraits<double> : PropNumberTraitsBase<double, VT_R8, true> {
  static CString Format(double v) { return PropFormatDouble(v); }
  static double Parse(const CString& s) { return PropParseDouble(s); }
  static void Store(VARIANT& var, double v) { var.vt = VT_R8; var.dblVal = v; }
  static double Load(const VARIANT& var) { return var.dblVal; }
  static DWORD ChoiceKey(double v) { return PropChoiceKey(v); }
};
// The 64-bit members have no text or VARIANT form of their own and no Reapply.
template <class T>
struct PropNumberTraits64 : PropNumberTraitsBase<T, sizeof(T) == 8 && T(-1) < T(0) ? VT_I8 : VT_UI8, false> {
  static constexpr bool kHasVariant = false;
  static constexpr bool kReapplies = false;
  static CString Format(T) { return CString(); }
  static T Parse(const CString& s) { return static_cast<T>(_wtoi64(s.GetString())); }
  static void Store(VARIANT&, T) {}
  static T Load(const VARIANT&) { return T(); }
};
template <>
struct PropNumberTraits<ULONGLONG> : PropNumberTraits64<ULONGLONG> {};
template <>
struct PropNumberTraits<LONGLONG> : PropNumberTraits64<LONGLONG> {};

class CPropEntryVT_UI1 : public CPropEntryNumber<BYTE> {
  DECLARE_DYNCREATE(CPropEntryVT_UI1)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_UI1, CPropEntryNumber<BYTE>, BYTE, SetEditKind(1);)
};
class CPropEntryVT_I1 : public CPropEntryNumber<signed char> {
  DECLARE_DYNCREATE(CPropEntryVT_I1)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_I1, CPropEntryNumber<signed char>, signed char, SetEditKind(1);)
};
class CPropEntryVT_UI2 : public CPropEntryNumber<WORD> {
  DECLARE_DYNCREATE(CPropEntryVT_UI2)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_UI2, CPropEntryNumber<WORD>, WORD, SetEditKind(1);)
};
class CPropEntryVT_I2 : public CPropEntryNumber<SHORT> {
  DECLARE_DYNCREATE(CPropEntryVT_I2)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_I2, CPropEntryNumber<SHORT>, SHORT, SetEditKind(1);)
};
class CPropEntryVT_UI4 : public CPropEntryNumber<DWORD> {
  DECLARE_DYNCREATE(CPropEntryVT_UI4)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_UI4, CPropEntryNumber<DWORD>, DWORD, SetEditKind(1); SetDisplayWidth(80);)
};
class CPropEntryVT_I4 : public CPropEntryNumber<LONG> {
  DECLARE_DYNCREATE(CPropEntryVT_I4)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_I4, CPropEntryNumber<LONG>, LONG, SetEditKind(1); SetDisplayWidth(80);)
};
class CPropEntryVT_R4 : public CPropEntryNumber<float> {
  DECLARE_DYNCREATE(CPropEntryVT_R4)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_R4, CPropEntryNumber<float>, float, SetEditKind(1); SetDisplayWidth(80);)
};
class CPropEntryVT_R8 : public CPropEntryNumber<double> {
  DECLARE_DYNCREATE(CPropEntryVT_R8)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_R8, CPropEntryNumber<double>, double, SetEditKind(1); SetDisplayWidth(80);)
};
class CPropEntryVT_UI8 : public CPropEntryNumber<ULONGLONG> {
  DECLARE_DYNCREATE(CPropEntryVT_UI8)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_UI8, CPropEntryNumber<ULONGLONG>, ULONGLONG, SetEditKind(1);)
};
class CPropEntryVT_I8 : public CPropEntryNumber<LONGLONG> {
  DECLARE_DYNCREATE(CPropEntryVT_I8)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_I8, CPropEntryNumber<LONGLONG>, LONGLONG, SetEditKind(1);)
};

// TRUE and FALSE: only the exact text "TRUE" reads as true; no limits, no choices in the
// comparison (true above false).
class CPropEntryVT_BOOL : public CPropEntryValue<bool> {
  DECLARE_DYNCREATE(CPropEntryVT_BOOL)
  PROP_ENTRY_CONSTRUCTORS(CPropEntryVT_BOOL, CPropEntryValue<bool>, bool, SetEditKind(1);)

 public:
  WORD GetVarType() const override { return VT_BOOL; }
  void GetText(CPropBase* pHolder, CString& strText) override;
  void SetText(CPropBase* pHolder, const CString& strText) override;
  bool GetVariant(CPropBase* pHolder, VARIANT* pVar) override;
  tagPropError SetVariant(CPropBase* pHolder, const VARIANT& var) override;
  bool IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) override;
  tagPropError CopyValue(CPropBase* pSource, CPropBase* pTarget) override;
  tagPropError Reapply(CPropBase* pHolder, int nFlag) override;
  int Compare(CPropBase* pHolderA, CPropBase* pHolderB) override;
};
