/*
 * Keeps a tree of nodes whose children hang in locked maps made on first use, with sets of values
 * at its ends. Lookups load a node's map pointer atomically and take null for no children, while
 * adding goes through MakeChildren. A value set starts as an array sorted by hash bucket and moves
 * into such a map when it grows. A node path holds one node or one maker function per level and
 * owns its nodes until they are taken or reset. The rest copies requests and turns them into error
 * records.
 */
#include "DrvKit32/DrvNodes.h"

#include <algorithm>
#include <memory>

namespace {

// The associations that a block's map takes at a time.
constexpr INT_PTR kBlockChildren = 2;
// The values a value set holds in its array; a larger set goes over to a map, since an insert
// into the array moves every value behind it.
constexpr size_t kArrayValues = 1024;

// Lookup and insert share one hold of the map's lock, so of two threads adding the same value just
// one gets true. The value itself is the key; the leaf it maps to is merely a marker.
bool AddToMap(CMapPtrToPtrSync& map, WS* pValue) {
  CSingleLock lock(&map.Section(), TRUE);
  if (map.FindHeld(pValue) != nullptr) return false;
  map.SetAtHeld(pValue, CDrvNode::ValueLeaf());
  return true;
}

}  // namespace

CDrvNode::~CDrvNode() {
  // The unique_ptr frees the map itself once the loop below has deleted the child nodes.
  std::unique_ptr<CMapPtrToPtrSync> pChildren(m_pChildren.load(std::memory_order_acquire));
  if (pChildren == nullptr) return;
  // No other thread reaches a node that goes: the children are deleted straight from the map.
  POSITION pos = pChildren->GetStartPosition();
  while (pos) {
    void* key = nullptr;
    void* value = nullptr;
    pChildren->GetNextAssoc(pos, key, value);
    // Value entries share the one static leaf, which must not be deleted. Their keys, the values,
    // are left alone as well, since the node does not own them.
    if (value != ValueLeaf()) delete static_cast<CDrvNode*>(value);
  }
  pChildren->RemoveAll();
}

CDrvNode* CDrvNode::ValueLeaf() {
  static CDrvNode leaf(DRV_NODE_VALUE);
  return &leaf;
}

CMapPtrToPtrSync& CDrvNode::Children() {
  CMapPtrToPtrSync* pChildren = m_pChildren.load(std::memory_order_acquire);
  return pChildren != nullptr ? *pChildren : MakeChildren();
}

CMapPtrToPtrSync& CDrvNode::MakeChildren() {
  CMapPtrToPtrSync* pChildren = nullptr;
  // A block holds its few data types only; the other levels hold many children.
  auto pMade = m_wKind == DRV_NODE_BLOCK ? std::make_unique<CMapPtrToPtrSync>(kBlockChildren)
                                         : std::make_unique<CMapPtrToPtrSync>();
  // Two threads may both have built a map, but the exchange from null succeeds for one. The other
  // finds the winner's map in pChildren and returns that, while pMade frees its own.
  if (m_pChildren.compare_exchange_strong(pChildren, pMade.get(), std::memory_order_acq_rel)) return *pMade.release();
  return *pChildren;
}

// Looks without making a map, so asking a node that has no children costs no memory.
CDrvNode* CDrvNode::Child(DWORD dwKey) {
  CMapPtrToPtrSync* pChildren = m_pChildren.load(std::memory_order_acquire);
  return pChildren != nullptr ? static_cast<CDrvNode*>(pChildren->Find(KeyOf(dwKey))) : nullptr;
}

bool CDrvNode::AddValue(WS* pValue) { return AddToMap(Children(), pValue); }

void CDrvNode::AppendValues(std::vector<WS*>& values) {
  for (const auto& entry : Children().Snapshot()) values.push_back(static_cast<WS*>(entry.first));
}

CDrvNode* CDrvNode::FirstChild() {
  CMapPtrToPtrSync* pChildren = m_pChildren.load(std::memory_order_acquire);
  if (pChildren == nullptr) return nullptr;
  // Called for every answer: an area may hold thousands of blocks.
  return static_cast<CDrvNode*>(pChildren->First().second);
}

// Gives the array the grouping of a small map: a hash of 40 falls into bucket 40 % 17 = 6.
UINT CDrvValueSet::Bucket(const WS* pValue) {
  // The bucket of a map whose table has the size it starts with.
  constexpr UINT kMapBuckets = 17;
  return HashKey<void*>(const_cast<WS*>(pValue)) % kMapBuckets;
}

bool CDrvValueSet::AddValue(WS* pValue) {
  CSingleLock lock(&m_cs, TRUE);
  // The array takes up to 1024 values; the call that finds 1024 in it moves them to the map and
  // adds its own value there.
  if (m_Values.size() >= kArrayValues) MakeChildren();
  if (CMapPtrToPtrSync* pChildren = LoadedChildren()) return AddToMap(*pChildren, pValue);
  // The values of a bucket lie together, the newest first.
  const UINT nBucket = Bucket(pValue);
  // Two binary searches bound the bucket's run, which works as long as the array stays ordered by
  // bucket. With buckets 2, 2, 5, 9 and nBucket 5, first is at index 2 and end at index 3.
  const auto first = std::partition_point(m_Values.begin(), m_Values.end(),
                                          [&](const WS* pIn) { return Bucket(pIn) < nBucket; });
  const auto end = std::partition_point(first, m_Values.end(), [&](const WS* pIn) { return Bucket(pIn) == nBucket; });
  // Equal pointers have equal buckets, so a duplicate can lie in this run only.
  if (std::find(first, end, pValue) != end) return false;
  m_Values.insert(first, pValue);
  return true;
}

void CDrvValueSet::AppendValues(std::vector<WS*>& values) {
  CSingleLock lock(&m_cs, TRUE);
  if (LoadedChildren() != nullptr) return CDrvNode::AppendValues(values);
  values.insert(values.end(), m_Values.begin(), m_Values.end());
}

CMapPtrToPtrSync& CDrvValueSet::MakeChildren() {
  CSingleLock lock(&m_cs, TRUE);
  // AddValue comes here with m_cs held and on each later call too: an existing map must be
  // returned, as m_Values is empty by then.
  if (CMapPtrToPtrSync* pChildren = LoadedChildren()) return *pChildren;
  auto pMade = std::make_unique<CMapPtrToPtrSync>();
  // Oldest first, so that the map's walk meets them in the set's order.
  for (auto it = m_Values.rbegin(); it != m_Values.rend(); ++it) pMade->SetAtHeld(*it, ValueLeaf());
  // Swapping with a temporary gives the array's memory back, which clear() would keep.
  std::vector<WS*>().swap(m_Values);
  CMapPtrToPtrSync& made = *pMade;
  // The map is published last, already filled, so a thread that loads the pointer without m_cs
  // cannot meet half of the values.
  SetChildren(std::move(pMade));
  return made;
}

CDrvStation::CDrvStation(LPCTSTR pszName, DWORD dwReconnect, WORD wRetryLimit, DWORD dwRetryWindow)
    : CDrvNode(DRV_NODE_STATION),
      m_dwRetryLimit(wRetryLimit),
      m_dwRetryWindow(dwRetryWindow),
      m_strName(pszName),
      m_dwReconnect(dwReconnect) {}

CDrvStation::~CDrvStation() { delete m_pPending; }

void CDrvNodePath::SetLevel(int nLevel, DWORD dwKey, CDrvNode* pNode) {
  if (nLevel >= GetCount()) m_Levels.resize(nLevel + 1);
  Level& level = m_Levels[nLevel];
  // The path owns its nodes: a replaced one is deleted, while setting the same node again must
  // keep it.
  if (level.pNode != pNode) delete level.pNode;
  level = Level{dwKey, pNode, nullptr};
}

void CDrvNodePath::AppendMaker(DWORD dwKey, CDrvNodeMaker pfnMake) { m_Levels.push_back(Level{dwKey, nullptr, pfnMake}); }

CDrvNode* CDrvNodePath::GetNode(int nLevel) {
  Level& level = m_Levels[nLevel];
  // The maker runs at most once per level; it is cleared afterwards even if it returned null.
  if (level.pNode == nullptr && level.pfnMake != nullptr) level.pNode = level.pfnMake(level.dwKey);
  level.pfnMake = nullptr;
  return level.pNode;
}

CDrvNode* CDrvNodePath::TakeNode(int nLevel) {
  CDrvNode* pNode = GetNode(nLevel);
  // The caller owns the node from here, and the empty place keeps Reset from deleting it.
  m_Levels[nLevel].pNode = nullptr;
  return pNode;
}

void CDrvNodePath::Reset() {
  for (const Level& level : m_Levels) delete level.pNode;
  m_Levels.clear();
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
    // Reading starts at the beginning, so the position is noted, then restored in the source and
    // set in the copy.
    const ULONGLONG position = source.m_Data.GetPosition();
    const auto length = static_cast<UINT>(source.m_Data.GetLength());
    std::vector<BYTE> bytes(length);
    source.m_Data.SeekToBegin();
    source.m_Data.Read(bytes.data(), length);
    source.m_Data.Seek(static_cast<LONGLONG>(position), CFile::begin);
    // Cutting to zero first keeps the tail of longer old data from staying behind the new bytes.
    m_Data.SetLength(0);
    m_Data.Write(bytes.data(), length);
    m_Data.Seek(static_cast<LONGLONG>(position), CFile::begin);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

CDrvErrorInfo CDrvErrorInfo::FromRequest(LONG lCode, const CDrvRequest& request) {
  CDrvErrorInfo info;
  info.lCode = lCode;
  info.strText = request.m_strStation;
  info.wValue = static_cast<WORD>(request.m_dwObjType);
  info.dwValues[0] = request.m_dwPart;
  info.dwValues[1] = request.m_dwStationKey;
  info.dwValues[2] = request.m_dwStart;
  info.dwValues[3] = request.m_dwLength;
  return info;
}
