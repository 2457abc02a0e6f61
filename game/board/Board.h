#pragma once
// The board on the table (`TheBoard` of the main scene): it owns the tiles of the current
// board, their grid and the undo list, and plays the board from its layout to its finish.
// The rules (free tiles, moves, hint, dealing and its fall-backs, formulas) are plain
// functions over the board's `model`; this component keeps one pooled tile node per model
// tile, mirrors states as colours, animates flights, runs the clock and saves the board in
// progress. Screens around it are reached through `BoardHost`.
//
// Decisions that are not obvious:
// - A new board is dealt on a model of its own before the table is touched. A layout that
//   breaks the grid's limits, or a deal whose every fall-back failed, leaves the table (and
//   the board on it) exactly as it was and writes the reason to the log.
// - A forced re-deal of the board in play (stuck beyond repair) that fails for good clears
//   the table to NONE rather than leaving tiles without faces in play.
// - A saved board is checked whole before anything is built; a save that fails the check
//   leaves an empty table (state NONE) instead of half a board.
// - Boards are dealt from a stream of their own (`rules::DealingRandom` of the App's seed),
//   so a run's deals depend on its seed alone, as the command line's deal of that seed does.
// - The player's hand on the board (taps, pan, zoom) is the `BoardView` beside it on its
//   node; the column of matched pairs is the `UndoStrip` on a node of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteCollection.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tweens.h"
#include "game/board/BoardHost.h"
#include "game/board/Tile.h"
#include "game/board/UndoStrip.h"
#include "game/board/rules/BoardModel.h"
#include "game/board/rules/Dealer.h"
#include "game/board/rules/Moves.h"
#include "game/board/rules/TileLocks.h"
#include "game/content/Tileset.h"
#include "game/persistence/SaveOwner.h"

namespace engine {
class BoxCollider;
class Node;
class SlicedSprite;
struct Gesture;
}  // namespace engine

namespace game {

class BoardView;

class Board : public engine::Component {
 public:
  using TILE_STATE = rules::TILE_STATE;
  enum class BOARD_STATE : int32_t { NONE = 0, PLAYING = 1, COMPLETED = 2 };
  enum class LIST_TYPE : int32_t { ALL = 1, FINISHED = 2, UNFINISHED = 3 };

  static constexpr int32_t NUM_LAYERS = rules::NUM_LAYERS;
  static constexpr int32_t NUM_ROWS = rules::NUM_ROWS;
  static constexpr int32_t NUM_COLUMNS = rules::NUM_COLUMNS;
  static constexpr std::string_view NEWLINE = rules::NEWLINE;
  static constexpr float MATCH_TIME_PHASE1 = 0.7f;
  static constexpr float MATCH_TIME_PHASE2 = 0.6f;
  static constexpr float MATCH_TIME_QUICK = 0.4f;
  static constexpr float MATCH_FLY_Z = UndoStrip::TILE_Z;
  static constexpr float MATCH_PARTICLE_Z = -3.75f;
  static constexpr float UNDO_TILE_OFFSET = UndoStrip::TILE_OFFSET;
  static constexpr float UNDO_FLY_Z = -4.6f;
  // Pool templates of "PoolMain".
  static constexpr const char* TileTemplate = "Tile";
  static constexpr const char* ParticleMatchTemplate = "ParticleMatch";
  static constexpr const char* TUTORIAL_BOARD = "standard/tutorial";

  // The board of the current App's main scene, or null.
  static Board* Current();

  // The screens around the board; a do-nothing host until the main scene sets its own.
  BoardHost* host = nullptr;
  // The accounts client's save timer, restarted by a finish so the finish's save goes to the
  // server at once; unset while there is no accounts client.
  std::function<void()> resetForceSaveTime;

  // Tiles --------------------------------------------------------------------------------
  rules::BoardModel model;   // BoardList, BoardTiles, MatchableList and the counts
  std::vector<Tile*> tiles;  // model index -> tile on the table (null once dropped)
  std::vector<Tile*> SpawnedList;
  Tile* SelectedTile = nullptr;
  std::vector<std::unique_ptr<TilePairAnimation>> ListAnimationTileMatch;
  std::vector<std::unique_ptr<TilePairAnimation>> ListAnimationTileUndo;

  // Scene nodes (`TransformBackground` is the main scene's; may stay null).
  engine::Node* TransformTiles = nullptr;
  engine::Node* TransformUndoList = nullptr;
  engine::Node* TransformBackground = nullptr;
  // The undo strip, on `TransformUndoList` (a sibling of the board's node that the host may
  // move into a node of its own).
  UndoStrip* TheUndoStrip = nullptr;

  // The tile set in use and its art. Awake picks the set without decoding its sheet: in the
  // main scene the art comes decoded once through ApplyTileset; a board on its own decodes the
  // packaged sheet of the set Awake picked when a tile first needs it (TileArt).
  Tileset TheTileset;
  std::shared_ptr<const engine::SpriteCollection> TilesetSprites;
  const std::shared_ptr<const engine::SpriteCollection>& TileArt();
  // The packaged sheet of the tile set `id`, decoded once for everything that shows it (the
  // title's logo, the options screen's choice, the board): TileArt's decode while `id` is the
  // set Awake picked, or that decode again while anything still holds it; null otherwise.
  std::shared_ptr<const engine::SpriteCollection> PackagedTileArt(const std::string& id);
  std::shared_ptr<const engine::SpriteCollection> SpriteCollectionDataMain;

  // Play ---------------------------------------------------------------------------------
  BOARD_STATE BoardState = BOARD_STATE::NONE;
  std::string BoardFile;  // the layout on the table (for its reload); empty when none
  bool StartedTime = false;
  float BoardTime = 0;
  int32_t LastSetTime = 0;
  int32_t StarTime = -1;
  bool HasUsedHint = false, HasUsedShuffle = false;
  int32_t NumHintsUsed = 0, NumShufflesUsed = 0;
  bool isGenerating = false, failedGenerating = false;
  bool hitSound = false;
  float OriginalBoardScale = 0, OriginalBackgroundScale = 0;
  bool ResetScale = false;
  engine::Rect BoardSize;

  // The view: gestures, pan and zoom, on the board's node.
  BoardView* TheView = nullptr;
  // The last deal's pairs in dealing order (model indices): taking them in this order clears
  // the board. Scripts and tests play a board through them.
  std::vector<rules::DealtPair> DealtPairs;
  // Counts the boards flown in (new, loaded, restarted with a shuffle, shuffled): a change
  // tells the keyboard focus that the tiles were laid out anew.
  uint64_t DealCount = 0;

  // The undo history: the matched pairs by tile index, oldest first (the model's own list).
  const std::vector<rules::MatchedPair>& UndoList() const { return model.MatchedPairs; }
  // A pair of the history still flying to the strip (it takes its slot when it lands).
  bool IsFlying(const rules::MatchedPair& pair) const;

  // Counts of the model, by their names.
  int32_t NumTilesInBoard() const { return model.NumTilesInBoard; }
  int32_t NumTilesLeft() const { return model.NumTilesLeft; }
  int32_t NumMatches() const { return model.NumMatches; }
  // The tile at a cell, or null.
  Tile* TileAt(int32_t layer, int32_t row, int32_t column) const;
  Tile* TileOf(int32_t index) const;

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  // A paused game (minimised or unfocused window) still steps; its board clock stands still.
  void OnPause() override { clockPaused_ = true; }
  void OnResume() override { clockPaused_ = false; }

  // Tile set (BoardTiles.cpp) ------------------------------------------------------------
  // Takes a tile set's geometry and art and re-applies it to the board in play.
  void ApplyTileset(const Tileset& tileset, std::shared_ptr<const engine::SpriteCollection> art);
  void SetTileset();
  void UpdateTilesetStates();

  // Layout and grid (BoardTiles.cpp) -------------------------------------------------------
  // Reads "boards/" + fileName and checks it against the grid's limits; false, with the
  // reasons in the log, when it breaks them. The table is not touched.
  bool LoadBoard(const std::string& fileName, rules::Layout& layout);
  void ClearBoard();
  void ClearSpawnedItems();

  // Rules (BoardRules.cpp) -------------------------------------------------------------------
  void UpdateBoard();
  void CheckTileLocks();
  // What the last `CheckTileLocks` found: who holds whom (the hint and a refused tap read it).
  const rules::LockTable& Locks() const { return locks_; }
  void CheckMatchesLeft();
  void SetMatchesLeftText();
  // Shows the best pair and returns it (nothing found when no move is left).
  rules::Hint Hint();
  void ResetTileStates(TILE_STATE theState);

  // Dealing (BoardDeal.cpp) -------------------------------------------------------------------
  engine::Routine GenerateBoard(bool screenshot);
  bool Shuffle(bool force);
  bool ResetUnsolvableTiles(const std::vector<Tile*>& tilesLeft);
  void FinishedGenerating();
  void MessageBoxBackgroundChangeReply(bool confirmed);

  // Play (BoardPlay.cpp, BoardMatch.cpp) ----------------------------------------------------
  // Starts a fresh board from its layout; false when the table stays as it was.
  bool CreateBoard(const std::string& board, bool screenshot);
  void StartBoard(bool screenshot);
  void CleanGame();
  void RestartBoard();
  // A tap at a world point of the game camera. Ignored while pairs fly back.
  void TapAtWorld(engine::Vec2 worldPoint);
  // A tap at a screen pixel, converted by the game camera.
  void TapAtScreen(engine::Vec2 pixel);
  void CheckTileHitColliders(engine::Vec2 position);
  // A tap on one tile as if it alone lay under the finger (the keyboard's Enter), with the
  // guards of a player's tap.
  void TapTile(Tile& tile);
  // Steps 3 on of a tap: what it does to the tiles under the point (model indices, highest
  // first, none in flight), then the shake, the strip and the menus.
  void ApplyTap(const std::vector<int32_t>& under, bool onMenuButton);
  // The screen pixel of the centre of a tile's hit box.
  engine::Vec2 TileHitCenterPixel(const Tile& tile) const;
  void UnselectSelectedTile();
  void PlayTileHitSound();
  void CreateMatch(Tile* a, Tile* b);
  engine::Routine CreateParticleMatch(engine::Vec3 pos);
  void PlaySoundTileMatch2();
  void TweenCompletedTileMatch();
  void StopAllTileMatchAnimations();
  // Flies back the newest pairs up to and with the pair holding `tile`; nothing when no
  // matched pair holds it.
  void UndoTo(int32_t tile, bool removeTutorial);
  void TweenCompletedTileUndo();
  void UpdatePlaying(float dt);
  void SetTimeText();
  bool IsShowingRightPanel() const;
  int32_t CalculateStarTime() const;
  void FinishedBoard();
  void AutoSaveBoard();
  void Show();
  void Hide();
  // The menu button, and the puzzle-menu button while the board is played.
  void ShowButtons();

  // The player's input is not for the board now: hidden, the title waiting for its first
  // tap, the board finished, or a main panel over it.
  bool IgnoresGestures() const;
  // The host, or a do-nothing one while none is set.
  BoardHost& Host() const;

  // The undo strip (BoardUndoStrip.cpp) --------------------------------------------------------
  // Lays the strip out over the undo history.
  void UpdateUndoList();
  void ShowUndoList();
  void HideUndoList();
  // Puts the strip at its rest position (the host's, or the board's own) and stops its scroll.
  void PlaceUndoList();
  bool IsUndoListAtStart() const;
  void SpringUndoListToStart();

  // Dealing stream: seeded from the App's seed on first use; a script may seed it afresh.
  void SeedDealing(uint64_t appSeed);
  uint64_t DealingAppSeed();

  // Saved board in progress (BoardSave.cpp) --------------------------------------------------
  // Writes the board as it stands; a selected tile is written as open (a selection does not
  // outlive a run). The save manager's saves drop the selection first (`saveOwner`).
  void Save(const QuorvinSave& save) const;
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType);
  void ShowLoadedBoard(const QuorvinSave& save);
  // What the save manager runs for the board in progress.
  SaveOwner& saveOwner() { return saveOwner_; }

 private:
  // Every save of the board in progress (to the background, quitting, every 40 tiles, a
  // finish, the stars counter gone) drops the selection on the table first, then writes.
  class SaveHook final : public SaveOwner {
   public:
    explicit SaveHook(Board& board) : board_(board) {}
    void Save(const QuorvinSave& save) override {
      board_.UnselectSelectedTile();
      board_.Save(save);
    }
    void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) override {
      board_.Load(save, saveType);
    }

   private:
    Board& board_;
  };
  SaveHook saveOwner_{*this};
  bool clockPaused_ = false;
  bool tileArtPending_ = false;  // TilesetSprites not decoded yet for Awake's choice
  // TileArt's decode of the packaged sheet and its set, while anything holds it.
  std::weak_ptr<const engine::SpriteCollection> packagedArt_;
  std::string packagedArtId_;
  bool QuickMatch() const;
  Tile* SpawnTile(int32_t index);
  void SyncTilesToModel(bool screenshot);
  void RegisterPoolTemplates();
  void RegisterCommands();
  // Puts a dealt model on the table (the deal that `CreateBoard` ran on its own model).
  void PutOnTable(rules::BoardModel dealt, const std::string& fileName);
  void FinishDeal(const rules::DealResult& result, bool screenshot);
  void DealFailedForGood(const std::string& errorReport);
  void BeginMatchFlight(TilePairAnimation& anim, Tile* a, Tile* b);
  void ReleaseSparkles(bool all);
  engine::Random& DealingStream();
  void BuildUndoStrip();

  // Finished flights wait here until the frame after: their sequences are still on the call
  // stack when they report the end.
  std::vector<std::unique_ptr<TilePairAnimation>> graveyard_;
  std::vector<TILE_STATE> statesBefore_;
  rules::LockTable locks_;
  uint64_t startGeneration_ = 0;
  std::vector<engine::NodeRef> sparkles_;
  NullBoardHost defaultHost_;
  std::optional<engine::Random> dealing_;
  uint64_t dealingAppSeed_ = 0;
};

}  // namespace game
