#include "vynor/VynMenus/VynMenuItemBase.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/VynMenus/MenuTexts.h"
#include "vynor/VynMenus/MyMenu.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuStorage.h"

IMPLEMENT_SERIAL(CVynMenuItemBase, CVynMenuItems, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr WORD kItemSubVersion = 5;
// Records before the references were stored carry 16 further bytes.
constexpr UINT kOldRecordGap = 16;
constexpr BYTE kBitDataType = 8;

// Property results: accepted, refused, value held within limits, editor rebuilds its view.
constexpr LONG kPropAccepted = 0;
constexpr LONG kPropRefused = 1;
constexpr LONG kPropLimited = 4;
constexpr LONG kPropRebuild = 7;
// Property holder states read by the setter rules.
constexpr DWORD kPropStateEditing = 1;
constexpr DWORD kPropStateLoading = 4;

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

CVynMenuItemBase::CVynMenuItemBase() : CPropBase(this) { SetPropHolder(this); }

CVynMenuItemBase::CVynMenuItemBase(CProjekt* pProjekt) : CVynMenuItems(pProjekt), CPropBase(this) {
  SetPropHolder(this);
  BindReferences(pProjekt);
}

CVynMenuItemBase::CVynMenuItemBase(CProjekt* pProjekt, DWORD dwMenuId, DWORD dwParentId)
    : CVynMenuItemBase(pProjekt) {
  m_dwMenuID = dwMenuId;
  m_dwParentID = dwParentId;
}

CVynMenuItemBase::~CVynMenuItemBase() = default;

void CVynMenuItemBase::BindReferences(CProjekt* pProjekt) {
  if (pProjekt == nullptr) return;
  m_function.SetProjekt(pProjekt);
  m_variable.SetProjekt(pProjekt);
}

void CVynMenuItemBase::Assign(const CVynMenuItemBase& other) {
  if (&other == this) return;
  CVynMenuItems::Assign(other);
  m_dwMenuID = other.m_dwMenuID;
  m_dwParentID = other.m_dwParentID;
  m_dwID = other.m_dwID;
  m_strName = other.m_strName;
  m_strCaption = other.m_strCaption;
  m_strToolTip = other.m_strToolTip;
  m_strHelpFile = other.m_strHelpFile;
  m_strPicture = other.m_strPicture;
  m_strBackgroundPicture = other.m_strBackgroundPicture;
  m_bySeparator = other.m_bySeparator;
  m_byEnabled = other.m_byEnabled;
  m_byVisible = other.m_byVisible;
  m_byChecked = other.m_byChecked;
  m_byPopup = other.m_byPopup;
  m_strHelpTopic = other.m_strHelpTopic;
  m_nType = other.m_nType;
  m_nPassword = other.m_nPassword;
  m_nReserved = other.m_nReserved;
  m_nBackgroundAlignment = other.m_nBackgroundAlignment;
  m_dwKeyData1 = other.m_dwKeyData1;
  m_dwKeyData2 = other.m_dwKeyData2;
  m_nActionNumber = other.m_nActionNumber;
  m_function = other.m_function;
  m_variable = other.m_variable;
  m_dSetValue = other.m_dSetValue;
  m_byVarFromElement = other.m_byVarFromElement;
  m_byShowSetValueDlg = other.m_byShowSetValueDlg;
  m_byUseCurValue = other.m_byUseCurValue;
  m_bySignature = other.m_bySignature;
  m_strSignatureText = other.m_strSignatureText;
  m_dwLocking = other.m_dwLocking;
  m_wSecondPassword = other.m_wSecondPassword;
  CVynMenuStorage* pStorage = GetStorage();
  if (pStorage == nullptr) return;
  const DWORD dwId = pStorage->NextItemNumber();
  if (dwId != 0) m_dwID = dwId;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->m_dwParentID = m_dwID;
  RebuildNameMap();
  pStorage->MarkModified();
}

CString CVynMenuItemBase::GetKindText(BOOL bPlural) const {
  return LoadText(bPlural ? IDS_MENU_ITEM_KINDS : IDS_MENU_ITEM_KIND);
}

CVynMenu* CVynMenuItemBase::GetOwnerMenu() const {
  CVynMenuStorage* pStorage = GetStorage();
  return pStorage != nullptr ? pStorage->FindMenuById(m_dwMenuID) : nullptr;
}

CVynMenuItemBase* CVynMenuItemBase::GetParentItem() const {
  if (m_dwParentID == MENU_ITEM_NONE) return nullptr;
  CVynMenu* pMenu = GetOwnerMenu();
  return pMenu != nullptr ? pMenu->FindItemById(m_dwParentID) : nullptr;
}

CString CVynMenuItemBase::GetDisplayText() const {
  const int nTab = m_strCaption.Find(u'\t');
  const CString text = nTab >= 0 ? m_strCaption.Left(nTab) : m_strCaption;
  CProjekt* pProjekt = GetOwnerProjekt();
  return pProjekt != nullptr ? pProjekt->Translate(text) : text;
}

int CVynMenuItemBase::GetHelpTopicNumber() const {
  const int nTopic = static_cast<int>(wcstol(m_strHelpTopic, nullptr, 10));
  CString check;
  check.Format(u"%i", nTopic);
  return check == m_strHelpTopic ? nTopic : -1;
}

CString CVynMenuItemBase::GetFullName() const {
  const CVynMenuItemBase* pParent = GetParentItem();
  return pParent != nullptr ? pParent->GetFullName() + u"." + m_strName : m_strName;
}

CString CVynMenuItemBase::GetMenuName() const {
  const CVynMenu* pMenu = GetOwnerMenu();
  return pMenu != nullptr ? pMenu->GetName() : CString();
}

LONG CVynMenuItemBase::PutName(const CString& name) {
  if (GetPropState() == kPropStateLoading || name == m_strName) return kPropAccepted;
  CVynMenuItems* pList = GetParentItem();
  if (pList == nullptr) pList = GetOwnerMenu();
  return pList != nullptr && pList->RenameItem(m_strName, name) ? kPropAccepted : kPropRefused;
}

LONG CVynMenuItemBase::PutType(SHORT nType) {
  const SHORT nOld = m_nType;
  SetType(nType);
  SetActionNumber(-1);
  return (nOld == MENU_ACTION_COMMANDS) != (nType == MENU_ACTION_COMMANDS) ? kPropRebuild : kPropAccepted;
}

LONG CVynMenuItemBase::PutVariable(const CProjektVariable& variable) {
  m_variable = variable;
  SetSetValue(0.0);
  return kPropAccepted;
}

LONG CVynMenuItemBase::PutSollwert(double dValue) {
  const CVariableBase* pVariable = m_variable.GetVariable();
  if (m_byVarFromElement || GetPropState() != kPropStateEditing || m_byUseCurValue || pVariable == nullptr ||
      pVariable->GetDataType() == kBitDataType) {
    SetSetValue(dValue);
    return kPropAccepted;
  }
  const double dMin = pVariable->GetValueMin(), dMax = pVariable->GetValueMax();
  if (dValue < dMin || dValue > dMax) {
    SetSetValue(dValue < dMin ? dMin : dMax);
    return kPropLimited;
  }
  SetSetValue(dValue);
  return kPropAccepted;
}

LONG CVynMenuItemBase::PutActValue(BOOL bActValue) {
  SetUseCurValue(bActValue);
  return PutSollwert(m_dSetValue);
}

int CVynMenuItemBase::ConnectInterlockings(BOOL bRenew) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->ConnectInterlockings(FALSE);
  if (m_pInterlockLink && !bRenew) return 1;
  m_pInterlockLink.reset();
  if (m_dwLocking == 0) return 0;
  m_pInterlockLink = std::make_unique<CMenuItemInterlockLink>(this, GetOwnerProjekt(), m_dwLocking);
  return 1;
}

void CVynMenuItemBase::DisconnectInterlockings() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->DisconnectInterlockings();
  m_pInterlockLink.reset();
}

int CVynMenuItemBase::GetInterlockState() const { return m_pInterlockLink ? m_pInterlockLink->GetState() : 0; }

void CVynMenuItemBase::Serialize(CArchive& ar) {
  CVynMenuItems::Serialize(ar);
  if (ar.IsLoading()) {
    if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) BindReferences(pContext->GetProjekt());
  }
  CProjekt* pProjekt = GetOwnerProjekt();
  QV_CVersion version(kItemSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  if (pProjekt == nullptr) version.SetVersion(0, kItemSubVersion);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    StoreFields(ar, version);
    return;
  }
  ar >> m_dwMenuID >> m_dwID >> m_dwParentID;
  ar >> m_strName >> m_strCaption >> m_strToolTip >> m_strHelpFile >> m_strPicture;
  ar >> m_bySeparator >> m_byEnabled >> m_byVisible >> m_byChecked >> m_byPopup;
  ar >> m_strHelpTopic;
  ar >> m_nPassword >> m_nType >> m_nActionNumber;
  if (version.IstVersion(0, 1)) {
    m_variable.Serialize(ar);
    m_function.Serialize(ar);
  } else {
    m_variable.SetId(static_cast<DWORD>(m_nActionNumber));
    m_function.SetFktNr(static_cast<DWORD>(m_nActionNumber));
  }
  ar >> m_nReserved >> m_dwKeyData1 >> m_dwKeyData2;
  // Dynamic properties are not kept by this runtime; a stored object is read and dropped.
  std::unique_ptr<CObject> pDynamic(ar.ReadOwnedObject(nullptr));
  ar >> m_dSetValue >> m_byVarFromElement >> m_byShowSetValueDlg >> m_byUseCurValue;
  if (!version.IstVersion(0, 1)) {
    BYTE gap[kOldRecordGap];
    ar.RequireBytes(kOldRecordGap);
    ar.Read(gap, kOldRecordGap);
  }
  m_strBackgroundPicture.Empty();
  m_nBackgroundAlignment = 0;
  if (version.IstVersion(0, 2)) ar >> m_strBackgroundPicture >> m_nBackgroundAlignment;
  m_bySignature = 0;
  m_strSignatureText.Empty();
  if (version.IstVersion(6020, 3)) ar >> m_bySignature >> m_strSignatureText;
  m_dwLocking = 0;
  if (version.IstVersion(6020, 4)) ar >> m_dwLocking;
  if (!version.IstVersion(6220, 4) && m_nType == MENU_ACTION_COMMANDS) m_strName = MENU_CMD_AUTO;
  m_wSecondPassword = 0;
  if (version.IstVersion(6500, 5)) ar >> m_wSecondPassword;
}

void CVynMenuItemBase::StoreFields(CArchive& ar, const QV_CVersion& version) {
  ar << m_dwMenuID << m_dwID << m_dwParentID;
  ar << m_strName << m_strCaption << m_strToolTip << m_strHelpFile << m_strPicture;
  ar << m_bySeparator << m_byEnabled << m_byVisible << m_byChecked << m_byPopup;
  ar << m_strHelpTopic;
  ar << m_nPassword << m_nType << m_nActionNumber;
  m_variable.Serialize(ar);
  m_function.Serialize(ar);
  ar << m_nReserved << m_dwKeyData1 << m_dwKeyData2;
  ar.WriteObject(nullptr);
  ar << m_dSetValue << m_byVarFromElement << m_byShowSetValueDlg << m_byUseCurValue;
  ar << m_strBackgroundPicture << m_nBackgroundAlignment;
  ar << m_bySignature << m_strSignatureText << m_dwLocking;
  if (version.IstVersion(6500, 5)) ar << m_wSecondPassword;
}

// ---- CMenuItemInterlockLink ----

CMenuItemInterlockLink::CMenuItemInterlockLink(CVynMenuItemBase* pItem, CProjekt* pProjekt, DWORD dwInterlocking)
    : m_pItem(pItem) {
  CCommandServices::Get().AttachInterlockObserver(pProjekt, dwInterlocking, this);
}

CMenuItemInterlockLink::~CMenuItemInterlockLink() { CCommandServices::Get().DetachInterlockObserver(this); }

void CMenuItemInterlockLink::OnState(int nState) {
  CVynMenu* pMenu = m_pItem->GetOwnerMenu();
  CMenu* pShown = pMenu != nullptr ? pMenu->GetOwnerDrawnMenu() : nullptr;
  if (pShown == nullptr || pShown->GetSafeHmenu() == nullptr) return;
  const UINT nEnable = nState != 0 || !m_pItem->IsEnabled() ? MF_GRAYED : MF_ENABLED;
  pShown->EnableMenuItem(m_pItem->GetID(), MF_BYCOMMAND | nEnable);
}
