// Test helpers of the step-chain viewer: instance data blocks laid out by hand and the value
// of a byte-array variable that carries one.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/oleauto.h"
#include "platform/text.h"

namespace graph7_test {

// A file path of the test as the runtime's text.
inline CString Wide(const std::string& strPath) { return CString(vyn::Utf8ToUtf16(strPath).c_str()); }

// A block's bytes; numbers in it are big-endian, as the controller writes them.
class Block {
 public:
  explicit Block(std::size_t nLength) : m_bytes(nLength, 0) {}
  Block& byte(std::size_t nOffset, BYTE v) {
    m_bytes.at(nOffset) = v;
    return *this;
  }
  Block& word(std::size_t nOffset, WORD v) {
    byte(nOffset, static_cast<BYTE>(v >> 8));
    return byte(nOffset + 1, static_cast<BYTE>(v & 0xFF));
  }
  std::size_t size() const { return m_bytes.size(); }
  const std::vector<BYTE>& bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

struct StepRecord {
  WORD nNumber;
  BYTE byStatus;  // bit 0 active, bit 2 waiting
};

// A whole block: transition records at offset 54, then the step records, then the 36 header
// bytes (counts at n − 31 and n − 28, the transition offset at n − 8).
inline Block ChainBlock(std::initializer_list<WORD> transitions, std::initializer_list<StepRecord> steps) {
  constexpr std::size_t kOffset = 54;
  const std::size_t nStepBase = kOffset + (transitions.size() + 1) * 16;
  const std::size_t nLength = nStepBase + (steps.size() + 1) * 32 + 36;
  Block block(nLength);
  std::size_t nPos = 1;
  for (WORD nNumber : transitions) block.word(kOffset + 16 * nPos++ + 2, nNumber);
  nPos = 1;
  for (const StepRecord& step : steps) {
    block.byte(nStepBase + 32 * nPos + 1, step.byStatus).word(nStepBase + 32 * nPos + 2, step.nNumber);
    ++nPos;
  }
  block.byte(nLength - 31, static_cast<BYTE>(transitions.size()));
  block.byte(nLength - 28, static_cast<BYTE>(steps.size()));
  block.word(nLength - 8, kOffset);
  return block;
}

// The value of a byte-array variable: an array of variants, one VT_UI1 per byte.
class BlockValue {
 public:
  explicit BlockValue(const Block& block) {
    SAFEARRAY* pArray = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(block.size()));
    for (LONG i = 0; i < static_cast<LONG>(block.size()); ++i) {
      VARIANT element;
      VariantInit(&element);
      V_VT(&element) = VT_UI1;
      V_UI1(&element) = block.bytes()[static_cast<std::size_t>(i)];
      SafeArrayPutElement(pArray, &i, &element);
    }
    V_VT(&m_value) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&m_value) = pArray;
  }
  ~BlockValue() { VariantClear(&m_value); }
  BlockValue(const BlockValue&) = delete;
  BlockValue& operator=(const BlockValue&) = delete;
  const VARIANT& get() const { return m_value; }

 private:
  VARIANT m_value{};
};

}  // namespace graph7_test
