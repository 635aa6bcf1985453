// The recipe-group traffic of a network project (module 8, priority 1): a client (or the
// standby) sends its operations on the group collection (kinds 1 to 6) and on one group (kinds
// 11 to 18) to the server and waits for the answer; the server performs them on its own files
// and, when redundant, first forwards the changing ones to its standby, which answers nobody.
#pragma once

#include <functional>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Netz/NetSys.h"

class CObRezepturen;
class CProjektRT;

// The request kinds.
enum : SHORT {
  RGM_REQ_GROUP_NAMES = 1,
  RGM_REQ_CREATE_GROUP = 2,
  RGM_REQ_RENAME_GROUP = 3,
  RGM_REQ_DELETE_GROUP = 4,
  RGM_REQ_SAVE_GROUP = 5,
  RGM_REQ_LOAD_GROUP = 6,
  RGM_REQ_CREATE_RECIPE = 11,
  RGM_REQ_DELETE_RECIPE = 12,
  RGM_REQ_RENAME_RECIPE = 13,
  RGM_REQ_LOAD_VALUES = 14,
  RGM_REQ_SAVE_RECIPES = 15,
  RGM_REQ_SAVE_VARIABLES = 16,
  RGM_REQ_REMOVE_VARIABLES = 17,
  RGM_REQ_SAVE_ORDER = 18,
};

// The wait of one collection or group for its server's answer. Per project one wait of each
// level runs at a time; an answer of another kind than the one awaited is dropped.
class CRGM_AnswerWait {
 public:
  enum Level { kCollection = 0, kGroup = 1 };

  explicit CRGM_AnswerWait(Level level) : m_level(level) {}
  CRGM_AnswerWait(const CRGM_AnswerWait&) = delete;
  CRGM_AnswerWait& operator=(const CRGM_AnswerWait&) = delete;
  ~CRGM_AnswerWait();

  // What the asking operation does with an arrived answer: its result and its object, which
  // the operation takes by clearing the pointer.
  using Use = std::function<void(LONG nResult, CObject*& pAnswer)>;

  // Sends the request to the server and pumps the messages until its answer came, the network
  // time-out passed, the application quits or this object is deleted; the answer's result, 0
  // in every other case and at once while a wait of this object or of its level runs. Only an
  // arrived answer is handed to the use, and the object that it leaves is deleted; after a 0
  // the asking object may be gone.
  LONG SendRequestAndWait(CProjektRT& projekt, QV_CNetSys& request, SHORT nKind, const Use& use = nullptr);
  // Deletes an answer object nobody took.
  void ReleaseAnswer();

  // The waiting object of the project's level, or none.
  static CRGM_AnswerWait* Waiting(const CProjekt* pProjekt, Level level);
  // An arrived answer; FALSE (nothing taken) when its kind is not the awaited one.
  BOOL TakeAnswer(SHORT nKind, LONG nResult, CObject* pObject);

 private:
  // Back to idle; the project's reference of this level is cleared.
  void EndWait();

  CDeleteWatch m_watch;
  Level m_level;
  const CProjekt* m_pProjekt = nullptr;  // the project whose reference names this object while it waits
  DWORD m_dwDeadline = 0;
  SHORT m_nKind = 0;
  CObject* m_pAnswer = nullptr;
  LONG m_nResult = 0;
  BOOL m_bArrived = FALSE;
};

// The answer of either level: the kind answered, the result (0 failed) and an object the
// operation produced. Read from the wire it owns the object until a waiting object takes it.
class CRGM_NetAnswer : public QV_CNetSys {
  DECLARE_DYNAMIC(CRGM_NetAnswer)

 public:
  CRGM_NetAnswer() = default;
  CRGM_NetAnswer(CProjekt* pProjekt, SHORT nKind, LONG nResult, CObject* pObject)
      : QV_CNetSys(pProjekt), m_nKind(nKind), m_nResult(nResult), m_pObject(pObject) {}
  CRGM_NetAnswer(const CRGM_NetAnswer&) = delete;
  CRGM_NetAnswer& operator=(const CRGM_NetAnswer&) = delete;
  ~CRGM_NetAnswer() override;

  // Kind, result, the object's record (or the null tag).
  void Serialize(CArchive& ar) override;
  SHORT GetKind() const { return m_nKind; }
  LONG GetResult() const { return m_nResult; }
  CObject* GetObject() const { return m_pObject; }

 protected:
  BOOL Deliver(CProjektRT* pProjekt, CRGM_AnswerWait::Level level);

 private:
  BYTE m_bOwner = 0;
  SHORT m_nKind = 0;
  LONG m_nResult = 0;
  CObject* m_pObject = nullptr;
};

class CNetAnswer_ObRezepturenBase : public CRGM_NetAnswer {
  DECLARE_SERIAL(CNetAnswer_ObRezepturenBase)

 public:
  using CRGM_NetAnswer::CRGM_NetAnswer;
  CNetAnswer_ObRezepturenBase() = default;
  BOOL Execute(CProjektRT* pProjekt) override { return Deliver(pProjekt, CRGM_AnswerWait::kCollection); }
};

class CNetAnswer_ObRezepturen : public CRGM_NetAnswer {
  DECLARE_SERIAL(CNetAnswer_ObRezepturen)

 public:
  using CRGM_NetAnswer::CRGM_NetAnswer;
  CNetAnswer_ObRezepturen() = default;
  BOOL Execute(CProjektRT* pProjekt) override { return Deliver(pProjekt, CRGM_AnswerWait::kGroup); }
};

// A request on the group collection. The sender's payload travels by reference and stays the
// sender's; read from the wire the request owns it.
class CNetRequest_ObRezepturenBase : public QV_CNetSys {
  DECLARE_SERIAL(CNetRequest_ObRezepturenBase)

 public:
  CNetRequest_ObRezepturenBase() = default;
  // The sender computer is this computer's host name.
  CNetRequest_ObRezepturenBase(CProjekt* pProjekt, SHORT nKind, CObject* pPayload, const CString& param1,
                               const CString& param2);
  CNetRequest_ObRezepturenBase(const CNetRequest_ObRezepturenBase&) = delete;
  CNetRequest_ObRezepturenBase& operator=(const CNetRequest_ObRezepturenBase&) = delete;
  ~CNetRequest_ObRezepturenBase() override;

  // Sender computer, kind, the two parameters, the payload's record (or the null tag).
  void Serialize(CArchive& ar) override;
  // The operation with the local flag on a collection of the receiving project; the answer
  // goes back to the sender unless this is the standby.
  BOOL Execute(CProjektRT* pProjekt) override;

  SHORT GetKind() const { return m_nKind; }
  const CString& GetParam1() const { return m_strParam1; }
  const CString& GetParam2() const { return m_strParam2; }
  const CString& GetSender() const { return m_strSender; }
  CObject* GetPayload() const { return m_pPayload; }

 private:
  BYTE m_bOwner = 0;
  CString m_strSender;
  SHORT m_nKind = 0;
  CString m_strParam1;
  CString m_strParam2;
  CObject* m_pPayload = nullptr;
};

// A request on one group, its recipes or its variables.
class CNetRequest_ObRezepturen : public QV_CNetSys {
  DECLARE_SERIAL(CNetRequest_ObRezepturen)

 public:
  CNetRequest_ObRezepturen() = default;
  CNetRequest_ObRezepturen(CProjekt* pProjekt, SHORT nKind, CObject* pPayload, const CString& groupName,
                           const CString& text1);
  CNetRequest_ObRezepturen(const CNetRequest_ObRezepturen&) = delete;
  CNetRequest_ObRezepturen& operator=(const CNetRequest_ObRezepturen&) = delete;
  ~CNetRequest_ObRezepturen() override;

  // Sender computer, kind, group name, variable id and offset, the two texts, the payload's
  // record, the project GUID, and from project version 6204 the user.
  void Serialize(CArchive& ar) override;
  // The operation with the local flag and the named user on the payload group (kind 15) or the
  // stored group of that name; answered unless this is the standby.
  BOOL Execute(CProjektRT* pProjekt) override;

  void SetUser(const CString& user) { m_strUser = user; }
  void SetText2(const CString& text) { m_strText2 = text; }
  void SetVariable(DWORD dwId, LONG nOffset, const GUID* pGuid);
  SHORT GetKind() const { return m_nKind; }
  const CString& GetGroupName() const { return m_strGroup; }
  const CString& GetText1() const { return m_strText1; }
  const CString& GetText2() const { return m_strText2; }
  const CString& GetUser() const { return m_strUser; }
  CObject* GetPayload() const { return m_pPayload; }

 private:
  LONG Perform(CProjektRT& projekt, CObRezepturen& group, CObject*& pAnswer);

  BYTE m_bOwner = 0;
  CString m_strSender;
  SHORT m_nKind = 0;
  CString m_strGroup;
  DWORD m_dwVariableId = 0;
  LONG m_nOffset = -1;
  CString m_strText1;
  CString m_strText2;
  CString m_strUser;
  CObject* m_pPayload = nullptr;
  GUID m_guid{};
};

// The routing of an operation that changes stored data: on a redundant server the request
// goes to the standby first, without waiting.
void RGM_ForwardToPartner(CProjekt* pProjekt, QV_CNetSys& request);
// This computer's name as a request's sender.
CString RGM_SenderName();
