#include "qvtools/QV_ObjectFile.h"

#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"

namespace {

constexpr int kArchiveBuffer = 4096;
constexpr UINT kCopyGrowBytes = 1024;

// How an archive loads: data from a partner, and from a memory file the caller gives up.
enum LoadFlags : UINT { kFromPartner = 1, kTakeFile = 2 };

// Runs work on an archive over the file with the context attached; false, reported, when a
// framework exception ends it.
template <class Work>
bool WithArchive(CFile* pFile, UINT nMode, QV_CSerialize* pContext, LPCWSTR pszError, Work work, UINT nFlags = 0) {
  try {
    // The archive's buffer lies on the stack: a heap block of this size per message costs
    // more than the message's own serialising.
    BYTE buffer[kArchiveBuffer];
    CArchive ar(pFile, nMode, kArchiveBuffer, buffer);
    ar.m_pDocument = pContext;
    ar.m_bTextsWithoutNul = (nFlags & kFromPartner) != 0;
    ar.m_bMayTakeFile = (nFlags & kTakeFile) != 0;
    work(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    qv_ReportException(e, pszError, TRUE);
    e->Delete();
    return false;
  }
}

// A new object read with the given load flags, or null.
CObject* ReadNewObject(CFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass, UINT nFlags) {
  std::unique_ptr<CObject> pObject;
  const bool bOk = WithArchive(
      pFile, CArchive::load, pContext, u"File in Objekt:", [&](CArchive& ar) { pObject.reset(ar.ReadOwnedObject(pClass)); },
      nFlags);
  return bOk ? pObject.release() : nullptr;
}

}  // namespace

BOOL c_funktionSerializeObjectInFile(CFile* pFile, CObject* pObject, QV_CSerialize* pContext) {
  return WithArchive(pFile, CArchive::store, pContext, u"Objekt in File Error:",
                     [&](CArchive& ar) { ar.WriteObject(pObject); });
}

CObject* c_funktionSerializeFileInObject(CFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass) {
  return ReadNewObject(pFile, pContext, pClass, 0);
}

CObject* c_funktionSerializeReceivedInObject(CFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass) {
  return ReadNewObject(pFile, pContext, pClass, kFromPartner);
}

CObject* c_funktionTakeReceivedInObject(CMemFile* pFile, QV_CSerialize* pContext, const CRuntimeClass* pClass) {
  return ReadNewObject(pFile, pContext, pClass, kFromPartner | kTakeFile);
}

BOOL c_funktionSerializeObjectInFileDirekt(CFile* pFile, CObject* pObject, QV_CSerialize* pContext) {
  if (pObject == nullptr) return FALSE;
  return WithArchive(pFile, CArchive::store, pContext, u"Objekt in File Direkt Error:",
                     [&](CArchive& ar) { pObject->Serialize(ar); });
}

BOOL c_funktionSerializeFileInObjectDirekt(CFile* pFile, CObject* pObject, QV_CSerialize* pContext) {
  if (pObject == nullptr) return FALSE;
  return WithArchive(pFile, CArchive::load, pContext, u"File in Objekt Direkt:",
                     [&](CArchive& ar) { pObject->Serialize(ar); });
}

CObject* c_funktionKopiereObject(CObject* pObject, QV_CSerialize* pContext) {
  CMemFile file(kCopyGrowBytes);
  if (!c_funktionSerializeObjectInFile(&file, pObject, pContext) || file.GetLength() == 0) return nullptr;
  file.SeekToBegin();
  return c_funktionSerializeFileInObject(&file, pContext);
}

BOOL c_funktionKopiereObjectDirekt(CObject* pSource, CObject* pTarget, QV_CSerialize* pContext) {
  if (pSource == nullptr || pTarget == nullptr) return FALSE;
  CMemFile file(kCopyGrowBytes);
  if (!c_funktionSerializeObjectInFileDirekt(&file, pSource, pContext) || file.GetLength() == 0) return FALSE;
  file.SeekToBegin();
  return c_funktionSerializeFileInObjectDirekt(&file, pTarget, pContext);
}
