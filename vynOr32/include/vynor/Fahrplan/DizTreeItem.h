// The two records that travel between the scheduler's tree items, the storage and the right-hand
// view of the scheduler screen.
//
// QV_CDizTreeItem: a name entry in which the engine and the storage list the objects of a
// category (equipment groups, schedules, time models) for a parent node to insert: the object's
// own name, the node's picture, a state copied from the object and the object's key. The list the
// screen passes in owns the entries.
//
// CFpmViewRecord: what the right-hand view shows for a selected node; owned by the tree item that
// built it, it never owns the objects it points to.
#pragma once

#include "platform/framework.h"
// GetObject is the drawing layer's macro; with it seen here the member has one name everywhere.
#include "platform/ui_gdiobj.h"
#include "qvtools/QV_LTime.h"

class QV_CDizTreeItem : public CObject {
  DECLARE_SERIAL(QV_CDizTreeItem)

 public:
  // The pictures the producers give: time models take a fixed picture, groups and schedules 3.
  static constexpr DWORD kTimeModel = 0;
  static constexpr DWORD kSchedule = 3;

  QV_CDizTreeItem() = default;
  QV_CDizTreeItem(const CString& strName, DWORD dwPicture, const GUID& key, DWORD dwState)
      : m_strName(strName), m_dwPicture(dwPicture), m_dwState(dwState), m_key(key) {}

  // WORD version 1, name, WORD picture, DWORD state, the 16 key bytes; version 0 has no key,
  // which then keeps what it held.
  void Serialize(CArchive& ar) override;

  const CString& GetName() const { return m_strName; }
  DWORD GetPicture() const { return m_dwPicture; }
  DWORD GetState() const { return m_dwState; }
  const GUID& GetKey() const { return m_key; }

 private:
  CString m_strName;
  DWORD m_dwPicture = 0;
  DWORD m_dwState = 0;
  GUID m_key{};
};

class CFpmViewRecord {
 public:
  // Schedules and the variable and function nodes: the schedules the view needs besides the object.
  CFpmViewRecord(CObject* pContext, CObject* pObject)
      : m_pContext(pContext), m_pObject(pObject), m_time(CLTime::GetCurrentTime()) {}
  // Equipment groups, time models and events.
  CFpmViewRecord(CObject* pObject, WORD wMode) : m_pObject(pObject), m_time(CLTime::GetCurrentTime()), m_wMode(wMode) {}
  // The calendar: the day the view starts from.
  CFpmViewRecord(const CLTime& time, WORD wMode) : m_time(time), m_wMode(wMode) {}
  virtual ~CFpmViewRecord() = default;

  CObject* GetContext() const { return m_pContext; }
  CObject* GetObject() const { return m_pObject; }
  const CLTime& GetTime() const { return m_time; }
  void SetTime(const CLTime& time) { m_time = time; }
  WORD GetMode() const { return m_wMode; }

 private:
  CObject* m_pContext = nullptr;
  CObject* m_pObject = nullptr;
  CLTime m_time;
  WORD m_wMode = 1;
};
