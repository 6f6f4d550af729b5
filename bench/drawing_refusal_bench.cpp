// Goals: a drawing of a million layers (about 115 MB of DXF, one line a
// layer) refused for its layers well within 4 s, as the program asks it of
// the reader (against the same count made here, on the bytes it needs); a
// drawing read past its time refused at its time bound also when the read
// before it was (against the first refusal: the reader ended by a time-out
// must not lengthen the next read's bound by its start).

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/viewer/layer_table.h"
#include "platform/viewer/reader.h"

using namespace korvalo;

namespace {

using korvalo::bench::Median;
using Clock = std::chrono::steady_clock;

constexpr long kLayers = 1'000'000;
constexpr long kMostLayers = 100'000;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A million layers in the table and a line on each, written once a run.
const std::string& MillionLayers() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("korvalo-million-layers-" + std::to_string(::getpid()) + ".dxf"))
            .string();
    std::FILE* f = std::fopen(p.c_str(), "w");
    std::fprintf(f, "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n"
                    "0\nTABLE\n2\nLAYER\n70\n%ld\n", kLayers);
    for (long i = 0; i < kLayers; ++i) std::fprintf(f, "0\nLAYER\n2\nL%07ld\n70\n0\n62\n7\n6\nCONTINUOUS\n", i);
    std::fprintf(f, "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
    for (long i = 0; i < kLayers; ++i)
      std::fprintf(f, "0\nLINE\n5\n%lX\n8\nL%07ld\n10\n%ld.0\n20\n0.0\n30\n0.0\n11\n%ld.5\n21\n1.0\n31\n0.0\n", i + 256,
                   i, i, i);
    std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
    std::fclose(f);
    std::atexit([] { std::remove(MillionLayers().c_str()); });
    return p;
  }();
  return path;
}

// The count made here: the file's first bytes, more as the count needs.
bool CountedOver(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head;
  for (std::size_t want = 1 << 20;; want *= 4) {
    const std::size_t had = head.size();
    head.resize(want);
    in.read(head.data() + had, static_cast<std::streamsize>(want - had));
    head.resize(had + static_cast<std::size_t>(in.gcount()));
    const viewer::DxfLayerCount count = viewer::CountDxfTableLayers(head, kMostLayers);
    if (count.layers > kMostLayers) return true;
    if (count.complete || head.size() < want) return false;
  }
}

void BM_MillionLayersRefused(benchmark::State& state) {
  const std::string& path = MillionLayers();
  std::vector<double> refused, counted;
  bool refusedFirst = false;
  for (auto _ : state) {
    const auto [r, c] = bench::InTurns(
        refusedFirst,
        [&] {
          const auto start = Clock::now();
          const auto error = viewer::RefuseLayersOver(path, kMostLayers);
          if (!error) state.SkipWithError("the drawing was not refused");
          return SecondsSince(start);
        },
        [&] {
          const auto start = Clock::now();
          if (!CountedOver(path)) state.SkipWithError("the count did not pass the bound");
          return SecondsSince(start);
        });
    refused.push_back(r);
    counted.push_back(c);
    state.SetIterationTime(r);
  }
  state.counters["refused_ms"] = Median(refused) * 1000;
  state.counters["counted_here_ms"] = Median(counted) * 1000;
  state.counters["ratio"] = Median(counted) > 0 ? Median(refused) / Median(counted) : 0;
}
BENCHMARK(BM_MillionLayersRefused)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A file GDAL does not come back from, read twice: both refusals at the
// file's bound.
void BM_TimeBoundAfterATimeOut(benchmark::State& state) {
  const std::string path = std::string(KORVALO_FIXTURES_DIR) + "/drawings/codeless_section_insert_bomb.dxf";
  struct stat st {};
  ::stat(path.c_str(), &st);
  double first = 0, second = 0;
  for (auto _ : state) {
    viewer::Drawing d;
    auto start = Clock::now();
    viewer::ReadDrawing(path, d);
    first = SecondsSince(start);
    start = Clock::now();
    const auto error = viewer::ReadDrawing(path, d);
    second = SecondsSince(start);
    if (!error || error->number != viewer::kErrNotReadInTime) state.SkipWithError("not refused at the time bound");
    state.SetIterationTime(second);
  }
  state.counters["first_s"] = first;
  state.counters["second_s"] = second;
  state.counters["bound_s"] = viewer::ReadSeconds(static_cast<unsigned long long>(st.st_size));
}
BENCHMARK(BM_TimeBoundAfterATimeOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
