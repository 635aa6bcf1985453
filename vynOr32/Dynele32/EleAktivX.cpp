#include "vynor/Dynele32/EleAktivX.h"

#include <cstdlib>
#include <cstring>

#include "platform/com_streamfile.h"
#include "platform/objbase.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/ElePlaceholder.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(QV_CAktiveXControlData, CObject, 0)
IMPLEMENT_SERIAL(CEleAktivX, CEleDyn, 0)

namespace {

constexpr DWORD kStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kStreamMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Offset of the image length in the state file's header.
constexpr ULONGLONG kImageLengthOffset = 38;

WORD VersionOf(CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

}  // namespace

QV_CAktiveXControlData::QV_CAktiveXControlData(CProjekt* pProjekt, LPCWSTR pszClassId, const CString& name,
                                               DWORD dwStored, DWORD dwUnstored)
    : m_strName(name), m_dwUnstored(dwUnstored), m_dwStored(dwStored), m_strClassId(pszClassId), m_pProjekt(pProjekt) {
  SyncClassIdFromText();
}

QV_CAktiveXControlData::QV_CAktiveXControlData(const QV_CAktiveXControlData& other)
    : CObject(),
      m_clsid(other.m_clsid),
      m_strName(other.m_strName),
      m_dwUnstored(other.m_dwUnstored),
      m_dwStored(other.m_dwStored),
      m_pProjekt(other.m_pProjekt) {}

void QV_CAktiveXControlData::SyncClassIdText() {
  LPOLESTR pszText = nullptr;
  if (SUCCEEDED(StringFromCLSID(m_clsid, &pszText)) && pszText != nullptr) m_strClassId = pszText;
  CoTaskMemFree(pszText);
}

void QV_CAktiveXControlData::SyncClassIdFromText() {
  if (FAILED(CLSIDFromString(m_strClassId, &m_clsid))) m_clsid = CLSID{};
}

void QV_CAktiveXControlData::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  QV_CVersion version(AKTIVX_DATA_SUBVERSION, VersionOf(m_pProjekt));
  version.SerializeDW(ar);
  if (ar.IsStoring()) SyncClassIdText();
  vyn::SerializeValue(ar, m_strClassId);
  if (ar.IsLoading()) SyncClassIdFromText();
  vyn::SerializeValue(ar, m_strName);
  vyn::SerializeValue(ar, m_dwStored);
  m_stateFile.Serialize(ar);
}

std::unique_ptr<COleStreamFile> QV_CAktiveXControlData::OpenState(CMemLockBytes& lockBytes) {
  const ULONGLONG nLength = m_stateFile.GetLength();
  if (nLength <= AKTIVX_STATE_HEADER) return nullptr;
  DWORD dwImage = 0;
  m_stateFile.Seek(static_cast<LONGLONG>(kImageLengthOffset), CFile::begin);
  if (m_stateFile.Read(&dwImage, sizeof dwImage) != sizeof dwImage) return nullptr;
  // An image that reaches beyond the state file gives no persisted state.
  if (dwImage == 0 || dwImage > nLength - AKTIVX_STATE_HEADER) return nullptr;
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
  ReleaseStorage();
  std::free(m_pBlock);
}

void CMemLockBytes::ReleaseStorage() {
  if (m_pStreamFile != nullptr) {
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

BOOL CEleAktivX::ConnectVariables() { return CEleDyn::ConnectVariables(); }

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
    return;
  }
}

void CEleAktivX::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  DrawControlPlaceholder(*this, pDC, GetControlTitle());
}
