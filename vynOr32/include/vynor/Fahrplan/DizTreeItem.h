// QV_CDizTreeItem: an item of the scheduler screens' object tree. Equipment groups and
// schedules make one per time model or schedule they show: the object's name, the kind, its
// GUID and its structure flag. The list the screen passes in owns the items.
#pragma once

#include "platform/framework.h"

class QV_CDizTreeItem : public CObject {
 public:
  static constexpr DWORD kTimeModel = 0;
  static constexpr DWORD kSchedule = 3;

  QV_CDizTreeItem(const CString& strName, DWORD dwKind, const GUID& guid, BOOL bStructure)
      : m_strName(strName), m_dwKind(dwKind), m_guid(guid), m_bStructure(bStructure) {}

  const CString& GetName() const { return m_strName; }
  DWORD GetKind() const { return m_dwKind; }
  const GUID& GetGuid() const { return m_guid; }
  BOOL IsStructure() const { return m_bStructure; }

 private:
  CString m_strName;
  DWORD m_dwKind;
  GUID m_guid;
  BOOL m_bStructure;
};
