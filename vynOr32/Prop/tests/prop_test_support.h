// What the property tests share: the language texts the entries ask for, project services
// that a test fills, and a holder with one property of every scalar and string kind.
#pragma once

#include <map>
#include <string>

#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropServices.h"

namespace proptest {

// Installs the texts 5542, 5698, 8074, 8075, 8581, 8582 and 24000 in front of the
// resource chain for the test's duration.
class ScopedTexts {
 public:
  ScopedTexts();
  ~ScopedTexts();

 private:
  // The loader found at construction, put back by the destructor. The fallback of LoadTestText is
  // a single global, so keep one ScopedTexts alive at a time.
  vyn::StringLoader m_previous;
};

// Services whose lookups answer from the tables a test fills; installed as the resolver
// for every project while the object lives.
class TestServices : public IPropProjectServices {
 public:
  TestServices();
  ~TestServices() override;

  // The lookups ignore the project argument, so a test can pass a null project and still get
  // answers from the tables.
  CSystemModelManager* GetSystemModelManager(CProjekt*) override { return m_pManager; }
  bool FindFontName(CProjekt*, WORD wNumber, CString& strName) override;
  bool FindFontNumber(CProjekt*, const CString& strName, WORD& wNumber) override;
  // One colour in the table is enough to count as having palettes; an empty table plays the
  // project without any.
  bool HasPalettes(CProjekt*) override { return !m_palette.empty(); }
  bool GetPaletteColorName(CProjekt*, DWORD dwIndex, CString& strName) override;
  bool GetPaletteColor(CProjekt*, DWORD dwIndex, COLORREF& color) override;
  CPictureInfosRT* GetPictureInfos(CProjekt*) override { return m_pScreens; }
  bool FindReaMaName(CProjekt*, DWORD dwNumber, CString& strName) override;
  bool FindReaMaNumber(CProjekt*, const CString& strName, DWORD& dwNumber) override;

  // Borrowed pointers: the test that sets them keeps ownership, as the destructor does not delete
  // them.
  CSystemModelManager* m_pManager = nullptr;
  CPictureInfosRT* m_pScreens = nullptr;
  std::map<WORD, CString> m_fonts;
  std::map<DWORD, CString> m_reactionMatrices;
  struct PaletteColor {
    CString strName;
    COLORREF color;
  };
  std::map<DWORD, PaletteColor> m_palette;

 private:
  PropServicesResolver m_previous;
};

// Property ids of CTestHolder.
enum : DWORD {
  // The ids count up from here, so ID_UI1 is 1002 and ID_READONLY is 1014. An id inserted in the
  // middle shifts those after it.
  ID_BOOL = 1001,
  ID_UI1,
  ID_I1,
  ID_UI2,
  ID_I2,
  ID_UI4,
  ID_I4,
  ID_R4,
  ID_R8,
  ID_UI8,
  ID_I8,
  ID_BSTR,
  ID_COMPUTER,
  ID_READONLY,
};

// One property of each scalar and string kind. Every getter reports the state the test
// sets (disabled, limits, choices); every setter stores the value and counts, or refuses
// with m_refuse.
class CTestHolder : public CObject, public CPropBase {
 public:
  // One description shared by all holders of this class, so the entries must not depend on the
  // state of a single object.
  static CPropStatic m_cStatic;
  // Counts the runs of InitPropEntries over all holders, which lets a test see whether the
  // description was built again. Compare differences, since the count carries over from one test
  // to the next.
  static int s_nDescriptions;

  // Getter and setter of a member of H, a class derived from CTestHolder or this class.
  template <class H, class T, T H::*pMember>
  void GetOf(T& value, CPropParam* pParam, int&) {
    // The cast lets a derived holder use a pointer to its own member. It is not checked at run
    // time, so H must be the object's class or one of its bases.
    value = static_cast<H*>(this)->*pMember;
    Report(pParam);
  }
  template <class H, class T, T H::*pMember>
  tagPropError SetOf(const T& value, int) {
    // The refusal comes before the store, so a refused write changes neither the member nor
    // m_nSets.
    if (m_refuse != PROP_OK) return m_refuse;
    static_cast<H*>(this)->*pMember = value;
    ++m_nSets;
    return PROP_OK;
  }
  template <class T, T CTestHolder::*pMember>
  void Get(T& value, CPropParam* pParam, int& nArg) {
    // Fixes H to CTestHolder, so an entry has to name just the type and the member; derived
    // holders call GetOf with their own class.
    GetOf<CTestHolder, T, pMember>(value, pParam, nArg);
  }
  template <class T, T CTestHolder::*pMember>
  tagPropError Set(const T& value, int nFlag) {
    return SetOf<CTestHolder, T, pMember>(value, nFlag);
  }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void SetModified(bool bModified) override {
    // Counts calls, not changes: SetModified(false) raises it as well.
    ++m_nModified;
    CPropBase::SetModified(bModified);
  }
  // Holds the last id written. The ids start at 1001, so 0 means that nothing has been written
  // yet.
  void OnPropWritten(DWORD dwId) override { m_dwWritten = dwId; }

  void SetLimits(double dLower, double dUpper);
  void Report(CPropParam* pParam) const;

  bool m_bool = false;
  BYTE m_ui1 = 0;
  signed char m_i1 = 0;
  WORD m_ui2 = 0;
  SHORT m_i2 = 0;
  DWORD m_ui4 = 0;
  LONG m_i4 = 0;
  float m_r4 = 0;
  double m_r8 = 0;
  ULONGLONG m_ui8 = 0;
  LONGLONG m_i8 = 0;
  CString m_str;
  CString m_computer;

  CProjekt* m_pProjekt = nullptr;
  // Any value but PROP_OK makes the setters fail with exactly this value until the test puts
  // PROP_OK back.
  tagPropError m_refuse = PROP_OK;
  bool m_bDisabled = false;
  bool m_bLimits = false;
  // SetLimits stores both as doubles, also when the property asked is an integer one. Report
  // passes them on only while m_bLimits is set.
  COleVariant m_lower, m_upper;
  // Value to text. The map is sorted, so Report adds the choices by ascending value, not in the
  // order the test filled them in.
  std::map<DWORD, CString> m_choices;
  int m_nSets = 0;
  int m_nModified = 0;
  DWORD m_dwWritten = 0;
};

// The entry of a holder by id.
template <class E = CPropEntryBase>
E* Entry(CPropBase& holder, DWORD dwId) {
  // Null when the entry is of another class than E; a null from FindPropById passes through the
  // cast as null.
  return dynamic_cast<E*>(holder.FindPropById(dwId));
}

inline CString Text(CPropBase& holder, DWORD dwId) {
  CString text;
  // The entry is used without a check, so the id must be one that the holder describes.
  Entry(holder, dwId)->GetText(&holder, text);
  return text;
}

inline CString DisplayText(CPropBase& holder, DWORD dwId) {
  CString text;
  Entry(holder, dwId)->GetDisplayText(&holder, text);
  return text;
}

// The value in the table under the key; false when there is none.
template <class K, class V>
bool FindIn(const std::map<K, V>& table, const K& key, V& value) {
  auto it = table.find(key);
  if (it == table.end()) return false;
  // Written on a hit only, so after a miss the caller's variable still holds what it held before.
  value = it->second;
  return true;
}

// The key of the first value equal to the given one; false when there is none.
template <class K, class V>
bool FindKeyOf(const std::map<K, V>& table, const V& value, K& key) {
  // Scans in key order, so the lowest key wins among equal values: with the same name under 1 and
  // 3 the answer is 1.
  for (const auto& [k, v] : table)
    if (v == value) {
      key = k;
      return true;
    }
  return false;
}


namespace detail {

// LoadTestText is a free function and has no ScopedTexts object to ask, so the loader to fall back
// on is kept here.
inline vyn::StringLoader g_previousLoader = nullptr;

inline bool LoadTestText(UINT nID, std::u16string& text) {
  static const std::map<UINT, std::u16string> texts = {
      {5542, u"Automatical"},      {5698, u"%d.%m.%Y %H:%M:%S"}, {8074, u"<no name>"},
      {8075, u"<no palette>"},     {8581, u"Equipment model %d"}, {8582, u"Equipment group %d"},
      {24000, u"Pumps"},
  };
  // The test texts win over the resource chain. Other ids go to the previous loader, and without
  // one the load fails and leaves the text as it was.
  if (auto it = texts.find(nID); it != texts.end()) {
    text = it->second;
    return true;
  }
  return g_previousLoader != nullptr && g_previousLoader(nID, text);
}

inline TestServices* g_services = nullptr;

inline IPropProjectServices* ResolveTestServices(CProjekt*) { return g_services; }

}  // namespace detail

// SetStringLoader installs the new loader and returns the old one in a single step; the body can
// copy it to the fallback only after that.
inline ScopedTexts::ScopedTexts() : m_previous(vyn::SetStringLoader(&detail::LoadTestText)) { detail::g_previousLoader = m_previous; }

inline ScopedTexts::~ScopedTexts() {
  // The old loader goes back first, so LoadTestText is out of use before its fallback is cleared.
  vyn::SetStringLoader(m_previous);
  detail::g_previousLoader = nullptr;
}

// From here on the resolver returns this object for whatever project is asked. The pointer is a
// single global, so a second object would take over from the first.
inline TestServices::TestServices() : m_previous(SetPropServicesResolver(&detail::ResolveTestServices)) { detail::g_services = this; }

inline TestServices::~TestServices() {
  // The resolver is replaced before the pointer is cleared, so ResolveTestServices is no longer
  // installed when it would return null.
  SetPropServicesResolver(m_previous);
  detail::g_services = nullptr;
}

inline bool TestServices::FindFontName(CProjekt*, WORD wNumber, CString& strName) {
  return FindIn(m_fonts, wNumber, strName);
}

inline bool TestServices::FindFontNumber(CProjekt*, const CString& strName, WORD& wNumber) {
  return FindKeyOf(m_fonts, strName, wNumber);
}

inline bool TestServices::GetPaletteColorName(CProjekt*, DWORD dwIndex, CString& strName) {
  // The table holds name and colour together, so the record is copied out and one half handed on.
  // A miss returns before strName is touched.
  PaletteColor color;
  if (!FindIn(m_palette, dwIndex, color)) return false;
  strName = color.strName;
  return true;
}

inline bool TestServices::GetPaletteColor(CProjekt*, DWORD dwIndex, COLORREF& rgb) {
  PaletteColor color;
  if (!FindIn(m_palette, dwIndex, color)) return false;
  rgb = color.color;
  return true;
}

inline bool TestServices::FindReaMaName(CProjekt*, DWORD dwNumber, CString& strName) {
  return FindIn(m_reactionMatrices, dwNumber, strName);
}

inline bool TestServices::FindReaMaNumber(CProjekt*, const CString& strName, DWORD& dwNumber) {
  return FindKeyOf(m_reactionMatrices, strName, dwNumber);
}

// ---- CTestHolder ----

inline CPropStatic CTestHolder::m_cStatic(u"CTestHolder");
inline int CTestHolder::s_nDescriptions = 0;

// Describes the properties in the order of the ids. The flag is ignored, so the list is completed
// on each run.
inline void CTestHolder::InitPropEntries(CPropStatic* pInfo, int) {
  ++s_nDescriptions;
  typedef CTestHolder H;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&H::Get<bool, &H::m_bool>, &H::Set<bool, &H::m_bool>, u"Bool", ID_BOOL,
                                        PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_UI1(&H::Get<BYTE, &H::m_ui1>, &H::Set<BYTE, &H::m_ui1>, u"UI1", ID_UI1,
                                       PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I1(&H::Get<signed char, &H::m_i1>, &H::Set<signed char, &H::m_i1>, u"I1", ID_I1,
                                      PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_UI2(&H::Get<WORD, &H::m_ui2>, &H::Set<WORD, &H::m_ui2>, u"UI2", ID_UI2,
                                       PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I2(&H::Get<SHORT, &H::m_i2>, &H::Set<SHORT, &H::m_i2>, u"I2", ID_I2,
                                      PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&H::Get<DWORD, &H::m_ui4>, &H::Set<DWORD, &H::m_ui4>, u"UI4", ID_UI4,
                                       PROP_NO_GROUP, 6));
  // The one entry with 0x100 set on top of the usual 6.
  pInfo->AddEntry(new CPropEntryVT_I4(&H::Get<LONG, &H::m_i4>, &H::Set<LONG, &H::m_i4>, u"I4", ID_I4,
                                      PROP_NO_GROUP, 0x106));
  pInfo->AddEntry(new CPropEntryVT_R4(&H::Get<float, &H::m_r4>, &H::Set<float, &H::m_r4>, u"R4", ID_R4,
                                      PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_R8(&H::Get<double, &H::m_r8>, &H::Set<double, &H::m_r8>, u"R8", ID_R8,
                                      PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_UI8(&H::Get<ULONGLONG, &H::m_ui8>, &H::Set<ULONGLONG, &H::m_ui8>, u"UI8", ID_UI8,
                                       PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I8(&H::Get<LONGLONG, &H::m_i8>, &H::Set<LONGLONG, &H::m_i8>, u"I8", ID_I8,
                                      PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&H::Get<CString, &H::m_str>, &H::Set<CString, &H::m_str>, u"Text", ID_BSTR,
                                        PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryZT_COMPUTER(&H::Get<CString, &H::m_computer>, &H::Set<CString, &H::m_computer>,
                                            u"Computer", ID_COMPUTER, PROP_NO_GROUP, 6));
  // Reads the same member as the I4 entry but has no setter and the flags 2, so a value written
  // through ID_I4 shows up here while this entry cannot store one.
  pInfo->AddEntry(
      new CPropEntryVT_I4(&H::Get<LONG, &H::m_i4>, nullptr, u"ReadOnly", ID_READONLY, PROP_NO_GROUP, 2));
  // Has to follow the last AddEntry, as it closes the list built above.
  pInfo->CompleteEntries();
}

inline void CTestHolder::SetLimits(double dLower, double dUpper) {
  // Nothing here switches the limits off again; a test that wants none afterwards clears m_bLimits
  // itself.
  m_bLimits = true;
  m_lower = COleVariant(dLower);
  m_upper = COleVariant(dUpper);
}

inline void CTestHolder::Report(CPropParam* pParam) const {
  // A caller that wants just the value passes no state object.
  if (pParam == nullptr) return;
  if (m_bDisabled) pParam->SetEnabled(FALSE);
  if (m_bLimits) {
    pParam->SetLowerLimit(m_lower);
    pParam->SetUpperLimit(m_upper);
  }
  for (const auto& [value, text] : m_choices) pParam->AddChoice(text, value);
}


}  // namespace proptest
