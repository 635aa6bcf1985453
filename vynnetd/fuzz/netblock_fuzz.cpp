// Feeds arbitrary bytes to a link's block reader as a link reads them (into the room of the
// message being assembled, else into the read room, which Feed then cuts), in reads of a size
// that the first byte picks, and reads every completed block as an envelope (and its init record) the way a link
// does. Whatever the bytes, the reader must cut, refuse or close; never crash, leak or
// allocate more than what arrived.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NSBlockState.h"
#include "NSBlocks.h"

namespace {

constexpr std::size_t kMaxInput = 1u << 20;
constexpr DWORD kMaxBlock = 1u << 16;

bool ReadBlock(QV_CMemFile& block) {
  std::unique_ptr<QV_CNetSendeBuffer> pEnvelope = NSReadEnvelope(block);
  if (!pEnvelope) return false;
  if (pEnvelope->m_pData) {
    CNSInitRecord record;
    record.Read(*pEnvelope->m_pData);
    // What the service hands on must write again.
    NSWriteEnvelope(*pEnvelope);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const std::size_t nRead = 1 + (data[0] % 64) * 17;
  CNSBlockState state(kMaxBlock);
  for (std::size_t at = 1; at < size;) {
    const UINT nLeft = static_cast<UINT>(std::min(nRead, size - at));
    UINT nRoom = 0;
    BYTE* pRoom = state.ReceiveRoom(nLeft, nRoom);
    const bool bAssembling = pRoom != nullptr;
    if (!bAssembling) pRoom = state.ReadRoom(nLeft, nRoom);
    const UINT n = std::min(nRoom, nLeft);
    std::memcpy(pRoom, data + at, n);
    if (!(bAssembling ? state.ReceivedIntoRoom(n, ReadBlock) : state.ReadIntoRoom(n, ReadBlock))) break;
    at += n;
  }
  return 0;
}
