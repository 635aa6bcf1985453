// The storage and element-enumerator objects, created by the storage functions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "StorageTree.h"

namespace vyn::stg {

// The root storage (one reference) of doc: it writes the tree as the mode says and, when it
// goes, marks the tree gone and closes the backing.
HRESULT NewRootStorage(std::shared_ptr<Document> doc, IStorage** ppstg);

// What an enumeration hands out for one element.
struct EnumEntry {
  std::u16string name;
  STATSTG stat;  // without name
};
// An enumerator (one reference) over a snapshot of entries.
HRESULT NewStatEnum(std::shared_ptr<const std::vector<EnumEntry>> entries, IEnumSTATSTG** ppenum);

}  // namespace vyn::stg
