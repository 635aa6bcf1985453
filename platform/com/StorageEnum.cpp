// Enumerators over the elements of a storage, on a snapshot taken by EnumElements.
#include <new>
#include <utility>

#include "platform/com_object.h"
#include "StorageObjects.h"
#include "platform/objbase.h"

namespace vyn::stg {
namespace {

// Walks a fixed list of entries behind IEnumSTATSTG. EnumElements builds the list and passes it to
// the free NewStatEnum; clones share it but each keeps its own position, starting where the
// original stood. Later changes to the storage do not show in the enumeration.
class StatEnum : public ComObject<StatEnum, IEnumSTATSTG> {
 public:
  StatEnum(std::shared_ptr<const std::vector<EnumEntry>> entries, std::size_t next)
      : m_entries(std::move(entries)), m_next(next) {}

  STDMETHODIMP Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched != nullptr) *pceltFetched = 0;
    // Without pceltFetched the caller couldn't learn how many entries were filled, so null is
    // accepted only when asking for one.
    if (rgelt == nullptr || (pceltFetched == nullptr && celt != 1)) return STG_E_INVALIDPARAMETER;
    ULONG fetched = 0;
    for (; fetched < celt && m_next < m_entries->size(); ++fetched) {
      const EnumEntry& entry = (*m_entries)[m_next];
      rgelt[fetched] = entry.stat;
      rgelt[fetched].pwcsName = TaskString(entry.name);
      if (rgelt[fetched].pwcsName == nullptr) {
        // A failed call hands out no entries, so the names it has already allocated are freed
        // here.
        for (ULONG i = 0; i < fetched; ++i) CoTaskMemFree(rgelt[i].pwcsName);
        return STG_E_INSUFFICIENTMEMORY;
      }
      ++m_next;
    }
    if (pceltFetched != nullptr) *pceltFetched = fetched;
    // With 3 entries left and celt 5, the caller gets 3 and S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG celt) override {
    const std::size_t left = m_entries->size() - m_next;
    // Comparing with what is left keeps m_next from passing the end.
    if (celt > left) {
      m_next = m_entries->size();
      return S_FALSE;
    }
    m_next += celt;
    return S_OK;
  }

  STDMETHODIMP Reset() override {
    m_next = 0;
    return S_OK;
  }

  STDMETHODIMP Clone(IEnumSTATSTG** ppenum) override { return NewStatEnum(m_entries, m_next, ppenum); }

  static HRESULT NewStatEnum(std::shared_ptr<const std::vector<EnumEntry>> entries, std::size_t next,
                             IEnumSTATSTG** ppenum) {
    if (ppenum == nullptr) return STG_E_INVALIDPOINTER;
    *ppenum = new (std::nothrow) StatEnum(std::move(entries), next);
    return *ppenum != nullptr ? S_OK : STG_E_INSUFFICIENTMEMORY;
  }

 private:
  std::shared_ptr<const std::vector<EnumEntry>> m_entries;
  std::size_t m_next;
};

}  // namespace

HRESULT NewStatEnum(std::shared_ptr<const std::vector<EnumEntry>> entries, IEnumSTATSTG** ppenum) {
  return StatEnum::NewStatEnum(std::move(entries), 0, ppenum);
}

}  // namespace vyn::stg
