// A name entry of the scheduler's name lists: an object's name, identity and number (0 for
// equipment groups), as the server hands it to the other stations.
#pragma once

#include <map>

#include "platform/framework.h"

class CQueryName : public CObject {
  DECLARE_SERIAL(CQueryName)

 public:
  CQueryName() = default;
  CQueryName(const CString& strName, const GUID& guid, WORD wNumber) : Name(strName), Guid(guid), Number(wNumber) {}
  CQueryName(const CQueryName& other) : CObject(), Name(other.Name), Guid(other.Guid), Number(other.Number) {}
  CQueryName& operator=(const CQueryName& other) {
    Name = other.Name;
    Guid = other.Guid;
    Number = other.Number;
    return *this;
  }

  // The name, the 16 identity bytes as they lie in memory, the WORD number.
  void Serialize(CArchive& ar) override;

  CString Name;
  GUID Guid{};
  WORD Number = 0;
};

// The user events' name entries by number.
using CQueryNameMap = std::map<WORD, CQueryName>;
