// Test items for the container tests: a serial class that counts its live instances and
// a class derived from it, and helpers for expected bytes.
#pragma once

#include <atomic>
#include <string>

#include "ArchiveBytes.h"
#include "platform/framework.h"

class CContItem : public CObject {
  DECLARE_SERIAL(CContItem)

 public:
  explicit CContItem(DWORD dwValue = 0) : m_dwValue(dwValue) { ++s_nAlive; }
  CContItem(const CContItem& other) : CObject(), m_dwValue(other.m_dwValue) { ++s_nAlive; }
  ~CContItem() override { --s_nAlive; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_dwValue;
    else
      ar >> m_dwValue;
  }

  DWORD m_dwValue;
  static inline std::atomic<int> s_nAlive = 0;  // items are made and deleted on several threads
};

class CContDerived : public CContItem {
  DECLARE_SERIAL(CContDerived)

 public:
  explicit CContDerived(DWORD dwValue = 0, WORD wExtra = 0) : CContItem(dwValue), m_wExtra(wExtra) {}
  void Serialize(CArchive& ar) override {
    CContItem::Serialize(ar);
    if (ar.IsStoring())
      ar << m_wExtra;
    else
      ar >> m_wExtra;
  }

  WORD m_wExtra;
};

// Bytes one after another: numbers as given (one byte each), texts as their 8-bit characters.
inline void AppendBytes(Bytes&) {}
template <class... Rest>
void AppendBytes(Bytes& out, const char* text, Rest... rest);
template <class... Rest>
void AppendBytes(Bytes& out, const Bytes& bytes, Rest... rest);
template <class... Rest>
void AppendBytes(Bytes& out, int byte, Rest... rest) {
  out.push_back(static_cast<BYTE>(byte));
  AppendBytes(out, rest...);
}
template <class... Rest>
void AppendBytes(Bytes& out, const Bytes& bytes, Rest... rest) {
  out.insert(out.end(), bytes.begin(), bytes.end());
  AppendBytes(out, rest...);
}
template <class... Rest>
void AppendBytes(Bytes& out, const char* text, Rest... rest) {
  for (; *text; ++text) out.push_back(static_cast<BYTE>(*text));
  AppendBytes(out, rest...);
}
template <class... Parts>
Bytes Lay(Parts... parts) {
  Bytes out;
  AppendBytes(out, parts...);
  return out;
}

// A new-class record as the archive writes it: FFFF, schema, name length, name.
inline Bytes NewClass(const char* name, int schema = 1) {
  return Lay(0xFF, 0xFF, schema, 0x00, static_cast<int>(std::char_traits<char>::length(name)), 0x00, name);
}

// Runs f and returns the cause of the archive exception it throws, or -1 when none.
template <class F>
int ArchiveCause(F f) {
  try {
    f();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}
