// The value list: the owning list of process values in which a driver hands values to the
// runtime and the runtime passes groups of values between its parts. Its record writes WS
// items compactly.
#pragma once

#include "platform/framework.h"

class SL : public CObList {
  DECLARE_SERIAL(SL)

 public:
  SL() : CObList(10) {}
  // Deletes every item, then empties the list.
  ~SL() override;

  WORD GetListWord() const { return m_wListWord; }
  void SetListWord(WORD wListWord) { m_wListWord = wListWord; }

  // Version byte 1, the count, per item a flag (1: exactly a WS, written by its own
  // Serialize; 0: a framework object record), then the list word. Reading adds at the tail.
  void Serialize(CArchive& ar) override;

 private:
  WORD m_wListWord = 0;
};
