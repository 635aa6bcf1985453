/*
 * Carries a driver command as a number plus a raw byte block, and converts that block to and from
 * typed forms. The nested classes each parse a block in SetData and build one in CreateData.
 * CDrvCmd owns its block as malloc memory, and the SetData overloads are the place where it
 * changes hands. Serialize writes a block of variable length, whereas SerializeStruct writes a
 * structure of fixed size, for which StoreStruct and LoadStruct translate the payload by command.
 */
#include "qvtools/DrvCmdGeneric.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text.h"

IMPLEMENT_SERIAL(CDrvCmd, CCmdDrv, 0)

namespace {

constexpr WORD kGenericSchema = 1;
constexpr std::size_t kUserField = 499;
constexpr std::size_t kMaxNet = 1000;
constexpr std::size_t kMaxPhone = 255;

// The CString is built from a zero-terminated pointer, so text after an embedded zero character is
// lost.
CString FromAnsi(std::string_view text) { return CString(vyn::AnsiToUtf16(text).c_str()); }
std::string ToAnsi(const CString& text) { return vyn::Utf16ToAnsi(std::u16string_view(text.GetString(), text.GetLength())); }

// The text of a block up to its first zero byte or its end.
std::string_view TextOf(const BYTE* pData, std::size_t nLen) {
  const char* p = reinterpret_cast<const char*>(pData);
  const void* end = std::memchr(p, 0, nLen);
  return std::string_view(p, end ? static_cast<std::size_t>(static_cast<const char*>(end) - p) : nLen);
}

// Low byte first, independent of the machine: 0x1234 is stored as 0x34, 0x12, and GetWord puts it
// together again.
void PutWord(BYTE* p, WORD w) {
  p[0] = static_cast<BYTE>(w);
  p[1] = static_cast<BYTE>(w >> 8);
}

WORD GetWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

}  // namespace

// --- nested forms ---

void CDrvCmd::CDrvCmdUser::SetData(const BYTE* pData, DWORD dwLen) {
  // The length alone bounds the text, since the block that CreateData writes has no closing zero.
  m_strUser = FromAnsi(std::string_view(reinterpret_cast<const char*>(pData), dwLen));
}

void CDrvCmd::CDrvCmdUser::CreateData(CMemFile& file) const {
  file.SetLength(0);
  const std::string text = ToAnsi(m_strUser);
  if (!text.empty()) file.Write(text.data(), static_cast<UINT>(text.size()));
}

void CDrvCmd::CDrvCmdNet::SetData(const BYTE* pData, DWORD dwLen) {
  // The file works directly on the caller's bytes without copying them. The const_cast is needed
  // for the constructor only, as the archive just loads.
  CMemFile file(const_cast<BYTE*>(pData), dwLen);
  CArchive ar(&file, CArchive::load, 4096);
  ar >> m_bNet;
  m_arrNet.Serialize(ar);
}

void CDrvCmd::CDrvCmdNet::CreateData(CMemFile& file) {
  file.SetLength(0);
  // The archive buffers its output, so Close has to run before the caller looks at the length or
  // content of the file.
  CArchive ar(&file, CArchive::store, 4096);
  ar << m_bNet;
  m_arrNet.Serialize(ar);
  ar.Close();
}

// The text form is number, one blank, phone: 12 and 0711 give "12 0711". CreateData and
// StoreStruct both build on it.
std::string CDrvCmd::CDrvCmdModemConnect::Text() const {
  return std::to_string(m_dwNumber) + " " + ToAnsi(m_strPhone);
}

void CDrvCmd::CDrvCmdModemConnect::SetData(const BYTE* pData, DWORD dwLen) {
  const std::string_view text = TextOf(pData, dwLen);
  const std::size_t blank = text.find(' ');
  // Without a blank the text is not a valid pair, and both members keep their values.
  if (blank == std::string_view::npos) return;
  m_dwNumber = static_cast<DWORD>(std::atoi(std::string(text.substr(0, blank)).c_str()));
  // Only the first blank separates, so "12 0 711" gives the phone text "0 711". At most 255 bytes
  // of it are taken.
  m_strPhone = FromAnsi(text.substr(blank + 1, kMaxPhone));
}

void CDrvCmd::CDrvCmdModemConnect::CreateData(CMemFile& file) const {
  file.SetLength(0);
  CArchive ar(&file, CArchive::store, 4096);
  const std::string text = Text();
  // The extra byte writes the closing zero: "12 0711" takes 8 bytes.
  ar.Write(text.c_str(), static_cast<UINT>(text.size() + 1));
  ar.Close();
}

void CDrvCmd::CDrvCmdNetTopology::SetData(const BYTE* pData, DWORD dwLen) {
  DWORD value = m_Topology;
  // Replaces only the bytes that are present, lowest first. With a value of 0x11223344 and the
  // single byte 0x05 the result is 0x11223305; bytes after the fourth are ignored.
  for (DWORD i = 0; i < std::min<DWORD>(dwLen, 4); ++i)
    value = (value & ~(0xFFu << (8 * i))) | (static_cast<DWORD>(pData[i]) << (8 * i));
  m_Topology = static_cast<CDrvInit::DRV_NET_TOPOLOGY>(value);
}

void CDrvCmd::CDrvCmdNetTopology::CreateData(CMemFile& file) const {
  file.SetLength(0);
  const DWORD value = m_Topology;
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                         static_cast<BYTE>(value >> 24)};
  file.Write(bytes, 4);
}

// --- CDrvCmd ---

CDrvCmd::~CDrvCmd() { std::free(m_pData); }

// Takes ownership of pData, which must come from malloc because it is released with free. If it is
// the block already held, it is not freed and only the length changes. A null pointer forces the
// length to 0.
void CDrvCmd::SetData(BYTE* pData, DWORD dwLen) {
  if (pData != m_pData) std::free(m_pData);
  m_pData = pData;
  m_dwLenData = pData ? dwLen : 0;
}

void CDrvCmd::SetData(CMemFile& file) {
  // The length is read before Detach, because the file gives up its buffer there and no longer
  // knows the size.
  const DWORD dwLen = static_cast<DWORD>(file.GetLength());
  BYTE* pData = file.Detach();
  // An empty file may still hand over an allocated buffer; it is freed so that a length of 0 goes
  // with a null pointer.
  if (dwLen == 0) {
    std::free(pData);
    pData = nullptr;
  }
  SetData(pData, dwLen);
}

void CDrvCmd::DupData(const BYTE* pData, DWORD dwLen) {
  if (pData == nullptr || dwLen == 0) {
    SetData(nullptr, 0);
    return;
  }
  // The copy is complete before SetData frees the old block, so pData may point into the block
  // held now.
  auto* pCopy = static_cast<BYTE*>(std::malloc(dwLen));
  if (pCopy == nullptr) AfxThrowMemoryException();
  std::memcpy(pCopy, pData, dwLen);
  SetData(pCopy, dwLen);
}

void CDrvCmd::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The command number takes one byte here but two in the fixed structure.
    ar << kGenericSchema << static_cast<BYTE>(m_DrvCmd) << m_dwLenData;
    if (m_dwLenData != 0 && m_pData != nullptr) ar.Write(m_pData, m_dwLenData);
  } else {
    WORD schema = 0;
    BYTE drvCmd = 0;
    DWORD dwLen = 0;
    ar >> schema >> drvCmd >> dwLen;
    m_DrvCmd = static_cast<DRVCMDs>(drvCmd);
    if (dwLen != 0) {
      ar.RequireBytes(dwLen);
      auto* pData = static_cast<BYTE*>(std::malloc(dwLen));
      if (pData == nullptr) AfxThrowMemoryException();
      // Until SetData takes the new block, nothing else refers to it, so a short read must free it
      // before throwing. The old block is still in place then.
      if (ar.Read(pData, dwLen) != dwLen) {
        std::free(pData);
        AfxThrowArchiveException(CArchiveException::endOfFile);
      }
      SetData(pData, dwLen);
    }
  }
  CCmdDrv::Serialize(ar);
}

void CDrvCmd::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmd*>(pSource);
  m_DrvCmd = o.m_DrvCmd;
  DupData(o.m_pData, o.m_dwLenData);
}

void CDrvCmd::SerializeStruct(CArchive& ar) {
  if (ar.IsStoring())
    StoreStruct(ar);
  else
    LoadStruct(ar);
}

void CDrvCmd::StoreStruct(CArchive& ar) const {
  // The zero fill gives unused payload bytes a defined value and also ends the texts copied below.
  std::string block(kStructSize, '\0');
  BYTE* p = reinterpret_cast<BYTE*>(block.data());
  PutWord(p, static_cast<WORD>(m_DrvCmd));
  BYTE* payload = p + 2;
  if (m_pData != nullptr && m_dwLenData != 0) {
    switch (m_DrvCmd) {
      case DRVCMD_MODEM_CONNECT: {
        CDrvCmdModemConnect modem;
        modem.SetData(m_pData, m_dwLenData);
        const std::string text = modem.Text();
        // One byte less than the payload is copied at most, so a closing zero always remains.
        std::memcpy(payload, text.data(), std::min<std::size_t>(text.size(), kPayloadSize - 1));
        break;
      }
      case DRVCMD_USER: {
        CDrvCmdUser user;
        user.SetData(m_pData, m_dwLenData);
        const std::string text = ToAnsi(user.m_strUser);
        // The user text gets at most 498 bytes, which leaves the last byte of its 499-byte field
        // zero.
        std::memcpy(payload, text.data(), std::min<std::size_t>(text.size(), kUserField - 1));
        break;
      }
      case DRVCMD_NET: {
        CDrvCmdNet net;
        net.SetData(m_pData, m_dwLenData);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(net.m_arrNet.GetSize()), kMaxNet);
        // The net payload is a flag word, a count word and then the entries. Any flag other than 0
        // is written as 1; with three entries the words start at payload offsets 4, 6 and 8.
        PutWord(payload, net.m_bNet != 0 ? 1 : 0);
        PutWord(payload + 2, static_cast<WORD>(n));
        for (std::size_t i = 0; i < n; ++i) PutWord(payload + 4 + 2 * i, net.m_arrNet[static_cast<INT_PTR>(i)]);
        break;
      }
      default: std::memcpy(payload, m_pData, std::min<std::size_t>(m_dwLenData, kPayloadSize)); break;
    }
  }
  ar.Write(p, kStructSize);
}

void CDrvCmd::LoadStruct(CArchive& ar) {
  std::string block(kStructSize, '\0');
  BYTE* p = reinterpret_cast<BYTE*>(block.data());
  // A short read throws before any member has changed.
  if (ar.Read(p, kStructSize) != kStructSize) AfxThrowArchiveException(CArchiveException::endOfFile);
  m_DrvCmd = static_cast<DRVCMDs>(GetWord(p));
  const BYTE* payload = p + 2;
  CMemFile data(1024);
  switch (m_DrvCmd) {
    case DRVCMD_MODEM_CONNECT: {
      const std::string_view text = TextOf(payload, kPayloadSize);
      // Without a blank the modem text cannot be split; data stays empty and the SetData at the
      // end clears the block.
      if (text.find(' ') == std::string_view::npos) break;
      CDrvCmdModemConnect modem;
      modem.SetData(payload, kPayloadSize);
      modem.CreateData(data);
      break;
    }
    case DRVCMD_USER: {
      CDrvCmdUser user;
      user.m_strUser = FromAnsi(TextOf(payload, kPayloadSize));
      user.CreateData(data);
      break;
    }
    case DRVCMD_NET: {
      CDrvCmdNet net;
      net.m_bNet = GetWord(payload);
      // The count comes from the stream, so it is capped at 1000; the last entry read then ends at
      // payload offset 2004.
      const std::size_t n = std::min<std::size_t>(GetWord(payload + 2), kMaxNet);
      for (std::size_t i = 0; i < n; ++i) net.m_arrNet.Add(GetWord(payload + 4 + 2 * i));
      net.CreateData(data);
      break;
    }
    default: break;
  }
  // Takes the buffer out of the local file, so it outlives this function without another copy.
  SetData(data);
}
