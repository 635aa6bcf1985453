/*
 * Describes one primitive object of a driver as a property object: its entries, copying, a line of
 * text and its stream form. InitPropEntries binds property names to accessors, most of them
 * reaching through GetPrimProp and SetPrimProp into the embedded m_primObj, which Assign, Info and
 * Serialize use as well. The project reference, the object type id and the driver id sit beside it
 * in this class. Both constructors set up automation and name the object as its own property
 * holder before anything else touches it.
 */
#include "vynor/Treiber/PrimPropObj.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CPrimPropObj, QV_VBABaseCmdTarget, 0)

namespace {
constexpr WORD kPrimPropObjSubVersion = 1;
// Every entry of the description: outside any group, flags 8.
constexpr DWORD kNoGroup = PROP_NO_GROUP;
constexpr DWORD kFlags = 0x8;
// The second flag word of the name entry and of the two name texts.
constexpr DWORD kNameExtraFlags = 0x80;
constexpr DWORD kTextExtraFlags = 0x40;
}  // namespace

CPropStatic CPrimPropObj::m_cStatic(u"CPrimPropObj");

CPrimPropObj::CPrimPropObj() { InitAutomationPart(); }

// The bases are default-constructed on purpose: the automation part belongs to the single object
// and is set up anew, and only then does Assign take over the contents of the other one.
CPrimPropObj::CPrimPropObj(const CPrimPropObj& other) : QV_VBABaseCmdTarget(), CPropBase() {
  InitAutomationPart();
  Assign(&other);
}

void CPrimPropObj::InitAutomationPart() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

// Fills the description that pInfo collects. The base gets 0 whatever nFlag is, so the nonzero
// nFlag of the caller acts only here, after the last entry has been added.
void CPrimPropObj::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CPrimPropObj P;
  typedef CDrvPrimObj D;
  // AddEntry hands the entry back, which lets the three text entries be kept for the flag changes
  // below while the others are added and forgotten.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  CPropEntryBase* pName =
      add(new CPropEntryVT_BSTR(&P::GetPrimProp<CString, &D::GetPrimName>,
                                &P::SetPrimProp<CString, const CString&, &D::SetPrimName>, u"Name", 24310, kNoGroup,
                                kFlags));
  // ID_Driver and ModifiedCnt go through methods of this class. The other entries name a
  // CDrvPrimObj getter and setter as template arguments, so a new field of that kind needs no
  // wrapper of its own.
  add(new CPropEntryVT_UI4(&P::GetDriverIdProp, &P::SetDriverIdProp, u"ID_Driver", 22033, kNoGroup, kFlags));
  add(new CPropEntryVT_UI2(&P::GetPrimProp<WORD, &D::GetObjType>, &P::SetPrimProp<WORD, WORD, &D::SetObjType>,
                           u"ObjTyp", 24311, kNoGroup, kFlags));
  add(new CPropEntryVT_UI2(&P::GetPrimProp<WORD, &D::GetStatus>, &P::SetPrimProp<WORD, WORD, &D::SetStatus>,
                           u"Status", 24312, kNoGroup, kFlags));
  add(new CPropEntryVT_UI4(&P::GetModifiedCntProp, &P::SetModifiedCntProp, u"ModifiedCnt", 22034, kNoGroup, kFlags));
  add(new CPropEntryVT_UI2(&P::GetPrimProp<WORD, &D::GetAccess>, &P::SetPrimProp<WORD, WORD, &D::SetAccess>,
                           u"Access", 24313, kNoGroup, kFlags));
  add(new CPropEntryVT_UI2(&P::GetPrimProp<WORD, &D::GetCount>, &P::SetPrimProp<WORD, WORD, &D::SetCount>, u"Count",
                           24314, kNoGroup, kFlags));
  add(new CPropEntryVT_UI1(&P::GetPrimProp<BYTE, &D::GetDatatyp>, &P::SetPrimProp<BYTE, BYTE, &D::SetDatatyp>,
                           u"Datatyp", 24315, kNoGroup, kFlags));
  add(new CPropEntryVT_BOOL(&P::GetPrimProp<bool, &D::IsViewNet>, &P::SetPrimProp<bool, bool, &D::SetViewNet>,
                            u"ViewNet", 24316, kNoGroup, kFlags));
  add(new CPropEntryVT_BOOL(&P::GetPrimProp<bool, &D::IsViewDb>, &P::SetPrimProp<bool, bool, &D::SetViewDb>,
                            u"ViewDb", 24317, kNoGroup, kFlags));
  add(new CPropEntryVT_BOOL(&P::GetPrimProp<bool, &D::IsViewOfs>, &P::SetPrimProp<bool, bool, &D::SetViewOfs>,
                            u"ViewOfs", 24318, kNoGroup, kFlags));
  add(new CPropEntryVT_BOOL(&P::GetPrimProp<bool, &D::IsViewBit>, &P::SetPrimProp<bool, bool, &D::SetViewBit>,
                            u"ViewBit", 24319, kNoGroup, kFlags));
  add(new CPropEntryVT_UI4(&P::GetPrimProp<DWORD, &D::GetAlignment>,
                           &P::SetPrimProp<DWORD, DWORD, &D::SetAlignment>, u"Aligment", 24320, kNoGroup, kFlags));
  add(new CPropEntryVT_UI4(&P::GetPrimProp<DWORD, &D::GetBlockSize>,
                           &P::SetPrimProp<DWORD, DWORD, &D::SetBlockSize>, u"Block", 24321, kNoGroup, kFlags));
  CPropEntryBase* pObjName =
      add(new CPropEntryVT_BSTR(&P::GetPrimProp<CString, &D::GetObjName>,
                                &P::SetPrimProp<CString, const CString&, &D::SetObjName>, u"ObjName", 24322,
                                kNoGroup, kFlags));
  CPropEntryBase* pDataName =
      add(new CPropEntryVT_BSTR(&P::GetPrimProp<CString, &D::GetDataName>,
                                &P::SetPrimProp<CString, const CString&, &D::SetDataName>, u"DataName", 24323,
                                kNoGroup, kFlags));
  // The extra flags are combined with what the entry already carries. A plain set would lose bits
  // that its constructor or AddEntry may have put there.
  pName->SetExtraFlags(pName->GetExtraFlags() | kNameExtraFlags);
  pObjName->SetExtraFlags(pObjName->GetExtraFlags() | kTextExtraFlags);
  pDataName->SetExtraFlags(pDataName->GetExtraFlags() | kTextExtraFlags);
  pInfo->SetCurrentEntry(pName);
  // Completion has to stay behind the last AddEntry and the flag changes, so that it sees the
  // finished list.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Copies base part, project, both ids and the primitive object. Assigning an object to itself
// changes nothing; pOther is dereferenced without a test, so it must not be null.
void CPrimPropObj::Assign(const CPrimPropObj* pOther) {
  if (pOther == this) return;
  CPropBase::Assign(pOther);
  m_projekt.SetProjekt(pOther->GetProjekt());
  m_dwObjTypeId = pOther->m_dwObjTypeId;
  m_dwDriverId = pOther->m_dwDriverId;
  m_primObj.Assign(&pOther->m_primObj);
}

void CPrimPropObj::Info(CString& strText) const {
  CString strPrim, strModCount;
  m_primObj.Info(strPrim);
  FormatModCount(strModCount);
  // The text ends in a blank so that the modification count can follow directly. With type id 3,
  // driver id 7 and a primitive text of "x" it starts with "driverTyp-id:3 drv:7 x ".
  strText.Format(u"driverTyp-id:%u drv:%u %s ", m_dwObjTypeId, m_dwDriverId, static_cast<LPCWSTR>(strPrim));
  strText += strModCount;
}

// The order version, primitive object, base part is the stream format and is the same for loading
// and storing. The two ids are not written by this method itself.
void CPrimPropObj::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    // When loading, the project comes from the archive's context and must be in place before the
    // version block is built, because that block is constructed with the project's version, or
    // with 0 when there is no project. An archive without a context leaves the present project as
    // it is.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr)
      m_projekt.SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kPrimPropObjSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  // Nothing below asks for the version, yet the block has to be read in any case, or the primitive
  // object would start at the wrong place in the stream.
  version.Serialize(ar);
  m_primObj.Serialize(ar);
  CPropBase::Serialize(ar);
}
