// Switching times: the columns of a schedule, absolute times of day or times relative to an
// event of the production calendar shifted by an offset. CFPUhrzeitBase holds what profile
// times and the model times of shifts and breaks share with them.
#pragma once

#include "platform/framework.h"
#include "platform/variant.h"
#include "qvtools/QV_LTime.h"
#include "qvtools/QV_ObList.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class CWnd;

// An automation date (days since 30 December 1899, the fraction the time of day; before day 0
// the whole day and the time from the fraction's absolute value) as a local time rounded to the
// second, daylight saving left to the rules, and back. FALSE, the time unchanged, for a date
// that is not a number or lies outside 1 January 100 to 31 December 9999.
BOOL DateToTime(DATE date, CLTime& time);
DATE TimeToDate(const CLTime& time);
// The time's time of day rounded up to a quarter hour as seconds from its midnight (86,400
// from 23:46 on): minutes below 15 to 15, 16 to 29 to 30, 31 to 44 to 45, above 45 to the next
// hour; 15, 30 and 45 stay; no seconds.
LONGLONG NextQuarterHourSeconds(const CLTime& time);
// The current time of day rounded up to a quarter hour (minutes below 15 to 15, 16 to 29 to
// 30, 31 to 44 to 45, above 45 to the next hour; 15, 30 and 45 stay) as a time on the
// reference day, without seconds.
CLTime GetNextQuarterHour();

class CFPUhrzeitBase : public QV_VBABaseCmdTarget {
 public:
  // Default: no project, the current time, GUID unset, identifier 0xFFFFFFFF.
  CFPUhrzeitBase();
  // A fresh GUID, identifier 0xFFFFFFFF, the current time.
  explicit CFPUhrzeitBase(CProjekt* pProjekt);
  // A fresh GUID, identifier 0, the given time.
  CFPUhrzeitBase(CProjekt* pProjekt, const CLTime& time);

  // WORD version 2, the time, the identifier, the authorization level, the GUID (from 2).
  void Serialize(CArchive& ar) override;

  const CLTime& GetTime() const { return Time; }
  void SetTime(const CLTime& time) { Time = time; }
  // The local time of an automation date (days since 30 December 1899, the fraction the time
  // of day, rounded to the second), daylight saving left to the rules; FALSE, the time
  // unchanged, for a date that DateToTime refuses.
  virtual BOOL SetDate(DATE date);
  // TRUE when the level changed.
  BOOL SetLevel(WORD wLevel);
  // Appends this object's address, identifier, time and daylight-saving flag.
  void GetBaseInfoText(CString& strText) const;
  // The user list authorizes the time's level; TRUE without a user list.
  BOOL CheckAuthorization(CWnd* pParent) const;

  CProjekt* m_pProjekt = nullptr;
  CLTime Time;
  GUID Guid{};
  DWORD Id = 0xFFFFFFFF;
  WORD Level = 0;

 protected:
  void TakeProjektFrom(const CArchive& ar);
  void ReadGuid(CArchive& ar, GUID& guid);
};

class CFPUhrzeit : public CFPUhrzeitBase {
  DECLARE_SERIAL(CFPUhrzeit)

 public:
  static constexpr WORD kAbsolute = 149;
  static constexpr WORD kRelative = 150;
  static constexpr WORD kNoEvent = 0xFFFF;
  static constexpr WORD kUserEvent = 10;

  CFPUhrzeit();
  explicit CFPUhrzeit(CProjekt* pProjekt);
  CFPUhrzeit(CProjekt* pProjekt, DWORD dwId, const CLTime& time);
  // A copy with a fresh GUID.
  CFPUhrzeit(const CFPUhrzeit& other);
  CFPUhrzeit& operator=(const CFPUhrzeit&) = delete;

  // WORD version 5: identifier, level, time, type, event, offset, user event, reserve word,
  // GUID, pair-end flag, partner GUID, attached objects. Versions 0 to 4 are read.
  void Serialize(CArchive& ar) override;
  // Copies everything but the owner and the attached objects; the GUID too.
  void Assign(const CFPUhrzeit& other);

  WORD GetType() const { return Type; }
  WORD GetEventId() const { return EventId; }
  WORD GetUserEventId() const { return UserEventId; }
  const CTimeSpan& GetOffset() const { return Offset; }
  void SetOwner(void* pOwner) { m_pOwner = pOwner; }
  void* GetOwner() const { return m_pOwner; }
  // Numbers from 21 on select user event number - 20.
  BOOL SetEventId(WORD wNumber);
  BOOL SetType(WORD wType);
  // The whole seconds of the number.
  BOOL SetOffset(double dSeconds);
  // FALSE, with the message, for an offset of a day or more, or a negative one of a user
  // event.
  BOOL CheckOffset(double dSeconds, CString& strMessage) const;
  virtual void GetInfoText(CString& strText) const { GetBaseInfoText(strText); }

  WORD Type = kAbsolute;
  WORD EventId = kNoEvent;
  WORD UserEventId = 0;
  CTimeSpan Offset;
  LONG Reserve = 0;
  LONG PairEnd = 0;
  GUID PartnerGuid{};

 private:
  void* m_pOwner = nullptr;
  QV_CObList m_attached;
};

// A period of a profile: from the base's time to the second time.
class CPRZeiten : public CFPUhrzeitBase {
  DECLARE_SERIAL(CPRZeiten)

 public:
  // The second time is the current time.
  CPRZeiten();
  CPRZeiten(const CPRZeiten&) = delete;
  CPRZeiten& operator=(const CPRZeiten&) = delete;

  // WORD version 1, identifier, level, time (version 0: the old 32-bit form), the second time
  // in the old 32-bit form; no GUID.
  void Serialize(CArchive& ar) override;

  CTime EndTime;
};
