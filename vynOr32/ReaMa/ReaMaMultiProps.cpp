// The property descriptions of the multi matrices and their chain states.
#include <utility>

#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/ReaMa/ReaMaMulti.h"

CPropStatic QV_MultiRemaKettZustand::m_cStatic(u"QV_MultiRemaKettZustand");
CPropStatic CReaMaMultiBin::m_cStatic(u"CReaMaMultiBin");

namespace {

constexpr DWORD kFlags = 0x6;
constexpr DWORD GRP_MULTI = 24451;
// The text of "Anzahl"; the entries after it take the following texts in their order.
constexpr UINT kFirstMultiText = 24452;

}  // namespace

void QV_MultiRemaKettZustand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef QV_MultiRemaKettZustand K;
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetFieldProp<DWORD, &K::m_dwChainValue>,
                                       &K::SetFieldProp<DWORD, &K::m_dwChainValue>, u"ChainValue", 23343,
                                       PROP_NO_GROUP, kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetFieldProp<DWORD, &K::m_dwChainValueMask>,
                                       &K::SetFieldProp<DWORD, &K::m_dwChainValueMask>, u"ChainValueMask", 23344,
                                       PROP_NO_GROUP, kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetHalfProp<&K::m_ullChainState, 0>,
                                       &K::SetHalfProp<&K::m_ullChainState, 0>, u"ChainStateLO", 23345, PROP_NO_GROUP,
                                       kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetHalfProp<&K::m_ullChainState, 32>,
                                       &K::SetHalfProp<&K::m_ullChainState, 32>, u"ChainStateHI", 23346,
                                       PROP_NO_GROUP, kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetHalfProp<&K::m_ullChainStateMask, 0>,
                                       &K::SetHalfProp<&K::m_ullChainStateMask, 0>, u"ChainStateMaskLO", 23347,
                                       PROP_NO_GROUP, kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&K::GetHalfProp<&K::m_ullChainStateMask, 32>,
                                       &K::SetHalfProp<&K::m_ullChainStateMask, 32>, u"ChainStateMaskHI", 23348,
                                       PROP_NO_GROUP, kFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&K::GetFieldProp<CString, &K::m_strChainText>,
                                        &K::SetFieldProp<CString, &K::m_strChainText>, u"ChainText", 23349,
                                        PROP_NO_GROUP, kFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// CReaMaMultiBin

template <class A, A CReaMaMultiBin::*pArray, std::size_t... I>
void CReaMaMultiBin::AddByteEntries(CPropStatic* pInfo, const char16_t* pszName, UINT nFirstText,
                                    LONG (*nNumber)(int), std::index_sequence<I...>) {
  auto add = [&](CPropEntryBase* pEntry, int nIndex) { pInfo->AddEntry(pEntry)->SetSecondKey(nNumber(nIndex)); };
  CString name;
  (..., (name.Format(u"%s%d", pszName, static_cast<int>(I)),
         add(new CPropEntryVT_UI1(&CReaMaMultiBin::GetByteProp<A, pArray, I>,
                                  &CReaMaMultiBin::SetByteProp<A, pArray, I>, name, nFirstText + static_cast<UINT>(I),
                                  GRP_MULTI, kFlags),
             static_cast<int>(I))));
}

void CReaMaMultiBin::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CReaMa::InitPropEntries(pInfo, 0);
  typedef CReaMaMultiBin M;
  typedef std::array<BYTE, MULTI_MAX_BITS> Bits;
  typedef std::array<BYTE, 7> Parts;
  UINT nText = kFirstMultiText;
  auto add = [&](CPropEntryBase* pEntry, LONG nNumber) {
    pInfo->AddEntry(pEntry)->SetSecondKey(nNumber);
    ++nText;
  };
  add(new CPropEntryVT_UI1(&M::GetFieldProp<BYTE, &M::m_byBitCount>, &M::SetBitCountProp, u"Anzahl", nText, GRP_MULTI,
                           kFlags),
      26);
  AddByteEntries<Bits, &M::m_valueBits>(pInfo, u"WertBit", nText, [](int i) { return LONG{27} + i; },
                                        std::make_index_sequence<MULTI_MAX_BITS>());
  nText += MULTI_MAX_BITS;
  // Status bits 0 and 1 came last to the numbering.
  AddByteEntries<Bits, &M::m_statusBits>(pInfo, u"StatusBit", nText, [](int i) { return i < 2 ? 116 + i : 57 + i; },
                                         std::make_index_sequence<MULTI_MAX_BITS>());
  nText += MULTI_MAX_BITS;
  AddByteEntries<Parts, &M::m_layout>(pInfo, u"CELAnsicht", nText, [](int i) { return LONG{89} + i; },
                                      std::make_index_sequence<7>());
  nText += 7;
  AddByteEntries<Parts, &M::m_lengths>(pInfo, u"CELLaenge", nText, [](int i) { return LONG{96} + i; },
                                       std::make_index_sequence<7>());
  nText += 7;
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwSwitchedOff>, &M::SetFieldProp<DWORD, &M::m_dwSwitchedOff>,
                           u"Abgeschaltet", nText, GRP_MULTI, kFlags),
      103);
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwSwitchedOffStatus>,
                           &M::SetFieldProp<DWORD, &M::m_dwSwitchedOffStatus>, u"AbgeschaltetStatus", nText, GRP_MULTI,
                           kFlags),
      104);
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwSwitchedOffMask>,
                           &M::SetFieldProp<DWORD, &M::m_dwSwitchedOffMask>, u"AbgeschaltetStatusMaske", nText,
                           GRP_MULTI, kFlags),
      105);
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwSwitchedOffIgnore>,
                           &M::SetFieldProp<DWORD, &M::m_dwSwitchedOffIgnore>, u"AbgeschaltetStatusIgnore", nText,
                           GRP_MULTI, kFlags),
      106);
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwNoOldNewCompare>,
                           &M::SetFieldProp<DWORD, &M::m_dwNoOldNewCompare>, u"KeinAltNeuVergleich", nText, GRP_MULTI,
                           kFlags),
      107);
  add(new CPropEntryVT_UI4(&M::GetFieldProp<DWORD, &M::m_dwNoOldNewCompareValue>,
                           &M::SetFieldProp<DWORD, &M::m_dwNoOldNewCompareValue>, u"KeinAltNeuVergleich_NEZ", nText,
                           GRP_MULTI, kFlags),
      108);
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&M::GetChainNode, &M::SetChainNode, u"Chain", 24882, PROP_NO_GROUP, kFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError CReaMaMultiBin::SetBitCountProp(const BYTE& value, int) {
  if (value > MULTI_MAX_BITS) return PROP_OUTOFLIMITS;
  m_byBitCount = value;
  return PROP_OK;
}

void CReaMaMultiBin::GetChainNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  dwCount = nIndex < 0 ? static_cast<DWORD>(m_chain.GetCount()) : 0;
  pChild = nIndex >= 0 ? &m_chain.GetAt(nIndex) : nullptr;
}

tagPropError CReaMaMultiBin::SetChainNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  if (nIndex == 0) m_chain.RemoveAll();
  m_chain.Add(QV_MultiRemaKettZustand());
  dwCount = 0;
  pChild = &m_chain.GetAt(nIndex);
  return PROP_OK;
}
