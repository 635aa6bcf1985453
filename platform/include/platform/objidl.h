// Streams, byte arrays, structured storage and persistence: the interfaces, their flags and
// results, and the functions that create them.
//
// Compound files are written in the public compound file binary format (version 3, 512-byte
// sectors) through libgsf. A storage holds its whole tree in memory: opening one reads every
// element of the file, so a file that is truncated or whose sectors cannot be read is refused
// at once, with an error (libgsf leaves out a directory entry that contradicts the file, such
// as a stream longer than the file, instead of refusing the whole file). The file is written
// anew, complete, when the root storage is committed (transacted mode) or finally released
// after a change (direct mode). What that means for each mode:
//   STGM_READ               read only; every change answers STG_E_ACCESSDENIED.
//   STGM_WRITE, STGM_READWRITE
//                           changes are made in memory and written by the root storage.
//   STGM_DIRECT (default)   written by Commit and by the root's final Release, when changed
//                           (Release cannot report a failure to write: Commit first to see it).
//   STGM_TRANSACTED         written by the root's Commit only; its Revert returns to the file's
//                           last committed state (elements opened before answer STG_E_REVERTED).
//                           Sub-storages are never transacted of their own: their changes are
//                           part of the root's, their Commit succeeds and does nothing, and
//                           the Revert of one opened with STGM_TRANSACTED answers
//                           STG_E_INVALIDFUNCTION (in direct mode Revert does nothing).
//   STGM_CREATE, STGM_FAILIFTHERE, STGM_DELETEONRELEASE, STGM_SIMPLE, STGM_NOSCRATCH,
//   STGM_NOSNAPSHOT         as documented; the share flags are checked for validity but other
//                           processes are not locked out.
//   STGM_CONVERT, STGM_PRIORITY and a priority storage argument are not supported
//                           (STG_E_INVALIDFLAG, STG_E_INVALIDFUNCTION).
// Streams and sub-storages must be opened with STGM_SHARE_EXCLUSIVE, and an element that is
// open cannot be opened a second time (STG_E_ACCESSDENIED). The file keeps the elements'
// names, contents, class ids and the sub-storages' modification times (to the microsecond);
// state bits and creation and access times live while the storage is open and are not
// written.
#pragma once

#include <cstddef>

#include "platform/com_object.h"
#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/winerror.h"

// Storage access modes.
#define STGM_DIRECT 0x00000000
#define STGM_TRANSACTED 0x00010000
#define STGM_SIMPLE 0x08000000
#define STGM_READ 0x00000000
#define STGM_WRITE 0x00000001
#define STGM_READWRITE 0x00000002
#define STGM_SHARE_DENY_NONE 0x00000040
#define STGM_SHARE_DENY_READ 0x00000030
#define STGM_SHARE_DENY_WRITE 0x00000020
#define STGM_SHARE_EXCLUSIVE 0x00000010
#define STGM_PRIORITY 0x00040000
#define STGM_DELETEONRELEASE 0x04000000
#define STGM_NOSCRATCH 0x00100000
#define STGM_CREATE 0x00001000
#define STGM_CONVERT 0x00020000
#define STGM_FAILIFTHERE 0x00000000
#define STGM_NOSNAPSHOT 0x00200000
#define STGM_DIRECT_SWMR 0x00400000

// Commit flags.
#define STGC_DEFAULT 0
#define STGC_OVERWRITE 1
#define STGC_ONLYIFCURRENT 2
#define STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE 4
#define STGC_CONSOLIDATE 8

// Seek origins.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// Stat flags.
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STATFLAG_NOOPEN 2

// Element types.
#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGTY_LOCKBYTES 3
#define STGTY_PROPERTY 4

// MoveElementTo flags.
#define STGMOVE_MOVE 0
#define STGMOVE_COPY 1
#define STGMOVE_SHALLOWCOPY 2

// What Stat tells about a stream, storage or byte array. pwcsName is task memory
// (CoTaskMemFree) unless STATFLAG_NONAME was asked for; it is null for unnamed objects.
struct tagSTATSTG {
  LPOLESTR pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};
typedef tagSTATSTG STATSTG;

// A null-terminated list of element names.
typedef LPOLESTR* SNB;

extern const IID IID_ISequentialStream;  // {0C733A30-2A1C-11CE-ADE5-00AA0044773D}
extern const IID IID_IStream;            // {0000000C-0000-0000-C000-000000000046}
extern const IID IID_ILockBytes;         // {0000000A-0000-0000-C000-000000000046}
extern const IID IID_IStorage;           // {0000000B-0000-0000-C000-000000000046}
extern const IID IID_IEnumSTATSTG;       // {0000000D-0000-0000-C000-000000000046}
extern const IID IID_IPersist;           // {0000010C-0000-0000-C000-000000000046}
extern const IID IID_IPersistStream;     // {00000109-0000-0000-C000-000000000046}
extern const IID IID_IPersistStreamInit; // {7FD52380-4E07-101B-AE2D-08002B2EC713}

struct ISequentialStream : public IUnknown {
  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) PURE;
  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) PURE;
};
typedef ISequentialStream* LPSEQUENTIALSTREAM;

struct IStream : public ISequentialStream {
  STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) PURE;
  STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) PURE;
  STDMETHOD(CopyTo)(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) PURE;
  STDMETHOD(Commit)(DWORD grfCommitFlags) PURE;
  STDMETHOD(Revert)() PURE;
  STDMETHOD(LockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) PURE;
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) PURE;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) PURE;
  STDMETHOD(Clone)(IStream** ppstm) PURE;
};
typedef IStream* LPSTREAM;

struct ILockBytes : public IUnknown {
  STDMETHOD(ReadAt)(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) PURE;
  STDMETHOD(WriteAt)(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) PURE;
  STDMETHOD(Flush)() PURE;
  STDMETHOD(SetSize)(ULARGE_INTEGER cb) PURE;
  STDMETHOD(LockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) PURE;
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) PURE;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) PURE;
};
typedef ILockBytes* LPLOCKBYTES;

struct IEnumSTATSTG : public IUnknown {
  STDMETHOD(Next)(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumSTATSTG** ppenum) PURE;
};
typedef IEnumSTATSTG* LPENUMSTATSTG;

struct IStorage : public IUnknown {
  STDMETHOD(CreateStream)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                          IStream** ppstm) PURE;
  STDMETHOD(OpenStream)(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                        IStream** ppstm) PURE;
  STDMETHOD(CreateStorage)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                           IStorage** ppstg) PURE;
  STDMETHOD(OpenStorage)(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                         DWORD reserved, IStorage** ppstg) PURE;
  STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) PURE;
  STDMETHOD(MoveElementTo)(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
                           DWORD grfFlags) PURE;
  STDMETHOD(Commit)(DWORD grfCommitFlags) PURE;
  STDMETHOD(Revert)() PURE;
  STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) PURE;
  STDMETHOD(DestroyElement)(const OLECHAR* pwcsName) PURE;
  STDMETHOD(RenameElement)(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) PURE;
  STDMETHOD(SetElementTimes)(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
                             const FILETIME* pmtime) PURE;
  STDMETHOD(SetClass)(REFCLSID clsid) PURE;
  STDMETHOD(SetStateBits)(DWORD grfStateBits, DWORD grfMask) PURE;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) PURE;
};
typedef IStorage* LPSTORAGE;

struct IPersist : public IUnknown {
  STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
};
typedef IPersist* LPPERSIST;

struct IPersistStream : public IPersist {
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(Load)(IStream* pStm) PURE;
  STDMETHOD(Save)(IStream* pStm, BOOL fClearDirty) PURE;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) PURE;
};
typedef IPersistStream* LPPERSISTSTREAM;

struct IPersistStreamInit : public IPersist {
  STDMETHOD(IsDirty)() PURE;
  STDMETHOD(Load)(IStream* pStm) PURE;
  STDMETHOD(Save)(IStream* pStm, BOOL fClearDirty) PURE;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) PURE;
  STDMETHOD(InitNew)() PURE;
};
typedef IPersistStreamInit* LPPERSISTSTREAMINIT;

VYN_INTERFACE_IID(ISequentialStream, IUnknown, IID_ISequentialStream)
VYN_INTERFACE_IID(IStream, ISequentialStream, IID_IStream)
VYN_INTERFACE_IID(ILockBytes, IUnknown, IID_ILockBytes)
VYN_INTERFACE_IID(IEnumSTATSTG, IUnknown, IID_IEnumSTATSTG)
VYN_INTERFACE_IID(IStorage, IUnknown, IID_IStorage)
VYN_INTERFACE_IID(IPersist, IUnknown, IID_IPersist)
VYN_INTERFACE_IID(IPersistStream, IPersist, IID_IPersistStream)
VYN_INTERFACE_IID(IPersistStreamInit, IPersist, IID_IPersistStreamInit)

// A compound file on a file. A path starting with "\" lies under the device root. A null
// name creates a temporary file (in TMPDIR, else /tmp) that is deleted when the storage is
// released; STGM_DELETEONRELEASE does the same for a named one. Without STGM_CREATE an
// existing file answers STG_E_FILEALREADYEXISTS; with it, the file is replaced.
HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
// pstgPriority must be null. Elements named in snbExclude open empty (streams of length 0,
// storages without elements). A file that is not a compound file answers
// STG_E_FILEALREADYEXISTS; one whose structure is damaged STG_E_DOCFILECORRUPT.
HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen);
// The same on a byte array: its whole content is read through ReadAt when the storage opens,
// and the compound file is written back through SetSize, WriteAt at offset 0 and Flush. The
// storage holds a reference on the byte array while it lives.
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen);
// S_OK when the file (or byte array) begins with the compound file signature, S_FALSE when
// not; STG_E_FILENOTFOUND when the file does not exist.
HRESULT StgIsStorageFile(const OLECHAR* pwcsName);
HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt);

namespace vyn {

// A stream over memory of its own, empty (or a copy of the cb bytes at pv), positioned at 0;
// read, write, seek beyond the end, size, copy and clone as the platform's memory streams do.
// Region locks answer STG_E_INVALIDFUNCTION. The stream starts with one reference.
HRESULT CreateMemoryStream(IStream** ppstm);
HRESULT CreateMemoryStream(const void* pv, std::size_t cb, IStream** ppstm);

// A byte array over memory of its own, empty; it grows on WriteAt past its end and reads
// answer fewer bytes past it. The array starts with one reference.
HRESULT CreateMemoryLockBytes(ILockBytes** pplkbyt);

}  // namespace vyn
