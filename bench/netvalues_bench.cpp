// The value path of the variable connections on the network, in one process: the server's
// connection for a client collects the new values of 10,000 advised variables, packs them into
// one QV_CVariablenWerte body as the network connection does (compressed from 1 KiB on), and
// the client unpacks the body and delivers the values into its variables; against the local
// delivery of the same values in the same run. The TCP transport between the two computers is
// the network service's and is measured by netservice_bench.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchPlant.h"
#include "qvtools/QV_ZipMemFile.h"
#include "qvtools/WP_WS.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/VerbindNet.h"

namespace {

constexpr DWORD kVariables = 10000;

class NetValues {
 public:
  NetValues() {
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) m_all.Add(&m_plant.AddVariable(dwId, 2));
    m_plant.Advise(m_all);
    // The list owns the client's connection, as on a server.
    m_pNet = new CNetVerbindung(m_plant.Projekt().GetVerbindungsListe(), VERB_KIND_SCREEN, u"PC1Bench", u"PC1");
    m_pNet->Advise(&m_all, TRUE);
  }

  // The round's values as a driver's list.
  std::unique_ptr<SL> Values(int nRound) const {
    auto pList = std::make_unique<SL>();
    for (DWORD dwId = 1; dwId <= kVariables; ++dwId) {
      auto* pValue = new WS(2, dwId, nullptr, 0, static_cast<double>((dwId + nRound) % 60000), 1);
      pValue->SetTimeSek(1000 + nRound);
      pList->AddTail(pValue);
    }
    return pList;
  }
  // Server: collect and pack. Client: unpack and deliver.
  BOOL OverTheNetworkMessage(int nRound) {
    std::unique_ptr<SL> pValues = Values(nRound);
    for (POSITION pos = pValues->GetHeadPosition(); pos != nullptr;) {
      const auto* pValue = static_cast<const WS*>(pValues->GetNext(pos));
      CVariableRT* pVariable = m_plant.Verw().FindVariableRT(pValue->GetKanalNummer());
      pVariable->SetValueW(pValue);
      m_pNet->OnNewValue(pVariable);
    }
    QV_CMemFile body;
    QV_CSerialize context(&m_plant.Projekt(), QV_CSerialize::NilUuid, 6500);
    {
      QV_CVariablenWerte message(&m_pNet->GetPending(), &m_plant.Projekt());
      if (!ZipPack_ObjectInFile(&body, &message, &context, 0, TRUE)) return FALSE;
    }
    body.SeekToBegin();
    std::unique_ptr<CObject> pReceived(ZipExtract_ObjectFromFile(&body, &context, nullptr));
    auto* pWerte = dynamic_cast<QV_CVariablenWerte*>(pReceived.get());
    return pWerte != nullptr && pWerte->Execute(*m_plant.Projekt().GetVerbindungsListe());
  }
  BOOL Locally(int nRound) {
    std::unique_ptr<SL> pValues = Values(nRound);
    return m_plant.Projekt().GetVerbindungsListe()->DeliverValues(pValues.get(), TRUE);
  }
  BOOL IsDelivered(int nRound) const {
    const CVariableRT* pLast = m_plant.Verw().FindVariableRT(kVariables);
    return pLast != nullptr && pLast->GetStoredValue().GetTimeSek() == static_cast<DWORD>(1000 + nRound);
  }

 private:
  BenchPlant m_plant{"NETV"};
  CVarRTArray m_all;
  CNetVerbindung* m_pNet = nullptr;
};

NetValues& TheValues() {
  static NetValues values;
  return values;
}

void BM_ValuesThroughTheNetworkMessage(benchmark::State& state) {
  NetValues& values = TheValues();
  int nRound = 0;
  for (auto _ : state)
    if (!values.OverTheNetworkMessage(++nRound)) state.SkipWithError("the message did not carry the values");
  if (!values.IsDelivered(nRound)) state.SkipWithError("the values did not reach the variables");
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_ValuesThroughTheNetworkMessage)->Unit(benchmark::kMillisecond);

void BM_ValuesDeliveredLocally(benchmark::State& state) {
  NetValues& values = TheValues();
  int nRound = 100000;
  for (auto _ : state) values.Locally(++nRound);
  if (!values.IsDelivered(nRound)) state.SkipWithError("the values did not reach the variables");
  state.SetItemsProcessed(state.iterations() * kVariables);
}
BENCHMARK(BM_ValuesDeliveredLocally)->Unit(benchmark::kMillisecond);

}  // namespace
