#pragma once
// For the board's tests: an App with a save manager and an extra resource folder for test
// layouts, a board on its own node, and a host that records what the board asked of it.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/board/rules/LayoutReader.h"
#include "game/board/rules/Moves.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"

namespace game::testing {

struct RecordingHost : NullBoardHost {
  std::optional<BoardRecord> record;
  std::set<std::string> catalogue;  // the boards a saved board may come back as
  bool puzzleMenuShowing = false;
  bool gameMenuShowing = false;
  bool mainPanelShowing = false;
  bool tutorialWaiting = false;
  bool listensForTaps = true;  // the board takes the recogniser's taps itself
  int32_t hidePanelNoMoreMatchesCalls = 0;
  bool noMoreMatchesShowing = false;
  std::string timeText, matchesText;
  std::vector<std::string> sounds, popups, crashes, events;
  std::optional<rules::Stars> finishedStars;
  int32_t starsAdded = 0;
  int32_t matchedCalls = 0;

  void SetTimeText(const std::string& text) override { timeText = text; }
  void SetMatchesLeftText(const std::string& text) override { matchesText = text; }
  void ShowPanelNoMoreMatches() override { noMoreMatchesShowing = true; }
  void HidePanelNoMoreMatches(bool) override {
    noMoreMatchesShowing = false;
    ++hidePanelNoMoreMatchesCalls;
  }
  bool IsPanelNoMoreMatchesShowing() const override { return noMoreMatchesShowing; }
  void ShowPanelFinished(const rules::Stars& stars) override { finishedStars = stars; }
  void AddStars(int32_t n) override { starsAdded += n; }
  bool IsPuzzleMenuShowing() const override { return puzzleMenuShowing; }
  bool IsGameMenuShowing() const override { return gameMenuShowing; }
  bool IsShowingMainPanel() const override { return mainPanelShowing; }
  bool BoardListensForTaps() const override { return listensForTaps; }
  bool IsTutorialWaitingForFirstTap() const override { return tutorialWaiting; }
  void ShowPopupMessage(const std::string& textId, const std::string& icon) override {
    popups.push_back(textId + "/" + icon);
  }
  std::optional<BoardRecord> CurrentBoardData() const override { return record; }
  void SetCurrentBoardData(const BoardRecord& r) override { record = r; }
  bool IsCatalogueBoard(const std::string& file) const override { return catalogue.count(file); }
  void SetMatchedTile(const std::vector<rules::MatchedPair>&) override { ++matchedCalls; }
  void PlaySoundClip(const std::string& clip) override { sounds.push_back(clip); }
  void AnalyticsEvent(const std::string& name, const std::map<std::string, int32_t>& p) override {
    std::string line = name;
    for (const auto& [k, v] : p) line += " " + k + "=" + std::to_string(v);
    events.push_back(line);
  }
  void CrashLog(const std::string& text) override { crashes.push_back(text); }
};

inline RunOptions BoardRunOptions(const std::string& resources, uint64_t seed) {
  RunOptions o;
  o.resourcesDir = resources;
  o.seed = seed;  // the board deals from a stream of this seed
  return o;
}

class BoardFixture {
 public:
  explicit BoardFixture(uint64_t seed = 11)
      : folder_(MakeFolder()), app(BoardRunOptions(folder_, seed)) {
    app.services().random.Seed(seed);
    app.services().wallClock.Pin(kTestNow, 0);
    manager = std::make_shared<QuorvinSaveManager>(*app.services().store, std::string(),
                                                   &app.services().wallClock);
    app.globals().saveManager = manager;
    Globals::SetGameResolutionScale(&app.gameCamera(), &app.interfaceCamera());
    board = NewBoard();
  }
  ~BoardFixture() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  Board* NewBoard() {
    engine::Node* n = app.scene().CreateNode("Board");
    Board* b = n->AddComponent<Board>();
    b->host = &host;
    return b;
  }
  // Writes a test layout to boards/test/<name> and adds it to the host's catalogue; returns
  // its board file name.
  std::string AddLayout(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder_) / "boards" / "test" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    host.catalogue.insert("test/" + name);
    return "test/" + name;
  }
  std::string AddLayout(const std::string& name, const rules::Layout& layout) {
    return AddLayout(name, rules::WriteLayoutText(layout.anchors, "test layout"));
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.Step(1.0 / 60.0);
  }
  // Long enough for the fly-in, every flight and every shake to end.
  void Settle() { Frames(150); }

  void Tap(const Tile* tile) { board->TapAtScreen(board->TileHitCenterPixel(*tile)); }
  // Two free tiles of one face, or nothing.
  std::optional<std::pair<Tile*, Tile*>> FreePair() {
    const auto pairs = rules::ListHintCandidates(board->model);
    if (pairs.empty()) return std::nullopt;
    return std::make_pair(board->TileOf(pairs.front().first), board->TileOf(pairs.front().second));
  }
  // Matches the first free pair by two taps.
  bool MatchAPair() {
    auto pair = FreePair();
    if (!pair) return false;
    Tap(pair->first);
    Tap(pair->second);
    return true;
  }

 private:
  static std::string MakeFolder() {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tess-board-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  std::string folder_;

 public:
  RecordingHost host;  // outlives the App, whose scene holds the board
  App app;
  std::shared_ptr<QuorvinSaveManager> manager;
  Board* board = nullptr;
};

}  // namespace game::testing
