/*
 * Moves requests, answers and log records between log clients as serializable command objects.
 * Deliver takes over an arrived object, runs its Execute and deletes it unless Execute cleared the
 * delete flag. CLogCliParam and CLogModulNames can turn a request into its own answer and send it
 * back through the same transport client; an answer goes through DeliverAnswer to CLogTransfer
 * under the requester's sink ID. IsAnswerTo tells whether a command answers a given request. The
 * Serialize methods fix the stream layout, so storing and loading must keep the same field order.
 */
#include "diagclient/LogCmd.h"

#include "diagclient/LogSink.h"
#include "diagclient/LogTransfer.h"
#include "diagclient/LogTransport.h"

IMPLEMENT_SERIAL(CLogCmd, CObject, 0)
IMPLEMENT_SERIAL(CLogCliConnect, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogCliEnd, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogDaten, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogOnlinelog, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogNewOnlineData, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogCliParam, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogGetCliList, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogModulNames, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogGetFileInfo, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogGetFile, CLogCmd, 0)
IMPLEMENT_SERIAL(CLogSrvParam, CLogCmd, 0)

namespace {

constexpr WORD kSchema = 1;

// The source's fields, copied through the class's own stored form (the list's objects are
// copied by class name, whatever their classes).
void CopyStored(const CObject& source, CObject& target) {
  CMemFile file;
  {
    // The inner block ends the storing archive before the rewind. Its destructor flushes buffered
    // bytes into the file; without that the loading archive could find too little data.
    CArchive ar(&file, CArchive::store);
    const_cast<CObject&>(source).Serialize(ar);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  target.Serialize(ar);
}

template <class T>
const T& Same(const CLogCmd* pSource) {
  // ASSERT vanishes in release builds and the static_cast does not check, so callers must pass an
  // object of class T or one derived from it.
  ASSERT(pSource->IsKindOf(T::GetThisClass()));
  return *static_cast<const T*>(pSource);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CLogCmd

void CLogCmd::Assign(const CLogCmd*) {}

void CLogCmd::Execute(CLogTransportClient*, bool&) {}

// Same class is enough here. CLogCliParam and CLogModulNames serve as request and answer alike, so
// they also compare the answer flag and both sink IDs.
bool CLogCmd::IsAnswerTo(const CLogCmd& request) const { return GetRuntimeClass() == request.GetRuntimeClass(); }

// Takes ownership of pObject. An object that is not a CLogCmd is deleted unused; null takes the
// same path, where delete does nothing.
void CLogCmd::Deliver(CLogTransportClient* pClient, CObject* pObject) {
  CLogCmd* pCmd = DYNAMIC_DOWNCAST(CLogCmd, pObject);
  if (pCmd == nullptr) {
    delete pObject;
    return;
  }
  // Deletion is the default. Execute may clear the flag when the command has to live on, as
  // DeliverAnswer does with the result of SetSyncAnswer.
  bool bDelete = true;
  pCmd->Execute(pClient, bDelete);
  if (bDelete) delete pCmd;
}

void CLogCmd::Serialize(CArchive& ar) { SerializeSchema(ar); }

// Derived classes call this first and reach it again through CLogCmd::Serialize at the end. A
// stored CLogCliEnd is therefore schema word, sink ID, process ID, schema word. Loading consumes
// the word to stay in step and does not use its value.
void CLogCmd::SerializeSchema(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    WORD wSchema;
    ar >> wSchema;
  }
}

void CLogCmd::DeliverAnswer(DWORD dwRequesterSinkID, bool& bDelete) {
  // Preset for the case that the callback does not run, so that Deliver still frees the command.
  // Otherwise SetSyncAnswer decides, and false keeps the object alive.
  bDelete = true;
  CLogTransfer::WithTransfer(
      [&](CLogTransfer& transfer) { bDelete = transfer.SetSyncAnswer(this, dwRequesterSinkID); });
}

void CLogCmd::SendBack(CLogTransportClient* pClient) const {
  if (pClient != nullptr) pClient->Send(kLogDataKind, this);
}

// ---------------------------------------------------------------------------------------
// CLogCliConnect, CLogCliEnd, CLogDaten, CLogOnlinelog

void CLogCliConnect::Assign(const CLogCmd* pSource) {
  const auto& source = Same<CLogCliConnect>(pSource);
  m_strClientName = source.m_strClientName;
  m_dwProcID = source.m_dwProcID;
  m_dwSinkID = source.m_dwSinkID;
}

void CLogCliConnect::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_strClientName << m_dwProcID << m_dwSinkID;
  else
    ar >> m_strClientName >> m_dwProcID >> m_dwSinkID;
  CLogCmd::Serialize(ar);
}

void CLogCliEnd::Assign(const CLogCmd* pSource) {
  const auto& source = Same<CLogCliEnd>(pSource);
  m_dwProcID = source.m_dwProcID;
  m_dwSinkID = source.m_dwSinkID;
}

// The sink ID goes before the process ID, the reverse of CLogCliConnect. Changing one branch alone
// would swap the two IDs on loading.
void CLogCliEnd::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_dwSinkID << m_dwProcID;
  else
    ar >> m_dwSinkID >> m_dwProcID;
  CLogCmd::Serialize(ar);
}

void CLogDaten::Assign(const CLogCmd* pSource) {
  if (pSource != this) m_listRecs = Same<CLogDaten>(pSource).m_listRecs;
}

void CLogDaten::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  // Cleared before the load so that no earlier records can remain beside the loaded ones.
  if (ar.IsLoading()) m_listRecs.RemoveAll();
  m_listRecs.Serialize(ar);
  m_listRecs.SetOwner(true);  // the command owns its records, however the block was marked
  CLogCmd::Serialize(ar);
}

void CLogOnlinelog::Assign(const CLogCmd* pSource) {
  const auto& source = Same<CLogOnlinelog>(pSource);
  m_bOn = source.m_bOn;
  m_dwSinkID = source.m_dwSinkID;
  m_dwProcID = source.m_dwProcID;
}

void CLogOnlinelog::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_bOn << m_dwSinkID << m_dwProcID;
  else
    ar >> m_bOn >> m_dwSinkID >> m_dwProcID;
  CLogCmd::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogNewOnlineData

void CLogNewOnlineData::Assign(const CLogCmd* pSource) {
  // Without this check a self-assignment would delete m_pRec and then copy from the deleted
  // record.
  if (pSource == this) return;
  const auto& source = Same<CLogNewOnlineData>(pSource);
  delete m_pRec;
  m_pRec = source.m_pRec != nullptr ? new CLogRec(*source.m_pRec) : nullptr;
  m_dwSinkID = source.m_dwSinkID;
}

// Hands the record to the sink with the ID m_dwSinkID. If there is no such sink, the record stays
// with the command, and the untouched delete flag lets Deliver dispose of the command.
void CLogNewOnlineData::Execute(CLogTransportClient*, bool&) {
  CLogTransfer::WithTransfer([&](CLogTransfer& transfer) {
    CSingleLock lock(transfer.GetMapSync(), TRUE);
    if (CLogSink* pSink = transfer.FindLogSink(m_dwSinkID)) {
      CLogRec* pRec = m_pRec;
      // Cleared before the call, so that the command no longer holds a record it has passed on.
      m_pRec = nullptr;
      pSink->CmdOnlinelog(pRec);
    }
  });
}

void CLogNewOnlineData::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_pRec != nullptr ? 1 : 0);
    if (m_pRec != nullptr) m_pRec->Serialize(ar);
    ar << m_dwSinkID;
  } else {
    delete m_pRec;
    m_pRec = nullptr;
    DWORD dwPresent;
    ar >> dwPresent;
    if (dwPresent != 0) {
      // Held by a unique_ptr until it is read completely: an archive exception frees the
      // half-loaded record and leaves m_pRec null.
      auto pRec = std::make_unique<CLogRec>();
      pRec->Serialize(ar);
      m_pRec = pRec.release();
    }
    ar >> m_dwSinkID;
  }
  CLogCmd::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogCliParam

void CLogCliParam::Assign(const CLogCmd* pSource) {
  const auto& source = Same<CLogCliParam>(pSource);
  m_strText1 = source.m_strText1;
  m_strText2 = source.m_strText2;
  m_param = source.m_param;
  m_bGet = source.m_bGet;
  m_bAnswer = source.m_bAnswer;
  m_dwTargetSinkID = source.m_dwTargetSinkID;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
}

// Handles three cases: an answer goes to its requester, a get request is filled with the target's
// parameters and sent back, and a set request changes the target's parameters without any reply.
void CLogCliParam::Execute(CLogTransportClient* pClient, bool& bDelete) {
  const CLogSink* pFirst = CLogSink::m_pLogSinkSelf;
  // The trace is built before m_bAnswer changes, so it shows the command as it arrived.
  if (pFirst != nullptr && pFirst->IsLevel(kLogModulLog, LOG_DEBUG)) {
    if (CLogRec* pRec = CLogRec::CreateLogRec(pFirst, kLogModulLog, LOG_DEBUG, LOGREC_LOG, nullptr)) {
      pRec->AddField(CLogField::CreateLogField(WORD{LOGFIELD_CMDTEXT2}, m_strText2, BYTE{0}));
      pRec->AddField(CLogField::CreateLogField(WORD{LOGFIELD_CMDCLASS}, GetRuntimeClass()->m_lpszClassName, BYTE{0}));
      pRec->AddField(CLogField::CreateLogField(WORD{LOGFIELD_CMDTEXT1}, m_strText1, BYTE{0}));
      CLogRec::_LOGM_ADDV_(pRec, LOGFIELD_TEXT, "m_bGet:%i m_bAnswer:%i", m_bGet ? 1 : 0, m_bAnswer ? 1 : 0);
      pFirst->AddDirect(pRec);
    }
  }
  if (m_bAnswer) {
    DeliverAnswer(m_dwRequesterSinkID, bDelete);
    return;
  }
  m_bAnswer = true;
  CLogTransfer::WithTransfer([&](CLogTransfer& transfer) {
    // One lock covers both finding and using the sink. SendBack also runs while it is held.
    CSingleLock lock(transfer.GetMapSync(), TRUE);
    CLogSink* pTarget = transfer.FindLogSink(m_dwTargetSinkID);
    if (pTarget == nullptr) return;  // an unknown target gets no answer
    if (m_bGet) {
      m_param = pTarget->GetParam();
      // The answer returns the request's m_strText2 in m_strText1, as CLogModulNames does.
      m_strText1 = m_strText2;
      SendBack(pClient);
    } else {
      pTarget->CmdSetParameter(m_param);
    }
  });
}

// A request with target 7 and requester 3 is matched only by a command with m_bAnswer set and the
// same two IDs; an answer from target 8 is refused. The const_cast is there for DYNAMIC_DOWNCAST,
// which yields a non-const pointer.
bool CLogCliParam::IsAnswerTo(const CLogCmd& request) const {
  const auto* pRequest = DYNAMIC_DOWNCAST(CLogCliParam, const_cast<CLogCmd*>(&request));
  return pRequest != nullptr && m_bAnswer && m_dwTargetSinkID == pRequest->m_dwTargetSinkID &&
         m_dwRequesterSinkID == pRequest->m_dwRequesterSinkID;
}

void CLogCliParam::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_strText2 << m_strText1 << m_bGet << m_bAnswer << m_dwRequesterSinkID << m_dwTargetSinkID;
  else
    ar >> m_strText2 >> m_strText1 >> m_bGet >> m_bAnswer >> m_dwRequesterSinkID >> m_dwTargetSinkID;
  m_param.Serialize(ar);
  CLogCmd::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogGetCliList

void CLogGetCliList::Assign(const CLogCmd* pSource) {
  if (pSource == this) return;
  const auto& source = Same<CLogGetCliList>(pSource);
  m_arrClients = source.m_arrClients;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
}

// There is no test for a request: an arriving command of this class is handed on as an answer, as
// with CLogGetFileInfo, CLogGetFile and CLogSrvParam.
void CLogGetCliList::Execute(CLogTransportClient*, bool& bDelete) { DeliverAnswer(m_dwRequesterSinkID, bDelete); }

void CLogGetCliList::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring()) {
    ar << m_dwRequesterSinkID;
  } else {
    ar >> m_dwRequesterSinkID;
    m_arrClients.RemoveAll();
  }
  m_arrClients.Serialize(ar);
  m_arrClients.SetOwner(true);
  CLogCmd::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogModulNames

void CLogModulNames::Assign(const CLogCmd* pSource) {
  if (pSource == this) return;
  const auto& source = Same<CLogModulNames>(pSource);
  m_strText1 = source.m_strText1;
  m_strText2 = source.m_strText2;
  m_arrNames.RemoveAll();
  m_arrNames.Append(source.m_arrNames);
  m_bAnswer = source.m_bAnswer;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
  m_dwTargetSinkID = source.m_dwTargetSinkID;
}

void CLogModulNames::Execute(CLogTransportClient* pClient, bool& bDelete) {
  if (m_bAnswer) {
    DeliverAnswer(m_dwRequesterSinkID, bDelete);
    return;
  }
  m_bAnswer = true;
  CLogTransfer::WithTransfer([&](CLogTransfer& transfer) {
    // Unlike in CLogCliParam, the lock ends with this callback, before the answer is sent.
    CSingleLock lock(transfer.GetMapSync(), TRUE);
    if (CLogSink* pTarget = transfer.FindLogSink(m_dwTargetSinkID)) pTarget->FillClientModules(m_arrNames);
  });
  m_strText1 = m_strText2;
  SendBack(pClient);  // also for an unknown target, with no names
}

bool CLogModulNames::IsAnswerTo(const CLogCmd& request) const {
  const auto* pRequest = DYNAMIC_DOWNCAST(CLogModulNames, const_cast<CLogCmd*>(&request));
  return pRequest != nullptr && m_bAnswer && m_dwTargetSinkID == pRequest->m_dwTargetSinkID &&
         m_dwRequesterSinkID == pRequest->m_dwRequesterSinkID;
}

void CLogModulNames::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring()) {
    ar << m_bAnswer << m_strText1 << m_strText2 << m_dwRequesterSinkID << m_dwTargetSinkID;
    ar.WriteCount(static_cast<DWORD_PTR>(m_arrNames.GetSize()));
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) ar << m_arrNames[i];
  } else {
    ar >> m_bAnswer >> m_strText1 >> m_strText2 >> m_dwRequesterSinkID >> m_dwTargetSinkID;
    const DWORD_PTR nCount = ar.ReadCount();
    // The count comes from the stream, so it is held against the data before SetSize reserves room
    // for it.
    ar.RequireBytes(nCount);  // every name takes at least its length byte
    m_arrNames.RemoveAll();
    m_arrNames.SetSize(static_cast<INT_PTR>(nCount));
    for (INT_PTR i = 0; i < m_arrNames.GetSize(); ++i) ar >> m_arrNames[i];
  }
  CLogCmd::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CLogGetFileInfo, CLogGetFile, CLogSrvParam

void CLogGetFileInfo::Assign(const CLogCmd* pSource) {
  if (pSource == this) return;
  const auto& source = Same<CLogGetFileInfo>(pSource);
  m_listFiles.Freigeben();
  CopyStored(source.m_listFiles, m_listFiles);
  m_bSuccess = source.m_bSuccess;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
}

void CLogGetFileInfo::Execute(CLogTransportClient*, bool& bDelete) { DeliverAnswer(m_dwRequesterSinkID, bDelete); }

void CLogGetFileInfo::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring()) {
    ar << m_bSuccess << m_dwRequesterSinkID;
  } else {
    ar >> m_bSuccess >> m_dwRequesterSinkID;
    m_listFiles.Freigeben();
    // Only file entries are built from the list.
    m_listFiles.SetElementClass(CRuntimeClass::FromName(CLogGetFile::kFileEntryClass));
  }
  m_listFiles.Serialize(ar);
  CLogCmd::Serialize(ar);
}

CLogGetFile::CLogGetFile() {
  // The entry class is looked up by name. If that name is not registered, m_pFile stays null;
  // Assign then skips the file contents and Serialize throws.
  CRuntimeClass* pClass = CRuntimeClass::FromName(kFileEntryClass);
  if (pClass != nullptr) m_pFile.reset(pClass->CreateObject());
}

CLogGetFile::~CLogGetFile() = default;

void CLogGetFile::Assign(const CLogCmd* pSource) {
  if (pSource == this) return;
  const auto& source = Same<CLogGetFile>(pSource);
  m_strFileName = source.m_strFileName;
  // Loads into the existing entry object instead of replacing it. If either side has none, the
  // target's entry stays as it was while the other fields are still copied.
  if (source.m_pFile != nullptr && m_pFile != nullptr) CopyStored(*source.m_pFile, *m_pFile);
  m_bSuccess = source.m_bSuccess;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
}

void CLogGetFile::Execute(CLogTransportClient*, bool& bDelete) { DeliverAnswer(m_dwRequesterSinkID, bDelete); }

void CLogGetFile::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_strFileName << m_bSuccess << m_dwRequesterSinkID;
  else
    ar >> m_strFileName >> m_bSuccess >> m_dwRequesterSinkID;
  // Without an entry object the bytes that follow can be neither written nor read, so the archive
  // is given up. The name, success flag and requester ID have already been transferred by then.
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  m_pFile->Serialize(ar);
  CLogCmd::Serialize(ar);
}

void CLogSrvParam::Assign(const CLogCmd* pSource) {
  const auto& source = Same<CLogSrvParam>(pSource);
  m_bGet = source.m_bGet;
  m_param = source.m_param;
  m_dwRequesterSinkID = source.m_dwRequesterSinkID;
}

void CLogSrvParam::Execute(CLogTransportClient*, bool& bDelete) { DeliverAnswer(m_dwRequesterSinkID, bDelete); }

void CLogSrvParam::Serialize(CArchive& ar) {
  SerializeSchema(ar);
  if (ar.IsStoring())
    ar << m_bGet << m_dwRequesterSinkID;
  else
    ar >> m_bGet >> m_dwRequesterSinkID;
  m_param.Serialize(ar);
  CLogCmd::Serialize(ar);
}

CLogExtRegistration* InitLogExtDLL() {
  // Static because the registration receives a pointer to this table, which must outlive the call.
  // std::size supplies the count, so an added class is counted without further change.
  static const CRuntimeClass* const kClasses[] = {
      RUNTIME_CLASS(CLogArray),      RUNTIME_CLASS(CLogString),        RUNTIME_CLASS(CLogField),
      RUNTIME_CLASS(CLogRec),        RUNTIME_CLASS(CCliParam),         RUNTIME_CLASS(CSrvParam),
      RUNTIME_CLASS(CCliInfo),       RUNTIME_CLASS(CLogCmd),           RUNTIME_CLASS(CLogCliConnect),
      RUNTIME_CLASS(CLogCliEnd),     RUNTIME_CLASS(CLogDaten),         RUNTIME_CLASS(CLogOnlinelog),
      RUNTIME_CLASS(CLogNewOnlineData), RUNTIME_CLASS(CLogCliParam),   RUNTIME_CLASS(CLogGetCliList),
      RUNTIME_CLASS(CLogModulNames), RUNTIME_CLASS(CLogGetFileInfo),   RUNTIME_CLASS(CLogGetFile),
      RUNTIME_CLASS(CLogSrvParam)};
  // Gives null on a memory shortage instead of throwing, so the result needs a check.
  return new (std::nothrow) CLogExtRegistration{kClasses, static_cast<int>(std::size(kClasses))};
}
