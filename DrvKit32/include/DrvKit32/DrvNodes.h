// The request tree of a driver object: station → area → block (or sub-area → block) → data
// type → value. Each node has a kind and owns its children; the path record is what a
// protocol's resolve callback fills for one value; a request is one block read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "DrvKit32/DrvKitSync.h"
#include "platform/framework.h"

enum DRV_NODE_KINDs : WORD {
  DRV_NODE_VALUE = 0,
  DRV_NODE_AREA = 1,
  DRV_NODE_STATION = 2,
  DRV_NODE_BLOCK = 3,
  DRV_NODE_SUBAREA = 4,
};

class CDrvValueSet;
class WS;

class CDrvNode : public CObject {
 public:
  explicit CDrvNode(WORD wKind) : m_wKind(wKind) {}
  // Deletes every child.
  ~CDrvNode() override;
  CDrvNode(const CDrvNode&) = delete;
  CDrvNode& operator=(const CDrvNode&) = delete;

  WORD GetKind() const { return m_wKind; }
  // The children's map, made on the first call: a value node, the tree's most frequent, and
  // the nodes of a resolved path that the tree already holds never make one.
  CMapPtrToPtrSync& Children();
  // Adds a value to this node, a data type's: false when it is in already. A node that is not a
  // value set keeps its values in its map, as keys.
  virtual bool AddValue(WS* pValue);
  // This data-type node's values, in walk order, appended to values.
  virtual void AppendValues(std::vector<WS*>& values);
  // The child under the key, or null.
  CDrvNode* Child(DWORD dwKey);
  // The first child in map order, or null.
  CDrvNode* FirstChild();

  static void* KeyOf(DWORD dwKey) { return reinterpret_cast<void*>(static_cast<uintptr_t>(dwKey)); }
  // What every value's place holds in a map of values (a value set's, once it has one): the
  // value is the key, and the place carries nothing of its own, so all share this one node,
  // which no parent deletes.
  static CDrvNode* ValueLeaf();

 protected:
  CMapPtrToPtrSync* LoadedChildren() const { return m_pChildren.load(std::memory_order_acquire); }
  // Makes the map of a node that has none yet; another thread may be making one at once.
  virtual CMapPtrToPtrSync& MakeChildren();
  // Installs the map of a node that has none, under a lock of the node's own.
  void SetChildren(std::unique_ptr<CMapPtrToPtrSync> pChildren) {
    m_pChildren.store(pChildren.release(), std::memory_order_release);
  }

 private:
  WORD m_wKind;
  // Made once and kept; a thread that meets another's making takes the other's map.
  std::atomic<CMapPtrToPtrSync*> m_pChildren{nullptr};
};

// A data type's values under a block: the request tree's most numerous level. The values lie in
// one array instead of a map's table and associations, in the order a map's walk would meet
// them (by the bucket of the value's address in a map's first table, then newest first), and
// each is in once. The array is looked at and changed under the set's lock. Asked for its map
// (Children), the set moves its values into one, and from then on keeps them there.
class CDrvValueSet : public CDrvNode {
 public:
  CDrvValueSet() : CDrvNode(DRV_NODE_VALUE) {}

  bool AddValue(WS* pValue) override;
  void AppendValues(std::vector<WS*>& values) override;

 protected:
  CMapPtrToPtrSync& MakeChildren() override;

 private:
  static UINT Bucket(const WS* pValue);

  CCriticalSection m_cs;
  std::vector<WS*> m_Values;  // empty once the map is made
};

class CDrvArea : public CDrvNode {
 public:
  explicit CDrvArea(DWORD dwAlignment = 0, DWORD dwBlockSize = 32)
      : CDrvNode(DRV_NODE_AREA), m_dwAlignment(dwAlignment), m_dwBlockSize(dwBlockSize) {}
  DWORD GetAlignment() const { return m_dwAlignment; }
  DWORD GetBlockSize() const { return m_dwBlockSize; }

 private:
  DWORD m_dwAlignment;
  DWORD m_dwBlockSize;
};

class CDrvRequest;

// Station states.
enum DRV_STATION_STATEs : DWORD {
  DRV_STATION_OK = 2,
  DRV_STATION_FAILED = 3,
  DRV_STATION_RETRY = 4,
  DRV_STATION_OFF = 5,
  DRV_STATION_ON = 6,
};

class CDrvStation : public CDrvNode {
 public:
  explicit CDrvStation(LPCTSTR pszName = u"Undef", DWORD dwReconnect = 20000, WORD wRetryLimit = 0,
                       DWORD dwRetryWindow = 0);
  ~CDrvStation() override;

  const CString& GetName() const { return m_strName; }
  DWORD GetReconnectTime() const { return m_dwReconnect; }
  DWORD m_dwState = 0;
  DWORD m_dwTimer = 0;  // tick count at which the reconnect wait ends
  DWORD m_dwRetryLimit;
  DWORD m_dwRetryWindow;
  DWORD m_dwRetryDeadline = 0;  // 0: none
  WORD m_wRetryCount = 0;
  CDrvRequest* m_pPending = nullptr;  // first part of an answer in parts; owned

  // Usable: neither failed nor deactivated.
  bool IsUsable() const { return m_dwState != DRV_STATION_FAILED && m_dwState != DRV_STATION_OFF; }

 private:
  CString m_strName;
  DWORD m_dwReconnect;
};

// The older names of the node classes.
using CStationKeyNode = CDrvStation;
using CBlockKeyNode = CDrvArea;
using CPlainKeyNode = CDrvNode;

// What makes a level's node from the level's key, called only where the tree lacks the level.
using CDrvNodeMaker = CDrvNode* (*)(DWORD dwKey);

// One resolve result: per level a key and the new node for it (null where none is given), or
// the maker of that node. A value's path mostly leads through nodes the tree holds already: a
// protocol that gives makers has no node made and deleted again for them.
class CDrvNodePath : public CObject {
 public:
  // Room for the usual depth of a path, so that filling it takes one block.
  CDrvNodePath() { m_Levels.reserve(kUsualDepth); }
  // Deletes the nodes it still holds.
  ~CDrvNodePath() override { Reset(); }
  CDrvNodePath(const CDrvNodePath&) = delete;
  CDrvNodePath& operator=(const CDrvNodePath&) = delete;

  // Sets level n (growing the path); a node held there before is deleted, a maker forgotten.
  void SetLevel(int nLevel, DWORD dwKey, CDrvNode* pNode);
  void Append(DWORD dwKey, CDrvNode* pNode) { SetLevel(GetCount(), dwKey, pNode); }
  // Appends a level whose node pfnMake makes from the key when it is asked for.
  void AppendMaker(DWORD dwKey, CDrvNodeMaker pfnMake);
  int GetCount() const { return static_cast<int>(m_Levels.size()); }
  DWORD GetKey(int nLevel) const { return m_Levels[nLevel].dwKey; }
  // The level's node (made now when the level has a maker), null where none is given.
  CDrvNode* GetNode(int nLevel);
  // Hands the node of the level over (made now when the level has a maker); the path forgets it.
  CDrvNode* TakeNode(int nLevel);
  void Reset();

 private:
  struct Level {
    DWORD dwKey = 0;
    CDrvNode* pNode = nullptr;
    CDrvNodeMaker pfnMake = nullptr;
  };
  static constexpr std::size_t kUsualDepth = 8;
  std::vector<Level> m_Levels;
};

// One read request. Part 0 is a whole answer; parts 1, 2, ... and 0xFFFF make one answer in
// pieces.
class CDrvRequest : public CObject {
 public:
  static constexpr DWORD kLastPart = 0xFFFF;
  CDrvRequest() = default;
  CDrvRequest(const CDrvRequest&) = delete;
  CDrvRequest& operator=(const CDrvRequest&) = delete;

  DWORD m_dwObjType = 0;
  CString m_strStation;
  DWORD m_dwPart = 0;
  DWORD m_dwStationKey = 0;
  DWORD m_dwSubAreaKey = 0;
  DWORD m_dwStart = 0;   // first address unit
  DWORD m_dwLength = 0;  // bytes asked for; for an answer the bytes held in m_Data
  DWORD m_dwResult = 0;  // 2 answered, else the state the station takes
  CMemFile m_Data{1024};

  // Copies every field and the data; false when a file operation failed.
  BOOL AssignFrom(CDrvRequest& source);
};

// The record of the driver's last failed request, read by the status variables: the error
// code, a text and the request's numbers.
struct CDrvErrorInfo {
  LONG lCode = -1;  // -1: none yet
  CString strText;
  WORD wValue = 0;
  DWORD dwValues[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

  // A failed read: the error code, the station's name, the object type, and the part, the
  // station key, the first address unit and the length of the request.
  static CDrvErrorInfo FromRequest(LONG lCode, const CDrvRequest& request);
};
