#include "vynor/Rezeptur/RezepturBildView.h"

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Rezeptur/RezeptNameDlg.h"
#include "vynor/Rezeptur/RezepturFilter.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_DYNAMIC(CRezepturBildView, CBildView)

namespace {

constexpr UINT kOperable = 2;
constexpr char16_t kLastRecipe[] = u"_LASTRECIPE";

CString LoadText(CProjekt* pProjekt, UINT nId) {
  CString text;
  text.LoadString(nId);
  return TranslateRecipeText(pProjekt, text);
}

BOOL IsCommand(UINT nId) { return nId >= REZ_ID_NEW && nId <= REZ_ID_CHANGE; }

// The recipe the name dialog made or changed takes its settings.
void TakeSettings(CRezeptur& rezeptur, const CRezeptNameDlg& dlg) {
  rezeptur.SetSyncWrite(dlg.m_bSyncWrite);
  rezeptur.SetSyncWriteTimeout(static_cast<DWORD>(dlg.m_nMaxWriteTime));
  rezeptur.SetPasswordLevel(dlg.GetPasswordLevel());
}

void OfferSettings(CRezeptNameDlg& dlg, const CRezeptur& rezeptur) {
  dlg.m_bSyncWrite = rezeptur.GetSyncWrite();
  dlg.m_nMaxWriteTime = static_cast<int>(rezeptur.GetSyncWriteTimeout());
  dlg.SetPasswordLevel(rezeptur.GetPasswordLevel());
}

}  // namespace

CBildView* CreateRecipeScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return nullptr;
  pVerw->Refresh();
  auto* pView = new CRezepturBildView(pProjekt);
  return ShowCreatedView(pView, pView->Create(pFrame, header, pFunction));
}

CRezepturBildView::CRezepturBildView(CProjekt* pProjekt)
    : CBildView(pProjekt),
      m_pSelection(std::make_unique<CComboBox>()),
      m_pValues(std::make_unique<CRezeptListCtrl>()) {
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  m_pCopy = pVerw != nullptr ? MakeRecipeWorkingCopy(*pVerw) : nullptr;
}

// The value list lets go of the parameters' configuration before they go.
CRezepturBildView::~CRezepturBildView() {
  if (m_pValues != nullptr) m_pValues->DetachView();
  m_pParameters.reset();
  m_pValues.reset();
  m_pSelection.reset();
  m_pCopy.reset();
}

BOOL CRezepturBildView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  OnScreenCreated();
  return TRUE;
}

void CRezepturBildView::OnScreenCreated() { SetElementOperable(REZ_ID_SAVE, FALSE); }

CWnd* CRezepturBildView::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  switch (pElement->GetId()) {
    case REZ_ID_SELECTION:
      m_pSelection->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_SORT, rect, this,
                           REZ_ID_SELECTION);
      FillSelectionList();
      return m_pSelection->GetSafeHwnd() != nullptr ? m_pSelection.get() : nullptr;
    case REZ_ID_VALUES: {
      if (!m_pValues->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, rect, this,
                             REZ_ID_VALUES))
        return nullptr;
      COLORREF text = 0, back = 0;
      pElement->GetWindowColors(text, back);
      back = GetRGBValue(GetProjekt(), back);
      m_pValues->SetBkColor(back);
      m_pValues->SetTextBkColor(back);
      m_pValues->SetTextColor(GetRGBValue(GetProjekt(), text));
      m_pValues->SetExtendedStyle(m_pValues->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
      return m_pValues.get();
    }
    case REZ_ID_PROGRESS: {
      const DWORD dwVertical = rect.Height() > rect.Width() ? PBS_VERTICAL : 0;
      m_progress.Create(WS_CHILD | PBS_SMOOTH | dwVertical, rect, this, REZ_ID_PROGRESS);
      pElement->SetVisible(FALSE);
      return m_progress.GetSafeHwnd() != nullptr ? &m_progress : nullptr;
    }
    default:
      // The command elements make their own buttons and translate their texts themselves.
      return nullptr;
  }
}

BOOL CRezepturBildView::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  if (pSwitch == nullptr || !pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(CRezepturFilter))) return TRUE;
  auto* pFilter = dynamic_cast<CRezepturFilter*>(pSwitch->GetFilter());
  if (pFilter == nullptr) return TRUE;
  if (m_pParameters != nullptr) pFilter->Assign(m_pParameters.get());
  pFilter->SetFilterRT(0);
  return TRUE;
}

CObject* CRezepturBildView::GetFilter() { return m_pParameters.get(); }

CRezeptur* CRezepturBildView::GetCurrentRecipe() const {
  return m_pCopy != nullptr ? m_pCopy->FindRecipe(m_strCurrentName) : nullptr;
}

BOOL CRezepturBildView::IsModified() const { return m_pCopy != nullptr && m_pCopy->CDateiCompile::GetModified() != 0; }

// ---- parameters and selection ----

BOOL CRezepturBildView::LastRecipeText(CString& text, BOOL& bHasValue) const {
  CProjekt* pProjekt = GetProjekt();
  CVarVerw* pVars = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  auto* pVariable = pVars != nullptr ? dynamic_cast<CVariableRT*>(pVars->FindVariable(kLastRecipe, nullptr, FALSE)) : nullptr;
  if (pVariable == nullptr) return FALSE;
  text.Empty();
  bHasValue = pVariable->HasValue() && pVariable->GetValueText(text, 0);
  if (!bHasValue) text.Empty();
  return TRUE;
}

void CRezepturBildView::ApplyParameters(CObject* pParameters) {
  // The list's configuration belongs to the parameters that change now.
  if (m_pValues != nullptr) m_pValues->DetachView();
  if (const auto* pGiven = dynamic_cast<const CRezepturFilter*>(pParameters)) {
    if (m_pParameters != nullptr)
      m_pParameters->Assign(pGiven);
    else
      m_pParameters = std::make_unique<CRezepturFilter>(*pGiven);
  } else {
    m_pParameters = std::make_unique<CRezepturFilter>(GetProjekt());
  }
  // Parameters without a column configuration (older records) show the default columns.
  if (m_pParameters->GetView() == nullptr) m_pParameters->CreateDefaultView();
  m_strCurrentName = m_pParameters->GetRecipeName();
  FillSelectionList();
  if (m_pValues->GetSafeHwnd() != nullptr) m_pValues->AttachView(m_pParameters->GetView());
  CString name = m_pParameters->GetRecipeName();
  BOOL bHasValue = FALSE;
  if (LastRecipeText(name, bHasValue) && bHasValue) m_pParameters->SetRecipeName(name);
  if (!m_pParameters->GetRecipeName().IsEmpty()) SelectRecipe(name);
  OnSelectionChanged();
}

void CRezepturBildView::FillSelectionList() {
  if (m_pSelection->GetSafeHwnd() == nullptr) return;
  m_pSelection->ResetContent();
  if (m_pCopy != nullptr)
    m_pCopy->ForEachRecipe([&](CRezeptur& rezeptur) {
      const int nIndex = m_pSelection->AddString(TranslateRecipeText(GetProjekt(), rezeptur.GetName()));
      if (nIndex >= 0) m_pSelection->SetItemDataPtr(nIndex, &rezeptur);
    });
  m_pSelection->SetCurSel(0);
  OnSelectionChanged();
}

void CRezepturBildView::OnSelectionChanged() {
  if (m_pSelection->GetSafeHwnd() != nullptr && m_pSelection->GetCount() > 0) {
    const int nIndex = m_pSelection->GetCurSel();
    if (auto* pRezeptur = nIndex >= 0 ? static_cast<CRezeptur*>(m_pSelection->GetItemDataPtr(nIndex)) : nullptr)
      m_strCurrentName = pRezeptur->GetName();
  }
  RefreshValues();
}

void CRezepturBildView::SelectRecipe(const CString& name) {
  CString chosen = name;
  if (chosen.IsEmpty() && m_pCopy != nullptr)
    if (CRezeptur* pFirst = m_pCopy->GetFirstRecipe()) chosen = pFirst->GetName();
  m_strCurrentName = chosen;
  if (m_pSelection->GetSafeHwnd() != nullptr) {
    const int nFound = m_pSelection->FindString(-1, TranslateRecipeText(GetProjekt(), chosen));
    if (nFound >= 0) m_pSelection->SetCurSel(nFound);
  }
  RefreshValues();
}

void CRezepturBildView::AddToSelectionList(CRezeptur* pRezeptur) {
  if (m_pSelection->GetSafeHwnd() == nullptr || pRezeptur == nullptr) return;
  const int nIndex = m_pSelection->AddString(pRezeptur->GetName());
  if (nIndex < 0) return;
  m_pSelection->SetItemDataPtr(nIndex, pRezeptur);
  m_pSelection->SetCurSel(nIndex);
}

void CRezepturBildView::RemoveSelectedEntry() {
  if (m_pSelection->GetSafeHwnd() == nullptr) return;
  const int nIndex = m_pSelection->GetCurSel();
  if (nIndex >= 0) m_pSelection->DeleteString(static_cast<UINT>(nIndex));
}

void CRezepturBildView::RefreshValues() {
  if (m_pCopy == nullptr || m_pValues->GetSafeHwnd() == nullptr) return;
  CRezeptur* pRezeptur = GetCurrentRecipe();
  m_pValues->SetRecipe(pRezeptur);
  if (!m_pValues->Fill()) m_pValues->DeleteAllItems();
}

// ---- shared steps ----

void CRezepturBildView::SetElementOperable(UINT nId, BOOL bOperable) {
  if (GetDoc() != nullptr) GetDoc()->SetElementState(nId, kOperable, bOperable);
}

void CRezepturBildView::MarkModified() {
  if (m_pCopy != nullptr) m_pCopy->CDateiCompile::SetModified(1);
  SetElementOperable(REZ_ID_SAVE, TRUE);
}

void CRezepturBildView::EnableControls(BOOL bEnable) {
  for (UINT nId = REZ_ID_NEW; nId <= REZ_ID_CHANGE; ++nId) SetElementOperable(nId, bEnable);
  if (m_pSelection->GetSafeHwnd() != nullptr) m_pSelection->EnableWindow(bEnable);
  if (m_pValues->GetSafeHwnd() != nullptr) m_pValues->EnableWindow(bEnable);
}

BOOL CRezepturBildView::AuthorizeAtElement(UINT nId, BOOL bWithSignature) {
  CEleObj* pElement = GetDoc() != nullptr ? GetDoc()->FindElementById(nId) : nullptr;
  if (pElement == nullptr) return FALSE;
  CString comment;
  if (bWithSignature) pElement->GetSignatureText(comment);
  const BOOL bSignature = bWithSignature && pElement->IsSignatureRequired();
  return CUserRights::Get().Authorize(GetProjekt(), this, pElement->GetPasswordLevel(), bSignature, comment);
}

CRezeptur* CRezepturBildView::AuthorizedCurrentRecipe(CWnd* pParent) {
  CRezeptur* pRezeptur = GetCurrentRecipe();
  return pRezeptur != nullptr && pRezeptur->IsAuthorized(TRUE, pParent) ? pRezeptur : nullptr;
}

void CRezepturBildView::ShowMessage(UINT nTextId) {
  MessageBeep(MB_OK);
  QV_MessageBox(GetProjekt(), nTextId, MB_OK);
}

// ---- commands ----

BOOL CRezepturBildView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  if (nId == REZ_ID_SELECTION && HIWORD(wParam) == CBN_SELCHANGE) {
    OnSelectionChanged();
    return TRUE;
  }
  if (!IsCommand(nId)) return CBildView::OnCommand(wParam, lParam);
  // A command may close the screen from inside its own handler.
  CBildViewBusyGuard busy(*this);
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (nId != REZ_ID_SAVE && pProjekt != nullptr && !pProjekt->CheckToken(0)) return TRUE;
  RunCommand(nId);
  return TRUE;
}

void CRezepturBildView::RunCommand(UINT nId) {
  switch (nId) {
    case REZ_ID_NEW: return OnNew();
    case REZ_ID_SAVE: return OnSave();
    case REZ_ID_READ: return OnRead();
    case REZ_ID_COPY: return OnCopy();
    case REZ_ID_DELETE: return OnDelete();
    case REZ_ID_EXPORT: return OnExport();
    case REZ_ID_IMPORT: return OnImport();
    case REZ_ID_WRITE: return OnWrite();
    case REZ_ID_NEXT:
      if (CRezeptur* pNext = m_pCopy != nullptr ? m_pCopy->GetNextRecipeByName(m_strCurrentName) : nullptr)
        SelectRecipe(pNext->GetName());
      return;
    case REZ_ID_FIRST:
      if (CRezeptur* pFirst = m_pCopy != nullptr ? m_pCopy->GetFirstRecipe() : nullptr) SelectRecipe(pFirst->GetName());
      return;
    case REZ_ID_PREVIOUS:
      if (CRezeptur* pPrev = m_pCopy != nullptr ? m_pCopy->GetPrevRecipeByName(m_strCurrentName) : nullptr)
        SelectRecipe(pPrev->GetName());
      return;
    case REZ_ID_LAST: return OnLast();
    case REZ_ID_UP: return OnStep(1.0);
    case REZ_ID_DOWN: return OnStep(-1.0);
    case REZ_ID_ADD_VARIABLES:
      if (m_pValues->GetSafeHwnd() != nullptr && m_pValues->AddVariables()) {
        RefreshValues();
        MarkModified();
      }
      return;
    case REZ_ID_RELEASE_VARIABLE:
      if (m_pValues->GetSafeHwnd() != nullptr && m_pValues->ReleaseVariable()) MarkModified();
      return;
    case REZ_ID_CHANGE_VALUE:
      if (m_pValues->GetSafeHwnd() != nullptr && m_pValues->EditValue()) MarkModified();
      return;
    case REZ_ID_CHANGE: return OnChange();
    default: return;
  }
}

void CRezepturBildView::OnNew() {
  if (m_pCopy == nullptr) return;
  std::unique_ptr<CRezeptur> pNew(m_pCopy->CreateRecipe(0));
  if (!pNew) return;
  CRezeptNameDlg dlg(IDS_RECIPE_NEW_TITLE, GetProjekt(), this, m_pCopy.get(), pNew->GetName());
  if (dlg.DoModal() != IDOK) return;
  pNew->SetName(dlg.m_strName);
  TakeSettings(*pNew, dlg);
  CRezeptur* pAdded = pNew.get();
  if (!m_pCopy->AddRecipe(pAdded)) return;
  pNew.release();
  m_pCopy->OnRecipeCreated(pAdded);
  m_pValues->SetRecipe(pAdded);
  MarkModified();
  m_strCurrentName = pAdded->GetName();
  AddToSelectionList(pAdded);
  RefreshValues();
}

// A save that fails keeps the changes marked, so that Save stays operable and closing asks.
void CRezepturBildView::OnSave() {
  if (m_pCopy != nullptr) {
    if (!m_pCopy->Save()) return;
    m_pCopy->CDateiCompile::SetModified(0);
  }
  SetElementOperable(REZ_ID_SAVE, FALSE);
}

void CRezepturBildView::OnRead() {
  CRezeptur* pRezeptur = AuthorizedCurrentRecipe(this);
  if (pRezeptur == nullptr) return;
  EnableControls(FALSE);
  pRezeptur->ReadValues();
  MarkModified();
  EnableControls(TRUE);
  RefreshValues();
}

void CRezepturBildView::OnCopy() {
  CRezeptur* pSource = GetCurrentRecipe();
  if (pSource == nullptr) return;
  auto pNew = std::make_unique<CRezeptur>(*pSource);
  CString name = pSource->GetName();
  m_pCopy->MakeCopyName(name);
  CRezeptNameDlg dlg(IDS_RECIPE_COPY_TITLE, GetProjekt(), this, m_pCopy.get(), name);
  OfferSettings(dlg, *pNew);
  if (dlg.DoModal() != IDOK) return;
  m_strCurrentName = dlg.m_strName;
  pNew->SetName(dlg.m_strName);
  TakeSettings(*pNew, dlg);
  CRezeptur* pAdded = pNew.get();
  if (!m_pCopy->AddRecipe(pAdded)) return;
  m_pCopy->OnRecipeCreated(pAdded);
  AddToSelectionList(pAdded);
  pNew.release();
  RefreshValues();
  MarkModified();
}

void CRezepturBildView::OnDelete() {
  CRezeptur* pRezeptur = AuthorizedCurrentRecipe(nullptr);
  if (pRezeptur == nullptr) return;
  CString question;
  question.Format(LoadText(GetProjekt(), IDS_RECIPE_ASK_DELETE), m_strCurrentName.GetString());
  if (QV_MessageBox(GetProjekt(), question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  RemoveSelectedEntry();
  if (m_pValues->GetSafeHwnd() != nullptr) m_pValues->DeleteAllItems();
  m_pValues->SetRecipe(nullptr);
  m_pCopy->DeleteRecipe(m_strCurrentName, TRUE);
  MarkModified();
  OnLast();
}

void CRezepturBildView::OnLast() {
  CRezeptur* pLast = m_pCopy != nullptr ? m_pCopy->GetLastRecipe() : nullptr;
  SelectRecipe(pLast != nullptr ? pLast->GetName() : CString());
}

void CRezepturBildView::OnExport() {
  if (m_pCopy != nullptr && !m_pCopy->ExportRecipe(m_strCurrentName, CString(), TRUE))
    ShowMessage(IDS_RECIPE_EXPORT_FAILED);
}

void CRezepturBildView::OnImport() {
  CString path;
  if (m_pCopy == nullptr || !ChooseRecipeFile(this, GetProjekt(), path, FALSE)) return;
  CString name;
  if (!m_pCopy->ImportRecipe(RecipeImportName(path), name, TRUE, this)) return;
  if (m_pCopy->FindRecipe(name) != nullptr) MarkModified();
  FillSelectionList();
}

void CRezepturBildView::OnWrite() {
  CRezeptur* pRezeptur = GetCurrentRecipe();
  if (pRezeptur == nullptr) return;
  EnableControls(FALSE);
  const HWND hProgress = m_progress.GetSafeHwnd();
  if (hProgress != nullptr) {
    m_progress.SetRange32(0, static_cast<int>(pRezeptur->GetValueCount()));
    m_progress.SetStep(1);
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);
  }
  pRezeptur->SetProgressControl(hProgress);
  DWORD dwStatus = 0;
  pRezeptur->WriteValues(dwStatus);
  // The write pumps messages; the recipe may be gone from the copy by now.
  if (CRezeptur* pStill = GetCurrentRecipe(); pStill == pRezeptur) pRezeptur->SetProgressControl(nullptr);
  if (hProgress != nullptr) m_progress.ShowWindow(SW_HIDE);
  EnableControls(TRUE);
}

void CRezepturBildView::OnStep(double dStep) {
  CRezeptur* pRezeptur = GetCurrentRecipe();
  if (pRezeptur == nullptr) return ShowMessage(IDS_RECIPE_NONE_FOR_OPERATION);
  if (!pRezeptur->IsAuthorized(TRUE, nullptr)) return;
  StepValues(dStep);
  MarkModified();
  RefreshValues();
}

void CRezepturBildView::StepValues(double dStep) {
  CRezeptur* pRezeptur = GetCurrentRecipe();
  if (pRezeptur == nullptr) return;
  for (POSITION pos = pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    CRezeptSW* pValue = pRezeptur->GetNextValue(pos);
    CVariableRT* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
    if (pVariable == nullptr) continue;
    const double dOld = pValue->GetSetValue();
    const double dNew = pVariable->FromSecondaryUnit(pVariable->ToSecondaryUnit(dOld) + dStep);
    if (dNew < pVariable->GetRangeMin() || dNew > pVariable->GetRangeMax()) continue;
    pValue->SetRawValue(pVariable->ValueToRaw(dNew));
    if (m_pCopy != nullptr) m_pCopy->OnValueChanged(pValue, dOld);
  }
}

void CRezepturBildView::OnChange() {
  CRezeptur* pRezeptur = AuthorizedCurrentRecipe(nullptr);
  if (pRezeptur == nullptr) return;
  EnableControls(FALSE);
  const CString oldName = pRezeptur->GetName();
  CRezeptNameDlg dlg(IDS_RECIPE_CHANGE_TITLE, GetProjekt(), this, m_pCopy.get(), oldName);
  OfferSettings(dlg, *pRezeptur);
  if (dlg.DoModal() == IDOK) {
    if (m_pCopy->RenameRecipe(oldName, dlg.m_strName)) m_pCopy->OnRecipeRenamed(pRezeptur, oldName);
    TakeSettings(*pRezeptur, dlg);
    RemoveSelectedEntry();
    AddToSelectionList(pRezeptur);
    m_pValues->SetRecipe(pRezeptur);
    m_strCurrentName = pRezeptur->GetName();
    MarkModified();
    RefreshValues();
  }
  EnableControls(TRUE);
}

// ---- notifications and messages ----

BOOL CRezepturBildView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (pHeader != nullptr && pHeader->idFrom == REZ_ID_VALUES && !OnValueListClick(*pHeader)) {
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
  }
  return CBildView::OnNotify(wParam, lParam, pResult);
}

BOOL CRezepturBildView::OnValueListClick(const NMHDR& header) {
  if (!m_pValues->IsViewColumnShown(2)) return FALSE;
  const int nColumn = 2 - (m_pValues->IsViewColumnShown(1) ? 0 : 1) - (m_pValues->IsViewColumnShown(0) ? 0 : 1);
  if (header.code != NM_CLICK) return TRUE;
  const auto& item = reinterpret_cast<const NMITEMACTIVATE&>(header);
  if (item.iItem < 0 || item.iSubItem != nColumn) return TRUE;
  if (GetDoc() == nullptr || GetDoc()->FindElementById(REZ_ID_CHANGE_VALUE) == nullptr) return TRUE;
  if (AuthorizeAtElement(REZ_ID_CHANGE_VALUE, FALSE)) RunCommand(REZ_ID_CHANGE_VALUE);
  return TRUE;
}

void CRezepturBildView::OnLanguageSwitch(WPARAM wParam, LPARAM lParam) {
  // The base without the new layout that a change of graphics would bring.
  CBildView::WindowProc(WM_BILD_LANGUAGE, wParam & ~static_cast<WPARAM>(2), lParam);
  SelectRecipe(m_strCurrentName);
}

void CRezepturBildView::OnClosing() {
  if (m_pValues->GetSafeHwnd() != nullptr) m_pValues->SaveColumnWidths();
  if (!IsModified() || GetDoc() == nullptr || GetDoc()->FindElementById(REZ_ID_SAVE) == nullptr) return;
  if (!AuthorizeAtElement(REZ_ID_SAVE, TRUE)) return;
  if (QV_MessageBox(GetProjekt(), IDS_RECIPE_ASK_SAVE, MB_YESNO | MB_ICONQUESTION) == IDYES) m_pCopy->Save();
}

LRESULT CRezepturBildView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BILD_SET_FILTER:
      ApplyParameters(reinterpret_cast<CObject*>(lParam));
      return 1;
    case WM_BILD_LANGUAGE:
      if (GetDoc() == nullptr) return 0;
      OnLanguageSwitch(wParam, lParam);
      return 0;
    case WM_BILD_UNITS:
      RefreshValues();
      break;
    case WM_DESTROY:
      OnClosing();
      break;
    default:
      break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}
