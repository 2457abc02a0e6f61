// Costs of the catalogue: a full setup and local load of every record (2000 catalogue boards
// and a year of daily boards, run at the first load and on each new day), and one save of all
// records (run at every save of the game, also after each finished board).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/catalogue/BoardGroupList.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/settings/Options.h"

namespace {

using ST = game::QuorvinSave::SaveType;

struct Fixture {
  Fixture() {
    t.app.globals().options = std::make_shared<game::Options>();
    list.Load(t.save(), ST::Local);
    list.CompleteBoardsToFrom(1, 1000);  // half the catalogue played
    list.Save(t.save());
  }
  game::testing::SaveTestApp t;
  game::BoardGroupList list{t.app};
};

void BM_SetupAndLoad(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.list.ForceSetup();
  benchmark::DoNotOptimize(f.list.ListAllBoardDataItems.size());
}
BENCHMARK(BM_SetupAndLoad)->Unit(benchmark::kMillisecond);

void BM_SaveAllRecords(benchmark::State& state) {
  Fixture f;
  const game::QuorvinSave save = f.t.save();
  for (auto _ : state) f.list.Save(save);
}
BENCHMARK(BM_SaveAllRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
