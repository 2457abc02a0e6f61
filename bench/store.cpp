// The preferences store under a full save: the game's own save of a well-played game (every
// catalogue board and a year of daily boards done, the goals and options, a 144-tile board
// in progress), made once by the game in a data folder.
//
//   BM_AutoSave/0, /1   the auto-save after 20 pairs, on the main thread: the owners write
//                       into the save map, the save text is encoded and the store flushed;
//                       0 as before the writer thread (the file encoded as a JSON document and
//                       written in the caller), 1 the snapshot handed to the writer thread.
//                       Target: 2 ms.
//   BM_WriteFullSave/0, /1  the save text made and the whole file written (encoded, written
//                       to the temporary file, flushed to disk and renamed); 0 through a JSON
//                       document as before, 1 the store's own writer. Target: 3 ms.
//   BM_WriteFullSaveNoDisk  the same without the disk: the CPU work alone.
//   BM_WriteFullSaveNoSync  the same with the disk but without its two fsyncs, to tell the
//                       disk's flushes from the rest.
//   BM_ReadFullSave/0, /1   the file read and parsed, and the save slot read into the save
//                       map; 0 through a JSON document as before, 1 the store's own reader.
//                       Target: 3 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/FileStore.h"
#include "engine/store/PrefsSink.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/scene/SceneLoad.h"
#include "game/scene/SceneMain.h"

namespace {

namespace fs = std::filesystem;
using ST = game::QuorvinSave::SaveType;
using engine::CachedStore;

constexpr const char* kBoard = "pack3/pack3-059";
constexpr int kPairs = 20;  // the auto-save comes after every 20 pairs

// The preferences file as the store kept it before it had a writer and a reader of its own:
// read and written through a JSON document, the file before each write kept as the backup.
class JsonDocumentSink : public engine::PrefsSink {
 public:
  explicit JsonDocumentSink(const fs::path& folder) : path_((folder / "prefs.json").string()) {}
  Loaded Load() override {
    Loaded loaded;
    const engine::FileRead file = engine::RealStoreFiles().Read(path_);
    auto parsed = engine::Json::Parse(file.text);
    if (!parsed || !parsed.value->AsObject()) return loaded;
    for (const auto& [k, v] : *parsed.value->AsObject()) {
      if (const std::string* text = v.AsString()) loaded.values[k] = *text;
    }
    return loaded;
  }
  bool Write(const engine::PrefsValues& values) override {
    engine::RealStoreFiles().KeepCopy(path_, path_ + ".bak");
    engine::Json j = engine::Json::MakeObject();
    for (const auto& [k, v] : values) j.Set(k, v);
    return engine::RealStoreFiles().Replace(path_, j.Dump()).empty();
  }

 private:
  std::string path_;
};

fs::path BenchFolder(const char* name) {
  return fs::temp_directory_path() / (std::string("tessaroon-bench-store-") + name);
}

// The game, up on its main scene over the data folder `dir`: with the store as before the
// writer thread (`asBefore`), or as it is now.
class Game {
 public:
  Game(const fs::path& dir, bool asBefore) {
    engine::Log::SetEcho(false);
    game::RunOptions o;
    o.display = game::RunOptions::Display::None;
    o.dataDir = dir.string();
    engine::Backends over;
    std::unique_ptr<CachedStore> store;
    if (asBefore) {
      store = std::make_unique<CachedStore>(std::make_unique<JsonDocumentSink>(dir),
                                            CachedStore::Writes::InCaller);
    } else {
      store = std::make_unique<engine::FileStore>(o.dataDir);
    }
    store_ = store.get();
    over.store = std::move(store);
    app_ = std::make_unique<game::App>(o, std::move(over));
    game::BootGame(*app_);
    for (int i = 0; i < 600 && !Ready(); ++i) app_->Step(1.0 / 60);
  }
  ~Game() {
    if (app_) app_->runtime().Quit();
    app_.reset();
    engine::Log::SetEcho(true);
  }

  bool Ready() const {
    game::SceneMain* main = game::SceneMain::Instance();
    return app_->activeScene() == game::Globals::SCENE_MAIN && main && main->TheBoard &&
           main->TheBoardGroups && app_->globals().saveManager;
  }

  // A board in progress with `kPairs` pairs matched; false when the game could not get there.
  // The full save's board comes back as it was saved, already at that point.
  bool PlayBoard() {
    game::SceneMain* main = game::SceneMain::Instance();
    if (!Ready()) return false;
    game::Board& board = *main->TheBoard;
    for (int i = 0; i < 240 && board.isGenerating; ++i) app_->Step(1.0 / 60);
    if (board.BoardFile == kBoard && AtAutoSave(board)) return true;
    if (!main->SelectBoardFile(kBoard)) return false;
    for (int i = 0; i < 240 && board.isGenerating; ++i) app_->Step(1.0 / 60);
    if (board.DealtPairs.size() < kPairs) return false;
    for (int i = 0; i < kPairs; ++i) {
      const auto& pair = board.DealtPairs[static_cast<size_t>(i)];
      board.CreateMatch(board.TileOf(pair.tileA), board.TileOf(pair.tileB));
    }
    for (int i = 0; i < 60; ++i) app_->Step(1.0 / 60);
    return AtAutoSave(board);
  }
  static bool AtAutoSave(const game::Board& board) {
    return board.NumTilesInBoard() - board.NumTilesLeft() == 2 * kPairs;
  }

  game::App& app() { return *app_; }
  CachedStore& store() { return *store_; }

 private:
  std::unique_ptr<game::App> app_;
  CachedStore* store_ = nullptr;
};

// The data folder of the full save, made once by the game itself.
const fs::path& FullSaveFolder() {
  static const fs::path dir = [] {
    const fs::path path = BenchFolder("full");
    fs::remove_all(path);
    Game g(path, false);
    game::SceneMain* main = game::SceneMain::Instance();
    if (!g.Ready()) return fs::path();
    main->TheBoardGroups->CompleteBoardsToFrom(1, 100000);
    main->TheBoardGroups->CompleteDailyBoardsToFrom(1, 100000);
    if (!g.PlayBoard()) return fs::path();
    g.app().globals().saveManager->Save(false, true);
    return path;
  }();
  return dir;
}

// A copy of the full save's folder for one benchmark to change as it likes.
fs::path CopyOfFullSave(const char* name) {
  const fs::path dir = BenchFolder(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(FullSaveFolder() / "prefs.json", dir / "prefs.json");
  return dir;
}

void Describe(benchmark::State& state, const fs::path& folder) {
  const engine::PrefsFileRead read = engine::ReadPrefsFile((folder / "prefs.json").string());
  engine::CachedStore store(std::make_unique<engine::MemorySink>(read.values),
                            CachedStore::Writes::InCaller);
  game::QuorvinSaveManager m(store, std::string());
  m.LoadItems(ST::Local);
  state.counters["entries"] = static_cast<double>(m.ListSaveItems.size());
  state.counters["file_kB"] = static_cast<double>(fs::file_size(folder / "prefs.json")) / 1000.0;
}

void BM_AutoSave(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  const bool asBefore = state.range(0) == 0;
  const fs::path dir = CopyOfFullSave(asBefore ? "autosave-before" : "autosave");
  Game g(dir, asBefore);
  if (!g.PlayBoard()) {
    state.SkipWithError("the board could not be played");
    return;
  }
  game::Board& board = *game::SceneMain::Instance()->TheBoard;
  for (auto _ : state) {
    board.AutoSaveBoard();
    // The next auto-save is 20 pairs away: the writer has long finished by then.
    state.PauseTiming();
    g.store().Sync();
    state.ResumeTiming();
  }
  state.SetLabel(asBefore ? "as before: written in the caller" : "writer thread");
  Describe(state, dir);
}
BENCHMARK(BM_AutoSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The store of a copy of the full save for one benchmark, writing in the caller: through a
// JSON document as before (`asBefore`), or the store's own, over `files`.
std::unique_ptr<CachedStore> StoreOf(const fs::path& dir, bool asBefore,
                                     const engine::StoreFiles& files = engine::RealStoreFiles()) {
  if (asBefore) {
    return std::make_unique<CachedStore>(std::make_unique<JsonDocumentSink>(dir),
                                         CachedStore::Writes::InCaller);
  }
  return std::make_unique<engine::FileStore>(dir.string(), "prefs.json", files,
                                             CachedStore::Writes::InCaller);
}

void WriteFullSave(benchmark::State& state, std::unique_ptr<CachedStore> store,
                   const fs::path& dir) {
  game::QuorvinSaveManager m(*store, dir.string());
  m.LoadItems(ST::Local);
  int n = 0;
  for (auto _ : state) {
    // One value changes, as after a move, so that the text differs from the one stored.
    m.AddSavegameItem("bench.counter", engine::Json(++n), ST::Local);
    m.SaveItems(false);
    store->Flush();
  }
  Describe(state, dir);
}

void BM_WriteFullSave(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  const bool asBefore = state.range(0) == 0;
  const fs::path dir = CopyOfFullSave(asBefore ? "write-before" : "write");
  WriteFullSave(state, StoreOf(dir, asBefore), dir);
}
BENCHMARK(BM_WriteFullSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The file operations without the disk: the text is made and dropped.
struct NoDisk : engine::StoreFiles {
  std::string Replace(const std::string&, const std::string& content) const override {
    benchmark::DoNotOptimize(content.data());
    return {};
  }
  std::string KeepCopy(const std::string&, const std::string&) const override { return {}; }
};

// The file written and renamed as the store does, but never flushed to disk.
struct NoSync : engine::StoreFiles {
  std::string Replace(const std::string& path, const std::string& content) const override {
    const std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return "cannot create " + tmp;
    const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    if (std::fclose(f) != 0 || !written) return "cannot write " + tmp;
    return std::rename(tmp.c_str(), path.c_str()) == 0 ? std::string() : "cannot rename";
  }
};

void BM_WriteFullSaveNoSync(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  static const NoSync files;
  const fs::path dir = CopyOfFullSave("write-nosync");
  WriteFullSave(state, StoreOf(dir, false, files), dir);
}
BENCHMARK(BM_WriteFullSaveNoSync)->Unit(benchmark::kMillisecond);

void BM_WriteFullSaveNoDisk(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  static const NoDisk files;
  const fs::path dir = CopyOfFullSave("write-nodisk");
  WriteFullSave(state, StoreOf(dir, false, files), dir);
}
BENCHMARK(BM_WriteFullSaveNoDisk)->Unit(benchmark::kMillisecond);

void BM_ReadFullSave(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  const bool asBefore = state.range(0) == 0;
  const fs::path dir = CopyOfFullSave(asBefore ? "read-before" : "read");
  for (auto _ : state) {
    std::unique_ptr<CachedStore> store = StoreOf(dir, asBefore);
    game::QuorvinSaveManager m(*store, dir.string());
    const auto result = m.LoadItems(ST::Local);
    if (result.status != game::QuorvinSaveManager::LoadResult::Status::Loaded) {
      state.SkipWithError("the full save did not load");
      return;
    }
    benchmark::DoNotOptimize(m.ListSaveItems.size());
  }
  Describe(state, dir);
}
BENCHMARK(BM_ReadFullSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where a full save's write and read spend their time, part by part (in the caller, no disk):
//   0 the save text made from the save map (JSON document of the entries, then the scramble)
//   1 the file's text made from the preferences
//   2 the file's text read back into preferences
//   3 the save slot read into the save map (unscrambled, parsed, entries added)
//   4 the file's bytes read from disk
void BM_FullSavePart(benchmark::State& state) {
  if (FullSaveFolder().empty()) {
    state.SkipWithError("the game could not make the full save");
    return;
  }
  const fs::path file = FullSaveFolder() / "prefs.json";
  const std::string text = engine::RealStoreFiles().Read(file.string()).text;
  const engine::PrefsValues values = engine::DecodePrefsText(text).values;
  engine::CachedStore store(std::make_unique<engine::MemorySink>(values),
                            CachedStore::Writes::InCaller);
  game::QuorvinSaveManager loaded(store, std::string());
  loaded.LoadItems(ST::Local);
  static const char* const kNames[] = {"save text", "file text", "file read back", "slot loaded",
                                       "file bytes"};
  const int64_t part = state.range(0);
  for (auto _ : state) {
    switch (part) {
      case 0:
        benchmark::DoNotOptimize(loaded.GetSaveAsString());
        break;
      case 1:
        benchmark::DoNotOptimize(engine::EncodePrefsText(values));
        break;
      case 2:
        benchmark::DoNotOptimize(engine::DecodePrefsText(text));
        break;
      case 3: {
        game::QuorvinSaveManager m(store, std::string());
        benchmark::DoNotOptimize(m.LoadItems(ST::Local));
        break;
      }
      default:
        benchmark::DoNotOptimize(engine::RealStoreFiles().Read(file.string()));
        break;
    }
  }
  state.SetLabel(kNames[part]);
}
BENCHMARK(BM_FullSavePart)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
