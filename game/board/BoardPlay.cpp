// Playing a board: creating and flying it in, the clock, restart, the finish, the periodic
// save, showing and hiding, and the board's commands.
#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/store/PrefsStore.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/app/QuorvinComponent.h"
#include "game/board/Board.h"
#include "game/board/BoardView.h"
#include "game/board/rules/PlayFormulas.h"
#include "game/persistence/QuorvinSaveManager.h"

namespace game {

namespace {
// Tile i of n starts kFlyInSpread / n * i seconds late. With 100 tiles the last one leaves at
// 0.495 s and lands at 1.295 s.
constexpr float kFlyInTime = 0.8f;
constexpr float kFlyInSpread = 0.5f;
constexpr float kScreenshotFlyTime = 0.1f;
}  // namespace

// graveyard_ is emptied on every update, whatever the state; the clock moves only in PLAYING.
void Board::Update(float dt) {
  graveyard_.clear();
  if (BoardState == BOARD_STATE::PLAYING) UpdatePlaying(dt);
}

// Returns false with the table untouched while a pair is still in flight, when the layout cannot
// be loaded, or when no playable deal comes out. PutOnTable is the first step that changes the
// board, so a new check that can fail belongs above it.
bool Board::CreateBoard(const std::string& board, bool screenshot) {
  if (!ListAnimationTileMatch.empty() || !ListAnimationTileUndo.empty()) return false;
  rules::Layout layout;
  if (!LoadBoard(board, layout)) return false;
  // Deal on a model of its own first: when every fall-back fails the table is untouched.
  rules::BoardModel dealt = rules::BuildBoardModel(layout);
  rules::DealContext context;
  context.layout = &layout;
  context.boardFile = board;
  context.tileset = Host().TilesetOption();
  rules::DealResult result = rules::DealBoard(dealt, context, TheTileset.NumTiles, DealingStream());
  // The deal's own log goes out before the summary line; a crash log is sent only when the deal
  // left an error report.
  if (!result.playable) {
    for (const std::string& line : result.log) Globals::Log(line);
    Globals::Log("Board could not be dealt, the table stays as it was: " + board);
    if (!result.errorReport.empty()) Host().CrashLog(result.errorReport);
    return false;
  }
  PutOnTable(std::move(dealt), board);
  // StartBoard works out a star time only while this is -1, so a value kept from the previous
  // board would carry over to the new one.
  StarTime = -1;
  StopAllRoutines();
  ReleaseSparkles(true);
  isGenerating = true;
  FinishDeal(result, screenshot);
  Host().HidePanelFinished();
  CleanGame();
  BoardState = BOARD_STATE::PLAYING;
  Host().CloseTutorial();
  return true;
}

// Fits the table to the view, then lets the tiles drop in from above. Both a new deal and a
// restored save (ShowLoadedBoard) depend on it. An empty list returns at once, which also keeps
// the divisions by n below away from zero.
void Board::StartBoard(bool screenshot) {
  if (model.BoardList.empty()) return;
  ++DealCount;
  bool first = true;
  for (int32_t index : model.BoardList) {
    const Tile* t = TileOf(index);
    if (!t) continue;
    const engine::Vec3 p = t->OriginalPosition;
    // The first tile seeds the box with no size and the others stretch it. With x at 10, 50 and 30
    // the box goes from width 0 to 40 and stays there.
    if (first) {
      BoardSize = {p.x, p.y, 0, 0};
      first = false;
      continue;
    }
    const float x0 = std::min(BoardSize.x, p.x), y0 = std::min(BoardSize.y, p.y);
    const float x1 = std::max(BoardSize.x + BoardSize.w, p.x);
    const float y1 = std::max(BoardSize.y + BoardSize.h, p.y);
    BoardSize = {x0, y0, x1 - x0, y1 - y0};
  }
  const engine::Vec2 view = AppOf(*this).gameCamera().ViewSize();
  const float cap = Globals::Get().Is4x ? 1.6f : 1.2f;
  // The box spans tile positions, not their outlines, so two tile widths are added as a margin. A
  // view 1000 wide, a box of 800 and tiles of 50 give 1000 / 900 - 0.02, about 1.09. The smaller
  // of the two axes wins, so the board fits both ways.
  const float sx = std::min(view.x / (BoardSize.w + 2 * TheTileset.TileWidth) - 0.02f, cap);
  const float sy = std::min(view.y / (BoardSize.h + 2 * TheTileset.TileHeight) - 0.02f, cap);
  const float s = std::min(sx, sy);
  node().localScale = {s, s, 1};
  node().localPosition = {0, 0, 0};
  const float cx = BoardSize.x + BoardSize.w / 2, cy = BoardSize.y + BoardSize.h / 2;
  // Centres the box on whole units: a centre of 30.5 gives -30. It also brings a restored board
  // back into view, since Load parks these tiles at y 5000.
  TransformTiles->localPosition = {std::trunc(-cx), std::trunc(-cy), 0};
  if (TransformBackground) TransformBackground->localScale = {1 / s, 1 / s, 1};

  const auto n = static_cast<float>(model.BoardList.size());
  engine::TweenManager& tweens = *services().tweens;
  // Skipped tiles still advance i, so a tile's delay follows its place in BoardList and not the
  // number of tiles flying.
  float i = 0;
  for (int32_t index : model.BoardList) {
    Tile* t = TileOf(index);
    if (!t || t->State() == TILE_STATE::MATCHED) {
      i += 1;
      continue;
    }
    engine::Node& tn = t->node();
    // A tween still running on this node would fight the new one over its position.
    tweens.StopAll(&tn);
    // Positions here are multiplied by the board's scale s, so view.y / s is one full view height
    // on screen.
    tn.localPosition = t->OriginalPosition + engine::Vec3{0, view.y / s, 0};
    engine::TweenConfig fly =
        engine::TweenConfig::MoveLocalTo(t->OriginalPosition, engine::Ease::QuadIn);
    if (!screenshot) fly.Delay(kFlyInSpread / n * i);
    tweens.Start(&tn, screenshot ? kScreenshotFlyTime : kFlyInTime, std::move(fly));
    i += 1;
  }
  TheView->Fit(s);
  PlaceUndoList();
  // A restored board keeps the star time read from its save; only -1 asks for a new one.
  if (StarTime == -1) StarTime = CalculateStarTime();
  // With ResetScale set and both scales recorded, the earlier scale replaces the one just fitted,
  // once. Otherwise the fitted scale is recorded, which is why ShowLoadedBoard reads the saved
  // scales again after this call.
  if (ResetScale && OriginalBoardScale != 0 && OriginalBackgroundScale != 0) {
    ResetScale = false;
    node().localScale = {OriginalBoardScale, OriginalBoardScale, 1};
    if (TransformBackground) {
      TransformBackground->localScale = {OriginalBackgroundScale, OriginalBackgroundScale, 1};
    }
    TheView->MaxZoomOut = OriginalBoardScale;
  } else {
    OriginalBoardScale = s;
    OriginalBackgroundScale = 1 / s;
  }
  // The second term comes to about 1, so the wait is about 1.8 s and ends after the last tile has
  // landed (before 1.3 s).
  const float wait = screenshot ? kScreenshotFlyTime : kFlyInTime + (1 / n) * n;
  const uint64_t generation = ++startGeneration_;
  Invoke(wait, [this, generation] {
    // A later fly-in has its own end.
    if (generation == startGeneration_) FinishedGenerating();
  });
}

// Clears what belongs to one play of a deal. StarTime is left alone, so a restart is measured
// against the same limit. The clock stays at zero until StartedTime is set again.
void Board::CleanGame() {
  StartedTime = false;
  BoardTime = 0;
  LastSetTime = 0;
  HasUsedHint = HasUsedShuffle = false;
  NumShufflesUsed = NumHintsUsed = 0;
  Host().SetTimeText("00:00");
  Host().ShowMenuButton(true);
  Host().ShowPuzzleMenuButton(true);
}

// Keeps the deal: undoing to the oldest pair also takes back the pairs matched after it. The check
// matters because front() on an empty list is undefined.
void Board::RestartBoard() {
  if (!model.MatchedPairs.empty()) UndoTo(model.MatchedPairs.front().first, false);
  CleanGame();
}

void Board::UpdatePlaying(float dt) {
  if (StartedTime && !clockPaused_ && !IsShowingRightPanel()) {
    BoardTime += dt;
    const auto whole = static_cast<int32_t>(BoardTime);
    if (whole != LastSetTime) {
      LastSetTime = whole;
      SetTimeText();
    }
    // The clock shows whole seconds: a window that sleeps wakes for the next one.
    services().frameRequests.At(services().clock.Time() + (static_cast<double>(whole) + 1.0 -
                                                           static_cast<double>(BoardTime)));
  }
}

// Formats LastSetTime, not BoardTime, so a caller has to update that first, as UpdatePlaying and
// Load do.
void Board::SetTimeText() {
  Host().SetTimeText(rules::FormatBoardTime(LastSetTime));
}

bool Board::IsShowingRightPanel() const {
  return Host().IsShowingMainPanel();
}

bool Board::IgnoresGestures() const {
  return !node().ActiveInHierarchy() || Host().IsTutorialWaitingForFirstTap() ||
         BoardState == BOARD_STATE::COMPLETED || IsShowingRightPanel();
}

int32_t Board::CalculateStarTime() const {
  return rules::CalculateStarTime(model.NumTilesInBoard);
}

// Runs once per play: COMPLETED keeps CheckMatchesLeft and the command from entering again.
// Without a current record the stars and the panel still appear, but no result is stored and no
// event is sent.
void Board::FinishedBoard() {
  std::optional<BoardRecord> record = Host().CurrentBoardData();
  const auto t = static_cast<int32_t>(BoardTime);
  if (record) {
    record->Completed = true;
    record->CompletedTime = rules::BestTime(record->CompletedTime, t);
  }
  const rules::Stars earned = rules::FinishStars(HasUsedHint, HasUsedShuffle, StarTime, t);
  if (Host().IsBarPanelOpen()) Host().HideBarPanel(0.5f);
  Host().ShowPuzzleMenuButton(false);
  for (bool star : {earned.one, earned.two, earned.three}) {
    if (star) Host().AddStars(1);
  }
  Host().ShowStarsDisplay();
  // The panel and the star counter take what this play earned, while the record takes the result
  // of KeptStars over its old stars and the new ones.
  const rules::Stars keep = record ? rules::KeptStars(record->CompletedStars, earned) : earned;
  // Must come before the save at the end: Board::Save writes "s.s.state" as false for any state
  // but PLAYING, so a finished board is not restored as one in progress.
  BoardState = BOARD_STATE::COMPLETED;
  Host().ShowPanelFinished(earned);
  if (record) {
    record->CompletedStars = keep;
    Host().SetCurrentBoardData(*record);
    if (!record->IsTutorial) Host().SetCompletedBoard(*record);
  }
  Host().PlaySoundClip("SoundBoardFinished");
  Host().CloseTutorial();
  Host().AskRate();
  Host().ReportScore();
  if (record) {
    Host().AnalyticsEvent("Completed Board", {{"Board", record->BoardNumber},
                                              {"Time", rules::RoundedEventTime(t)},
                                              {"Shuffles", NumShufflesUsed},
                                              {"Hints", NumHintsUsed}});
  }
  if (resetForceSaveTime) resetForceSaveTime();
  if (auto manager = Globals::Get().saveManager) manager->Save(true, true);
}

void Board::AutoSaveBoard() {
  if (!rules::ShouldAutoSave(model.NumTilesInBoard, model.NumTilesLeft)) return;
  // Flush comes after Save so that it covers the values just written.
  if (auto manager = Globals::Get().saveManager) {
    manager->Save(false, true);
    services().store->Flush();
  }
}

void Board::Show() {
  node().SetActive(true);
  if (TransformUndoList) TransformUndoList->SetActive(true);
  ShowButtons();
}

// A completed board comes back without the puzzle menu button, as FinishedBoard left it.
void Board::ShowButtons() {
  Host().ShowMenuButton(true);
  Host().ShowPuzzleMenuButton(BoardState == BOARD_STATE::PLAYING);
}

// Does nothing unless the main panel is up, so the table never vanishes with nothing in its place.
void Board::Hide() {
  if (!Host().IsShowingMainPanel()) return;
  node().SetActive(false);
  if (TransformUndoList) TransformUndoList->SetActive(false);
  Host().ShowMenuButton(false);
  Host().ShowPuzzleMenuButton(false);
}

// The handlers capture this, so none of them may run after the board is gone.
void Board::RegisterCommands() {
  ButtonCommands& commands = AppOf(*this).commands();
  commands.Register(this, "Board", "Hint", [this] {
    if (BoardState == BOARD_STATE::PLAYING) Hint();
  });
  commands.Register(this, "Board", "Shuffle", [this] {
    Show();
    Shuffle(false);
  });
  commands.Register(this, "Board", "RestartBoard", [this] { RestartBoard(); });
  commands.Register(this, "Board", "UnselectSelectedTile", [this] { UnselectSelectedTile(); });
  // The state check keeps a repeated command from adding the stars a second time.
  commands.Register(this, "Board", "FinishedBoard", [this] {
    if (BoardState == BOARD_STATE::PLAYING) FinishedBoard();
  });
  commands.Register(this, "Board", "Show", [this] { Show(); });
  commands.Register(this, "Board", "Hide", [this] { Hide(); });
}

}  // namespace game
