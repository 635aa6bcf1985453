// Frames (screen templates): where and how a screen window opens. The core of a frame is the
// fixed 376-byte TemplateRecord (frame name, logical range, window style, colours, the frame
// rectangle); CTemplateBase adds the position fields that place a frame relative to a point or
// an element; CSchablonenPrototyp is the frame of a project's frame list, with its equipment
// groups, its free shapes (CTemplateShape) and its record in "templates.cmp".
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class QV_CMemFile;

// Field sizes of the record's texts in UTF-16 units, and the longest text each keeps.
inline constexpr int TEMPLATE_NAME_SIZE = 37;
inline constexpr int TEMPLATE_NAME_MAX = 36;
inline constexpr int TEMPLATE_SECOND_NAME_SIZE = 15;
inline constexpr int TEMPLATE_PICTURE_SIZE = 35;
inline constexpr int TEMPLATE_PICTURE_MAX = 31;
inline constexpr int TEMPLATE_THIRD_NAME_SIZE = 28;
inline constexpr int TEMPLATE_THIRD_NAME_MAX = 27;
inline constexpr int TEMPLATE_FOURTH_NAME_SIZE = 30;
inline constexpr int TEMPLATE_FOURTH_NAME_MAX = 29;

// The longest name the "TemplateName" property takes.
inline constexpr LONG TEMPLATE_NAME_PROP_MAX = 29;
// The property groups of a frame (their text ids).
inline constexpr DWORD TEMPLATE_GRP_GENERAL = 22851;
inline constexpr DWORD TEMPLATE_GRP_PICTURE = 22884;
inline constexpr DWORD TEMPLATE_GRP_POSITION = 22883;
inline constexpr DWORD TEMPLATE_GRP_REFERENCE = 22885;
inline constexpr DWORD TEMPLATE_GRP_PRIMARY = 22886;
inline constexpr DWORD TEMPLATE_GRP_ALTERNATIVE = 22887;
inline constexpr DWORD TEMPLATE_GRP_FREE_SHAPE = 22888;
inline constexpr DWORD TEMPLATE_GRP_FRAME = 22882;

// Window-style bits of a frame.
inline constexpr DWORD TEMPLATE_STYLE_BORDER = 0x00800000;
inline constexpr DWORD TEMPLATE_STYLE_TITLE = 0x00400000;
inline constexpr DWORD TEMPLATE_STYLE_SYSMENU = 0x00080000;
inline constexpr DWORD TEMPLATE_STYLE_SIZING = 0x00040000;
inline constexpr DWORD TEMPLATE_STYLE_MINIMIZE = 0x00010000;
// Option bit of the record: the frame window stays in the foreground.
inline constexpr WORD TEMPLATE_OPTION_FOREGROUND = 0x0008;

// The frame record, copied as a whole; the layout is an interface (frames and screens keep it,
// the point conversions read it). Texts end with a zero, or at the end of their field.
struct TemplateRecord {
  WORD wWordA;
  WORD wWordB;
  WORD wWordC;
  WORD wWordD;
  WORD wOptions;
  BYTE reserved1[6];
  // The logical range of the pixel edges.
  double dX0;
  double dX1;
  double dY0;
  double dY1;
  char16_t szName[TEMPLATE_NAME_SIZE];
  char16_t szSecondName[TEMPLATE_SECOND_NAME_SIZE];
  DWORD dwStyle;
  DWORD dwWordE;
  WORD wWordF;
  BYTE reserved2[2];
  COLORREF backgroundColor;
  signed char cBackgroundPictureStyle;
  BYTE byByteG;
  char16_t szPictureName[TEMPLATE_PICTURE_SIZE];
  char16_t szThirdName[TEMPLATE_THIRD_NAME_SIZE];
  // The frame rectangle in device pixels.
  RECT rcFrame;
  char16_t szFourthName[TEMPLATE_FOURTH_NAME_SIZE];
  DWORD dwWordH;
};
static_assert(sizeof(TemplateRecord) == 376 && std::is_standard_layout_v<TemplateRecord>);
static_assert(offsetof(TemplateRecord, dX0) == 16 && offsetof(TemplateRecord, szName) == 48 &&
              offsetof(TemplateRecord, szSecondName) == 122 && offsetof(TemplateRecord, dwStyle) == 152 &&
              offsetof(TemplateRecord, wWordF) == 160 && offsetof(TemplateRecord, backgroundColor) == 164 &&
              offsetof(TemplateRecord, cBackgroundPictureStyle) == 168 &&
              offsetof(TemplateRecord, szPictureName) == 170 && offsetof(TemplateRecord, szThirdName) == 240 &&
              offsetof(TemplateRecord, rcFrame) == 296 && offsetof(TemplateRecord, szFourthName) == 312 &&
              offsetof(TemplateRecord, dwWordH) == 372);

// A record's text: up to its zero or the end of its field.
template <size_t N>
CString RecordText(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return CString(field, static_cast<int>(n));
}
// Copies at most nMax characters of the text into the field and zero-fills the rest.
template <size_t N>
void SetRecordText(char16_t (&field)[N], LPCWSTR pszText, size_t nMax = N - 1) {
  size_t n = 0;
  for (; pszText != nullptr && n < nMax && n < N && pszText[n] != 0; ++n) field[n] = pszText[n];
  for (; n < N; ++n) field[n] = 0;
}

// The record part and the position fields of a frame.
class CTemplateBase : public QV_VBABaseCmdTarget {
 public:
  CTemplateBase();
  explicit CTemplateBase(const TemplateRecord& record);
  CTemplateBase(const CTemplateBase& other) : QV_VBABaseCmdTarget() { AssignBase(other); }
  ~CTemplateBase() override = default;

  // Pixel points to the record's logical coordinates and back.
  void ToGlobal(int nCount, POINT* pPoints) const;
  void ToClient(int nCount, POINT* pPoints) const;

  // Moves the window rectangle (its size kept) to the frame's position relative to the point
  // or the reference rectangle; FALSE, and nothing moved, without either or in the standard
  // position.
  BOOL PlaceWindow(CRect& rect, const POINT* pPoint, const RECT* pReference) const;

  const TemplateRecord& GetRecord() const { return m_record; }
  void SetRecord(const TemplateRecord& record) { m_record = record; }
  CString GetName() const { return RecordText(m_record.szName); }
  // Cut to 36 characters.
  void SetNameText(LPCWSTR pszName) { SetRecordText(m_record.szName, pszName, TEMPLATE_NAME_MAX); }
  const CString& GetNote() const { return m_strNote; }
  void SetNote(LPCWSTR pszNote) { m_strNote = pszNote; }
  CRect GetFrameRect() const { return CRect(m_record.rcFrame); }
  void SetFrameRect(const RECT& rect) { m_record.rcFrame = rect; }
  DWORD GetStyle() const { return m_record.dwStyle; }
  void SetStyle(DWORD dwStyle) { m_record.dwStyle = dwStyle; }
  COLORREF GetBackgroundColor() const { return m_record.backgroundColor; }
  void SetBackgroundColor(COLORREF color) { m_record.backgroundColor = color; }
  BOOL GetShowForeground() const { return (m_record.wOptions & TEMPLATE_OPTION_FOREGROUND) != 0; }
  void SetShowForeground(BOOL bOn);
  BOOL GetShowTitle() const { return (m_record.dwStyle & TEMPLATE_STYLE_TITLE) != 0; }
  void SetShowTitle(BOOL bOn) { SetStyleBit(TEMPLATE_STYLE_TITLE, bOn); }
  BOOL GetShowSysMenu() const { return (m_record.dwStyle & TEMPLATE_STYLE_SYSMENU) != 0; }
  void SetShowSysMenu(BOOL bOn) { SetStyleBit(TEMPLATE_STYLE_SYSMENU, bOn); }
  BOOL GetShowMinimize() const { return (m_record.dwStyle & TEMPLATE_STYLE_MINIMIZE) != 0; }
  void SetShowMinimize(BOOL bOn) { SetStyleBit(TEMPLATE_STYLE_MINIMIZE, bOn); }
  // 0 without border, 1 with a sizing border, 2 with a fixed border.
  SHORT GetBorderStyle() const;
  // Other values than 0, 1, 2 change nothing.
  void SetBorderStyle(SHORT nStyle);
  const CString& GetBackgroundPicture() const { return m_strBackgroundPicture; }
  void SetBackgroundPicture(LPCWSTR pszPicture) { m_strBackgroundPicture = pszPicture; }

  // The legacy combined position code of PosType, RefHorz and RefVert; 0 for a combination it
  // lacks. Setting a code outside 0 to 9 changes nothing.
  SHORT GetLegacyPositionCode() const;
  void SetLegacyPositionCode(SHORT nCode);

  CString m_strNote;
  TemplateRecord m_record{};
  SHORT m_nPosType = 0;
  CString m_strBackgroundPicture;
  BOOL m_bCloseOnClickOutside = FALSE;
  BOOL m_bIgnoreCloseOnClick = FALSE;
  SHORT m_nRefVert = 0;
  SHORT m_nRefHorz = 0;
  SHORT m_nPosVert = 0;
  SHORT m_nPosHorz = 0;
  LONG m_nPixelVert = 2;
  LONG m_nPixelHorz = 2;
  SHORT m_nAltRefVert = 0;
  SHORT m_nAltRefHorz = 0;
  SHORT m_nAltPosVert = 0;
  SHORT m_nAltPosHorz = 0;
  LONG m_nAltPixelVert = 2;
  LONG m_nAltPixelHorz = 2;

 protected:
  void AssignBase(const CTemplateBase& other);
  void SetStyleBit(DWORD dwBit, BOOL bOn);
};

// A free outline of a frame: a rectangle with rounded corners and a polygon, in the frame's
// pixel coordinates; stored in the frame's logical coordinates.
class CTemplateShape : public CObject {
  DECLARE_SERIAL(CTemplateShape)

 public:
  CTemplateShape() = default;
  CTemplateShape(const CTemplateShape& other) : CObject() { Assign(other); }
  CTemplateShape& operator=(const CTemplateShape& other) {
    Assign(other);
    return *this;
  }
  ~CTemplateShape() override = default;

  void Assign(const CTemplateShape& other);
  // A version tag, then the record; the coordinates go through the frame that is the data
  // object of the archive's serialization context, when there is one.
  void Serialize(CArchive& ar) override;

  // The radius pair of corner 1 to 4; with a size, the percentages turned into pixels.
  CPoint GetCornerRadius(int nCorner, const SIZE* pSize = nullptr) const;
  BOOL HasRoundCorners() const;
  BOOL IsIndependentXY() const { return m_bIndependent != 0; }

  CRect m_rect;
  BYTE m_bIndependent = 0;
  CPoint m_defaultCorner;
  CPoint m_corners[4];
  std::vector<CPoint> m_points;
  DWORD m_dwWordK = 0;
  BYTE m_wordL[4] = {};
  WORD m_wWordM = 0;
};

using CTemplateShapeList = QV_CList<CTemplateShape*, CTemplateShape*, CTemplateShape>;

// A frame of a project.
class CSchablonenPrototyp : public CTemplateBase, public CPropBase {
  DECLARE_SERIAL(CSchablonenPrototyp)

 public:
  // No project, background colour 0x7F7F7F.
  CSchablonenPrototyp();
  // With a record, a copy of it; without one, the project's screen rectangle as frame
  // rectangle and background colour 0x7F7F7F.
  explicit CSchablonenPrototyp(CProjekt* pProjekt, const TemplateRecord* pRecord = nullptr);
  explicit CSchablonenPrototyp(const TemplateRecord& record);
  CSchablonenPrototyp(const CSchablonenPrototyp& other);
  ~CSchablonenPrototyp() override = default;

  // Copies the base part, the modification count, the project, the design rectangle, the free
  // forming flag and (as new links) the equipment groups; not the shapes.
  virtual void Assign(const CSchablonenPrototyp& other);
  using CPropBase::Assign;

  // The frame's record in "templates.cmp".
  void Serialize(CArchive& ar) override;

  // Without bUnique the name is taken as it is. With it the frame is renamed in its project's
  // frame list (and joins it, at the end of its order); FALSE when there is no list or the list
  // holds that name already.
  BOOL SetName(LPCWSTR pszName, BOOL bUnique);
  virtual BOOL IsStandardPosition() const { return FALSE; }
  virtual BOOL IsOrdinaryFrame() const { return m_bOrdinary; }
  // "Frames" or "Frame".
  void GetTypeName(CString& text, BOOL bPlural) const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  void GetDesignRect(CRect& rect) const { rect = m_designRect; }
  void SetDesignRect(const RECT& rect) { m_designRect = rect; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_systemModelGroups; }
  BOOL GetUseFreeForming() const { return m_bUseFreeForming != 0; }
  void SetUseFreeForming(BOOL bOn) { m_bUseFreeForming = bOn ? 1 : 0; }
  CTemplateShapeList& GetStoredShapes() { return m_storedShapes; }
  DWORD GetOwnerValue() const { return m_dwOwnerValue; }
  void SetOwnerValue(DWORD dwValue) { m_dwOwnerValue = dwValue; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSchablonenPrototyp"); }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  // The groups General, BackgroundPicture, Position (with TemplateReference, PrimaryReference,
  // AlternativeReference), FreeTemplateShape and Frame, then the frame's settings.
  void InitPropEntries(CPropStatic* pInfo, int) override;
  static CPropBase* CreatePropBase() { return new CSchablonenPrototyp; }

  // The copy of the frame as it was before the first change while the holder records changes
  // (access state 1); null when none was taken.
  const CSchablonenPrototyp* GetUnchangedCopy() const { return m_pUnchangedCopy.get(); }

  // Automation ("Template"): the frame list as parent, taking another frame's settings, saving
  // (nothing is written at run time); import and export do nothing.
  enum : DISPID { DISPID_PARENT = 1, DISPID_COPY = 17, DISPID_SAVE = 18, DISPID_IMPORT = 21, DISPID_EXPORT = 22 };
  LPDISPATCH GetParent();
  BOOL Copy(LPDISPATCH pSource);
  BOOL Save();
  LONG Import(LPCTSTR) { return 0; }
  LONG Export(LPCTSTR) { return 0; }

  // The stored form of a name begins with "_"; "g_" names of the global project lose the "g".
  static CString MakeInternalName(LPCWSTR pszName);
  // The shown form: one leading "_" removed.
  static CString StripNamePrefix(LPCWSTR pszName);

 protected:
  // The property getters and setters; the alarm status line frame reports some read-only.
  virtual void GetTemplateNameProp(CString& name, CPropParam*, int&);
  tagPropError SetTemplateNameProp(const CString& name, int);
  void GetStyleProp(DWORD& dwStyle, CPropParam*, int&) { dwStyle = GetStyle(); }
  tagPropError SetStyleProp(const DWORD& dwStyle, int);
  virtual void GetBackgroundColorProp(DWORD& color, CPropParam*, int&) { color = GetBackgroundColor(); }
  tagPropError SetBackgroundColorProp(const DWORD& color, int);
  virtual void GetBackgroundPictureProp(CString& picture, CPropParam*, int&) { picture = m_strBackgroundPicture; }
  tagPropError SetBackgroundPictureProp(const CString& picture, int);
  virtual void GetBackgroundPictureStyleProp(SHORT& nStyle, CPropParam* pParam, int&);
  tagPropError SetBackgroundPictureStyleProp(const SHORT& nStyle, int);
  virtual void GetPosLeftProp(LONG& n, CPropParam*, int&) { n = m_record.rcFrame.left; }
  tagPropError SetPosLeftProp(const LONG& n, int);
  virtual void GetPosTopProp(LONG& n, CPropParam*, int&) { n = m_record.rcFrame.top; }
  tagPropError SetPosTopProp(const LONG& n, int);
  virtual void GetPosRightProp(LONG& n, CPropParam*, int&) { n = m_record.rcFrame.right; }
  tagPropError SetPosRightProp(const LONG& n, int);
  virtual void GetPosBottomProp(LONG& n, CPropParam*, int&) { n = m_record.rcFrame.bottom; }
  tagPropError SetPosBottomProp(const LONG& n, int);
  virtual void GetShowForegroundProp(bool& b, CPropParam*, int&) { b = GetShowForeground(); }
  tagPropError SetShowForegroundProp(const bool& b, int);
  virtual void GetShowTitleProp(bool& b, CPropParam* pParam, int&);
  tagPropError SetShowTitleProp(const bool& b, int);
  virtual void GetShowSysMenuProp(bool& b, CPropParam* pParam, int&);
  tagPropError SetShowSysMenuProp(const bool& b, int);
  virtual void GetShowMinimizeProp(bool& b, CPropParam* pParam, int&);
  tagPropError SetShowMinimizeProp(const bool& b, int);
  virtual void GetBorderStyleProp(SHORT& nStyle, CPropParam* pParam, int&);
  tagPropError SetBorderStyleProp(const SHORT& nStyle, int);
  void GetPosRelativeProp(SHORT& nCode, CPropParam*, int&) { nCode = 0; }
  tagPropError SetPosRelativeProp(const SHORT& nCode, int);
  void GetCloseOnClickOutsideProp(bool& b, CPropParam*, int&) { b = m_bCloseOnClickOutside != 0; }
  tagPropError SetCloseOnClickOutsideProp(const bool& b, int);
  void GetIgnoreCloseOnClickProp(bool& b, CPropParam*, int&) { b = m_bIgnoreCloseOnClick != 0; }
  tagPropError SetIgnoreCloseOnClickProp(const bool& b, int);
  void GetUseFreeFormingProp(bool& b, CPropParam*, int&) { b = GetUseFreeForming() != 0; }
  tagPropError SetUseFreeFormingProp(const bool& b, int);
  void GetDefineFreeFormProp(QV_CMemFile& file, CPropParam* pParam, int&);
  tagPropError SetDefineFreeFormProp(QV_CMemFile& file, int);
  void GetSystemModelGroupProp(QV_CMemFile& file, CPropParam* pParam, int&);
  tagPropError SetSystemModelGroupProp(QV_CMemFile& file, int);
  void GetPosTypeProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetPosTypeProp(const SHORT& n, int);
  void GetRefVertProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetRefVertProp(const SHORT& n, int) { return StoreProp(m_nRefVert, n); }
  void GetRefHorzProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetRefHorzProp(const SHORT& n, int) { return StoreProp(m_nRefHorz, n); }
  void GetPosVertProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetPosVertProp(const SHORT& n, int) { return StoreProp(m_nPosVert, n); }
  void GetPosHorzProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetPosHorzProp(const SHORT& n, int) { return StoreProp(m_nPosHorz, n); }
  void GetPixelVertProp(LONG& n, CPropParam* pParam, int&);
  tagPropError SetPixelVertProp(const LONG& n, int) { return StoreProp(m_nPixelVert, n); }
  void GetPixelHorzProp(LONG& n, CPropParam* pParam, int&);
  tagPropError SetPixelHorzProp(const LONG& n, int) { return StoreProp(m_nPixelHorz, n); }
  void GetAltRefVertProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetAltRefVertProp(const SHORT& n, int) { return StoreProp(m_nAltRefVert, n); }
  void GetAltRefHorzProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetAltRefHorzProp(const SHORT& n, int) { return StoreProp(m_nAltRefHorz, n); }
  void GetAltPosVertProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetAltPosVertProp(const SHORT& n, int) { return StoreProp(m_nAltPosVert, n); }
  void GetAltPosHorzProp(SHORT& n, CPropParam* pParam, int&);
  tagPropError SetAltPosHorzProp(const SHORT& n, int) { return StoreProp(m_nAltPosHorz, n); }
  void GetAltPixelVertProp(LONG& n, CPropParam* pParam, int&);
  tagPropError SetAltPixelVertProp(const LONG& n, int) { return StoreProp(m_nAltPixelVert, n); }
  void GetAltPixelHorzProp(LONG& n, CPropParam* pParam, int&);
  tagPropError SetAltPixelHorzProp(const LONG& n, int) { return StoreProp(m_nAltPixelHorz, n); }
  void GetModifiedCntProp(DWORD& dwCount, CPropParam*, int&) { dwCount = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& dwCount, int);

  // While the holder records changes, keeps a copy of the frame as it is now.
  void RecordUnchangedCopy();

  DECLARE_DISPATCH_MAP()

  BYTE m_bOrdinary = 1;

 private:
  // Every constructor: the automation object, which reaches the properties through the frame.
  void InitAutomationPart();

  template <class T>
  static tagPropError StoreProp(T& field, const T& value) {
    field = value;
    return PROP_OK;
  }
  // Stores a side of the frame rectangle unless that leaves its axis empty or reversed (no check
  // while loading).
  tagPropError SetFrameSide(LONG RECT::*side, LONG nValue);

  void SerializeRect(CArchive& ar);
  void SerializeNames(CArchive& ar);
  void SerializePosition(CArchive& ar, const QV_CVersion& version);
  void SerializeShapes(CArchive& ar);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_systemModelGroups;
  CRect m_designRect;
  DWORD m_dwOwnerValue = 0;
  DWORD m_dwSpare = 0;
  BYTE m_bUseFreeForming = 0;
  CTemplateShapeList m_editedShapes{true, 10, RUNTIME_CLASS(CTemplateShape)};
  CTemplateShapeList m_storedShapes{true, 10, RUNTIME_CLASS(CTemplateShape)};
  std::unique_ptr<CSchablonenPrototyp> m_pUnchangedCopy;

  static CPropStatic m_cStatic;
};
