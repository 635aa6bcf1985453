// QV_VbaMapWordToOb and QV_VbaMapStringToOb: automation objects holding a map from a 16-bit
// number or a text to objects, which they own: destruction deletes every value. Users work on
// the embedded map directly and take the lock where they need it; the maps take none
// themselves. The record is the version word 0, the count, then per entry the key and the
// value with its class. Loading takes the project from the archive's serialization context;
// a value read replaces (and deletes) the one held under its key.
#pragma once

#include <mutex>

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;

class QV_VbaMapWordToOb : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(QV_VbaMapWordToOb)

 public:
  explicit QV_VbaMapWordToOb(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  QV_VbaMapWordToOb(const QV_VbaMapWordToOb&) = delete;
  QV_VbaMapWordToOb& operator=(const QV_VbaMapWordToOb&) = delete;
  ~QV_VbaMapWordToOb() override;

  CMapWordToOb& GetMap() { return m_map; }
  const CMapWordToOb& GetMap() const { return m_map; }
  std::mutex& GetLock() { return m_lock; }
  CProjekt* GetProjekt() const { return m_pProjekt; }

  void Serialize(CArchive& ar) override;

 private:
  CProjekt* m_pProjekt;
  CMapWordToOb m_map;
  std::mutex m_lock;
};

class QV_VbaMapStringToOb : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(QV_VbaMapStringToOb)

 public:
  explicit QV_VbaMapStringToOb(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  QV_VbaMapStringToOb(const QV_VbaMapStringToOb&) = delete;
  QV_VbaMapStringToOb& operator=(const QV_VbaMapStringToOb&) = delete;
  ~QV_VbaMapStringToOb() override;

  CMapStringToOb& GetMap() { return m_map; }
  const CMapStringToOb& GetMap() const { return m_map; }
  std::mutex& GetLock() { return m_lock; }
  CProjekt* GetProjekt() const { return m_pProjekt; }

  void Serialize(CArchive& ar) override;

 private:
  CProjekt* m_pProjekt;
  CMapStringToOb m_map;
  std::mutex m_lock;
};
