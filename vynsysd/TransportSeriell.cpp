#include "vynsysd/TransportSeriell.h"

#include <algorithm>
#include <vector>

#include "platform/kernel.h"
#include "platform/ui_dialog.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ParamString.h"

namespace {

constexpr BYTE kFrameData = 10;
constexpr BYTE kFrameEndOfMessage = 11;
constexpr BYTE kFrameEndOfBatch = 12;
constexpr DWORD kDriverQueueBytes = 4096;
constexpr DWORD kWriteTimeoutMs = 5000;
constexpr DWORD kPassPauseMs = 100;
constexpr DWORD kBatchHoldMs = 1000;  // a new batch waits this long for an outstanding answer
constexpr UINT kMessageGrowBytes = 1024;
constexpr int kWorkerPriority = 3;
constexpr DWORD kStopGraceMs = 5000;  // a close waits this long beyond the time-out for the worker

// Links whose worker did not end when the transport closed: never freed (the worker may still
// use them) and reachable, so that they are not taken for leaks.
std::vector<std::unique_ptr<QV_CSerialLink>>& AbandonedLinks() {
  static auto* pAbandoned = new std::vector<std::unique_ptr<QV_CSerialLink>>;
  return *pAbandoned;
}
CCriticalSection g_csAbandoned;

// The decimal number after the first three characters of a port name ("COM10" gives 10).
int PortNumber(const CString& strPort) {
  int nPort = 0;
  for (int i = 3; i < strPort.GetLength() && strPort[i] >= u'0' && strPort[i] <= u'9'; ++i)
    nPort = nPort * 10 + (strPort[i] - u'0');
  return nPort;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// QV_CComPort

QV_CComPort::QV_CComPort(BYTE byPort, DWORD dwBaudRate) : m_byPort(byPort) {
  m_dcb.DCBlength = sizeof(DCB);
  m_dcb.BaudRate = dwBaudRate;
  m_dcb.fBinary = 1;
  m_dcb.fOutxCtsFlow = 1;
  m_dcb.fDtrControl = DTR_CONTROL_ENABLE;
  m_dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
  m_dcb.ByteSize = 8;
  m_dcb.Parity = NOPARITY;
  m_dcb.StopBits = ONESTOPBIT;
  m_timeouts.ReadIntervalTimeout = MAXDWORD;
  m_timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
}

QV_CComPort::~QV_CComPort() { Close(); }

BOOL QV_CComPort::Open() {
  if (IsOpen()) return TRUE;
  CString strDevice;
  strDevice.Format(u"COM%d:", m_byPort + 1);
  HANDLE hPort = CreateFileW(strDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hPort == INVALID_HANDLE_VALUE) return FALSE;
  m_hPort = hPort;
  if (ApplySettings()) return TRUE;
  CloseHandle(m_hPort);
  m_hPort = nullptr;
  return FALSE;
}

BOOL QV_CComPort::ApplySettings() {
  if (!SetCommState(m_hPort, &m_dcb)) return FALSE;
  SetupComm(m_hPort, kDriverQueueBytes, kDriverQueueBytes);
  return SetCommTimeouts(m_hPort, &m_timeouts);
}

BOOL QV_CComPort::Close() {
  if (!IsOpen()) return TRUE;
  PurgeComm(m_hPort, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  CloseHandle(m_hPort);
  m_hPort = nullptr;
  return TRUE;
}

BOOL QV_CComPort::Write(const BYTE* pData, DWORD dwLength) {
  DWORD dwWritten = 0;
  return IsOpen() && WriteFile(m_hPort, pData, dwLength, &dwWritten, nullptr) && dwWritten == dwLength;
}

DWORD QV_CComPort::Read(BYTE* pBuffer, DWORD dwLength, DWORD dwTimeout) {
  if (!IsOpen()) return 0;
  if (dwTimeout != m_timeouts.ReadTotalTimeoutConstant) {
    m_timeouts.ReadTotalTimeoutConstant = dwTimeout;
    m_timeouts.ReadIntervalTimeout = dwTimeout != 0 ? 0 : MAXDWORD;
    SetCommTimeouts(m_hPort, &m_timeouts);
  }
  DWORD dwRead = 0;
  return ReadFile(m_hPort, pBuffer, dwLength, &dwRead, nullptr) ? dwRead : 0;
}

DWORD QV_CComPort::InQueue() {
  COMSTAT stat{};
  DWORD dwErrors = 0;
  return IsOpen() && ClearCommError(m_hPort, &dwErrors, &stat) ? stat.cbInQue : 0;
}

BOOL QV_CComPort::Purge() {
  if (!IsOpen()) return FALSE;
  DWORD dwErrors = 0;
  const BOOL bPurged = PurgeComm(m_hPort, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  ClearCommError(m_hPort, &dwErrors, nullptr);
  return bPurged;
}

// ---------------------------------------------------------------------------------------
// QV_CSerialLink

QV_CSerialLink::QV_CSerialLink(QV_CTransportSeriell* pOwner, std::unique_ptr<QV_CComPort> pPort)
    : m_pOwner(pOwner), m_pPort(std::move(pPort)) {
  m_thread.SetThreadName(u"SerialLinkProc");
}

QV_CSerialLink::~QV_CSerialLink() {
  m_thread.EndThread(INFINITE);
  m_pPort->Close();
}

BOOL QV_CSerialLink::Start() {
  if (!m_pPort->IsOpen()) return FALSE;
  return m_thread.BeginThread(&QV_CSerialLink::WorkerProc, TRUE, this, 0, 0, nullptr, kWorkerPriority);
}

UINT QV_CSerialLink::WorkerProc(LPVOID pThread) {
  auto* pLink = static_cast<QV_CSerialLink*>(static_cast<QV_CThread*>(pThread)->m_pUserParam);
  pLink->Run();
  return 0;
}

// Only a running worker can be asked to stop; a step run without one goes on.
bool QV_CSerialLink::StopRequested() const { return m_thread.IsThreadRun() && !m_thread.GetThreadAutoDelete(); }

void QV_CSerialLink::Run() {
  while (!StopRequested()) {
    m_thread.WaitEvent(kPassPauseMs);
    if (StopRequested()) break;
    ReceiveStep();
    // A worker abandoned while it delivered must not touch its transport again.
    if (StopRequested()) break;
    SendStep();
  }
}

BOOL QV_CSerialLink::EndWorker(DWORD dwTimeout) {
  m_thread.EndThread(dwTimeout);
  return !m_thread.IsThreadRun();
}

void QV_CSerialLink::Pause() { m_thread.WaitEvent(static_cast<DWORD>(m_pOwner->GetTimeout())); }

void QV_CSerialLink::ReceiveStep() {
  State state = State::nothingRead;
  do {
    if (StopRequested()) return;
    CMemFile buffer(kMessageGrowBytes);
    bool bTooLong = false;
    state = ReadFrames(buffer, state == State::endOfMessage, bTooLong);
    if (state == State::endOfMessage && bTooLong) {
      CString strText;
      strText.Format(u"SysSrv Serial message refused, more than %u bytes", m_pOwner->GetMaxMessageBytes());
      c_toolsLogSysError(strText);
      --m_nOutstanding;
    } else if (state == State::endOfMessage && buffer.GetLength() > 0) {
      m_pOwner->DeliverMessage(&buffer);
      --m_nOutstanding;
    }
  } while (state == State::endOfMessage);
  if (state != State::broken) return;
  // What came of the broken message is dropped; after the pause both ends start afresh.
  Pause();
  m_pPort->Purge();
}

QV_CSerialLink::State QV_CSerialLink::ReadFrames(CMemFile& buffer, BOOL bInside, bool& bTooLong) {
  if (!bInside && m_pPort->InQueue() < 3) return State::nothingRead;
  const DWORD dwTimeout = static_cast<DWORD>(m_pOwner->GetTimeout());
  BYTE data[QV_CTransportSeriell::kMaxFrameData];
  for (;;) {
    if (StopRequested()) return State::broken;
    BYTE header[3];
    if (m_pPort->Read(header, sizeof header, dwTimeout) < sizeof header) return State::broken;
    const DWORD dwLength = static_cast<DWORD>(header[1]) | (static_cast<DWORD>(header[2]) << 8);
    switch (header[0]) {
      case kFrameData:
        if (dwLength > QV_CTransportSeriell::kMaxFrameData) return State::broken;
        if (dwLength > 0 && m_pPort->Read(data, dwLength, dwTimeout) < dwLength) return State::broken;
        // A message beyond the bound is read to its end and dropped: the line stays in step.
        if (!bTooLong && buffer.GetLength() + dwLength > m_pOwner->GetMaxMessageBytes()) {
          bTooLong = true;
          buffer.SetLength(0);
        }
        if (!bTooLong) buffer.Write(data, dwLength);
        if (!WriteAck()) return State::broken;
        break;
      case kFrameEndOfMessage:
        return WriteAck() ? State::endOfMessage : State::broken;
      case kFrameEndOfBatch:
        return WriteAck() ? State::endOfBatch : State::broken;
      default:
        return State::broken;
    }
  }
}

void QV_CSerialLink::SendStep() {
  if ((m_nOutstanding > 0 && GetTickCount() - m_dwLastIdle < kBatchHoldMs) || m_pOwner->GetSendQueueCount() == 0)
    return;
  for (;;) {
    CMemFile* pHead = m_pOwner->QueueHead();
    if (pHead == nullptr) {
      if (WriteFrame(kFrameEndOfBatch, nullptr, 0) && ReadAck()) m_dwLastIdle = GetTickCount();
      return;
    }
    if (StopRequested()) return;
    if (!SendOne(*pHead)) {
      Pause();
      return;
    }
    ++m_nOutstanding;
    m_pOwner->RemoveHead();
  }
}

BOOL QV_CSerialLink::SendOne(CMemFile& message) {
  message.SeekToBegin();
  BYTE data[QV_CTransportSeriell::kMaxFrameData];
  for (;;) {
    const UINT nRead = message.Read(data, sizeof data);
    if (nRead == 0) break;
    if (StopRequested() || !WriteFrame(kFrameData, data, static_cast<WORD>(nRead)) || !ReadAck()) return FALSE;
  }
  return WriteFrame(kFrameEndOfMessage, nullptr, 0) && ReadAck();
}

BOOL QV_CSerialLink::WriteFrame(BYTE byType, const BYTE* pData, WORD wLength) {
  BYTE frame[3 + QV_CTransportSeriell::kMaxFrameData];
  frame[0] = byType;
  frame[1] = static_cast<BYTE>(wLength);
  frame[2] = static_cast<BYTE>(wLength >> 8);
  std::copy(pData, pData + wLength, frame + 3);
  return m_pPort->Write(frame, 3u + wLength);
}

BOOL QV_CSerialLink::WriteAck() {
  static const BYTE ok[2] = {'O', 'K'};
  return m_pPort->Write(ok, sizeof ok);
}

BOOL QV_CSerialLink::ReadAck() {
  BYTE ack[2] = {};
  return m_pPort->Read(ack, sizeof ack, static_cast<DWORD>(m_pOwner->GetTimeout())) == sizeof ack && ack[0] == 'O' &&
         ack[1] == 'K';
}

// ---------------------------------------------------------------------------------------
// QV_CTransportSeriell

QV_CTransportSeriell::QV_CTransportSeriell(int nMode, const CString& strInit) : QV_CTransportCliServ(nMode, strInit) {
  if (!strInit.IsEmpty()) {
    m_byPort = static_cast<BYTE>(PortNumber(c_toolsGetStringStr(strInit, u"PORT", u"COM1")) - 1);
    m_dwBaudRate = static_cast<DWORD>(c_toolsGetStringInt(strInit, u"BAUDRATE", 115200));
    m_nTimeout = std::max(0, c_toolsGetStringInt(strInit, u"TIMEOUT", 10)) * 1000;
  }
  m_pLink = NewLink();
}

QV_CTransportSeriell::~QV_CTransportSeriell() { Close(); }

std::unique_ptr<QV_CSerialLink> QV_CTransportSeriell::NewLink() {
  auto pPort = std::make_unique<QV_CComPort>(m_byPort, m_dwBaudRate);
  pPort->Open();
  return std::make_unique<QV_CSerialLink>(this, std::move(pPort));
}

BOOL QV_CTransportSeriell::Open() {
  // The line the constructor opened keeps what the partner sent meanwhile; any other is
  // replaced by a new one.
  if (m_pLink == nullptr || !m_pLink->IsPortOpen() || m_pLink->HasWorker()) {
    m_pLink.reset();
    m_pLink = NewLink();
  }
  if (!m_pLink->IsPortOpen() || !m_pLink->Start()) MessageBeep(MB_OK);
  return TRUE;
}

BOOL QV_CTransportSeriell::Close() {
  if (m_pLink != nullptr && !m_pLink->EndWorker(static_cast<DWORD>(m_nTimeout) + kStopGraceMs)) {
    c_toolsLogSysError(u"SysSrv Serial line abandoned: its worker did not end");
    CSingleLock lock(&g_csAbandoned, TRUE);
    AbandonedLinks().push_back(std::move(m_pLink));
  }
  m_pLink.reset();
  return TRUE;
}

BOOL QV_CTransportSeriell::Send(const CString&, CMemFile* pMessage) {
  CSingleLock lock(&m_csQueue, TRUE);
  m_queue.emplace_back(pMessage);
  return TRUE;
}

BOOL QV_CTransportSeriell::HasWorker() const { return m_pLink != nullptr && m_pLink->HasWorker(); }

int QV_CTransportSeriell::GetSendQueueCount() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return static_cast<int>(m_queue.size());
}

CMemFile* QV_CTransportSeriell::QueueHead() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return m_queue.empty() ? nullptr : m_queue.front().get();
}

void QV_CTransportSeriell::RemoveHead() {
  CSingleLock lock(&m_csQueue, TRUE);
  if (!m_queue.empty()) m_queue.pop_front();
}

void QV_CTransportSeriell::Register() {
  RegisterSerialTransport([](int nMode, const CString& strInit) -> QV_CTransportCliServ* {
    return new QV_CTransportSeriell(nMode, strInit);
  });
}

namespace {

// The service's library makes the serial transport available as soon as it is loaded.
const bool g_bSerialRegistered = (QV_CTransportSeriell::Register(), true);

}  // namespace
