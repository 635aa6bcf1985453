// A running project for the benchmarks of driver values: a temporary device root, the project
// with its variable manager, its connection list and one driver whose advise sink takes value
// lists in the bytes a driver's send thread makes them.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel_paths.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/SL.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

class BenchPlant {
 public:
  // The project of that name in \<name>\, the start project; settings, when given, are the
  // sections of its project.ini after its version.
  explicit BenchPlant(const std::string& strName, const std::string& strSettings = "") {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    if (!strSettings.empty()) {
      const std::filesystem::path ini = std::filesystem::path(m_root) / strName / "RT/FILES/vynor/system/project.ini";
      std::filesystem::create_directories(ini.parent_path());
      std::ofstream(ini) << "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef0a1\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n"
                         << strSettings;
    }
    vyn::SetDeviceRoot(m_root);
    const CString name(strName.c_str());
    m_pProjekt = std::make_unique<CProjektRT>(name, u"\\" + name + u"\\", FALSE);
    if (!strSettings.empty()) {
      BOOL bOut = FALSE;
      m_pProjekt->CheckVersion(FALSE, bOut);
    }
    CProjektListe::Get().SetStartProjekt(m_pProjekt.get());
    m_pVerw = std::make_unique<CVarVerw>(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw.get());
    m_pProjekt->SetVerbindungsListe(new CVerbindungsListe(m_pProjekt.get()));
    m_pTrb = new CTrb(m_pProjekt.get(), u"emudrv", u"BENCH");
    m_pTrb->SetDriverId(1);
    m_pVerw->AddTrb(m_pTrb);
  }
  ~BenchPlant() {
    CVerbindungsListe* pListe = m_pProjekt->GetVerbindungsListe();
    m_pProjekt->SetVerbindungsListe(nullptr);
    delete pListe;
    m_pProjekt->SetVarVerw(nullptr);
    m_pVerw.reset();
    CProjektListe::Get().SetStartProjekt(nullptr);
    m_pProjekt.reset();
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  BenchPlant(const BenchPlant&) = delete;
  BenchPlant& operator=(const BenchPlant&) = delete;

  CProjektRT& Projekt() const { return *m_pProjekt; }
  CVarVerw& Verw() const { return *m_pVerw; }

  // A variable of the driver with the data type, kept by the manager.
  CVariableRT& AddVariable(DWORD dwId, BYTE byType) {
    auto* pVariable = new CVariableRT(m_pProjekt.get(), dwId, nullptr, 1, 8);
    CString name;
    name.Format(u"V%u", dwId);
    pVariable->SetName(name);
    pVariable->SetDataType(byType);
    m_pVerw->AddVariable(pVariable);
    return *pVariable;
  }
  // The variables are advised by one connection; the driver has no plug-in here, so the
  // advise command is not sent.
  void Advise(CVarRTArray& variables) {
    CVerbindung* pConnection = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN,
                                                             u"B1", 0, nullptr, nullptr);
    pConnection->Advise(&variables, TRUE);
  }
  // Every list through the driver's advise sink.
  void Deliver(const std::vector<std::vector<BYTE>>& lists) {
    for (const std::vector<BYTE>& bytes : lists) Exchange(*SafeArray(bytes));
  }
  // The lists as the driver hands them over, made beforehand: the driver fills its array in its
  // own send thread, so that a benchmark of the runtime's side times only the sink.
  void Deliver(const std::vector<std::unique_ptr<QV_CSafeArray>>& arrays) {
    for (const auto& pArray : arrays) Exchange(*pArray);
  }
  static std::unique_ptr<QV_CSafeArray> SafeArray(const std::vector<BYTE>& bytes) {
    auto pArray = std::make_unique<QV_CSafeArray>();
    pArray->CreateOneDim(VT_UI1, static_cast<DWORD>(bytes.size()), bytes.data());
    return pArray;
  }
  // The list in the bytes a driver's send thread makes.
  static std::vector<BYTE> Bytes(SL& list) {
    QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
    QV_CMemFile file(64 * 1024);
    c_funktionSerializeObjectInFile(&file, &list, &context);
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }

 private:
  void Exchange(QV_CSafeArray& array) { m_pTrb->GetAdviseSink()->Exchange(0, DRIVER_CODE_VALUE_LIST, &array); }

  std::string m_root;
  CWinApp m_app{u"bench"};  // its thread is the main thread
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<CVarVerw> m_pVerw;
  CTrb* m_pTrb = nullptr;
};
