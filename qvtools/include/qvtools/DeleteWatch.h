// A delete watch tells code that runs a long operation (a nested message loop, a modal
// dialog, a network exchange) whether the object it works for was deleted meanwhile. The
// object holds a CDeleteWatch as a member; the code keeps a CDeleteBool on its stack,
// registered with that watch. Destroying the watch sets every registered flag. Watch, flags
// and the watched object belong to one thread.
#pragma once

#include "platform/framework.h"

class CDeleteBool;

// Maps each registered flag to the address of the object it watches.
class CDeleteWatch : public CMap<CDeleteBool*, CDeleteBool*, void*, void*> {
 public:
  CDeleteWatch() = default;
  // Tells every registered flag that its object is deleted, then empties the map.
  ~CDeleteWatch() override;

  // Registers the flag for the object, replacing an earlier registration of the same flag.
  void SetWatch(CDeleteBool* pFlag, void* pObject) { SetAt(pFlag, pObject); }
  void DeleteWatch(CDeleteBool* pFlag) { RemoveKey(pFlag); }
};

class CDeleteBool {
 public:
  // Not deleted; registers itself with the watch (when given) for the object.
  CDeleteBool(CDeleteWatch* pWatch, void* pObject);
  // A copy watches the same object with the same watch: it registers itself too, so that it
  // learns of the deletion and never touches a watch that is gone.
  CDeleteBool(const CDeleteBool& other);
  CDeleteBool& operator=(const CDeleteBool& other);
  // Unregisters itself unless the watch has reported the object deleted.
  virtual ~CDeleteBool();

  // TRUE once the watch has reported the object deleted.
  operator BOOL() const { return m_bDeleted; }

 protected:
  // Deleted, without a watch.
  CDeleteBool() = default;
  friend class CDeleteWatch;
  virtual void ObjektIsDeleted(void* pObject);

 private:
  // Registers this flag for the object that other's registration watches.
  void WatchAs(const CDeleteBool& other);
  void Unregister();

  BOOL m_bDeleted = TRUE;
  CDeleteWatch* m_pWatch = nullptr;
};
