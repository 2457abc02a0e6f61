// The save of a well-played game: a local map of 3000 entries (board records, options, goals)
// written to its slot and read back. Target: at most 2 ms each.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/store/PrefsStore.h"
#include "game/persistence/QuorvinSaveManager.h"

namespace {

using game::QuorvinSaveManager;
using ST = game::QuorvinSave::SaveType;

void Fill(QuorvinSaveManager& m, int entries) {
  for (int i = 0; i < entries; ++i) {
    engine::Json value;
    switch (i % 4) {
      case 0:
        value = engine::Json(1000 + i);
        break;
      case 1:
        value = engine::Json(i % 3 == 0);
        break;
      case 2:
        value = engine::Json(fmt::format("{:.7g}", i / 7.0));
        break;
      default:
        value = engine::Json(fmt::format("classic{}", i % 9));
        break;
    }
    m.AddSavegameItem(fmt::format("s.b.standard-{:04}", i), std::move(value), ST::Local);
  }
}

void BM_SaveItems(benchmark::State& state) {
  auto store = engine::MakeMemoryStore();
  QuorvinSaveManager m(*store, "");
  Fill(m, static_cast<int>(state.range(0)));
  for (auto _ : state) m.SaveItems(false);
  state.counters["slot_bytes"] = static_cast<double>(store->Get("save")->size());
}
BENCHMARK(BM_SaveItems)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_LoadItems(benchmark::State& state) {
  auto store = engine::MakeMemoryStore();
  {
    QuorvinSaveManager writer(*store, "");
    Fill(writer, static_cast<int>(state.range(0)));
    writer.SaveItems(false);
  }
  for (auto _ : state) {
    QuorvinSaveManager m(*store, "");
    auto result = m.LoadItems(ST::Local);
    benchmark::DoNotOptimize(result);
    if (m.ListSaveItems.size() != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("load lost entries");
    }
  }
}
BENCHMARK(BM_LoadItems)->Arg(3000)->Unit(benchmark::kMillisecond);

// The same entries in list form (as the accounts server sends them): the JSON reader builds
// 3000 small objects instead of one large one, which separates the reader's cost of a large
// object from that of unscrambling and storing the entries.
void BM_LoadItemsListForm(benchmark::State& state) {
  auto store = engine::MakeMemoryStore();
  {
    QuorvinSaveManager writer(*store, "");
    Fill(writer, static_cast<int>(state.range(0)));
    store->Set("k.save", writer.MakeOldSaveString(writer.ListSaveItems));
  }
  for (auto _ : state) {
    QuorvinSaveManager m(*store, "");
    auto result = m.LoadItems(ST::QuorvinAccounts);
    benchmark::DoNotOptimize(result);
    if (m.ListQuorvinAccountsSaveItems.size() != static_cast<size_t>(state.range(0))) {
      state.SkipWithError("load lost entries");
    }
  }
}
BENCHMARK(BM_LoadItemsListForm)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
