/*
 * Collects a block of values that the controller offers behind a trigger value and sends it as one
 * list to the clients advising the channel. Step walks through three phases: a nonzero trigger
 * starts it, the header behind the trigger tells count, time kind and write index, and the data
 * phase reads the elements as a ring. After a block is sent, a zero is queued as a write to the
 * channel and the object is reset. SimulateBlock produces a list of ten values without a
 * controller.
 */
#include "DrvKit32/KDAObject.h"

#include <cstring>

#include "DrvKit32/DrvLog.h"
#include "DrvKit32/KanalObj.h"
#include "qvtools/QV_TimeFunctions.h"

namespace {

// Low byte first: 10 27 00 00 gives 10000. The top byte is cast before its shift, which would
// overflow a signed int.
DWORD Dword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// A 7-byte time: year (two digits: above 69 is 19xx, else 20xx), month, day, hour, minute,
// second, hundredths; as seconds since 1970 and milliseconds.
bool ParseTime(const BYTE* p, DWORD& dwSec, WORD& wMilli) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(p[0] > 69 ? 1900 + p[0] : 2000 + p[0]);
  st.wMonth = p[1];
  st.wDay = p[2];
  st.wHour = p[3];
  st.wMinute = p[4];
  st.wSecond = p[5];
  FILETIME ft{};
  // An impossible date such as month 13 is refused here, and the caller's outputs stay as they
  // were.
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  // A FILETIME counts 100 ns units from 1601; 11644473600 seconds lie between 1601 and 1970.
  const ULONGLONG ull = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) / 10000000ull;
  dwSec = static_cast<DWORD>(ull - 11644473600ull);
  wMilli = static_cast<WORD>(p[6] * 10);
  return true;
}

}  // namespace

// While waiting only the trigger value counts; later the header behind it does too.
DWORD CKDAObject::HeaderSize() const {
  return CKanalObj::ValueSize(m_Channel.GetDataType(), m_Channel.GetBitNr()) + (m_dwPhase != WAITING ? kHeaderBytes : 0);
}

DWORD CKDAObject::ElementSize() const {
  const DWORD dwValue = CKanalObj::ValueSize(m_Channel.GetDataType(), m_Channel.GetBitNr());
  return dwValue + (m_dwTimeKind == 2 ? 4 : m_dwTimeKind == 3 ? 8 : 0);
}

BOOL CKDAObject::Step(const BYTE* pPlace, size_t nBytes) {
  switch (m_dwPhase) {
    case WAITING:
      if (!Triggered(pPlace, nBytes)) return FALSE;
      m_dwPhase = HEADER;
      return TRUE;
    case HEADER:
      if (!ReadHeader(pPlace, nBytes)) return FALSE;
      m_dwPhase = DATA;
      return TRUE;
    default:
      // The acknowledge is queued only after the list was handed on; a block that fails the checks
      // gets none.
      if (ReadData(pPlace, nBytes)) {
        Acknowledge();
        Reset();
      }
      return FALSE;
  }
}

// One nonzero byte in the value is enough. Nothing starts while pokes are inactive, since the
// acknowledge is itself a poke.
BOOL CKDAObject::Triggered(const BYTE* pPlace, size_t nBytes) const {
  const DWORD dwSize = CKanalObj::ValueSize(m_Channel.GetDataType(), m_Channel.GetBitNr());
  if (nBytes < dwSize || !m_Driver.IsPokeActive()) return FALSE;
  for (DWORD i = 0; i < dwSize; ++i)
    if (pPlace[i] != 0) return TRUE;
  return FALSE;
}

// Count 0 is the mark of a dropped header: ReadHeader then reports FALSE, and ReadData sends
// nothing.
void CKDAObject::Drop(LPCTSTR pszReason) {
  LogDriverError(__LINE__, pszReason);
  m_dwCount = 0;
}

BOOL CKDAObject::ReadHeader(const BYTE* pPlace, size_t nBytes) {
  const DWORD dwAt = CKanalObj::ValueSize(m_Channel.GetDataType(), m_Channel.GetBitNr());
  if (nBytes < dwAt + kHeaderBytes) return FALSE;
  const BYTE* p = pPlace + dwAt;
  m_dwCount = Dword(p);
  m_dwTimeFactor = Dword(p + 4);
  m_dwTimeKind = Dword(p + 8);
  m_dwWriteIndex = Dword(p + 12);
  // A header that does not describe a block the controller can hold is dropped like count 0.
  if (m_dwTimeKind < 1 || m_dwTimeKind > 4) Drop(u"KDA Error time kind");
  return m_dwCount != 0;
}

BOOL CKDAObject::ReadData(const BYTE* pPlace, size_t nBytes) {
  if (m_dwCount == 0) {
    LogDriverError(__LINE__, u"KDA Count = 0");
    return FALSE;
  }
  if (m_dwWriteIndex > m_dwCount) {
    LogDriverError(__LINE__, u"KDA Error Offset is larger as count");
    return FALSE;
  }
  // The size check below multiplies in 64 bits: 0x40000000 elements of 8 bytes would come to 0 in
  // 32 bits and pass.
  const DWORD dwHeader = HeaderSize();
  // Count and element size must fit into what was read.
  if (static_cast<ULONGLONG>(m_dwCount) * ElementSize() + (m_dwTimeKind == 4 ? 8 : 0) + dwHeader > nBytes) {
    Drop(u"KDA Error count larger than the block");
    return FALSE;
  }
  const BYTE* pData = pPlace + dwHeader;
  _timeb base{};
  // The present time is the base unless a kind 4 block brings a readable one; those 8 bytes are
  // skipped either way.
  dos_Zeit_ftime(&base);
  if (m_dwTimeKind == 4) {
    DWORD dwSec = 0;
    WORD wMilli = 0;
    if (ParseTime(pData, dwSec, wMilli)) {
      base.time = dwSec;
      base.millitm = wMilli;
    }
    pData += 8;
  }
  SL list;
  // The walk starts behind the write index and wraps: with 5 elements and write index 2 it visits
  // 3, 4, 0, 1, 2.
  DWORD dwIndex = m_dwWriteIndex + 1 >= m_dwCount ? 0 : m_dwWriteIndex + 1;
  for (DWORD dwWalk = 0; dwWalk < m_dwCount; ++dwWalk) {
    const BYTE* pElement = pData + static_cast<size_t>(dwIndex) * ElementSize();
    auto* pValue = new WS(m_Channel);  // a copy holds no value block of its own
    // The copy brings along the channel's mark as a value block's channel, but each element is an
    // ordinary value.
    pValue->GetSetKDAKanal() = 0;
    CKanalObj::StoreRawValue(*pValue, pElement);
    StampElement(*pValue, pElement, dwWalk, base);
    list.AddTail(pValue);
    dwIndex = dwIndex + 1 >= m_dwCount ? 0 : dwIndex + 1;
  }
  m_Driver.SendValueListToAdvisers(m_Channel.GetKanalNummer(), list);
  return TRUE;
}

void CKDAObject::StampElement(WS& value, const BYTE* pElement, DWORD dwWalk, const _timeb& base) {
  const BYTE* pTime = pElement + CKanalObj::ValueSize(m_Channel.GetDataType(), m_Channel.GetBitNr());
  LONGLONG llMs = static_cast<LONGLONG>(base.time) * 1000 + base.millitm;
  DWORD dwSec = 0;
  WORD wMilli = 0;
  switch (m_dwTimeKind) {
    case 1:
      llMs -= static_cast<LONGLONG>(dwWalk) * m_dwTimeFactor;
      break;
    case 2:
      // Kind 2 has only a time of day, so the base is cut to midnight by the whole-day division.
      // The bytes 13, 5, 9, 20 add 47109 seconds and 200 ms.
      llMs = (llMs / 86400000) * 86400000 + ((pTime[0] * 60 + pTime[1]) * 60 + pTime[2]) * 1000LL + pTime[3] * 10;
      break;
    case 3:
      // With an unreadable time the element keeps the base time.
      if (ParseTime(pTime, dwSec, wMilli)) llMs = static_cast<LONGLONG>(dwSec) * 1000 + wMilli;
      break;
    default:
      // For kind 4 the times rise from the base: at factor 500, the element with dwWalk 3 lies
      // 1500 ms after it.
      llMs += static_cast<LONGLONG>(dwWalk) * m_dwTimeFactor;
      break;
  }
  // As a store without raw value and with the element's time: spontaneous, time from outside.
  // The value is the block's own, never one of the changed channels.
  value.SetTimeSek(static_cast<DWORD>(llMs / 1000));
  value.SetTimeMilliSek(static_cast<WORD>(llMs % 1000));
  const ULONGLONG cleared = DrvBit(DRV_BIT_GI) | DrvBit(DRV_BIT_INVALID) | DrvBit(DRV_BIT_T_INTERN) |
                            DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC);
  value.SetStatus((value.GetStatus() & ~cleared) | DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_T_EXTERN));
}

void CKDAObject::Acknowledge() {
  auto* pWrite = new WP(QV_TYPE_NONE, m_Channel.GetKanalNummer(), m_Channel.GetAddressInfo(), m_Channel.GetPrimType(),
                        0, 1, 0.0, 0, 1);
  pWrite->SetDataType(m_Channel.GetDataType());
  // Zero is what Triggered takes for no block, so this write ends the trigger.
  pWrite->SetWert(0.0);
  CString strName;
  if (m_Driver.GetVariableName(m_Channel.GetKanalNummer(), strName)) pWrite->SetVarName(strName);
  m_Driver.QueueKdaAcknowledge(pWrite);
}

void CKDAObject::SimulateBlock() {
  // The channel's value is the distance in seconds between the simulated elements; 0 means no
  // block was asked for.
  const auto n = static_cast<WORD>(vyn::TruncateToInteger<DWORD>(m_Channel.COleVariantToDouble()));
  if (n == 0) return;
  // Emptying the channel uses the request up, so the next simulation step does not send the block
  // again.
  if (m_Channel.IsString())
    m_Channel.SetWert(u"");
  else
    m_Channel.SetWert(0.0);
  m_dwCount = 10;
  _timeb now{};
  dos_Zeit_ftime(&now);
  SL list;
  for (int i = 0; i < 10; ++i) {
    auto* pValue = new WS(m_Channel);  // a copy holds no value block of its own
    pValue->GetSetKDAKanal() = 0;
    const WORD wType = m_Channel.GetDataType();
    if (W::IsString(wType)) {
      CString text;
      text.Format(u"Value%i", i);
      pValue->SetWert(text);
    } else {
      const bool bZero = wType == QV_TYPE_BOOL || (wType >= 13 && wType <= 16) || wType == QV_TYPE_DATE_AND_TIME;
      pValue->SetWert(bZero ? 0.0 : static_cast<double>(i));
    }
    pValue->SetStatus((pValue->GetStatus() | DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_T_INTERN)) &
                      ~DrvBit(DRV_BIT_INVALID));
    // The first element is the newest: with n = 5 the times lie 5, 10 and so on up to 50 seconds
    // back.
    pValue->SetTimeSek(now.time - static_cast<DWORD>(i + 1) * n);
    pValue->SetTimeMilliSek(now.millitm);
    list.AddTail(pValue);
  }
  m_Driver.SendValueListToAdvisers(m_Channel.GetKanalNummer(), list);
}
