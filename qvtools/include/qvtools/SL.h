// The value list: the owning list of process values in which a driver hands values to the
// runtime and the runtime passes groups of values between its parts. Its record writes WS
// items compactly.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"

class WS;

class SL : public CObList {
  DECLARE_SERIAL(SL)

 public:
  class CRecordStock;

  SL() : CObList(10) {}
  // A list whose nodes come nBlockSize to a heap block: a long list built at once takes few.
  explicit SL(INT_PTR nBlockSize) : CObList(nBlockSize) {}
  // Deletes every item, then empties the list.
  ~SL() override;

  WORD GetListWord() const { return m_wListWord; }
  void SetListWord(WORD wListWord) { m_wListWord = wListWord; }

  // Version byte 1, the count, per item a flag (1: exactly a WS, written by its own
  // Serialize; 0: a framework object record), then the list word. Reading adds at the tail;
  // its WS items come from the stock in scope on the thread, if any.
  void Serialize(CArchive& ar) override;

 private:
  WORD m_wListWord = 0;
};

// A value list that borrows the values it holds: emptied before it goes, so that nothing is
// deleted with it.
class CBorrowedSL : public SL {
 public:
  ~CBorrowedSL() override { RemoveAll(); }
};

// WS records kept between the lists that one reader reads and then delivers, so that a steady
// stream of value lists does not take two heap blocks per value and give them back. The stock
// belongs to one thread at a time.
class SL::CRecordStock {
 public:
  CRecordStock() = default;
  ~CRecordStock();
  CRecordStock(const CRecordStock&) = delete;
  CRecordStock& operator=(const CRecordStock&) = delete;

  // Empties the list: its items that are exactly a WS are emptied for the next read and kept,
  // up to the stock's bound; the others are deleted.
  void Keep(SL& list);
  std::size_t GetCount() const { return m_records.size(); }

  // While a scope lives, the lists read on its thread take their WS items from the stock.
  class CScope {
   public:
    explicit CScope(CRecordStock& stock);
    ~CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

   private:
    CRecordStock* m_pPrevious;
  };

 private:
  friend class SL;
  static constexpr std::size_t kMaxKept = 8192;
  // A kept record, or a new one when the stock is empty.
  std::unique_ptr<WS> Take();

  std::vector<WS*> m_records;
};
