// Text lookups as the screens make them: a hit in the shipped English table (short and long
// IDs, in the caller's letter case), a lookup with a required last character, a miss, and
// loading a whole table.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "game/settings/TextManager.h"

namespace {

// The path is fixed at compile time from TESS_SOURCE_DIR, and binary mode keeps the file's bytes
// as they are. A file that cannot be opened gives an empty string, not an error.
std::string EnglishTable() {
  std::ifstream in(TESS_SOURCE_DIR "/resources/text/english", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The table is loaded on the first call and then shared by the lookup benchmarks. Each of them
// calls this before its timed loop, so the load is never counted in a lookup's time.
game::TextManager& Texts() {
  static game::TextManager texts = [] {
    game::TextManager t;
    t.Load(EnglishTable());
    return t;
  }();
  return texts;
}

void BM_GetTextShort(benchmark::State& state) {
  auto& texts = Texts();
  for (auto _ : state) benchmark::DoNotOptimize(texts.GetText("OK", ""));
}
BENCHMARK(BM_GetTextShort);

void BM_GetTextLongMixedCase(benchmark::State& state) {
  auto& texts = Texts();
  for (auto _ : state) benchmark::DoNotOptimize(texts.GetText("goal description completeboards"));
}
BENCHMARK(BM_GetTextLongMixedCase);

void BM_GetTextLongText(benchmark::State& state) {
  auto& texts = Texts();
  for (auto _ : state) benchmark::DoNotOptimize(texts.GetText("tutorial match"));
}
BENCHMARK(BM_GetTextLongText);

void BM_GetTextRequiredLastCharacter(benchmark::State& state) {
  auto& texts = Texts();
  for (auto _ : state) benchmark::DoNotOptimize(texts.GetText("reward", " "));
}
BENCHMARK(BM_GetTextRequiredLastCharacter);

void BM_FindOnly(benchmark::State& state) {
  auto& texts = Texts();
  // Calls Find directly, to set its time beside those of the GetText benchmarks.
  for (auto _ : state) benchmark::DoNotOptimize(texts.Find("MENU DAILY BOARDS"));
}
BENCHMARK(BM_FindOnly);

void BM_GetTextMissing(benchmark::State& state) {
  // Echo is switched off so that logging a miss cannot add console output to the timing. The
  // setting outlives this benchmark, so it is turned back on after the loop.
  engine::Log::SetEcho(false);
  auto& texts = Texts();
  for (auto _ : state) benchmark::DoNotOptimize(texts.GetText("NO SUCH TEXT"));
  engine::Log::SetEcho(true);
}
BENCHMARK(BM_GetTextMissing);

void BM_LoadTable(benchmark::State& state) {
  // Read once outside the loop, which leaves file access out of the time. Each pass fills a new
  // TextManager, so its construction and destruction are timed with the load.
  const std::string table = EnglishTable();
  for (auto _ : state) {
    game::TextManager t;
    t.Load(table);
    benchmark::DoNotOptimize(t.textList.size());
  }
}
BENCHMARK(BM_LoadTable);

}  // namespace
