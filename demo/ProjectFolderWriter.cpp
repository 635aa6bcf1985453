#include "demo/ProjectFolderWriter.h"

#include <functional>
#include <memory>

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"
#include "qvtools/QV_Array.h"

const char16_t* const kDemoModuleFiles[10] = {u"variables.cmp",  u"scripts.cmp",   u"templates.cmp", u"functions.cmp",
                                              u"remas.cmp",      u"amlcel.cmp",    u"rezepturen.cmp", u"zuweisung.cmp",
                                              u"password.cmp",   u"symbols.cmp"};

namespace {

using ContentWriter = void (*)(CArchive& ar);

template <class T, class P>
ContentWriter ContentOf(const CModuleEntry<T, P>& entry) {
  return entry.IsPresent() ? entry.pfnWriteNewContent : nullptr;
}

// The module that reads each file; the reaction matrices have no module of the project yet. The
// variable list is written by the writer itself: the runtime never writes it.
ContentWriter ContentWriterOf(const CString& file) {
  const CProjektModules& m = GetProjektModules();
  if (file == u"scripts.cmp") return ContentOf(m.scripts);
  if (file == u"functions.cmp") return ContentOf(m.functions);
  if (file == u"amlcel.cmp") return ContentOf(m.alarm);
  if (file == u"rezepturen.cmp") return ContentOf(m.standardRecipes);
  if (file == u"zuweisung.cmp") return ContentOf(m.allocations);
  if (file == u"password.cmp") return ContentOf(m.users);
  if (file == u"symbols.cmp") return ContentOf(m.symbols);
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

// The 64-byte header: version, stamp word, save counter 1, flag word 0, a zero reserved block.
void WriteHeader(CArchive& ar, DWORD dwVersion, DWORD dwStampWord) {
  ar << dwVersion << dwStampWord << static_cast<DWORD>(1) << static_cast<LONG>(0);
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

BOOL WriteModuleFile(const CString& path, DWORD dwVersion, DWORD dwStampWord,
                     const std::function<void(CArchive&)>& content) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  {
    CArchive ar(&file, CArchive::store);
    WriteHeader(ar, dwVersion, dwStampWord);
    if (content) content(ar);
    ar.Close();
  }
  file.Close();
  return TRUE;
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

// The file header's counts, then the one profile: the defaults, fitted to the device.
BOOL WriteMonitorFile(const CDemoProject& project) {
  CFile file;
  if (!file.Open(DemoSystemFile(project, u"Monitor.mon"), CFile::modeCreate | CFile::modeWrite)) return FALSE;
  {
    CArchive ar(&file, CArchive::store);
    CMonitorAdmin profile;
    profile.SetDefaults();
    profile.m_strName = u"Standard";
    ar << static_cast<SHORT>(1) << static_cast<SHORT>(1) << static_cast<SHORT>(1) << static_cast<SHORT>(1);
    profile.WriteProfile(ar, 1, 1);
    ar.Close();
  }
  file.Close();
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

void WriteProjectCmpContent(const CDemoProject& project, CArchive& ar) {
  const CProjektModules& modules = GetProjektModules();
  WriteRecord(modules.fonts, ar);
  if (project.GetVersion() >= 6500) WriteRecord(modules.palettes, ar);
  if (!project.bTyp2) WriteRecord(modules.timeFunctions, ar);
  if (project.dwStampWord == 0) WriteRecord(modules.users, ar);
  WriteProjectRecord(project, ar);
}

}  // namespace

void WriteDemoDriver(CArchive& ar, const CDemoDriver& driver, const CObject& token) {
  ar.WriteClass(RUNTIME_CLASS(CTrb));
  ar.MapObject(&token);
  // The version tag of class version 6 and the property holder of modification count 0.
  ar << QV_VERSION_CURRENT << static_cast<WORD>(6) << QV_VERSION_CURRENT << static_cast<WORD>(1) << static_cast<DWORD>(0);
  ar << driver.fileName << driver.name << driver.wKind << driver.dwId << static_cast<BYTE>(0);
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
    if (!WriteModuleFile(DemoSystemFile(project, pszFile), project.GetVersion(), 0, content)) return FALSE;
  }
  if (!WriteMonitorFile(project)) return FALSE;
  return WriteModuleFile(DemoSystemFile(project, u"project.cmp"), project.GetVersion(), project.dwStampWord,
                         [&project](CArchive& ar) { WriteProjectCmpContent(project, ar); });
}
