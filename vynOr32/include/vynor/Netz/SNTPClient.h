// Time synchronisation between a server and its clients: an SNTP packet (version 3) that
// travels in the object list of the life message and of the server's answer to it, and the
// NTP timestamps it carries.
#pragma once

#include "platform/framework.h"

// Seconds since 1900-01-01 00:00:00 UTC in the upper, a binary fraction of a second in the
// lower half; on the wire seconds, then fraction, each big-endian.
class CNtpTime {
 public:
  CNtpTime() = default;
  explicit CNtpTime(ULONGLONG value) : m_value(value) {}
  explicit CNtpTime(const SYSTEMTIME& utc);

  static CNtpTime FromWire(const BYTE* pBytes);
  void ToWire(BYTE* pBytes) const;
  // The moment as a UTC system time, with its day of the week (0 Sunday).
  SYSTEMTIME ToSystemTime() const;
  // The current UTC system time.
  static CNtpTime Now();

  ULONGLONG GetValue() const { return m_value; }
  DWORD GetSeconds() const { return static_cast<DWORD>(m_value >> 32); }
  DWORD GetFraction() const { return static_cast<DWORD>(m_value); }
  static DWORD MsToFraction(WORD wMilliseconds);
  static WORD FractionToMs(DWORD dwFraction);

  // The difference in seconds.
  double operator-(const CNtpTime& other) const;
  CNtpTime operator+(double dSeconds) const;
  bool operator==(const CNtpTime& other) const { return m_value == other.m_value; }

 private:
  ULONGLONG m_value = 0;
};

class CSNTPClient : public CObject {
  DECLARE_SERIAL(CSNTPClient)

 public:
  static constexpr int kPacketSize = 48;
  static constexpr int kOriginate = 24;
  static constexpr int kReceive = 32;
  static constexpr int kTransmit = 40;

  // A copy of the source's packet; without one, all zero.
  explicit CSNTPClient(const CSNTPClient* pSource = nullptr);

  // The version tag in its DWORD form (sub-version 1, the archive's project version), then
  // the 48 bytes as they are.
  void Serialize(CArchive& ar) override;

  // A client's request: byte 0 is 27 (version 3, client mode), the transmit time is now.
  BOOL InitRequest();
  // The server's answer on a copy of the request: received and sent now, originated when the
  // request was sent.
  BOOL AnswerRequest();
  // The client sets its clock by the answer unless the round trip took 10 s or more.
  BOOL AdjustClock();
  // Sets the process clock; the machine's clock moves only through the device's clock command.
  static BOOL SetLocalTime(const CNtpTime& time);

  CNtpTime GetTime(int nOffset) const { return CNtpTime::FromWire(m_packet + nOffset); }
  void SetTime(int nOffset, const CNtpTime& time) { time.ToWire(m_packet + nOffset); }
  const BYTE* GetPacket() const { return m_packet; }

 private:
  BYTE m_packet[kPacketSize] = {};
};
