#include "demo/StepChainScreen.h"

#include <memory>

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7View.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kScreenNumber = 78;
// The simulation driver stores unsigned 8-bit values (USINT) in HARDDISK cells, not BYTE ones.
constexpr DWORD kByteTypeId = 9;
constexpr char16_t kStepChainFolder[] = u"\\vynor\\custom\\additional\\S7-Graph";

constexpr char kSource[] =
    "FUNCTION_BLOCK \"Mixer\"\r\n"
    "INITIAL_STEP Idle (*$_NUM 1*)\r\nEND_STEP\r\n"
    "STEP Fill (*$_NUM 2*)\r\nINTERLOCK\r\nCONDITION := NOT E0.5\r\nEND_STEP\r\n"
    "STEP Heat (*$_NUM 3*)\r\nEND_STEP\r\n"
    "TRANSITION T1 (*$_NUM 1*)\r\nFROM Idle\r\nTO Fill\r\nCONDITION := \"Start\" AND E0.1\r\nEND_TRANSITION\r\n"
    "TRANSITION T2 (*$_NUM 2*)\r\nFROM Fill\r\nTO Heat\r\nCONDITION := E0.2 AND NOT E0.3\r\nEND_TRANSITION\r\n"
    "TRANSITION T3 (*$_NUM 3*)\r\nFROM Fill\r\nTO Heat\r\nCONDITION := E0.4 AND M1.0\r\nEND_TRANSITION\r\n"
    "TRANSITION T4 (*$_NUM 4*)\r\nFROM Heat\r\nTO Idle (*$JUMP*)\r\nCONDITION := M1.1\r\nEND_TRANSITION\r\n"
    "END_FUNCTION_BLOCK\r\n";

constexpr char kSymbols[] =
    "\tE 0.0\tStart\tStart button\r\n"
    "\tE 0.1\tTankEmpty\tTank empty\r\n"
    "\tE 0.2\tTankFull\tTank full\r\n"
    "\tE 0.3\tDoorOpen\tDoor open\r\n"
    "\tE 0.4\tHeaterReady\tHeater ready\r\n"
    "\tE 0.5\tEmergency\tEmergency stop\r\n"
    "\tM 1.0\tFillTimeout\tFill time over\r\n"
    "\tM 1.1\tHeatDone\tTemperature reached\r\n";

// The block's layout: transition records of 16 bytes from offset 54, step records of 32 bytes
// after them, the 36 header bytes at the end; numbers are big-endian.
constexpr DWORD kTransitionOffset = 54;
constexpr DWORD kTransitionCount = 4;
constexpr DWORD kStepCount = 3;
constexpr DWORD kStepBase = kTransitionOffset + (kTransitionCount + 1) * 16;
static_assert(kStepBase + (kStepCount + 1) * 32 + 36 == DEMO_GRAPH_DB_LENGTH);

// The dump file: magic and version (little-endian), 120 zero bytes, then the HARDDISK cells of
// 48 bytes, whose value field (at 16) holds an 8-bit value in its low byte.
constexpr DWORD kDumpMagic = 0x47114711;
constexpr DWORD kDumpVersion = 0x00010001;
constexpr UINT kDumpHeader = 128;
constexpr UINT kCellSize = 48;
constexpr UINT kCellValue = 16;
constexpr UINT kHardDiskCells = 1024;

void PutWord(std::vector<BYTE>& block, DWORD dwOffset, WORD wValue) {
  block[dwOffset] = static_cast<BYTE>(wValue >> 8);
  block[dwOffset + 1] = static_cast<BYTE>(wValue & 0xFF);
}

void PutLittleDword(std::vector<BYTE>& bytes, DWORD dwOffset, DWORD dwValue) {
  for (int i = 0; i < 4; ++i) bytes[dwOffset + i] = static_cast<BYTE>(dwValue >> (8 * i));
}

BOOL WriteFileBytes(const CString& path, const void* pData, UINT nSize) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  file.Write(pData, nSize);
  file.Close();
  return TRUE;
}

// The HARDDISK cells with SimGraphDB's block from its cell on.
std::vector<BYTE> DumpFile() {
  std::vector<BYTE> bytes(kDumpHeader + kHardDiskCells * kCellSize, 0);
  PutLittleDword(bytes, 0, kDumpMagic);
  PutLittleDword(bytes, 4, kDumpVersion);
  const std::vector<BYTE> block = DemoGraphBlock();
  for (DWORD i = 0; i < block.size(); ++i) bytes[kDumpHeader + (DEMO_GRAPH_DB_OFFSET + i) * kCellSize + kCellValue] = block[i];
  return bytes;
}

// Demo.gr7 and Demo.zul in the step-chain folder, and the dump file in the data folder of the
// project on this computer, where the simulation driver looks for it when it has none of its own.
BOOL WriteStepChainFiles(const CDemoProject& project) {
  CString folder, path;
  CProjekt::MakeRTFilePath(folder, project.directory, kStepChainFolder);
  QV_FileSystem::MakePath(folder);
  CProjekt::MakeRTFilePath(path, project.directory, kStepChainFolder, u"Demo.gr7");
  if (!WriteFileBytes(path, kSource, sizeof(kSource) - 1)) return FALSE;
  CProjekt::MakeRTFilePath(path, project.directory, kStepChainFolder, u"Demo.zul");
  if (!WriteFileBytes(path, kSymbols, sizeof(kSymbols) - 1)) return FALSE;
  CString data = project.directory;
  for (const CString& level : {c_toolsGetComputername(), project.name})
    data = QV_FileSystem::AppendWildcard(data, level) + u"\\";
  QV_FileSystem::MakePath(data);
  const std::vector<BYTE> dump = DumpFile();
  return WriteFileBytes(data + u"SIM_DUMP.DAT", dump.data(), static_cast<UINT>(dump.size()));
}

void StepChainContent(CBildDoc& doc) {
  constexpr DWORD kShown = WS_VISIBLE;
  constexpr DWORD kButton = WS_VISIBLE | BS_PUSHBUTTON;
  AddDemoControl(doc, G7_ID_BLOCK_NAME, CRect(10, 10, 250, 32), ELEFENST_STATIC, kShown);
  AddDemoControl(doc, G7_ID_STEP_NAME, CRect(260, 10, 520, 32), ELEFENST_STATIC, kShown);
  AddDemoControl(doc, G7_ID_STEP_NUMBER, CRect(530, 10, 600, 32), ELEFENST_STATIC, kShown);
  AddDemoControl(doc, G7_ID_PREVIOUS, CRect(10, 40, 110, 70), ELEFENST_BUTTON, kButton, u"Previous");
  AddDemoControl(doc, G7_ID_NEXT, CRect(120, 40, 220, 70), ELEFENST_BUTTON, kButton, u"Next");
  AddDemoControl(doc, G7_ID_TOGGLE, CRect(230, 40, 390, 70), ELEFENST_BUTTON, kButton, u"Ladder / blocks");
  AddDemoControl(doc, G7_ID_DETAIL, DEMO_STEP_CHAIN_DETAIL_RECT, ELEFENST_STATIC, kShown);
  AddDemoControl(doc, G7_ID_OVERVIEW, DEMO_STEP_CHAIN_OVERVIEW_RECT, ELEFENST_STATIC, kShown);
  AddDemoControl(doc, G7_ID_SYMBOLS, CRect(10, 430, 470, 540), ELEFENST_STATIC, kShown);
  AddDemoButton<CEleBut>(doc, CRect(690, 40, 790, 70), u"Start", DEMO_FKT_OPEN_START);
}

// The switch shows "StepChain" on SimGraphDB with the demo's source and symbol files.
void AddOpenStepChain(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_STEP_CHAIN, u"OpenStepChain");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_STEP_CHAIN_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_GRAPH7);
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CGraph7Filter))) return;
  auto* pFilter = dynamic_cast<CGraph7Filter*>(pOpen->GetFilter());
  if (pFilter == nullptr) return;
  pFilter->m_comBlock = CProjektVariable(list.GetProjekt(), DEMO_GRAPH_DB_VARIABLE_ID, nullptr);
  pFilter->m_strG7File = u"Demo.gr7";
  pFilter->m_strZuliFile = u"Demo.zul";
}

}  // namespace

std::vector<BYTE> DemoGraphBlock() {
  std::vector<BYTE> block(DEMO_GRAPH_DB_LENGTH, 0);
  // Per transition: its number and its condition's criteria bits (bit n: the n-th operand).
  const BYTE criteria[kTransitionCount] = {0x00, 0x01, 0x01, 0x00};
  for (DWORD t = 1; t <= kTransitionCount; ++t) {
    const DWORD dwRecord = kTransitionOffset + t * 16;
    PutWord(block, dwRecord + 2, static_cast<WORD>(t));
    block[dwRecord + 4] = criteria[t - 1];
  }
  // Per step: its status (bit 0 active) and its number; step 2 is active.
  for (DWORD s = 1; s <= kStepCount; ++s) {
    const DWORD dwRecord = kStepBase + s * 32;
    block[dwRecord + 1] = s == 2 ? 0x01 : 0x00;
    PutWord(block, dwRecord + 2, static_cast<WORD>(s));
  }
  const DWORD n = DEMO_GRAPH_DB_LENGTH;
  block[n - 31] = static_cast<BYTE>(kTransitionCount);
  block[n - 28] = static_cast<BYTE>(kStepCount);
  PutWord(block, n - 8, static_cast<WORD>(kTransitionOffset));
  return block;
}

void AddStepChainScreen(CDemoProject& demo) {
  auto pByte = std::make_shared<CSimpleType>(nullptr, kByteTypeId, u"USINT", BYTE{QV_TYPE_USINT}, TRUE);
  std::shared_ptr<CVariableBase> pBlock =
      MakeDemoMemoryVariable(DEMO_GRAPH_DB_VARIABLE_ID, u"SimGraphDB", pByte.get(), DEMO_GRAPH_DB_OFFSET);
  pBlock->SetArraySizeOld(DEMO_GRAPH_DB_LENGTH);
  demo.types.push_back(pByte);
  demo.variables.push_back(pBlock);
  demo.extraFiles = [files = demo.extraFiles](const CDemoProject& project) {
    return (!files || files(project)) && WriteStepChainFiles(project);
  };
  CDemoScreen screen{DEMO_STEP_CHAIN_SCREEN, DEMO_STEP_CHAIN_SCREEN, u"", kScreenNumber, u"_Main"};
  screen.wType = BILD_TYPE_GRAPH7;
  screen.content = StepChainContent;
  demo.screens.push_back(screen);
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenStepChain(list);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_STEP_CHAIN_BUTTON_RECT, u"Step chain", DEMO_FKT_OPEN_STEP_CHAIN);
  };
}
