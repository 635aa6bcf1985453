// The TwinCAT driver's simulation: one record per symbol name (its group and offset) in place
// of a handle, and a byte image per index group that grows as symbols are bound to it. An
// offset in a bit group addresses bit (offset mod 8) of byte (offset / 8) of the group below.
#include <algorithm>

#include "BeckhoffObj.h"

namespace {

bool IsBitGroup(DWORD dwGroup) {
  return dwGroup == ADSIGRP_MEMORY_BIT || dwGroup == ADSIGRP_INPUTS_BIT || dwGroup == ADSIGRP_OUTPUTS_BIT;
}

}  // namespace

LONG CBeckhoffObj::SimGetHandle(const CBeckhoffSymbol& symbol, DWORD& dwHandle) {
  if (m_SimHandles.count(symbol.m_strName) != 0) return -1;
  DWORD dwByte = symbol.m_dwFileOffset;
  DWORD dwImage = symbol.m_dwFileGroup;
  if (IsBitGroup(dwImage)) {
    dwByte /= 8;
    dwImage -= 1;
  }
  m_SimRecords.push_back({symbol.m_dwFileOffset, symbol.m_dwFileGroup});
  std::vector<BYTE>& image = m_SimImages[dwImage & 0xFFFF];
  const size_t nNeeded = static_cast<size_t>(dwByte) + symbol.m_dwLength;
  if (image.size() < nNeeded || image.empty()) image.resize(std::max(image.size(), nNeeded + 1), 0);
  dwHandle = static_cast<DWORD>(m_SimRecords.size());
  m_SimHandles[symbol.m_strName] = dwHandle;
  Sleep(1);
  return 0;
}

bool CBeckhoffObj::SimPlace(DWORD dwHandle, std::vector<BYTE>*& pImage, DWORD& dwByte, int& nBit) {
  if (dwHandle == 0 || dwHandle > m_SimRecords.size()) return false;
  const SimRecord& record = m_SimRecords[dwHandle - 1];
  DWORD dwImage = record.dwGroup;
  dwByte = record.dwOffset;
  nBit = -1;
  if (IsBitGroup(dwImage)) {
    nBit = static_cast<int>(dwByte % 8);
    dwByte /= 8;
    dwImage -= 1;
  }
  auto it = m_SimImages.find(dwImage & 0xFFFF);
  if (it == m_SimImages.end()) return false;
  pImage = &it->second;
  return true;
}

LONG CBeckhoffObj::SimRead(DWORD dwHandle, BYTE* pBuffer, DWORD dwLength) {
  std::vector<BYTE>* pImage = nullptr;
  DWORD dwByte = 0;
  int nBit = 0;
  if (!SimPlace(dwHandle, pImage, dwByte, nBit)) return -1;
  if (nBit >= 0) {
    if (dwLength > 0) pBuffer[0] = dwByte < pImage->size() ? ((*pImage)[dwByte] >> nBit) & 1 : 0;
  } else {
    for (DWORD i = 0; i < dwLength; ++i) pBuffer[i] = dwByte + i < pImage->size() ? (*pImage)[dwByte + i] : 0;
  }
  Sleep(0);
  return 0;
}

LONG CBeckhoffObj::SimWrite(DWORD dwHandle, const BYTE* pData, DWORD dwLength) {
  std::vector<BYTE>* pImage = nullptr;
  DWORD dwByte = 0;
  int nBit = 0;
  if (!SimPlace(dwHandle, pImage, dwByte, nBit)) return -1;
  // An image is as long as its symbols; a write never goes beyond it.
  if (nBit >= 0) {
    if (dwLength > 0 && dwByte < pImage->size())
      (*pImage)[dwByte] = static_cast<BYTE>(((*pImage)[dwByte] & ~(1 << nBit)) | ((pData[0] & 1) << nBit));
  } else {
    for (DWORD i = 0; i < dwLength && dwByte + i < pImage->size(); ++i) (*pImage)[dwByte + i] = pData[i];
  }
  return 0;
}
