/*
 * Keeps a GUID and its text in step: the setters replace both together and fall back to the nil
 * GUID with empty text when a conversion fails. An archive carries just the 16 bytes, and loading
 * rebuilds the text through SetGuid.
 */
#include "vynor/Projekt/Guid.h"

#include "qvtools/QV_Serialize.h"

CGuid::CGuid() : m_guid(QV_CSerialize::NilUuid) {}

void CGuid::Clear() {
  UuidCreateNil(&m_guid);
  m_strText.Empty();
}

RPC_STATUS CGuid::SetFromString(LPCWSTR pszText) {
  if (pszText == nullptr || *pszText == 0) {
    Clear();
    return CGUID_EMPTY_TEXT;
  }
  CString text(pszText);
  GUID guid;
  const RPC_STATUS status = UuidFromString(const_cast<RPC_WSTR>(text.GetString()), &guid);
  if (status != RPC_S_OK) {
    Clear();
    return status;
  }
  m_guid = guid;
  // The text keeps the caller's spelling, while SetGuid stores the form UuidToString produces, so
  // equal GUIDs can differ in text.
  m_strText = text;
  return RPC_S_OK;
}

RPC_STATUS CGuid::SetGuid(const GUID& guid) {
  GUID copy = guid;
  RPC_WSTR pszText = nullptr;
  const RPC_STATUS status = UuidToString(&copy, &pszText);
  if (status != RPC_S_OK) {
    Clear();
    return status;
  }
  m_guid = copy;
  m_strText = pszText;
  return RpcStringFree(&pszText);
}

bool CGuid::CreateNew() {
  GUID guid;
  if (UuidCreate(&guid) != RPC_S_OK) return false;
  SetGuid(guid);
  return true;
}

void CGuid::Serialize(CArchive& ar) {
  BYTE bytes[16];
  if (ar.IsStoring()) {
    vyn::GuidToBytes(m_guid, bytes);
    ar.Write(bytes, sizeof bytes);
    return;
  }
  ar.RequireBytes(sizeof bytes);
  ar.Read(bytes, sizeof bytes);
  SetGuid(vyn::GuidFromBytes(bytes));
}

BOOL CGuid::IsNil() const {
  RPC_STATUS status;
  return UuidIsNil(const_cast<GUID*>(&m_guid), &status);
}

void CGuid::Assign(const CGuid& other) {
  // SetGuid builds the text anew, so the spelling held by the other object is not taken over.
  if (&other != this) SetGuid(other.m_guid);
}
