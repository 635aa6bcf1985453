// The objects of the system commands (message kind 0): QV_CSysSystem_Data is the request and
// the answer of every command; QV_CSysAllData is a value with a text that messages may carry.
#pragma once

#include "platform/framework.h"
#include "platform/kernel_sysinfo.h"
#include "qvtools/QV_ObList.h"

class QV_CSysAllData : public CObject {
  DECLARE_SERIAL(QV_CSysAllData)

 public:
  QV_CSysAllData() = default;
  QV_CSysAllData(DWORD dwValue, const CString& strText) : m_dwValue(dwValue), m_strText(strText) {}

  // The value, then the text.
  void Serialize(CArchive& ar) override;

  DWORD m_dwValue = 0;
  CString m_strText;
};

class QV_CSysSystem_Data : public CObject {
  DECLARE_SERIAL(QV_CSysSystem_Data)

 public:
  QV_CSysSystem_Data() = default;

  // The three numbers, the memory status (eight DWORDs), the seven texts, the three values,
  // then the name array, the value array and the object list in the framework's forms. No
  // version tag.
  void Serialize(CArchive& ar) override;

  DWORD m_dwRef = 0;
  DWORD m_dwCommand = 0;
  DWORD m_dwResult = 0;
  MEMORYSTATUS m_MemStatus{};
  CString m_strText0;  // a request's: the requester's name
  CString m_strText1;
  CString m_strText2;
  CString m_strText3;
  CString m_strText4;
  CString m_strText5;
  CString m_strText6;
  DWORD m_dwValue1 = 0;
  DWORD m_dwValue2 = 0;
  DWORD m_dwValue3 = 0;
  CStringArray m_astrNames;
  CDWordArray m_adwValues;
  QV_CObList m_lstItems{10};
};
