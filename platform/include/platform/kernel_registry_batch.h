// A batch of registry changes, written to the hive file at once.
#pragma once

#include "platform/types.h"

namespace vyn {

// Changes that the calling thread makes to the registry while it lives are written to the
// hive file once, when it ends (or at Commit), as one replacement of the file: a process that
// dies before leaves the file as it was. Meanwhile other threads' registry calls wait.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch() { Commit(); }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

  // Ends the batch: the write's error code, ERROR_SUCCESS also when nothing was to be written
  // (or each change was written as it was made, when the batch could not be opened).
  LONG Commit();

 private:
  bool m_open;
};

}  // namespace vyn
