// The entry of an archive file in the network's file loading: a backup-file entry that may
// carry a second, nested entry.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_BackupFile.h"

class CArvBackupFile : public QV_CBackupFile {
  DECLARE_SERIAL(CArvBackupFile)

 public:
  CArvBackupFile() = default;
  ~CArvBackupFile() override = default;

  // The tag (sub-version 1), whether a second entry follows, that entry, then the base entry.
  // A record without second entry leaves the one held as it was.
  void Serialize(CArchive& ar) override;

  QV_CBackupFile* GetSecond() const { return m_pSecond.get(); }
  void SetSecond(std::unique_ptr<QV_CBackupFile> pSecond) { m_pSecond = std::move(pSecond); }

 private:
  std::unique_ptr<QV_CBackupFile> m_pSecond;
};
