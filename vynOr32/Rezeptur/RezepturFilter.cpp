#include "vynor/Rezeptur/RezepturFilter.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/App/QV_TranslatePropertySheet.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Rezeptur/RezeptSheet.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"

IMPLEMENT_SERIAL(CRezepturFilter, CBildFilter, 0)

CPropStatic CRezepturFilter::m_cStatic(u"CRezepturFilter");

namespace {

constexpr WORD kRecordVersion = 3;
constexpr WORD kViewVersion = 2;
constexpr WORD kBaseVersion = 3;
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);
constexpr DWORD kEntryFlags = 6;
// The holder's state in which a named recipe gets its default columns.
constexpr int kConfigureState = 2;

}  // namespace

CRezepturFilter::CRezepturFilter(CProjekt* pProjekt) : CBildFilter(pProjekt) {}

CRezepturFilter::CRezepturFilter(const CRezepturFilter& other) : CBildFilter() { Assign(&other); }

void CRezepturFilter::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << m_nFilterRT << m_strRecipeName << m_nPosition;
    ar.WriteObject(m_pView.get());
    CBildFilter::Serialize(ar);
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  WORD wVersion = 0;
  ar >> wVersion >> m_nFilterRT >> m_strRecipeName >> m_nPosition;
  if (wVersion >= kViewVersion) {
    std::unique_ptr<CObject> pView(ar.ReadOwnedObject(RUNTIME_CLASS(CRezeptView)));
    m_pView.reset(static_cast<CRezeptView*>(pView.release()));
  }
  if (wVersion >= kBaseVersion) CBildFilter::Serialize(ar);
}

void CRezepturFilter::Assign(const CBildFilter* pOther) {
  const auto* pSource = dynamic_cast<const CRezepturFilter*>(pOther);
  if (pOther == nullptr || pOther == this) return;
  CBildFilter::Assign(pOther);
  if (pSource == nullptr) return;
  m_nFilterRT = pSource->m_nFilterRT;
  m_strRecipeName = pSource->m_strRecipeName;
  m_nPosition = pSource->m_nPosition;
  m_pView.reset(pSource->m_pView ? new CRezeptView(*pSource->m_pView) : nullptr);
}

BOOL CRezepturFilter::CreateDefaultView() {
  if (m_pView) return FALSE;
  m_pView = std::make_unique<CRezeptView>(GetProjekt());
  m_pView->CreateDefaultColumns();
  return TRUE;
}

BOOL CRezepturFilter::Input(CPropertySheet* pSheet, CFktBild* pFkt) {
  CRezepturVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetRezepturVerw() : nullptr;
  if (pSheet == nullptr || pVerw == nullptr) return FALSE;
  pVerw->Refresh();
  CRezeptAuswahlPage page(*pVerw);
  page.m_bShowInRuntime = m_nFilterRT;
  page.m_strName = m_strRecipeName;
  page.m_nIndex = m_nPosition;
  if (auto* pTranslating = dynamic_cast<QV_CTranslatePropertySheet*>(pSheet)) pTranslating->AddPage(&page);
  else pSheet->AddPage(&page);
  const BOOL bConfirmed = CBildFilter::Input(pSheet, pFkt);
  pSheet->RemovePage(&page);
  if (!bConfirmed) return FALSE;
  m_nFilterRT = page.m_bShowInRuntime;
  m_strRecipeName = page.m_strName;
  m_nPosition = page.m_nIndex;
  return TRUE;
}

BOOL CRezepturFilter::Parameter(CString& strText, CFktBild* pFkt) {
  strText += m_strRecipeName.IsEmpty() ? CString(u" - [*]") : u" - [" + m_strRecipeName + u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

tagPropError CRezepturFilter::SetNameProp(const CString& value, int) {
  m_strRecipeName = value;
  if (GetPropState() == kConfigureState && !m_pView) CreateDefaultView();
  return PROP_OK;
}

void CRezepturFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRezepturFilter F;
  CBildFilter::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetFilterRTProp, &F::SetFilterRTProp, u"FilterRT", 23677, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetNameProp, &F::SetNameProp, u"RecipeName", 23678, kNoGroup, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetPositionProp, &F::SetPositionProp, u"Position", 23679, kNoGroup,
                                      kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CRezeptAuswahlPage ----

BEGIN_MESSAGE_MAP(CRezeptAuswahlPage, CvynOrPage)
  ON_BN_CLICKED(IDC_REZEPT_UP, OnUp)
  ON_BN_CLICKED(IDC_REZEPT_DOWN, OnDown)
END_MESSAGE_MAP()

CRezeptAuswahlPage::CRezeptAuswahlPage(CRezepturVerw& verw)
    : CvynOrPage(IDD_REZEPT_AUSWAHL_PAGE, verw.GetProjekt(), UINT{0}), m_pCopy(MakeRecipeWorkingCopy(verw)) {}

CRezeptAuswahlPage::~CRezeptAuswahlPage() = default;

void CRezeptAuswahlPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_LIST, m_recipes);
  DDX_Check(pDX, IDC_REZEPT_SHOW_RT, m_bShowInRuntime);
}

BOOL CRezeptAuswahlPage::OnInitDialog() {
  const BOOL bResult = CvynOrPage::OnInitDialog();
  FillRecipeList(m_recipes, m_pCopy.get(), m_strName);
  return bResult;
}

BOOL CRezeptAuswahlPage::OnKillActive() {
  const int nIndex = m_recipes.m_hWnd != nullptr ? m_recipes.GetCurSel() : LB_ERR;
  if (nIndex >= 0) {
    m_nIndex = static_cast<SHORT>(nIndex);
    if (CRezeptur* pRezeptur = SelectedRecipeOf(m_recipes)) m_strName = pRezeptur->GetName();
  }
  return CvynOrPage::OnKillActive();
}

void CRezeptAuswahlPage::OnUp() { StepRecipeList(m_recipes, -1); }

void CRezeptAuswahlPage::OnDown() { StepRecipeList(m_recipes, +1); }
