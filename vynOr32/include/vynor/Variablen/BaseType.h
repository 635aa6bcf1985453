// Data types: the abstract CBaseType (id, name, flags), the simple type CSimpleType, which
// stands for one data type code and embeds the parameter record whose settings its variables
// receive, and the type reference CProjektType, which names a type of a project by id and
// finds it in the project's variable manager at each use.
#pragma once

#include "platform/framework.h"
#include "qvtools/CompileError.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/VarPar.h"

class CProjektType;
class CSimpleType;

inline constexpr DWORD TYPE_ID_NONE = 0xFFFFFFFF;

// Data types are automation objects: scripts reach them through the type collection.
class CBaseType : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CBaseType)

 public:
  CBaseType() { InitAutomation(0, nullptr); }
  CBaseType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName);
  ~CBaseType() override = default;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // An equal project changes nothing; another is stored and handed on through OnSetProjekt.
  void SetProjekt(CProjekt* pProjekt);
  virtual void OnSetProjekt(CProjekt*) {}
  // False (with a compile error) when the type has no name.
  virtual BOOL ValidCompile(CCompileErrorList& errors);
  virtual void Info(CString& text);
  // Copies project, id, name and flags (not the description).
  virtual void Assign(const CBaseType& other);
  virtual BOOL IsComplex() const { return FALSE; }
  virtual BOOL IsSimple() const { return FALSE; }
  virtual BOOL GetInvisible() const { return m_byInvisible; }
  virtual int SetInvisible(BOOL b) {
    m_byInvisible = b ? 1 : 0;
    return 0;
  }
  virtual BOOL GetHidden() const { return m_byHidden; }
  virtual int SetHidden(BOOL b) {
    m_byHidden = b ? 1 : 0;
    return 0;
  }
  // Copies the other when it is of the same type, and then answers FALSE.
  virtual BOOL AssignSameType(const CBaseType& other);
  virtual BOOL IsSameType(const CBaseType* pOther) const;
  virtual DWORD GetSubItemCount() const { return 0; }
  virtual BYTE GetDataType() const { return 0; }

  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetDescription() const { return m_strDescription; }
  void SetDescription(const CString& text) { m_strDescription = text; }
  // A reference to this type in its project (or the current project).
  CProjektType MakeTypeRef() const;

  // The name of a member or array element; indices are 1-based positions shown from
  // bOneBased (0 or 1).
  static void FormatMemberName(CString& out, LPCWSTR pszBase, LPCWSTR pszMember, UINT nIndex1, UINT nIndex2,
                               UINT nIndex3, BOOL bIsArray, BOOL bOneBased);
  void FormatOwnMemberName(CString& out, LPCWSTR pszBase) const;

  // Tag (sub-version 3), id, name, Invisible, from 6221/3 Hidden.
  void Serialize(CArchive& ar) override;

 private:
  CProjektPtr m_projekt;
  DWORD m_dwId = TYPE_ID_NONE;
  CString m_strName;
  BYTE m_byInvisible = 0;
  BYTE m_byHidden = 0;
  CString m_strDescription;
};

class CSimpleType : public CBaseType, public CPropBase {
  DECLARE_SERIAL(CSimpleType)

 public:
  CSimpleType() = default;
  // A copy of the other's settings and limit values, with its project, id and name.
  CSimpleType(const CSimpleType& other) : CBaseType(), CPropBase() { Assign(other); }
  CSimpleType& operator=(const CSimpleType&) = delete;
  // The parameter record takes the project, the data type code and the name.
  CSimpleType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName, BYTE byDataType, BOOL bSystemType);

  void OnSetProjekt(CProjekt* pProjekt) override { m_param.SetProjekt(pProjekt); }
  BOOL ValidCompile(CCompileErrorList& errors) override;
  void Info(CString& text) override;
  void Assign(const CBaseType& other) override;
  BOOL IsSimple() const override { return TRUE; }
  BOOL IsSameType(const CBaseType* pOther) const override;
  BYTE GetDataType() const override { return m_param.GetDataType(); }

  CVarPar& GetParam() { return m_param; }
  const CVarPar& GetParam() const { return m_param; }
  BOOL IsSystemType() const { return m_bySystemType; }
  void SetSystemType(BOOL b) { m_bySystemType = b ? 1 : 0; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }
  void SetDefaultRanges() { m_param.SetDefaultRanges(); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // Tag (sub-version 4), system type, the base record, the parameter record, the holder's
  // record, from 6500/4 the equipment-group links.
  void Serialize(CArchive& ar) override;

 private:
  CSystemModelGroupLinkList m_groups;
  CVarPar m_param;
  BYTE m_bySystemType = 0;
};

class CProjektType : public CObject, public CPropBase {
  DECLARE_SERIAL(CProjektType)

 public:
  CProjektType() = default;
  explicit CProjektType(CProjekt* pProjekt) : m_projekt(pProjekt) {}
  CProjektType(CProjekt* pProjekt, const CBaseType* pType)
      : m_projekt(pProjekt), m_dwId(pType != nullptr ? pType->GetId() : TYPE_ID_NONE) {}
  CProjektType(CProjekt* pProjekt, DWORD dwId) : m_projekt(pProjekt), m_dwId(dwId) {}
  CProjektType(const CProjektType& other) : CObject(), CPropBase() { Assign(other); }
  CProjektType& operator=(const CProjektType& other) {
    Assign(other);
    return *this;
  }
  bool operator==(const CProjektType& other) const { return m_dwId == other.m_dwId; }

  virtual void Assign(const CProjektType& other);
  virtual void Info(CString& text);

  // The type in the variable manager of the reference's project; null when absent.
  CBaseType* GetType() const;
  CSimpleType* GetSimpleType() const { return dynamic_cast<CSimpleType*>(GetType()); }
  BOOL IsSimple() const;
  BOOL IsComplex() const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // A null project is ignored.
  void SetProjekt(CProjekt* pProjekt) {
    if (pProjekt != nullptr) m_projekt.SetProjekt(pProjekt);
  }
  DWORD GetTypeId() const { return m_dwId; }
  void SetTypeId(DWORD dwId) { m_dwId = dwId; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // Tag (sub-version 1), from 0/1 the holder's record, the type id.
  void Serialize(CArchive& ar) override;

 private:
  CProjektPtr m_projekt;
  DWORD m_dwId = TYPE_ID_NONE;
};
