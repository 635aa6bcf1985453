#include "DrvKit32/DrvNodes.h"

CDrvNode::~CDrvNode() {
  for (const auto& entry : m_Children.Snapshot()) delete static_cast<CDrvNode*>(entry.second);
  m_Children.RemoveAll();
}

CDrvNode* CDrvNode::FirstChild() {
  const auto entries = m_Children.Snapshot();
  return entries.empty() ? nullptr : static_cast<CDrvNode*>(entries.front().second);
}

CDrvStation::CDrvStation(LPCTSTR pszName, DWORD dwReconnect, WORD wRetryLimit, DWORD dwRetryWindow)
    : CDrvNode(DRV_NODE_STATION),
      m_dwRetryLimit(wRetryLimit),
      m_dwRetryWindow(dwRetryWindow),
      m_strName(pszName),
      m_dwReconnect(dwReconnect) {}

CDrvStation::~CDrvStation() { delete m_pPending; }

void CDrvNodePath::SetLevel(int nLevel, DWORD dwKey, CDrvNode* pNode) {
  if (nLevel >= GetCount()) {
    m_Keys.resize(nLevel + 1, 0);
    m_Nodes.resize(nLevel + 1, nullptr);
  }
  if (m_Nodes[nLevel] != pNode) delete m_Nodes[nLevel];
  m_Keys[nLevel] = dwKey;
  m_Nodes[nLevel] = pNode;
}

CDrvNode* CDrvNodePath::TakeNode(int nLevel) {
  CDrvNode* pNode = m_Nodes[nLevel];
  m_Nodes[nLevel] = nullptr;
  return pNode;
}

void CDrvNodePath::Reset() {
  for (CDrvNode* pNode : m_Nodes) delete pNode;
  m_Nodes.clear();
  m_Keys.clear();
}

BOOL CDrvRequest::AssignFrom(CDrvRequest& source) {
  m_dwObjType = source.m_dwObjType;
  m_strStation = source.m_strStation;
  m_dwPart = source.m_dwPart;
  m_dwStationKey = source.m_dwStationKey;
  m_dwSubAreaKey = source.m_dwSubAreaKey;
  m_dwStart = source.m_dwStart;
  m_dwLength = source.m_dwLength;
  m_dwResult = source.m_dwResult;
  try {
    const ULONGLONG position = source.m_Data.GetPosition();
    const auto length = static_cast<UINT>(source.m_Data.GetLength());
    std::vector<BYTE> bytes(length);
    source.m_Data.SeekToBegin();
    source.m_Data.Read(bytes.data(), length);
    source.m_Data.Seek(static_cast<LONGLONG>(position), CFile::begin);
    m_Data.SetLength(0);
    m_Data.Write(bytes.data(), length);
    m_Data.Seek(static_cast<LONGLONG>(position), CFile::begin);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}
