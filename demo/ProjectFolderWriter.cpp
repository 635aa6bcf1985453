#include "demo/ProjectFolderWriter.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "demo/HelpFileWriter.h"
#include "demo/ValuesScreen.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Dynele32/EleBar.h"
#include "vynor/Dynele32/EleBin.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Dynele32/EleVectTxt.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/App/HtmlWnd.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/Script.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/Zaehler/ZWRema.h"
#include "vynor/Zuweisung/Zuweisung.h"
#include "qvtools/QV_Array.h"

const char16_t* const kDemoModuleFiles[11] = {u"variables.cmp",  u"scripts.cmp",   u"templates.cmp", u"functions.cmp",
                                              u"remas.cmp",      u"amlcel.cmp",    u"rezepturen.cmp", u"zuweisung.cmp",
                                              u"password.cmp",   u"symbols.cmp",   u"verriegel.cmp"};

namespace {

using ContentWriter = void (*)(CArchive& ar);

template <class T, class P>
ContentWriter ContentOf(const CModuleEntry<T, P>& entry) {
  return entry.IsPresent() ? entry.pfnWriteNewContent : nullptr;
}

// The module that reads each file. The variable list and the reaction matrices are written by
// the writer itself: the runtime never writes them.
ContentWriter ContentWriterOf(const CString& file) {
  const CProjektModules& m = GetProjektModules();
  if (file == u"scripts.cmp") return ContentOf(m.scripts);
  if (file == u"functions.cmp") return ContentOf(m.functions);
  if (file == u"amlcel.cmp") return ContentOf(m.alarm);
  if (file == u"rezepturen.cmp") return ContentOf(m.standardRecipes);
  if (file == u"zuweisung.cmp") return ContentOf(m.allocations);
  if (file == u"password.cmp") return ContentOf(m.users);
  if (file == u"symbols.cmp") return ContentOf(m.symbols);
  if (file == u"verriegel.cmp") return ContentOf(m.interlockings);
  return nullptr;
}

constexpr const char16_t* kFolders[] = {
    ProjektDir::System,    ProjektDir::Pictures, ProjektDir::RgmFb,      ProjektDir::RtProfiles,
    ProjektDir::General,   ProjektDir::Pce,      ProjektDir::Videos,     ProjektDir::Languages,
    ProjektDir::Graphics,  ProjektDir::Lists,    ProjektDir::Media,      ProjektDir::Reports,
    ProjektDir::Help,      ProjektDir::Drivers,  ProjektDir::Log,        ProjektDir::Additional,
    ProjektDir::Kestrin};

// 8-bit text as the settings files hold it.
void AppendLine(CStringA& text, const CString& line) {
  for (int i = 0; i < line.GetLength(); ++i) text += static_cast<char>(line[i] & 0xFF);
  text += "\r\n";
}

void IniText(const CDemoProject& project, CStringA& bytes) {
  CString section;
  auto beginSection = [&](const CString& name) {
    if (section == name) return;
    section = name;
    AppendLine(bytes, u"[" + name + u"]");
  };
  auto entry = [&](const CString& name, const CString& key, const CString& value) {
    beginSection(name);
    AppendLine(bytes, key + u"=" + value);
  };
  CString number;
  number.Format(u"%d", project.nMajor);
  entry(u"VERSION", u"VERSION1", number);
  number.Format(u"%d", project.nMinor);
  entry(u"VERSION", u"VERSION2", number);
  number.Format(u"%d", project.nServicePack);
  entry(u"VERSION", u"SP", number);
  if (!project.guid.IsEmpty()) entry(u"VERSION", u"GUID", project.guid);
  // Entries of one section stay together whatever their order in the list.
  std::vector<CString> sections;
  for (const auto& [name, key, value] : project.settings)
    if (name != u"VERSION" && std::find(sections.begin(), sections.end(), name) == sections.end())
      sections.push_back(name);
  for (const auto& [name, key, value] : project.settings)
    if (name == u"VERSION") entry(name, key, value);
  for (const CString& name : sections)
    for (const auto& [entrySection, key, value] : project.settings)
      if (entrySection == name) entry(name, key, value);
}

BOOL WriteBytes(const CString& path, const void* pData, UINT nSize) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  file.Write(pData, nSize);
  file.Close();
  return TRUE;
}

// The 64-byte header: version, stamp word, save counter, flag word 0, a zero reserved block.
void WriteHeader(CArchive& ar, DWORD dwVersion, DWORD dwStampWord, DWORD dwSaveCounter) {
  ar << dwVersion << dwStampWord << dwSaveCounter << static_cast<LONG>(0);
  const BYTE reserved[DATEI_COMPILE_RESERVED_SIZE] = {};
  ar.Write(reserved, sizeof reserved);
}

template <class T>
void WriteRecord(const CProjectRecordEntry<T>& entry, CArchive& ar) {
  if (entry.IsPresent() && entry.pfnWriteNewRecord) entry.pfnWriteNewRecord(ar);
}

void WriteProjectRecord(const CDemoProject& project, CArchive& ar) {
  QV_CVersion version(project.wRecordSubVersion, project.GetVersion());
  version.Serialize(ar);
  ar << project.startScreen;
  for (COLORREF color : project.colors) ar << static_cast<DWORD>(color);
  for (const CString& text : project.texts) ar << text;
  if (version.IstVersion(0, 2)) {
    CWordArray numbers;
    for (WORD w : project.numbers) numbers.Add(w);
    numbers.Serialize(ar);
  }
  if (version.IstVersion(6000, 3)) {
    CPictureInfosRT infos;
    for (const CDemoScreen& screen : project.screens) {
      auto info = std::make_unique<CPictureInfo>();
      info->SetName(screen.name);
      info->SetDisplayName(screen.displayName);
      info->SetThirdName(screen.thirdName);
      info->SetNumber(screen.dwNumber);
      infos.AddInfo(info.release());
    }
    infos.Serialize(ar);
  }
}

// The bytes of a file; none when it cannot be read.
std::vector<BYTE> ReadBytes(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return {};
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return {};
  return bytes;
}

// The header's save counter sits behind the version and the stamp word.
constexpr size_t kSaveCounterOffset = 8;

DWORD SaveCounterOf(const std::vector<BYTE>& bytes) {
  DWORD dwCounter = 0;
  for (size_t i = 0; i < 4; ++i) dwCounter |= static_cast<DWORD>(bytes[kSaveCounterOffset + i]) << (8 * i);
  return dwCounter;
}

// A module file as the designer saves it: a new file with save counter 1; over an existing file
// with other content, one save more than that file counts, since the runtime takes a file with
// an unchanged stamp and counter for the one it knows (a rewritten screen would keep showing the
// binary image of its former state); the same content leaves the file as it is.
BOOL WriteModuleFile(const CString& path, DWORD dwVersion, DWORD dwStampWord,
                     const std::function<void(CArchive&)>& content) {
  const std::vector<BYTE> before = ReadBytes(path);
  const bool bReplaces = before.size() >= kSaveCounterOffset + 4;
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    WriteHeader(ar, dwVersion, dwStampWord, bReplaces ? SaveCounterOf(before) : 1);
    if (content) content(ar);
    ar.Close();
  }
  // The file's bytes are compared and written from the memory file's own buffer: a copy would
  // double the writer's peak for a large variable list.
  const size_t nLength = static_cast<size_t>(memory.GetLength());
  const std::unique_ptr<BYTE, decltype(&std::free)> after(memory.Detach(), &std::free);
  if (nLength == before.size() && (nLength == 0 || std::memcmp(after.get(), before.data(), nLength) == 0)) return TRUE;
  if (bReplaces) {
    const DWORD dwCounter = SaveCounterOf(before) + 1;
    for (size_t i = 0; i < 4; ++i) after.get()[kSaveCounterOffset + i] = static_cast<BYTE>(dwCounter >> (8 * i));
  }
  return WriteBytes(path, after.get(), static_cast<UINT>(nLength));
}

// The shared reaction matrices in the file's form.
void WriteRemasContent(const CDemoProject& project, CArchive& ar) {
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, project.GetVersion());
  CReaMap map(nullptr);
  if (project.matrices) project.matrices(map);
  map.SerializeFile(ar);
  ar.m_pDocument = nullptr;
}

// The frames are written without a project, so their rectangles stay in stored units.
void WriteTemplatesContent(const CDemoProject& project, CArchive& ar) {
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, project.GetVersion());
  CTemplateList list(nullptr);
  for (const CDemoFrame& demoFrame : project.frames) {
    auto frame = std::make_unique<CSchablonenPrototyp>();
    frame->SetName(demoFrame.name, FALSE);
    frame->SetFrameRect(demoFrame.rect);
    frame->SetStyle(demoFrame.dwStyle);
    frame->m_bCloseOnClickOutside = demoFrame.bCloseOnClickOutside;
    if (list.AddFrame(frame->GetName(), frame.get(), TRUE)) frame.release();
  }
  list.Serialize(ar);
  ar.m_pDocument = nullptr;
}

// The file header's counts, then the one profile: the defaults, fitted to the device, with the
// frames' captions where their rectangles put them.
BOOL WriteMonitorFile(const CDemoProject& project) {
  CFile file;
  if (!file.Open(DemoSystemFile(project, u"Monitor.mon"), CFile::modeCreate | CFile::modeWrite)) return FALSE;
  {
    CArchive ar(&file, CArchive::store);
    CMonitorAdmin profile;
    profile.SetDefaults();
    profile.m_strName = u"Standard";
    profile.m_bNoCaptionShift = 1;
    ar << static_cast<SHORT>(1) << static_cast<SHORT>(1) << static_cast<SHORT>(1) << static_cast<SHORT>(1);
    profile.WriteProfile(ar, 1, 1);
    ar.Close();
  }
  file.Close();
  return TRUE;
}

// A shape of the demo: kind, colours and width, at the rectangle.
template <class T>
T* DemoShape(BYTE byKind, const CRect& rect, COLORREF line, COLORREF fill, WORD wWidth) {
  auto* pShape = new T;
  pShape->m_attr.SetKind(byKind);
  pShape->m_attr.SetForeColor(line);
  pShape->m_attr.SetBackColor(fill);
  pShape->m_attr.SetFillStyle(VECT_FILL_SOLID);
  pShape->m_attr.SetLineWidth(wWidth);
  pShape->m_backColor2 = line;
  pShape->m_rect = rect;
  return pShape;
}

template <class T>
T* DemoPointShape(BYTE byKind, std::vector<POINT> points, COLORREF line, COLORREF fill, WORD wWidth) {
  CRect bounds(points[0], points[0]);
  for (const POINT& point : points) bounds.UnionRect(bounds, CRect(point, CPoint(point.x + 1, point.y + 1)));
  T* pShape = DemoShape<T>(byKind, bounds, line, fill, wWidth);
  pShape->m_nPointCount = pShape->m_nPointCapacity = static_cast<LONG>(points.size());
  pShape->m_points = std::move(points);
  return pShape;
}

// One of each static shape: rectangle, shaded rectangle, circle, angle, rounded rectangle, line,
// polygon, polyline, pipe, arc and vector text.
void AddStaticShapes(CBildDoc& doc) {
  CEleList& shapes = doc.m_EleList;
  shapes.AddTail(DemoShape<CEleVect>(VECT_KIND_RECTANGLE, CRect(20, 60, 140, 140), RGB(0, 0, 0), RGB(0, 120, 215), 2));
  CEleVect* pShaded = DemoShape<CEleVect>(VECT_KIND_RECTANGLE, CRect(160, 60, 280, 140), 0, RGB(0, 160, 80), 1);
  pShaded->m_bShaded = 1;
  pShaded->m_nStartLum = 60;
  pShaded->m_nPeakLum = 200;
  shapes.AddTail(pShaded);
  shapes.AddTail(DemoShape<CEleVect>(VECT_KIND_CIRCLE, CRect(300, 60, 380, 140), RGB(0, 0, 0), RGB(230, 180, 0), 1));
  CEleVect* pAngle = DemoShape<CEleVect>(VECT_KIND_ANGLE, CRect(400, 60, 480, 140), 0, RGB(120, 120, 120), 1);
  pAngle->m_nStartLum = 80;
  pAngle->m_nPeakLum = 220;
  shapes.AddTail(pAngle);
  auto* pRound = DemoShape<CEleRndRect>(VECT_KIND_ROUNDRECT, CRect(500, 60, 620, 140), RGB(0, 0, 0), RGB(200, 60, 60), 2);
  pRound->m_cornerSize = CPoint(24, 24);
  shapes.AddTail(pRound);
  auto* pLine = DemoShape<CEleLinie>(101, CRect(20, 180, 260, 181), RGB(0, 0, 0), 0, 3);
  pLine->m_startPoint = CPoint(20, 180);
  pLine->m_endPoint = CPoint(260, 180);
  shapes.AddTail(pLine);
  shapes.AddTail(DemoPointShape<CElePoly>(VECT_KIND_POLYGON, {{300, 240}, {380, 180}, {460, 240}}, RGB(0, 0, 0),
                                          RGB(150, 90, 200), 1));
  shapes.AddTail(DemoPointShape<CElePolyLine>(104, {{20, 220}, {120, 280}, {220, 220}}, RGB(200, 0, 0), 0, 2));
  shapes.AddTail(DemoPointShape<CElePipeline>(104, {{500, 200}, {700, 200}, {700, 300}}, RGB(40, 40, 40),
                                              RGB(220, 220, 220), 12));
  auto* pArc = DemoShape<CEleArc>(VECT_KIND_ARC, CRect(20, 320, 180, 420), RGB(0, 90, 0), 0, 3);
  pArc->m_points[0] = {20, 420};
  pArc->m_points[1] = {180, 320};
  pArc->m_points[2] = {180, 370};
  pArc->m_points[3] = {20, 370};
  shapes.AddTail(pArc);
  auto* pText = DemoShape<CEleVectTxt>(107, CRect(20, 10, 780, 50), RGB(0, 0, 0), 0, 0);
  pText->m_strText = u"Start";
  pText->m_font.lfHeight = -28;
  pText->m_font.lfWeight = 700;
  pText->m_attr.SetLineStyle(8);  // centred
  shapes.AddTail(pText);
}

}  // namespace

// A symbol of one grey rectangle, which binary elements colour.
void AddDemoSymbol(CEleList& elements, const CRect& rect, WORD wNumber) {
  auto* pSymbol = DemoShape<CEleSymb>(VECT_KIND_RECTANGLE, rect, 0, 0, 1);
  pSymbol->m_attr.SetSymbolNumber(wNumber);
  elements.AddTail(pSymbol);
  auto* pMember = DemoShape<CEleVect>(VECT_KIND_RECTANGLE, rect, RGB(0, 0, 0), RGB(160, 160, 160), 1);
  pMember->m_attr.SetSymbolId(wNumber);
  elements.AddTail(pMember);
}

// A binary element on the variable that colours the symbol and, with bStateText, writes the
// text of the variable's state into its rectangle.
void AddDemoBinary(CEleList& elements, DWORD dwVariable, const CRect& rect, WORD wSymbol, bool bStateText) {
  auto* pBinary = new CEleBin;
  pBinary->m_rect = rect;
  pBinary->m_nShortE = static_cast<SHORT>(wSymbol);
  if (bStateText) pBinary->m_wFlags = ELEBIN_STATE_TEXT;
  pBinary->GetLinks().Add(new CDynEleVar(nullptr, dwVariable, nullptr));
  elements.AddTail(pBinary);
}

namespace {

// Process elements on the simulation's variables (SimRamp 1, SimBit 3): a bar graph with its
// scale, a symbol that a binary element colours by SimBit's states, a multi-binary element
// showing SimBit as a text on a red or green ground (a click or F5 toggles it), the state-text
// rows, and the button that asks for SimSetpoint's set value.
void AddProcessElements(CBildDoc& doc) {
  CEleList& elements = doc.m_EleList;
  auto* pBar = new CEleBar;
  pBar->m_rect = DEMO_BAR_RECT;
  pBar->m_wFlags = ELEBAR_SCALE;
  pBar->m_dRawMax = 100;
  pBar->SetForeColor(RGB(0, 160, 80));
  pBar->SetBackColor(RGB(255, 255, 255));
  pBar->GetLinks().Add(new CDynEleVar(nullptr, 1, nullptr));
  elements.AddTail(pBar);
  AddDemoSymbol(elements, DEMO_SYMBOL_RECT, DEMO_SYMBOL_NUMBER);
  AddDemoBinary(elements, 3,
                CRect(DEMO_SYMBOL_RECT.left, DEMO_SYMBOL_RECT.bottom + 10, DEMO_SYMBOL_RECT.right,
                      DEMO_SYMBOL_RECT.bottom + 30),
                DEMO_SYMBOL_NUMBER, false);
  auto* pMulti = new CEleMult;
  pMulti->m_rect = DEMO_MULTI_RECT;
  pMulti->m_wPasswordLevel = DEMO_MULTI_LEVEL;
  pMulti->m_wOperationMode = 1;
  pMulti->m_wFlags = ELEMULT_TEXT_MODE | ELEMULT_STATE_BACKGROUND;
  pMulti->m_strMenuName = u"SimContext";
  auto* pState = new CDynEleVarMulti;
  pState->CopyFrom(CDynEleVar(nullptr, 3, nullptr));
  pState->m_strStateTextLow = u"Off";
  pState->m_strStateTextHigh = u"On";
  pState->m_bkColorLow = RGB(200, 0, 0);
  pState->m_bkColorHigh = RGB(0, 200, 0);
  pState->m_colorLow = pState->m_colorHigh = RGB(255, 255, 255);
  pState->m_nKeyFlags3 = DEMO_MULTI_HOTKEY;
  pMulti->GetLinks().Add(pState);
  elements.AddTail(pMulti);
  for (const CDemoStateText& text : DEMO_STATE_TEXTS) {
    const CRect lamp = DemoStateLamp(text.row);
    AddDemoSymbol(elements, lamp, text.wSymbol);
    AddDemoBinary(elements, text.dwVariable, CRect(lamp.right + 6, text.row.top, text.row.right, text.row.bottom),
                  text.wSymbol, true);
  }
  auto* pSetpoint = new CEleBut;
  pSetpoint->m_rect = DEMO_SETPOINT_BUTTON_RECT;
  pSetpoint->m_strLabel1 = u"Setpoint";
  pSetpoint->SetForeColor(RGB(0, 0, 0));
  pSetpoint->SetBackColor(RGB(210, 210, 210));
  pSetpoint->m_function = CProjektFunktion(nullptr, DEMO_FKT_ASK_SETPOINT, nullptr);
  elements.AddTail(pSetpoint);
}

// A button of the keyboard screen: a key labelled by the keyboard layout (its scan code), or a
// command with its label.
CEleBut* KeyboardButton(int nColumn, int nRow, int nWidth, DWORD dwId, LPCWSTR pszLabel) {
  auto* pButton = new CEleBut;
  const int x = 5 + nColumn * 50, y = 45 + nRow * 45;
  pButton->m_rect = CRect(x, y, x + nWidth * 50 - 5, y + 40);
  pButton->m_dwControlId = dwId;
  pButton->SetForeColor(RGB(0, 0, 0));
  pButton->SetBackColor(RGB(225, 225, 225));
  if (pszLabel != nullptr)
    pButton->m_strLabel1 = pszLabel;
  else
    pButton->m_strKeyText1 = u"automatic";
  return pButton;
}

// The entry box of a keyboard screen: a window element showing an edit field with the
// control id that the keyboard screen's entry field takes over.
CEleFenst* KeyboardEntryBox() {
  constexpr int kEditClass = 3;
  auto* pBox = new CEleFenst;
  pBox->m_rect = CRect(5, 5, 195, 38);
  pBox->m_nShortF = kEditClass;
  pBox->m_dwWordC = KEYBOARD_ENTRY_ID;
  pBox->m_dwWindowStyle = WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
  pBox->m_strWindowText.Empty();
  pBox->SetForeColor(RGB(0, 0, 0));
  pBox->SetBackColor(RGB(255, 255, 255));
  return pBox;
}

// The keys of a numeric entry below the place of its entry box (the window element 10001):
// digits, "-", ".", backspace, steps of +1 and -1, OK and Cancel.
void AddNumericKeys(CBildDoc& doc) {
  constexpr DWORD kKey = 53503;
  const struct {
    int nColumn, nRow, nWidth;
    DWORD dwId;
    LPCWSTR pszLabel;
  } keys[] = {
      {0, 0, 1, kKey + 0x08, nullptr}, {1, 0, 1, kKey + 0x09, nullptr}, {2, 0, 1, kKey + 0x0A, nullptr},
      {3, 0, 1, kKey + 0x0E, u"<-"},   {0, 1, 1, kKey + 0x05, nullptr}, {1, 1, 1, kKey + 0x06, nullptr},
      {2, 1, 1, kKey + 0x07, nullptr}, {3, 1, 1, kKey + 0x0C, nullptr}, {0, 2, 1, kKey + 0x02, nullptr},
      {1, 2, 1, kKey + 0x03, nullptr}, {2, 2, 1, kKey + 0x04, nullptr}, {3, 2, 1, kKey + 0x34, nullptr},
      {0, 3, 2, kKey + 0x0B, nullptr}, {2, 3, 1, 10002, u"+1"},         {3, 3, 1, 10003, u"-1"},
      {0, 4, 2, 10007, u"OK"},         {2, 4, 2, 10008, u"Cancel"},
  };
  for (const auto& key : keys)
    doc.m_EleList.AddTail(KeyboardButton(key.nColumn, key.nRow, key.nWidth, key.dwId, key.pszLabel));
}

// The HTML screen's controls: the search box and the address box above the search pane and the
// navigation pane, each a window element with its fixed id.
void AddHtmlControls(CBildDoc& doc) {
  const struct {
    DWORD dwId;
    CRect rect;
  } controls[] = {
      {ID_HTML_SEARCH_BOX, CRect(0, 0, 95, 120)},  {ID_HTML_ADDRESS_BOX, CRect(100, 0, 300, 120)},
      {ID_HTML_SEARCH_PANE, CRect(0, 30, 95, 200)}, {ID_HTML_BROWSE_PANE, CRect(100, 30, 300, 200)},
  };
  for (const auto& control : controls) {
    auto* pWindow = new CEleFenst;
    pWindow->m_rect = control.rect;
    pWindow->m_dwControlId = control.dwId;
    pWindow->m_strWindowText.Empty();
    doc.m_EleList.AddTail(pWindow);
  }
}

// A screen in its frame, the frame's rectangle as its own, its display name as its title, with
// the static shapes when it asks for them. The screen is written without a project, so that its
// rectangle stays in stored units; it carries the option bit of older files, which the opening
// of a screen reads.
void WriteScreenContent(const CDemoProject& project, const CDemoScreen& screen, CArchive& ar) {
  CBildDoc doc;
  SetRecordText(doc.m_ScreenRecord.szName, screen.name, TEMPLATE_NAME_MAX);
  SetRecordText(doc.m_ScreenRecord.szFourthName, screen.frame, TEMPLATE_FOURTH_NAME_MAX);
  doc.m_ScreenRecord.wOptions = BILD_OPTION_OLD_FILE;
  doc.m_ScreenRecord.dwWordE = screen.wType;
  doc.m_strTitle = screen.displayName;
  if (screen.bStaticShapes) {
    AddStaticShapes(doc);
    AddProcessElements(doc);
  }
  if (screen.bValueElements) AddValueElements(doc);
  if (screen.wType == BILD_TYPE_KEYBOARD) {
    if (screen.bEntryBox) doc.m_EleList.AddTail(KeyboardEntryBox());
    AddNumericKeys(doc);
  }
  if (screen.wType == BILD_TYPE_HTML) AddHtmlControls(doc);
  if (screen.content) screen.content(doc);
  if (screen.dwOpenFunction != 0) doc.m_FktOpen = CProjektFunktion(nullptr, screen.dwOpenFunction, nullptr);
  for (const CDemoFrame& frame : project.frames) {
    if (frame.name != screen.frame) continue;
    doc.m_ScreenRecord.rcFrame = frame.rect;
    doc.m_ScreenRecord.dwStyle = frame.dwStyle;
  }
  CSerializeBild data;
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, project.GetVersion(), &doc, &data);
  CMonitorAdmin& monitors = GetMonitorAdmin();
  const SHORT bFit = monitors.m_bFitToDevice;
  monitors.m_bFitToDevice = 0;
  doc.Serialize(ar);
  monitors.m_bFitToDevice = bFit;
  ar.m_pDocument = nullptr;
}

BOOL WriteScreenFiles(const CDemoProject& project) {
  for (const CDemoScreen& screen : project.screens) {
    CString path;
    CProjekt::MakeRTFilePath(path, project.directory, ProjektDir::Pictures, screen.name + u".ZPP");
    if (!WriteModuleFile(path, project.GetVersion(), 0,
                         [&](CArchive& ar) { WriteScreenContent(project, screen, ar); }))
      return FALSE;
  }
  return TRUE;
}

// An owning container's head: version 1, owner flag, no item class.
void WriteOwningHead(CArchive& ar) { ar << static_cast<WORD>(1) << static_cast<BYTE>(1) << static_cast<BYTE>(0); }

void WriteVariableList(const CDemoProject& project, CArchive& ar) {
  // The records store their links as the project's own objects do.
  CGuid guid;
  guid.SetFromString(project.guid);
  QV_CSerialize context(&ar, nullptr, guid.GetGuid(), project.GetVersion());
  QV_CVersion version(VARVERW_SUBVERSION, project.GetVersion());
  version.Serialize(ar);
  WriteOwningHead(ar);
  ar.WriteCount(project.drivers.size());
  LONG nIndex = 0;
  // Stands for a driver object in the archive's numbering.
  struct CRecordToken : CObject {};
  std::vector<CRecordToken> tokens(project.drivers.size());
  for (const CDemoDriver& driver : project.drivers) {
    ar << driver.dwId << driver.name << nIndex << static_cast<BYTE>(0);
    WriteDemoDriver(ar, driver, tokens[static_cast<size_t>(nIndex++)]);
  }
  // The tables hold the caller's objects only while they are written.
  CIndexedObArray<DWORD, CString, CBaseType> types(true, 10, RUNTIME_CLASS(CSimpleType));
  for (const auto& pType : project.types) types.Add(pType->GetId(), pType->GetName(), pType.get());
  types.Serialize(ar);
  types.SetOwner(false);
  QV_CArray<CVariableBase*, CVariableBase*, CVariableBase> variables(true, RUNTIME_CLASS(CVariableRT));
  for (const auto& pVariable : project.variables) variables.Add(pVariable.get());
  variables.Serialize(ar);
  variables.SetOwner(false);
  if (version.IstVersion(6500, 3)) CUnitMgr(nullptr).Serialize(ar);
}

// The module lists are made for a project read from the folder's settings, so that their records
// carry its version.
void ReadDemoVersion(CProjekt& projekt) {
  BOOL bOut = FALSE;
  projekt.CheckVersion(FALSE, bOut);
}

// Stores a module list in the project's serialisation context.
template <class Serialize>
void StoreForProjekt(CProjekt& projekt, CArchive& ar, Serialize serialize) {
  QV_CSerialize context(&ar, &projekt, projekt.GetGuid(), projekt.GetVersion());
  serialize();
  ar.m_pDocument = nullptr;
}

template <class List>
void WriteProjectListContent(const CDemoProject& project, const std::function<void(List&)>& fill, CArchive& ar) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  List list(&projekt);
  fill(list);
  StoreForProjekt(projekt, ar, [&] { list.Serialize(ar); });
}

void WriteFunctionsContent(const CDemoProject& project, CArchive& ar) {
  WriteProjectListContent<CFktListe>(project, project.functions, ar);
}

// The demo's alarm configuration, its containers stored for the project's version.
void WriteAlarmContent(const CDemoProject& project, CArchive& ar) {
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, project.GetVersion());
  CAmlCelInhalt content;
  content.pKlassen = project.alarmClasses.get();
  content.pGruppen = project.alarmGroups.get();
  content.pBereiche = project.alarmAreas.get();
  content.alarm = project.alarmPart;
  content.cel = project.eventPart;
  CAmlCelDatei::Schreibe(ar, content);
  ar.m_pDocument = nullptr;
}

void WriteArchivesContent(const CDemoProject& project, CArchive& ar) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CArchivVerw verw(nullptr);
  project.archives(verw, projekt);
  StoreForProjekt(projekt, ar, [&] { verw.Serialize(ar); });
}

void WriteInterlockingsContent(const CDemoProject& project, CArchive& ar) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CVerriegVerw list(&projekt);
  project.interlockings(list);
  StoreForProjekt(projekt, ar, [&] { list.SerializeContent(ar); });
}

void WriteSchedulerContent(const CDemoProject& project, CArchive& ar) {
  CProjektRT projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CFpmStorage storage(&projekt);
  projekt.SetScheduler(&storage);
  project.scheduler(storage, projekt);
  StoreForProjekt(projekt, ar, [&] { storage.Serialize(ar); });
  projekt.SetScheduler(nullptr);
}

void WriteLineColouringContent(const CDemoProject& project, CArchive& ar) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CALCEngine engine(&projekt, nullptr, FALSE);
  project.lineColouring(engine);
  StoreForProjekt(projekt, ar, [&] { engine.Serialize(ar); });
}

void WriteMenusContent(const CDemoProject& project, CArchive& ar) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CVynMenuStorage storage(&projekt);
  projekt.SetMenus(&storage);
  project.menus(storage, projekt);
  StoreForProjekt(projekt, ar, [&] { storage.Serialize(ar); });
  storage.ClearMenus();
  projekt.SetMenus(nullptr);
}

void WriteUsersContent(const CDemoProject& project, CArchive& ar) {
  CUserListeContent content;
  project.users(content);
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, project.GetVersion(), nullptr, nullptr);
  content.Serialize(ar);
  ar.m_pDocument = nullptr;
}

void WriteProjectCmpContent(const CDemoProject& project, CArchive& ar) {
  const CProjektModules& modules = GetProjektModules();
  WriteRecord(modules.fonts, ar);
  if (project.GetVersion() >= 6500) WriteRecord(modules.palettes, ar);
  if (!project.bTyp2 && project.timeFunctions)
    WriteProjectListContent<CZeitFktVerw>(project, project.timeFunctions, ar);
  else if (!project.bTyp2)
    WriteRecord(modules.timeFunctions, ar);
  if (project.dwStampWord == 0) WriteRecord(modules.users, ar);
  WriteProjectRecord(project, ar);
}

}  // namespace

namespace {

void WriteDriverTypeInfo(CArchive& ar, const CDemoDriver& driver) {
  ar << static_cast<BYTE>(driver.typeInfo.empty() ? 0 : 1);
  if (driver.typeInfo.empty()) return;
  QV_CDrvTypeInfo types(true, 10);
  for (const auto& [name, ids] : driver.typeInfo) {
    auto* pEntries = new QV_CDrvTypeArray(true, RUNTIME_CLASS(CDrvType));
    for (DWORD dwId : ids) pEntries->Add(new CDrvType(dwId));
    types.SetAt(name, pEntries);
  }
  types.Serialize(ar);
}

}  // namespace

void WriteDemoDriver(CArchive& ar, const CDemoDriver& driver, const CObject& token) {
  ar.WriteClass(RUNTIME_CLASS(CTrb));
  ar.MapObject(&token);
  // The version tag of class version 6 and the property holder with its modification count.
  ar << QV_VERSION_CURRENT << static_cast<WORD>(6) << QV_VERSION_CURRENT << static_cast<WORD>(1) << driver.dwModCount;
  ar << driver.fileName << driver.name << driver.wKind << driver.dwId;
  WriteDriverTypeInfo(ar, driver);
  ar.WriteObject(nullptr);  // no driver information
  ar << driver.wSimulPort << driver.simulName << driver.wSimulEvPort;
  ar << static_cast<DWORD>(driver.configuration.size());
  if (!driver.configuration.empty()) ar.Write(driver.configuration.data(), static_cast<UINT>(driver.configuration.size()));
  WriteOwningHead(ar);  // no primary objects
  ar.WriteCount(0);
  const BYTE noGroup[2 + 16] = {};
  ar.Write(noGroup, sizeof noGroup);
}

CString DemoSystemFile(const CDemoProject& project, LPCWSTR pszFile) {
  CString path;
  CProjekt::MakeRTFilePath(path, project.directory, ProjektDir::System, pszFile);
  return path;
}

// "key|translation" lines in the system code page.
BOOL WriteStringTable(const CDemoProject& project) {
  if (project.strings.empty()) return TRUE;
  CStringA bytes;
  for (const auto& [key, translation] : project.strings) AppendLine(bytes, key + u"|" + translation);
  CString path;
  CProjekt::MakeRTFilePath(path, project.directory, ProjektDir::Languages, u"VYNORSTR.TXT");
  return WriteBytes(path, bytes.GetString(), bytes.GetLength());
}

// "Demo.chm" in the help folder: two pages and the context ids 1 and 2 for them.
BOOL WriteDemoHelpFile(const CDemoProject& project) {
  std::vector<CHelpObject> objects = {
      {"/page1.htm", "<html><body style=\"background:#ffffff\"><h1>Demo</h1><p>Page 1</p></body></html>"},
      {"/page2.htm", "<html><body style=\"background:#00a050\"><h1>Demo</h1><p>Page 2</p></body></html>"}};
  AddContextTables(objects, {{1, "page1.htm"}, {2, "page2.htm"}});
  CString path;
  CProjekt::MakeRTFilePath(path, project.directory, ProjektDir::Help, u"Demo.chm");
  return WriteHelpFile(path, objects);
}

// The message list files, in the lists folder of the project's run-time files.
BOOL WriteListFiles(const CDemoProject& project) {
  for (const auto& [name, text] : project.listFiles) {
    CString folder, path;
    CProjekt::MakeRTFilePath(folder, project.directory, u"\\vynor\\custom\\lists");
    QV_FileSystem::MakePath(folder);
    CProjekt::MakeRTFilePath(path, project.directory, u"\\vynor\\custom\\lists", name);
    if (!WriteBytes(path, text.GetString(), text.GetLength())) return FALSE;
  }
  return TRUE;
}

BOOL WriteReportTables(const CDemoProject& project) {
  if (!project.reportTables) return TRUE;
  CString folder;
  CProjekt::MakeRTFilePath(folder, project.directory, u"\\vynor\\custom\\reports");
  QV_FileSystem::MakePath(folder);
  return project.reportTables(folder);
}

// The screen alarm cache, written as the runtime writes it.
BOOL WriteScreenAlarms(const CDemoProject& project) {
  CProjekt projekt(project.name, project.directory, project.bTyp2);
  ReadDemoVersion(projekt);
  CBaProjektBilder cache(&projekt);
  project.screenAlarms(cache, projekt);
  return SaveRemanentFile(DemoSystemFile(project, u"BAlarm.bin"), [&](CArchive& ar) {
    StoreForProjekt(projekt, ar, [&] { cache.Serialize(ar); });
  });
}

BOOL WriteProjectFolder(const CDemoProject& project) {
  for (LPCWSTR pszFolder : kFolders) {
    CString folder;
    CProjekt::MakeRTFilePath(folder, project.directory, pszFolder);
    QV_FileSystem::MakePath(folder);
    if (!QV_FileSystem::DirectoryExists(folder)) return FALSE;
  }
  CStringA ini;
  IniText(project, ini);
  if (!WriteBytes(DemoSystemFile(project, u"project.ini"), ini.GetString(), ini.GetLength())) return FALSE;
  for (LPCWSTR pszFile : kDemoModuleFiles) {
    std::function<void(CArchive&)> content = ContentWriterOf(pszFile);
    if (CString(pszFile) == u"templates.cmp")
      content = [&project](CArchive& ar) { WriteTemplatesContent(project, ar); };
    if (CString(pszFile) == u"variables.cmp")
      content = [&project](CArchive& ar) { WriteVariableList(project, ar); };
    if (CString(pszFile) == u"remas.cmp") content = [&project](CArchive& ar) { WriteRemasContent(project, ar); };
    if (CString(pszFile) == u"functions.cmp" && project.functions)
      content = [&project](CArchive& ar) { WriteFunctionsContent(project, ar); };
    if (CString(pszFile) == u"scripts.cmp" && project.scripts)
      content = [&project](CArchive& ar) { WriteProjectListContent<CScriptList>(project, project.scripts, ar); };
    if (CString(pszFile) == u"zuweisung.cmp" && project.allocations)
      content = [&project](CArchive& ar) { WriteProjectListContent<CZuweisListe>(project, project.allocations, ar); };
    if (CString(pszFile) == u"amlcel.cmp" && (project.alarmClasses || project.alarmGroups || project.alarmAreas))
      content = [&project](CArchive& ar) { WriteAlarmContent(project, ar); };
    if (CString(pszFile) == u"rezepturen.cmp" && project.recipes)
      content = [&project](CArchive& ar) { WriteProjectListContent<CRezepturVerw>(project, project.recipes, ar); };
    if (CString(pszFile) == u"password.cmp" && project.users)
      content = [&project](CArchive& ar) { WriteUsersContent(project, ar); };
    if (CString(pszFile) == u"verriegel.cmp" && project.interlockings)
      content = [&project](CArchive& ar) { WriteInterlockingsContent(project, ar); };
    if (!WriteModuleFile(DemoSystemFile(project, pszFile), project.GetVersion(), 0, content)) return FALSE;
  }
  if (project.counterGroups &&
      !WriteModuleFile(DemoSystemFile(project, u"zaehlvw.cmp"), project.GetVersion(), 0, [&project](CArchive& ar) {
        WriteProjectListContent<CZWRemaMap>(project, project.counterGroups, ar);
      }))
    return FALSE;
  if (project.archives &&
      !WriteModuleFile(DemoSystemFile(project, u"archiv.cmp"), project.GetVersion(), 0,
                       [&project](CArchive& ar) { WriteArchivesContent(project, ar); }))
    return FALSE;
  if (project.scheduler &&
      !WriteModuleFile(DemoSystemFile(project, u"fpm.cmp"), project.GetVersion(), 0,
                       [&project](CArchive& ar) { WriteSchedulerContent(project, ar); }))
    return FALSE;
  if (project.lineColouring &&
      !WriteModuleFile(DemoSystemFile(project, u"alc.cmp"), project.GetVersion(), 0,
                       [&project](CArchive& ar) { WriteLineColouringContent(project, ar); }))
    return FALSE;
  std::function<void(CArchive&)> menus = ContentOf(GetProjektModules().menus);
  if (project.menus) menus = [&project](CArchive& ar) { WriteMenusContent(project, ar); };
  if (!WriteModuleFile(DemoSystemFile(project, u"menus.cmp"), project.GetVersion(), 0, menus)) return FALSE;
  if (!WriteMonitorFile(project)) return FALSE;
  if (!WriteScreenFiles(project) || !WriteStringTable(project) || !WriteDemoHelpFile(project)) return FALSE;
  if (!WriteListFiles(project) || !WriteReportTables(project)) return FALSE;
  if (project.extraFiles && !project.extraFiles(project)) return FALSE;
  if (project.screenAlarms && !WriteScreenAlarms(project)) return FALSE;
  if (project.recipeGroups) {
    CProjekt projekt(project.name, project.directory, project.bTyp2);
    ReadDemoVersion(projekt);
    project.recipeGroups(projekt);
  }
  return WriteModuleFile(DemoSystemFile(project, u"project.cmp"), project.GetVersion(), project.dwStampWord,
                         [&project](CArchive& ar) { WriteProjectCmpContent(project, ar); });
}
