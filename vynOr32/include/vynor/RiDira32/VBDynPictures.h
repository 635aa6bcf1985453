// The screen automation objects: the project's screens collection ("IDynPictures", the project
// object's DynPictures) and one picture object per screen ("IDynPicture"). A picture object
// stands for a screen of the project by name, open or not; while the screen is shown the
// screen subsystem attaches its document, and the object acts on the screen window and its
// frame window. Members that need an open screen answer 0, false, an empty text or none while
// it is closed, and ignore writes. A picture object is made the first time a script (or the
// opening of its screen) asks for it and stays in the collection until the collection goes.
//
// The base classes hold the member tables and answer, used on their own, neutral values; the
// runtime makes the run-time classes only.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CBildDoc;
class CBildFilter;
class CBildView;
class CProjektRT;
class CVB_CDynElementsRT;
class CVB_CDynPictureRT;
class CVB_CProject;

// The members of "IDynPictures" by dispatch id.
enum : DISPID {
  DISPID_DYNPICTURES_PARENT = 1,
  DISPID_DYNPICTURES_COUNT = 2,
  DISPID_DYNPICTURES_ITEM = 3,
  DISPID_DYNPICTURES_CREATE = 4,
  DISPID_DYNPICTURES_DELETE = 6,
  DISPID_DYNPICTURES_EXPORT = 255,
  DISPID_DYNPICTURES_IMPORT = 256,
};

// The members of "IDynPicture" by dispatch id.
enum : DISPID {
  DISPID_DYNPICTURE_PARENT = 1,
  DISPID_DYNPICTURE_NAME = 2,
  DISPID_DYNPICTURE_TYPE = 3,
  DISPID_DYNPICTURE_TEMPLATE = 4,
  DISPID_DYNPICTURE_HIDE = 5,
  DISPID_DYNPICTURE_ENABLE = 6,
  DISPID_DYNPICTURE_ONLINE = 7,
  DISPID_DYNPICTURE_ACTIVATE = 8,
  DISPID_DYNPICTURE_ELEMENTS = 9,
  DISPID_DYNPICTURE_DRAWAPI = 10,
  DISPID_DYNPICTURE_LEFT = 11,
  DISPID_DYNPICTURE_TOP = 12,
  DISPID_DYNPICTURE_WIDTH = 13,
  DISPID_DYNPICTURE_HEIGHT = 14,
  DISPID_DYNPICTURE_BACKCOLOR = 15,
  DISPID_DYNPICTURE_UPDATE = 16,
  DISPID_DYNPICTURE_UPDATEALL = 17,
  DISPID_DYNPICTURE_MOVE = 18,
  DISPID_DYNPICTURE_SAVE = 25,
  DISPID_DYNPICTURE_COPY = 30,
  DISPID_DYNPICTURE_CREATEMDIDEFAULTELEMENTS = 42,
  DISPID_DYNPICTURE_MDIELEMENTS = 44,
  DISPID_DYNPICTURE_INSERTSYMBOL = 45,
  DISPID_DYNPICTURE_HARDCOPY = 53,
  DISPID_DYNPICTURE_SELELEMENTS = 57,
  DISPID_DYNPICTURE_DESELECTELEMENTS = 58,
  DISPID_DYNPICTURE_PICTUREFILTER = 60,
};

// The events of "DDynPictureEvents" that the screen subsystem raises on a picture object.
enum : DISPID {
  DISPID_DYNPICTUREEVENT_OPEN = 1,
  DISPID_DYNPICTUREEVENT_CLOSE = 2,
  DISPID_DYNPICTUREEVENT_DRAW = 3,
  DISPID_DYNPICTUREEVENT_TIMER = 4,
};

class CVB_CDynPictures : public QV_VBABaseCmdTarget {
 public:
  CVB_CDynPictures(CProjektRT* pProjekt, CVB_CProject* pProjectObject);
  CVB_CDynPictures(const CVB_CDynPictures&) = delete;
  CVB_CDynPictures& operator=(const CVB_CDynPictures&) = delete;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CVB_CProject* GetProjectObject() const { return m_pProjectObject; }
  // The project goes: the collection answers as one without project from now on.
  void DetachProjekt();
  // The picture object of the screen with that first (internal) name; none in the base.
  virtual CVB_CDynPictureRT* GetPicture(const CString&) { return nullptr; }

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  virtual LPDISPATCH GetParent() { return nullptr; }
  virtual LONG GetCount() { return 0; }
  virtual LPDISPATCH Item(const VARIANT&) { return nullptr; }
  LPDISPATCH Create(LPCTSTR, LPCTSTR, LONG) { return nullptr; }
  BOOL Delete(LPCTSTR) { return FALSE; }
  BOOL Export(LPCTSTR) { return FALSE; }
  BOOL Import(LPCTSTR) { return FALSE; }

 private:
  CProjektRT* m_pProjekt;
  CVB_CProject* m_pProjectObject;
  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DDynPicturesEvents};
};

class CVB_CDynPicturesRT : public CVB_CDynPictures {
 public:
  using CVB_CDynPictures::CVB_CDynPictures;
  // Releases every picture object, which a script may still hold.
  ~CVB_CDynPicturesRT() override;

  // From the map, else made for the screen of the project's screen list (its second name from
  // the list, the first name where the list has none); none without project.
  CVB_CDynPictureRT* GetPicture(const CString& strFirstName) override;

 protected:
  LPDISPATCH GetParent() override;
  // The screens of the project's screen list.
  LONG GetCount() override;
  // A text: the screen of that second name; anything else: the screen at that 0-based
  // position in the order of the list's second names.
  LPDISPATCH Item(const VARIANT& index) override;

 private:
  CMapStringToPtr m_pictures;
};

class CVB_CDynPictureBase : public QV_VBABaseCmdTarget {
 public:
  CVB_CDynPictureBase(CVB_CDynPictures* pCollection, const CString& strFirstName, const CString& strName);
  CVB_CDynPictureBase(const CVB_CDynPictureBase&) = delete;
  CVB_CDynPictureBase& operator=(const CVB_CDynPictureBase&) = delete;

  const CString& GetFirstName() const { return m_strFirstName; }
  // The collection goes: the object answers as one of a closed screen without collection.
  void DetachCollection() { m_pCollection = nullptr; }

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  virtual CString GetName() { return u"csError"; }
  virtual LONG GetType() { return 0; }
  virtual CString GetTemplate() { return CString(); }
  virtual BOOL GetHide() { return FALSE; }
  virtual void SetHide(BOOL) {}
  virtual BOOL GetEnable() { return FALSE; }
  virtual void SetEnable(BOOL) {}
  virtual BOOL GetOnline() { return FALSE; }
  virtual void Activate() {}
  virtual LPDISPATCH Elements() { return nullptr; }
  virtual LPDISPATCH DrawApi() { return nullptr; }
  virtual LONG GetLeft() { return 0; }
  virtual LONG GetTop() { return 0; }
  virtual LONG GetWidth() { return 0; }
  virtual LONG GetHeight() { return 0; }
  void SetSize(LONG) {}
  virtual ULONG GetBackColor() { return 0; }
  virtual void SetBackColor(ULONG) {}
  virtual void Update(LONG, LONG, LONG, LONG) {}
  virtual void UpdateAll() {}
  virtual void Move(LONG, LONG, LONG, LONG) {}
  BOOL Save() { return FALSE; }
  BOOL Copy(LPDISPATCH) { return FALSE; }
  BOOL CreateMdiDefaultElements() { return FALSE; }
  LPDISPATCH MdiElements() { return nullptr; }
  LPDISPATCH InsertSymbol(LPCTSTR, LPCTSTR, BOOL) { return nullptr; }
  BOOL Hardcopy(LPCTSTR, LONG) { return FALSE; }
  virtual LPDISPATCH SelElements() { return nullptr; }
  virtual void DeselectElements() {}
  virtual LPDISPATCH GetPictureFilter() { return nullptr; }

  CVB_CDynPictures* m_pCollection;
  CString m_strFirstName;
  CString m_strName;

 private:
  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DDynPictureEvents};
};

class CVB_CDynPictureRT : public CVB_CDynPictureBase {
 public:
  CVB_CDynPictureRT(CVB_CDynPictures* pCollection, const CString& strFirstName, const CString& strName);
  // Lets its two element collections go.
  ~CVB_CDynPictureRT() override;

  // The screen subsystem's attach (the open screen's document) and detach (none).
  void SetDocument(CBildDoc* pDoc) { m_pDoc = pDoc; }
  CBildDoc* GetDocument() const { return m_pDoc; }
  CVB_CDynElementsRT* GetElements() const { return m_pElements; }
  // The project's drawing object, with a reference added; none without.
  LPDISPATCH DrawApi() override;

 protected:
  CString GetName() override { return m_strName; }
  LONG GetType() override;
  CString GetTemplate() override;
  BOOL GetHide() override;
  void SetHide(BOOL bHide) override;
  BOOL GetEnable() override;
  void SetEnable(BOOL bEnable) override;
  BOOL GetOnline() override { return m_pDoc != nullptr; }
  void Activate() override;
  LPDISPATCH Elements() override;
  LONG GetLeft() override { return FrameRect().left; }
  LONG GetTop() override { return FrameRect().top; }
  LONG GetWidth() override { return FrameRect().Width(); }
  LONG GetHeight() override { return FrameRect().Height(); }
  ULONG GetBackColor() override;
  void SetBackColor(ULONG color) override;
  // Repaints the rectangle (left, top, right, bottom) of the screen window.
  void Update(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) override;
  void UpdateAll() override;
  // Moves the frame window to left, top, width, height.
  void Move(LONG nLeft, LONG nTop, LONG nWidth, LONG nHeight) override;
  LPDISPATCH SelElements() override;
  void DeselectElements() override;
  // A new object over a copy of the screen window's filter; the caller holds its only
  // reference. None without a filter.
  LPDISPATCH GetPictureFilter() override;

 private:
  // The open screen's window and its frame window; none while the screen is closed.
  CBildView* View() const;
  CWnd* Frame() const;
  // The frame window's rectangle in its parent's coordinates; empty while closed.
  CRect FrameRect() const;

  CVB_CDynElementsRT* m_pElements;
  CVB_CDynElementsRT* m_pSelElements;
  CBildDoc* m_pDoc = nullptr;
};

// A copy of a screen's filter, whose settings scripts read and change by property name
// ("IPictureFilter"); the object owns the copy.
class CVB_CPictureFilter : public QV_VBABaseCmdTarget {
 public:
  explicit CVB_CPictureFilter(CBildFilter* pFilter);
  ~CVB_CPictureFilter() override;
  CVB_CPictureFilter(const CVB_CPictureFilter&) = delete;
  CVB_CPictureFilter& operator=(const CVB_CPictureFilter&) = delete;

  CBildFilter* GetFilter() const { return m_pFilter; }

 protected:
  DECLARE_DISPATCH_MAP()

 private:
  CBildFilter* m_pFilter;
};
