// The process's view of the hive file: re-read when another process replaced it, written
// whole after each change, under the file lock. Within a batch the changes are written once,
// at its end.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "RegistryText.h"
#include "platform/types.h"

namespace vyn {

class RegistryStore {
 public:
  static RegistryStore& Instance();

  // Runs action on the hive as the file holds it now, under a shared lock.
  LONG Read(const std::function<LONG(Hive&)>& action);
  // Runs action under an exclusive lock; when it reports a change, the hive is written. A
  // hive file that did not read completely is never rewritten: a change to it fails with
  // ERROR_REGISTRY_CORRUPT and is dropped.
  LONG Write(const std::function<LONG(Hive&, bool& changed)>& action);
  // Makes the written file durable (within a batch: its end does).
  LONG Flush();
  // Drops the hive held in memory (within a batch also the batch's changes).
  void Forget();
  // Opens a batch for the calling thread: until EndBatch, other threads and processes wait,
  // and the calling thread's changes are made in memory only. Batches nest. False when none
  // could be opened (the hive cannot be locked or read, or is damaged): each change is then
  // written as it is made, and EndBatch must not be called.
  bool BeginBatch();
  // Closes the batch; the outermost writes the hive when the batch changed it, as a new file
  // that replaces the old one (a process that dies before leaves the old file whole). The
  // result of that write.
  LONG EndBatch();
  // When the hive file was last written (valid within an action).
  FILETIME LastWritten() const { return m_written; }

 private:
  struct Stamp {
    bool exists = false;
    ULONGLONG inode = 0;
    ULONGLONG size = 0;
    LONGLONG modified = 0;
    LONGLONG changed = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(int fd);
  static std::string Folder();
  // Re-reads the file when it changed; false when it exists but cannot be read.
  bool Refresh(const std::string& folder);
  bool Save(const std::string& folder);

  std::recursive_mutex m_lock;  // a batch holds it from its begin to its end
  Hive m_hive;
  bool m_loaded{false};
  std::string m_folder;
  Stamp m_stamp;
  std::size_t m_damagedLine{0};  // first damaged line of the file read, 0 when none
  Stamp m_reportedStamp;         // the damaged file last reported
  FILETIME m_written{};
  int m_batchDepth{0};
  int m_batchLock{-1};  // the file lock the batch holds
  std::string m_batchFolder;
  bool m_batchChanged{false};
};

}  // namespace vyn
