// The driver object's property description, its automation members and the plug-in's
// configuration properties.
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/QV_ObjectFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/DrvCfgPropEntry.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

constexpr DWORD GRP_GENERAL = TRB_GROUP_GENERAL;
constexpr DWORD GRP_SIMULATION = 25538;
constexpr DWORD TOP = PROP_NO_GROUP;
// The edit kind of the names and the equipment group.
constexpr DWORD kEditKindText = 4;

}  // namespace

CPropStatic CTrb::m_cStatic(u"CTrb");

// All three members are read-only. Automation clients may be bound to the numbers 1 to 3, so these
// should not be reassigned. Name is served by GetNameFile here, while the property entry of the
// same name below works on m_strName.
BEGIN_DISPATCH_MAP_IID(CTrb, QV_VBABaseCmdTarget, IID_IDriver)
  DISP_PROPERTY_EX_ID(CTrb, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CTrb, "Identification", 2, GetIdentification, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CTrb, "Name", 3, GetNameFile, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP_IID()

LPDISPATCH CTrb::GetParent() {
  // Without a project or its CVarVerw the parent is null. TRUE asks for an added reference, which
  // the automation caller has to release.
  CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  return pVerw != nullptr ? pVerw->GetIDispatch(TRUE) : nullptr;
}

void CTrb::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 and not nFlag, so the entries are completed once at the end, after those of
  // this class have been added.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CTrb T;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // Zero for the edit kind or the width leaves the entry's own setting alone. Returning the entry
  // lets its pointer be kept, as for pName.
  auto text = [](CPropEntryBase* pEntry, LONG nMaxLength, DWORD dwEditKind, LONG nWidth) {
    pEntry->SetMaxLength(nMaxLength);
    if (dwEditKind != 0) pEntry->SetEditKind(dwEditKind);
    if (nWidth != 0) pEntry->SetDisplayWidth(nWidth);
    return pEntry;
  };

  add(new CPropEntryZT_KNOTEN(u"GRP_General", GRP_GENERAL, TOP, 0x1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Simulation", GRP_SIMULATION, TOP, 0x1));
  add(new CPropEntryVT_UI4(&T::GetModifiedCntProp, &T::SetModifiedCntProp, u"ModifiedCnt", 22034, TOP, 0x8));
  CPropEntryBase* pName = text(add(new CPropEntryVT_BSTR(&T::GetMemberProp<CString, &T::m_strName, false>,
                                                         &T::SetMemberProp<CString, &T::m_strName>, u"Name", 23251,
                                                         GRP_GENERAL, 287)),
                               50, kEditKindText, 125);
  text(add(new CPropEntryVT_BSTR(&T::GetMemberProp<CString, &T::m_strDescription, true>,
                                 &T::SetMemberProp<CString, &T::m_strDescription>, u"Description", 23256, GRP_GENERAL,
                                 287)),
       256, kEditKindText, 150);
  // The setter is null here and for DriverTyp and DriverId, so these values can be read but not
  // changed through the property.
  text(add(new CPropEntryVT_BSTR(&T::GetMemberProp<CString, &T::m_strFileName, false>, nullptr, u"NameFile", 23252,
                                 GRP_GENERAL, 287)),
       50, 0, 100);
  add(new CPropEntryVT_UI2(&T::GetMemberProp<WORD, &T::m_wKind, false>, nullptr, u"DriverTyp", 23253, GRP_GENERAL,
                           0x8));
  add(new CPropEntryZT_MEMFILE(&T::GetConfigurationProp, &T::SetConfigurationProp, u"Configuration", 23255,
                               GRP_GENERAL, 265));
  CPropEntryBase* pGroup = add(new CPropEntryZT_AKZ(&T::GetSystemModelGroupProp, &T::SetSystemModelGroupProp,
                                                    u"SystemModelGroup", 25521, GRP_GENERAL, 31));
  pGroup->SetEditKind(kEditKindText);
  pGroup->SetDisplayWidth(250);
  add(new CPropEntryVT_UI4(&T::GetMemberProp<DWORD, &T::m_dwDriverId, true>, nullptr, u"DriverId", 25377, TOP, 0x2));
  add(new CPropEntryVT_UI2(&T::GetMemberProp<WORD, &T::m_wSimulPort, false>,
                           &T::SetMemberProp<WORD, &T::m_wSimulPort>, u"SimulPort", 25539, GRP_SIMULATION, 31));
  add(new CPropEntryVT_UI2(&T::GetMemberProp<WORD, &T::m_wSimulEvPort, false>,
                           &T::SetMemberProp<WORD, &T::m_wSimulEvPort>, u"SimulEvPort", 25542, GRP_SIMULATION, 31));
  add(new CPropEntryVT_BSTR(&T::GetMemberProp<CString, &T::m_strSimulName, false>,
                            &T::SetMemberProp<CString, &T::m_strSimulName>, u"SimulName", 25541, GRP_SIMULATION, 31))
      ->SetMaxLength(15);
  // Adding entries may move the current one, so Name is chosen after the last of them.
  pInfo->SetCurrentEntry(pName);
  if (nFlag != 0) pInfo->CompleteEntries();
}

tagPropError CTrb::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

// The value is the driver information as a class-tagged object, then the configuration
// record; the caller's position in the file is kept.
tagPropError CTrb::SetConfigurationProp(QV_CMemFile& file, int) {
  const ULONGLONG ullPosition = file.GetPosition();
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(GetProjekt());
  // The object and the record lie one behind the other, so this read has to come first and leave
  // the file at the start of the configuration. The class passed in is what the cast relies on.
  // The old information is freed; a null result leaves the driver without any, which its users
  // test for.
  m_pTrbInfo.reset(
      static_cast<CTrbInfo*>(c_funktionSerializeFileInObject(&file, pContext.get(), RUNTIME_CLASS(CTrbInfo))));
  c_funktionSerializeFileInObjectDirekt(&file, &m_configuration, pContext.get());
  file.Seek(static_cast<LONGLONG>(ullPosition), CFile::begin);
  return PROP_OK;
}

void CTrb::CopyEquipmentLinkOut(QV_CMemFile& file, CPropParam* pParam) {
  // The parameter is optional. The entry is enabled only while a global project exists; the link
  // is written in either case.
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_systemModelGroup, GetProjekt());
}

// Reading replaces the link's group.
tagPropError CTrb::CopyEquipmentLinkIn(QV_CMemFile& file) {
  ReadLinkBlock(file, &m_systemModelGroup, GetProjekt());
  return PROP_OK;
}

// Tells which driver the present dynamic entries belong to. The first CDrvCfgPropEntry is enough,
// because AddDriverProperties clears the entries of another driver before it adds its own. Null
// means that there are none.
CTrb* CTrb::GetCfgPropsDriver() {
  CPropEntryList* pEntries = GetDynPropList();
  for (POSITION pos = pEntries != nullptr ? pEntries->GetHeadPosition() : nullptr; pos != nullptr;)
    if (auto* pEntry = dynamic_cast<CDrvCfgPropEntry*>(pEntries->GetNext(pos))) return pEntry->GetDriver();
  return nullptr;
}

void CTrb::AddDriverProperties() {
  CPropBase::CreateDynamicProps();
  // The clearing comes before the connection test, so a driver that is not connected does not go
  // on showing the properties of another one.
  if (CTrb* pOther = GetCfgPropsDriver(); pOther != nullptr && pOther != this) ClearDynamicProps();
  if (!IsConnected()) return;
  CDrvCmdCfgProp cmd(CCmdDrv::CMD_CFG_PROP_LIST);
  if (!ExecCmd(cmd) || EnsureFilledPropInfo() == nullptr) return;
  CStringList& names = cmd.GetNames();
  CList<WORD, WORD>& types = cmd.GetTypes();
  POSITION posName = names.GetHeadPosition();
  POSITION posType = types.GetHeadPosition();
  // Names and types are walked in step and the shorter list ends the loop: three names with two
  // types give two properties.
  for (DWORD n = 0; posName != nullptr && posType != nullptr; ++n) {
    const CString& strName = names.GetNext(posName);
    const WORD wType = types.GetNext(posType);
    // Ids count down from the first one, so the third property (n = 2) gets TRB_CFG_PROP_FIRST_ID
    // - 2. A property that is skipped still uses up its n, which ties the id to the position in
    // the plug-in's list. A second call therefore finds its ids taken and adds nothing twice.
    const DWORD dwId = TRB_CFG_PROP_FIRST_ID - n;
    if (FindPropById(dwId) != nullptr) continue;
    auto* pEntry = new CDrvCfgPropEntry(this, strName, wType, dwId);
    // The property list takes the entry over only on success; otherwise it is still owned here.
    if (!AddDynamicProp(pEntry)) delete pEntry;
  }
}
