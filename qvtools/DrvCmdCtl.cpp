/*
 * Gives seven driver commands their archive format and their copy logic. One Serialize body serves
 * both directions: vyn::SerializeValue writes a field when storing and fills it when loading, so
 * the order of the calls is the byte format and must stay the same on both sides. Each Assign
 * copies the CCmdDrv part first and then its own fields; it casts the source unchecked, so the
 * caller must pass a command of the same class. Two of the commands hold a type map by pointer,
 * next to a flag that decides whether releasing the map also deletes it.
 */
#include "qvtools/DrvCmdCtl.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

// The macros register each class by name, so that an archive can create the right object while
// loading. This needs a default constructor in each class.
IMPLEMENT_SERIAL(CDrvCmdConfig, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdSetTypeInfo, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdBrowse, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdReLoad, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdCfgProp, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdRemImg, CCmdDrv, 0)
IMPLEMENT_SERIAL(CDrvCmdTerminate, CCmdDrv, 0)

namespace {

constexpr BYTE kSchema = 1;
constexpr WORD kSubVersion = 1;

// Works on a local, so a schema byte read on load is consumed to keep the stream in step and then
// dropped; no caller sees it.
void SchemaByte(CArchive& ar) {
  BYTE schema = kSchema;
  vyn::SerializeValue(ar, schema);
}

// The version tag with sub-version 1 and the project version of the archive's context.
void VersionTag(CArchive& ar) {
  // The tag is a local too: on load its bytes are consumed, but the version read is not handed to
  // the caller.
  QV_CVersion tag(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  tag.Serialize(ar);
}

QV_CDrvTypeInfo* NewTypeMap(int nBlockSize) { return new QV_CDrvTypeInfo(true, nBlockSize, nullptr); }

}  // namespace

// --- CDrvCmdConfig ---

void CDrvCmdConfig::Serialize(CArchive& ar) {
  SchemaByte(ar);
  // The handle travels as 32 bits whatever the pointer size, so that the field has one width in
  // the stream. The line after the call runs in both directions; when storing it puts the same
  // 32-bit value back.
  DWORD parent = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hParent));
  vyn::SerializeValue(ar, parent);
  m_hParent = reinterpret_cast<HWND>(static_cast<UINT_PTR>(parent));
  vyn::SerializeValue(ar, m_dwResult);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdConfig::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdConfig*>(pSource);
  m_hParent = o.m_hParent;
  m_dwResult = o.m_dwResult;
}

// --- CDrvCmdSetTypeInfo ---

void CDrvCmdSetTypeInfo::Release() {
  // The flag is left as it is; only the pointer is cleared, so a second call deletes nothing.
  if (m_bOwner) delete m_pDrvTypen;
  m_pDrvTypen = nullptr;
}

// Takes the pointer itself, not a copy. The old map is released under the current m_bOwner, which
// then applies to the new map as well; SetOwner changes it.
void CDrvCmdSetTypeInfo::SetDrvTypen(QV_CDrvTypeInfo* pDrvTypen) {
  if (pDrvTypen == m_pDrvTypen) return;
  Release();
  m_pDrvTypen = pDrvTypen;
}

// Copies the content instead of taking the pointer. Null releases the current map, a missing map
// is created and becomes owned, and an existing map is overwritten in place, so pointers to it
// stay valid and m_bOwner does not change. Passing the map already held does nothing.
void CDrvCmdSetTypeInfo::DupDrvTypen(const QV_CDrvTypeInfo* pDrvTypen) {
  if (pDrvTypen == nullptr) {
    Release();
    return;
  }
  if (m_pDrvTypen == nullptr) {
    m_pDrvTypen = new QV_CDrvTypeInfo(*pDrvTypen);
    m_bOwner = true;
  } else if (m_pDrvTypen != pDrvTypen) {
    *m_pDrvTypen = *pDrvTypen;
  }
}

// The caller gets the map and with it the duty to delete it; with the member null, a later Release
// has nothing to delete.
QV_CDrvTypeInfo* CDrvCmdSetTypeInfo::Detach() {
  QV_CDrvTypeInfo* pDrvTypen = m_pDrvTypen;
  m_pDrvTypen = nullptr;
  return pDrvTypen;
}

// Sets the flag on three levels: each type list in the map, the map itself and this command. Null
// lists are skipped, and without a map only the command's own flag changes.
void CDrvCmdSetTypeInfo::SetOwner(bool bOwner) {
  if (m_pDrvTypen != nullptr) {
    for (POSITION pos = m_pDrvTypen->GetStartPosition(); pos != nullptr;) {
      CString name;
      QV_CDrvTypeArray* pList = nullptr;
      // GetNextAssoc moves pos on and sets it to null after the last entry, which ends the loop.
      m_pDrvTypen->GetNextAssoc(pos, name, pList);
      if (pList != nullptr) pList->SetOwner(bOwner);
    }
    m_pDrvTypen->SetOwner(bOwner);
  }
  m_bOwner = bOwner;
}

void CDrvCmdSetTypeInfo::Serialize(CArchive& ar) {
  SchemaByte(ar);
  // The presence byte lets a command without a map be stored: 0 means that no map bytes follow,
  // and a loading command then releases the map it had.
  BYTE present = m_pDrvTypen != nullptr ? 1 : 0;
  vyn::SerializeValue(ar, present);
  if (present != 0) {
    // A map already held is loaded into; a new one is made only when there is none, and it is
    // flagged as owned before its content is read.
    if (!ar.IsStoring() && m_pDrvTypen == nullptr) {
      m_bOwner = true;
      m_pDrvTypen = NewTypeMap(32);
    }
    m_pDrvTypen->Serialize(ar);
  } else if (!ar.IsStoring()) {
    Release();
  }
  CCmdDrv::Serialize(ar);
}

void CDrvCmdSetTypeInfo::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdSetTypeInfo*>(pSource);
  DupDrvTypen(o.m_pDrvTypen);
  m_bOwner = o.m_bOwner;
}

// --- CDrvCmdBrowse ---

void CDrvCmdBrowse::Serialize(CArchive& ar) {
  // The base part comes first here, while the other commands in this file put it last.
  CCmdDrv::Serialize(ar);
  vyn::SerializeValue(ar, m_dwSelector);
  vyn::SerializeValue(ar, m_lParam);
  vyn::SerializeValue(ar, m_strRequest);
  vyn::SerializeValue(ar, m_strReply);
}

void CDrvCmdBrowse::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdBrowse*>(pSource);
  m_dwSelector = o.m_dwSelector;
  m_lParam = o.m_lParam;
  m_strRequest = o.m_strRequest;
  m_strReply = o.m_strReply;
}

// --- CDrvCmdReLoad ---

void CDrvCmdReLoad::ReleaseTypes() {
  if (m_bOwnTypes) delete m_pDrvTypen;
  m_pDrvTypen = nullptr;
}

void CDrvCmdReLoad::SetDrvTypen(QV_CDrvTypeInfo* pDrvTypen, bool bOwner) {
  // Passing the map already held must not delete it; such a call only changes the ownership flag.
  if (pDrvTypen != m_pDrvTypen) ReleaseTypes();
  m_pDrvTypen = pDrvTypen;
  m_bOwnTypes = bOwner;
}

void CDrvCmdReLoad::Serialize(CArchive& ar) {
  VersionTag(ar);
  DWORD present = m_pDrvTypen != nullptr ? 1 : 0;
  vyn::SerializeValue(ar, present);
  if (ar.IsStoring()) {
    if (m_pDrvTypen != nullptr) {
      // Written owning, so that the values go out and not their addresses.
      const bool bWasOwner = m_pDrvTypen->IsOwner();
      // The map's own flag is switched only for the time of the write and is put back on both ways
      // out, also when Serialize throws.
      m_pDrvTypen->SetOwner(true);
      try {
        m_pDrvTypen->Serialize(ar);
      } catch (...) {
        m_pDrvTypen->SetOwner(bWasOwner);
        throw;
      }
      m_pDrvTypen->SetOwner(bWasOwner);
    }
  } else if (present != 0) {
    ReleaseTypes();
    m_pDrvTypen = NewTypeMap(10);
    // Set before the map is read, so that if Serialize throws, the half-filled map is already
    // marked for deletion.
    m_bOwnTypes = true;
    m_pDrvTypen->Serialize(ar);
  }
  vyn::SerializeValue(ar, m_bNewSettings);
  vyn::SerializeValue(ar, m_strText1);
  vyn::SerializeValue(ar, m_strText2);
  vyn::SerializeValue(ar, m_wPort1);
  vyn::SerializeValue(ar, m_wPort2);
  vyn::SerializeValue(ar, m_dwTimeout);
  // The number of lists is not written, so writer and reader must have the same array size.
  for (QV_CDrvVariableArray& list : m_Lists) list.Serialize(ar);
  m_DrvCfg.Serialize(ar);
  m_Texts.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdReLoad::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdReLoad*>(pSource);
  // The old map goes first, while m_bOwnTypes still describes it; the next line overwrites the
  // flag.
  ReleaseTypes();
  m_bOwnTypes = o.m_bOwnTypes;
  if (o.m_pDrvTypen != nullptr) {
    // A map made here belongs to this command whatever the source's flag says.
    m_pDrvTypen = new QV_CDrvTypeInfo(false, 10, nullptr);
    *m_pDrvTypen = *o.m_pDrvTypen;
    m_bOwnTypes = true;
  }
  for (int i = 0; i < 3; ++i) m_Lists[i] = o.m_Lists[i];
  m_bNewSettings = o.m_bNewSettings;
  m_strText1 = o.m_strText1;
  m_DrvCfg.Assign(&o.m_DrvCfg);
  // Add appends, so the old texts have to go first. The self test at the top matters here, because
  // RemoveAll would otherwise empty the source as well.
  m_Texts.RemoveAll();
  for (INT_PTR i = 0; i < o.m_Texts.GetSize(); ++i) m_Texts.Add(o.m_Texts[i]);
  m_strText2 = o.m_strText2;
  m_wPort1 = o.m_wPort1;
  m_wPort2 = o.m_wPort2;
  m_dwTimeout = o.m_dwTimeout;
}

// --- CDrvCmdCfgProp ---

void CDrvCmdCfgProp::Serialize(CArchive& ar) {
  VersionTag(ar);
  vyn::SerializeValue(ar, m_strName);
  vyn::SerializeValue(ar, m_Value);
  m_Names.Serialize(ar);
  m_Types.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

void CDrvCmdCfgProp::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdCfgProp*>(pSource);
  m_strName = o.m_strName;
  m_Value = o.m_Value;
  // Both lists are emptied before the copy since AddTail appends; GetNext returns the entry and
  // moves pos on.
  m_Names.RemoveAll();
  m_Types.RemoveAll();
  for (POSITION pos = o.m_Names.GetHeadPosition(); pos != nullptr;) m_Names.AddTail(o.m_Names.GetNext(pos));
  for (POSITION pos = o.m_Types.GetHeadPosition(); pos != nullptr;) m_Types.AddTail(o.m_Types.GetNext(pos));
}

// --- CDrvCmdRemImg ---

CDrvCmdRemImg::CDrvCmdRemImg(const CArray<DWORD, DWORD>& ids, CAUSEs cause)
    : CCmdDrv(CMD_REM_IMG_GET), m_Cause(cause) {
  m_Ids.Copy(ids);
}

CDrvCmdRemImg::CDrvCmdRemImg(const QV_CMemFile& images, CAUSEs cause) : CCmdDrv(CMD_REM_IMG_SET), m_Cause(cause) {
  m_Images.Assign(&images);
}

void CDrvCmdRemImg::Serialize(CArchive& ar) {
  VersionTag(ar);
  // The cause takes one byte in the stream, so only values from 0 to 255 survive the trip.
  BYTE cause = static_cast<BYTE>(m_Cause);
  vyn::SerializeValue(ar, cause);
  m_Cause = static_cast<CAUSEs>(cause);
  m_Ids.Serialize(ar);
  m_Images.Serialize(ar);
  CCmdDrv::Serialize(ar);
}

// A get command answers with its full serialized form, so that the asking side receives m_Images;
// other commands use the base answer.
void CDrvCmdRemImg::Answer(CArchive& ar) {
  if (GetCmd() != CMD_REM_IMG_GET) {
    CCmdDrv::Answer(ar);
    return;
  }
  // The ids served the request and need not travel back. They are removed from this object for
  // good, so whoever stores the answer must have used them before.
  if (ar.IsStoring()) m_Ids.RemoveAll();
  Serialize(ar);
}

void CDrvCmdRemImg::Assign(const CCmdDrv* pSource) {
  if (pSource == this) return;
  CCmdDrv::Assign(pSource);
  const auto& o = *static_cast<const CDrvCmdRemImg*>(pSource);
  m_Ids.Copy(o.m_Ids);
  m_Images.Assign(&o.m_Images);
  m_Cause = o.m_Cause;
}

// --- CDrvCmdTerminate ---

void CDrvCmdTerminate::Serialize(CArchive& ar) {
  VersionTag(ar);
  CCmdDrv::Serialize(ar);
}
