#include "qvtools/QV_Protokol.h"

#include <vector>

#include "platform/kernel_threads.h"
#include "platform/kernel_time.h"

int QV_CProtokol::s_nStream = 0;

QV_CProtokol::QV_CProtokol() {
  CString name;
  name.Format(u"_Strom_%d", s_nStream++);
  Init(name);
}

QV_CProtokol::QV_CProtokol(CString name) { Init(name); }

void QV_CProtokol::Init(CString name) {
  m_strText.Format(u"%s.pcl", name);
  m_pFile = std::make_shared<CFile>(m_strText, CFile::modeCreate | CFile::modeWrite);
  m_dwLastTick = GetTickCount();
  SYSTEMTIME now;
  GetSystemTime(&now);
  m_strText.Format(u"%2d.%2d.%d", now.wDay, now.wMonth, now.wYear);
  ZeileSpeichern(u"__INIT__");
}

void QV_CProtokol::ZeileSpeichern(CString text) {
  const DWORD now = GetTickCount();
  const DWORD delta = now - m_dwLastTick;
  CString line;
  line.Format(u"%s, [%8d](%6d): %s", m_strText, static_cast<INT>(now), static_cast<INT>(delta), text);
  m_dwLastTick = now;
  // Each character is stored as the low byte of its code unit.
  std::vector<BYTE> bytes;
  bytes.reserve(static_cast<std::size_t>(line.GetLength()) + 2);
  for (int i = 0; i < line.GetLength(); ++i) bytes.push_back(static_cast<BYTE>(line[i] & 0xFF));
  bytes.push_back(13);
  bytes.push_back(10);
  m_pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
