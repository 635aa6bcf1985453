// Project links of scheduler objects: an equipment group, a schedule, a time model or a user
// event named by its name and the project it lives in, so that the scheduler's trees can hand
// it on as a value and find it again, in the own project or another loaded one. Names: the
// group's name; "group.path" for a schedule; "group.model" for a time model; the user event's
// name.
#pragma once

#include "vynor/Projekt/ProjektLinkBase.h"

class CFPMBaseOb;
class CFpmBaseStorage;

class CProjektFPObjectBase : public CProjektLinkBase {
  DECLARE_DYNAMIC(CProjektFPObjectBase)

 public:
  // The base link's record, a version tag (sub-version 1, the owner's project version) and
  // the name.
  void Serialize(CArchive& ar) override;
  // The base's project prefix, "#", the name.
  BOOL GetLinkText(CString& strText) const override;
  // Same class, same project GUID, same name.
  BOOL IsEqual(const CProjektFPObjectBase& other) const;
  // A new link of the same class, assigned from this one.
  CProjektFPObjectBase* Clone() const;
  BOOL AcceptsObject(const CObject*) const { return TRUE; }
  // The base link, then the name.
  void AssignLink(const CProjektFPObjectBase& other);
  CProjektFPObjectBase& operator=(const CProjektFPObjectBase& other);
  // The object in its project's storage; none when the project is not loaded, has no storage
  // or does not hold it.
  CFPMBaseOb* GetLinkedObject() const;

  const CString& GetObjectName() const { return m_strObjectName; }
  void SetObjectName(const CString& strName) { m_strObjectName = strName; }

 protected:
  CProjektFPObjectBase() = default;
  explicit CProjektFPObjectBase(CProjekt* pProjekt) : CProjektLinkBase(pProjekt) {}
  CProjektFPObjectBase(CProjekt* pProjekt, const CString& strName, CProjekt* pLinked);
  CProjektFPObjectBase(CProjekt* pProjekt, const CString& strName, const GUID* pGuid);
  CProjektFPObjectBase(const CProjektFPObjectBase& other);

  // The look-up of the link's kind; the flag tells whether the object lives in the own
  // project.
  virtual CFPMBaseOb* FindIn(CFpmBaseStorage& storage, BOOL bOwnProject) const = 0;

 private:
  CString m_strObjectName;
};

// The four kinds; each is stored by its class name.
#define VYN_DECLARE_FP_OBJECT_LINK(class_name)                                                   \
  class class_name : public CProjektFPObjectBase {                                             \
    DECLARE_SERIAL(class_name)                                                                 \
                                                                                               \
   public:                                                                                     \
    class_name() = default;                                                                    \
    explicit class_name(CProjekt* pProjekt) : CProjektFPObjectBase(pProjekt) {}                \
    class_name(CProjekt* pProjekt, const CString& strName, CProjekt* pLinked)                  \
        : CProjektFPObjectBase(pProjekt, strName, pLinked) {}                                  \
    class_name(CProjekt* pProjekt, const CString& strName, const GUID* pGuid)                  \
        : CProjektFPObjectBase(pProjekt, strName, pGuid) {}                                    \
    class_name(const class_name& other) : CProjektFPObjectBase(other) {}                       \
    class_name& operator=(const class_name& other) {                                           \
      AssignLink(other);                                                                       \
      return *this;                                                                            \
    }                                                                                          \
                                                                                               \
   protected:                                                                                  \
    CFPMBaseOb* FindIn(CFpmBaseStorage& storage, BOOL bOwnProject) const override;             \
  };

VYN_DECLARE_FP_OBJECT_LINK(CProjektTechGroup)
VYN_DECLARE_FP_OBJECT_LINK(CProjektFahrplan)
VYN_DECLARE_FP_OBJECT_LINK(CProjektTimeModel)
VYN_DECLARE_FP_OBJECT_LINK(CProjektUserEvent)

#undef VYN_DECLARE_FP_OBJECT_LINK
