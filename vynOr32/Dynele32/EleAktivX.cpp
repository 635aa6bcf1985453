/*
 * Hosts an ActiveX control inside a screen element. The element's byte block is decoded into
 * control data with class id, name and saved state; CMemLockBytes presents that state as a
 * compound file in memory, from which the control reads its "Contents" stream. ConnectVariables
 * runs the sequence: create the control, connect the variables, then hand the control the
 * element's automation object. ReleaseControl undoes this and also runs before each new creation.
 * If there is no control, Draw shows a placeholder with the control's name or class id.
 */
#include "vynor/Dynele32/EleAktivX.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "platform/com_streamfile.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/ElePlaceholder.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RiDira32/VBDynElements.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

IMPLEMENT_SERIAL(QV_CAktiveXControlData, CObject, 0)
IMPLEMENT_SERIAL(CEleAktivX, CEleDyn, 0)

namespace {

constexpr DWORD kStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Streams inside a compound file have to be opened for exclusive sharing, even for reading only.
constexpr DWORD kStreamMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Offset of the image length in the state file's header.
constexpr ULONGLONG kImageLengthOffset = 38;

const TCHAR kSource[] = u"..\\vynOr32\\Dynele32\\EleAktivX";
// The style of a hosted control's window.
constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE;
constexpr UINT kControlId = 1;

WORD VersionOf(CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// Whether the class registry names an in-process server for the class id text.
bool IsClassRegistered(const CString& classId) {
  const CString key = CString(u"CLSID\\") + classId + u"\\InprocServer32";
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
  RegCloseKey(hKey);
  return true;
}

// One log line per class that is not registered, however many elements use it.
void LogUnknownClass(const CString& classId, const CString& name) {
  static std::mutex mutex;
  static std::set<std::u16string> logged;
  {
    // The lock covers only the set, whose insert tells whether the class is new. The log line is
    // written after the lock is released.
    std::lock_guard lock(mutex);
    if (!logged.insert(std::u16string(classId.GetString())).second) return;
  }
  CString text;
  text.Format(u"ActiveX-Control %s (%s) ist nicht registriert", name.GetString(), classId.GetString());
  qv_ErrorLog(kSource, __LINE__, text);
}

}  // namespace

QV_CAktiveXControlData::QV_CAktiveXControlData(CProjekt* pProjekt, LPCWSTR pszClassId, const CString& name,
                                               DWORD dwStored, DWORD dwUnstored)
    : m_strName(name), m_dwUnstored(dwUnstored), m_dwStored(dwStored), m_strClassId(pszClassId), m_pProjekt(pProjekt) {
  // The caller supplies the class id as text; the binary form used to create the control is
  // derived here.
  SyncClassIdFromText();
}

// The class id text is not copied: m_clsid is the leading form, and SyncClassIdText rebuilds the
// text from it when needed.
QV_CAktiveXControlData::QV_CAktiveXControlData(const QV_CAktiveXControlData& other)
    : CObject(),
      m_clsid(other.m_clsid),
      m_strName(other.m_strName),
      m_dwUnstored(other.m_dwUnstored),
      m_dwStored(other.m_dwStored),
      m_pProjekt(other.m_pProjekt) {}

void QV_CAktiveXControlData::SyncClassIdText() {
  // StringFromCLSID allocates the text, so it has to go back through CoTaskMemFree, which accepts
  // null after a failure. In that case the old text stays.
  LPOLESTR pszText = nullptr;
  if (SUCCEEDED(StringFromCLSID(m_clsid, &pszText)) && pszText != nullptr) m_strClassId = pszText;
  CoTaskMemFree(pszText);
}

void QV_CAktiveXControlData::SyncClassIdFromText() {
  // Text that cannot be parsed gives the all-zero class id rather than keeping an earlier one.
  if (FAILED(CLSIDFromString(m_strClassId, &m_clsid))) m_clsid = CLSID{};
}

void QV_CAktiveXControlData::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  QV_CVersion version(AKTIVX_DATA_SUBVERSION, VersionOf(m_pProjekt));
  version.SerializeDW(ar);
  // Only the text goes into the archive. It is refreshed from m_clsid before writing and converted
  // back after reading, so both forms agree.
  if (ar.IsStoring()) SyncClassIdText();
  vyn::SerializeValue(ar, m_strClassId);
  if (ar.IsLoading()) SyncClassIdFromText();
  vyn::SerializeValue(ar, m_strName);
  vyn::SerializeValue(ar, m_dwStored);
  m_stateFile.Serialize(ar);
}

// Returns null if there is no usable state; CreateControl then passes on a null state. The
// returned file reads from memory owned by lockBytes and must not outlive it.
std::unique_ptr<COleStreamFile> QV_CAktiveXControlData::OpenState(CMemLockBytes& lockBytes) {
  const ULONGLONG nLength = m_stateFile.GetLength();
  if (nLength <= AKTIVX_STATE_HEADER) return nullptr;
  DWORD dwImage = 0;
  // The length takes four bytes at offset 38, and the image is read from where that leaves off, at
  // offset 42.
  m_stateFile.Seek(static_cast<LONGLONG>(kImageLengthOffset), CFile::begin);
  if (m_stateFile.Read(&dwImage, sizeof dwImage) != sizeof dwImage) return nullptr;
  // An image that reaches beyond the state file gives no persisted state.
  if (dwImage == 0 || dwImage > nLength - AKTIVX_STATE_HEADER) return nullptr;
  // Allocated with malloc because CMemLockBytes takes over the block and releases it with free.
  auto* pBlock = static_cast<BYTE*>(std::malloc(dwImage));
  if (pBlock == nullptr) return nullptr;
  m_stateFile.Read(pBlock, dwImage);
  lockBytes.SetBuffer(pBlock, dwImage);
  COleStreamFile* pFile = lockBytes.OpenContents();
  if (pFile == nullptr) return nullptr;
  // The stream stays with the lock bytes' storage; the caller gets its own file on it.
  pFile->GetStream()->AddRef();
  return std::make_unique<COleStreamFile>(pFile->GetStream());
}

CMemLockBytes::~CMemLockBytes() {
  // The storage reads from the block, so it must be closed before the memory goes.
  ReleaseStorage();
  std::free(m_pBlock);
}

void CMemLockBytes::ReleaseStorage() {
  if (m_pStreamFile != nullptr) {
    // Detach takes the stream away from its wrapper, so that it is released once here and not
    // again when the wrapper is destroyed. The stream goes before the storage it belongs to.
    if (IStream* pStream = m_pStreamFile->Detach()) pStream->Release();
    m_pStreamFile.reset();
  }
  if (m_pStorage != nullptr) m_pStorage->Release();
  m_pStorage = nullptr;
}

void CMemLockBytes::SetBuffer(BYTE* pBlock, DWORD dwSize) {
  ReleaseStorage();
  std::free(m_pBlock);
  m_pBlock = pBlock;
  m_dwSize = dwSize;
}

// Opening again closes the previous storage first. The returned file remains the property of this
// object and is valid until the next ReleaseStorage.
COleStreamFile* CMemLockBytes::OpenContents() {
  ReleaseStorage();
  if (FAILED(StgOpenStorageOnILockBytes(this, nullptr, kStorageMode, nullptr, 0, &m_pStorage)) || m_pStorage == nullptr) {
    m_pStorage = nullptr;
    return nullptr;
  }
  IStream* pStream = nullptr;
  if (FAILED(m_pStorage->OpenStream(u"Contents", nullptr, kStreamMode, 0, &pStream)) || pStream == nullptr)
    return nullptr;
  m_pStreamFile = std::make_unique<COleStreamFile>(pStream);
  return m_pStreamFile.get();
}

HRESULT CMemLockBytes::QueryInterface(REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ILockBytes)) {
    AddRef();
    *ppv = static_cast<ILockBytes*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Reading past the end is not an error but gives fewer bytes: with 100 bytes held, 20 requested at
// offset 90 yield 10, and offset 100 yields 0. The count tells the caller.
HRESULT CMemLockBytes::ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) {
  if (m_pBlock == nullptr) return E_NOTIMPL;
  const ULONGLONG nOffset = ulOffset.QuadPart;
  const ULONG nCopied = nOffset >= m_dwSize ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, m_dwSize - nOffset));
  if (nCopied > 0) std::memcpy(pv, m_pBlock + nOffset, nCopied);
  if (pcbRead != nullptr) *pcbRead = nCopied;
  return S_OK;
}

HRESULT CMemLockBytes::Stat(STATSTG* pStat, DWORD) {
  pStat->cbSize.QuadPart = m_dwSize;
  pStat->type = STGTY_LOCKBYTES;
  return S_OK;
}

// The block starts with a length that includes its own four bytes: a length of 100 means 96 bytes
// of object data. Lengths below 4 or beyond the block give null. The callers own the returned
// object.
QV_CAktiveXControlData* LoadControlData(const CByteArray& block, CProjekt* pProjekt) {
  if (block.GetSize() < 4) return nullptr;
  DWORD dwLength = 0;
  std::memcpy(&dwLength, block.GetData(), sizeof dwLength);
  if (dwLength < 4 || dwLength > static_cast<DWORD>(block.GetSize())) return nullptr;
  QV_CMemFile file(const_cast<BYTE*>(block.GetData()) + 4, dwLength - 4, 0);
  const GUID guid = pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid;
  QV_CSerialize context(pProjekt, guid, VersionOf(pProjekt));
  CObject* pObject = c_funktionSerializeFileInObject(&file, &context, RUNTIME_CLASS(QV_CAktiveXControlData));
  return static_cast<QV_CAktiveXControlData*>(pObject);
}

void CEleAktivX::Serialize(CArchive& ar) {
  QV_CVersion version(ELE_AKTIVX_SUBVERSION, VersionOf(GetProjekt()));
  version.Serialize(ar);
  CEleDyn::Serialize(ar);
}

CEleAktivX::~CEleAktivX() { ReleaseControl(); }

BOOL CEleAktivX::ConnectVariables() {
  // The control has to exist before AttachAutomation, which asks it for its interfaces.
  if (!CreateControl()) return FALSE;
  const BOOL bConnected = CEleDyn::ConnectVariables();
  AttachAutomation();
  return bConnected;
}

// FALSE means unreadable control data or a failed creation. A class that is not registered gives
// TRUE, so the element's variables are still connected.
BOOL CEleAktivX::CreateControl() {
  ReleaseControl();
  std::unique_ptr<QV_CAktiveXControlData> pData(LoadControlData(m_block, GetProjekt()));
  if (pData == nullptr) return FALSE;
  pData->SyncClassIdText();
  if (!IsClassRegistered(pData->m_strClassId)) {
    LogUnknownClass(pData->m_strClassId, pData->m_strName);
    return TRUE;
  }
  m_pControl = std::make_unique<CWindowlessControl>();
  // Declared before pState and therefore destroyed after it, since the state's stream reads from
  // this memory.
  CMemLockBytes lockBytes;
  const std::unique_ptr<COleStreamFile> pState = pData->OpenState(lockBytes);
  CRect rect;
  GetRect(rect, FALSE, TRUE, TRUE);
  CWnd* pParent = GetDocument() != nullptr ? GetDocument()->GetView() : nullptr;
  return m_pControl->CreateControl(pData->m_clsid, nullptr, kControlStyle, rect, pParent, kControlId, pState.get());
}

void CEleAktivX::ReleaseControl() {
  // The control is told to finish while it can still be called; only then is the dispatch pointer
  // dropped and the control destroyed.
  if (m_dispatch.GetControl() != nullptr) m_dispatch.VynOrExit();
  m_dispatch.SetControl(nullptr);
  m_focusDispId = 0;
  m_pControl.reset();
}

void CEleAktivX::AttachAutomation() {
  IUnknown* pUnknown = GetControlUnknown();
  IDispatch* pDispatch = nullptr;
  if (pUnknown == nullptr || FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
    return;
  m_dispatch.SetControl(pDispatch);
  // Gives back the reference that QueryInterface added.
  pDispatch->Release();
  // The control gets the element's automation object; its answer is not looked at.
  if (GetAutomationObject() != nullptr) m_dispatch.VynOrInit(GetAutomationObject()->GetIDispatch(FALSE));
  const DISPID dispid = m_dispatch.FindMethod("vynOrDrawFocus");
  // The id is kept only if the control has the method and the first call succeeds. Otherwise it is
  // 0, and Draw does not try again.
  m_focusDispId = dispid != DISPID_UNKNOWN && m_dispatch.VynOrDrawFocus(dispid, HasFocusMark()) ? dispid : 0;
}

BOOL CEleAktivX::SendClick(UINT message) {
  if (m_pControl == nullptr || m_pControl->GetSafeHwnd() == nullptr) return FALSE;
  COleControlSiteEx* pSite = m_pControl->GetSiteEx();
  // A windowless control has no window of its own to receive the message, so the caller gets
  // FALSE.
  if (pSite != nullptr && pSite->IsWindowless()) return FALSE;
  const CPoint centre = GetKeyPoint();
  // x goes into the low word and y into the high word: (30, 12) becomes 12 * 65536 + 30.
  m_pControl->SendMessage(message, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
  return TRUE;
}

void CEleAktivX::OnVisibleChanged() {
  const BOOL bVisible = IsVisible();
  // ShowWindow is called only on a real change from the remembered state.
  if (bVisible == m_bWindowShown) return;
  m_bWindowShown = bVisible;
  if (m_pControl) m_pControl->ShowWindow(bVisible ? SW_SHOWNORMAL : SW_HIDE);
}

void CEleAktivX::HideWindow() {
  if (m_pControl) m_pControl->ShowWindow(SW_HIDE);
  // Recorded as hidden, so that the next OnVisibleChanged shows the window again if the element is
  // visible.
  m_bWindowShown = FALSE;
}

CString CEleAktivX::GetControlTitle() {
  std::unique_ptr<QV_CAktiveXControlData> pData(LoadControlData(m_block, GetProjekt()));
  if (pData == nullptr) return CString();
  if (!pData->m_strName.IsEmpty()) return pData->m_strName;
  pData->SyncClassIdText();
  return pData->m_strClassId;
}

void CEleAktivX::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  for (INT_PTR i = 0; i < GetLinks().GetSize(); ++i) {
    if (GetVariable(static_cast<int>(i)) != pVariable) continue;
    Invalidate(TRUE);
    // One redraw is enough, even if several links name the same variable.
    return;
  }
}

void CEleAktivX::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  // Repeated on each drawing so that the control follows the current focus mark.
  if (m_dispatch.GetControl() != nullptr && m_focusDispId != 0) m_dispatch.VynOrDrawFocus(m_focusDispId, HasFocusMark());
  if (GetControlUnknown() == nullptr) {
    DrawControlPlaceholder(*this, pDC, GetControlTitle());
    return;
  }
  // A windowless control paints through its site into the given DC. One with its own window is
  // only invalidated and paints itself later.
  COleControlSiteEx* pSite = m_pControl->GetSiteEx();
  if (pSite != nullptr && pSite->IsWindowless())
    pSite->RequestPaint(pDC);
  else if (m_pControl->GetSafeHwnd() != nullptr)
    m_pControl->InvalidateRect(nullptr, TRUE);
}
