// The board's script commands and dump fields: `board FILE` starts a board as the board list
// would (answering "yes" to leaving the board in play), `select FILE` picks it as the list
// does and leaves its question open, `tap-tile L R C` taps a tile where a player's finger would,
// and the dump shows the board's counters, clock, selection, every tile with its screen point, and
// the undo list.
//
// On the main scene `board` goes through the catalogue, so the board's record becomes current.
// The board is the main scene's when there is one (`TheBoard` of SceneMain); otherwise the
// board node in the scene, and `board` makes one when there is none, so these commands work
// on a bare scene too. A tap goes in as a real pointer press and release, so it is resolved
// by the game exactly as a player's tap.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/board/BoardKeyboard.h"
#include "game/content/Tileset.h"
#include "game/scene/SceneMain.h"
#include "game/tutorial/Tutorial.h"
#include "game/ui/panels/StartupBehaviour.h"

namespace game::automation {

namespace {

using Args = std::vector<std::string>;
constexpr int kFramesPerSecond = 60;
// How long `board` waits for the main scene's start, and then for the tiles to land.
constexpr int kStartupFrames = 10 * kFramesPerSecond;
constexpr int kFlyInFrames = 10 * kFramesPerSecond;

// The main scene's board, or else a board a script set on the table without the game.
Board* FindBoard(App& app) {
  if (SceneMain* main = app.sceneMain(); main && main->TheBoard) return main->TheBoard;
  return app.scene().root().GetComponentInChildren<Board>();
}

// The main scene is up and its first tile set of the run is applied: a board started before
// that would be flown in again (or replaced by the saved board) when the set arrives.
bool MainSceneReady() {
  const SceneMain* main = SceneMain::Instance();
  return main && main->startupLoadTileset;
}

void WaitForMainScene(ScriptSession& s) {
  for (int i = 0; i < kStartupFrames && !s.ended() && !MainSceneReady(); ++i) s.Frames(1);
}

// The first-run title waits for a tap that would begin the tutorial: a script that names its
// board dismisses the title without it.
void DismissFirstRunTitle(SceneMain& main) {
  if (!main.TheTutorial || !main.TheTutorial->TutorialTouchMessage) return;
  main.TheTutorial->TutorialTouchMessage = false;
  if (main.TheStartupBehaviour) main.TheStartupBehaviour->HideNode();
}

// As the board list starts a board; the question about leaving a timed board in play is
// answered "yes", as the script asked for the new board.
bool StartOnMainScene(SceneMain& main, const std::string& file) {
  DismissFirstRunTitle(main);
  if (!main.SelectBoardFile(file)) return false;
  MessageBoxBehaviour* box = main.TheMessageBoxBehaviour;
  if (box && box->CurrentItem &&
      box->CurrentItem->msgBoxType == MessageBoxBehaviour::MSGBOX_TYPE::YES_NO) {
    box->ButtonConfirm();
  }
  return main.TheBoard->BoardFile == file;
}

Board& BareBoard(App& app) {
  if (Board* b = FindBoard(app)) return *b;
  engine::Node* n = app.scene().CreateNode("Board");
  return *n->AddComponent<Board>();
}

void StartBoard(ScriptSession& s, const std::string& file) {
  App& app = s.app();
  WaitForMainScene(s);
  SceneMain* main = SceneMain::Instance();
  Board& board = main && main->TheBoard ? *main->TheBoard : BareBoard(app);
  // A `seed` line given while the game runs reseeds the App's source; the deal follows it.
  if (board.DealingAppSeed() != s.seed()) board.SeedDealing(s.seed());
  const bool started =
      main && main->TheBoard ? StartOnMainScene(*main, file) : board.CreateBoard(file, false);
  if (!started) throw ScriptError("board '" + file + "' could not be started (see the log)");
  for (int i = 0; i < kFlyInFrames && !s.ended() && board.isGenerating; ++i) s.Frames(1);
}

// As a tap on the board's row in a list: a question it raises stays open for the script to
// answer with `press MessageBoxBehaviour.ButtonConfirm` or `ButtonCancel`.
void SelectBoard(ScriptSession& s, const std::string& file) {
  s.app();
  WaitForMainScene(s);
  SceneMain* main = SceneMain::Instance();
  if (!main || !main->TheBoard) throw ScriptError("select needs the main scene");
  DismissFirstRunTitle(*main);
  if (!main->SelectBoardFile(file)) {
    throw ScriptError("board '" + file + "' could not be selected (see the log)");
  }
}

Tile* FindTileByOrigin(const Board& board, int32_t layer, int32_t row, int32_t column) {
  for (int32_t index : board.model.BoardList) {
    const rules::TileData& d = board.model.tile(index);
    if (d.OriginalLayer == layer && d.OriginalRow == row && d.OriginalColumn == column) {
      return board.TileOf(index);
    }
  }
  return nullptr;
}

void TapTile(ScriptSession& s, const Args& a) {
  ExpectArgs(a, 3, 3, "tap-tile L R C");
  const auto layer = static_cast<int32_t>(ParseInteger(a[0], 0, Board::NUM_LAYERS - 1));
  const auto row = static_cast<int32_t>(ParseInteger(a[1], 0, Board::NUM_ROWS - 1));
  const auto column = static_cast<int32_t>(ParseInteger(a[2], 0, Board::NUM_COLUMNS - 1));
  Board* board = FindBoard(s.app());
  Tile* tile = board ? FindTileByOrigin(*board, layer, row, column) : nullptr;
  if (!tile) throw ScriptError("no tile made at " + a[0] + " " + a[1] + " " + a[2]);
  s.Tap(board->TileHitCenterPixel(*tile));
}

const char* StateName(Board::BOARD_STATE state) {
  switch (state) {
    case Board::BOARD_STATE::NONE:
      return "NONE";
    case Board::BOARD_STATE::PLAYING:
      return "PLAYING";
    case Board::BOARD_STATE::COMPLETED:
      return "COMPLETED";
  }
  return "NONE";
}

const char* TileStateName(rules::TILE_STATE state) {
  switch (state) {
    case rules::TILE_STATE::NONE:
      return "NONE";
    case rules::TILE_STATE::LOCKED:
      return "LOCKED";
    case rules::TILE_STATE::OPEN:
      return "OPEN";
    case rules::TILE_STATE::MATCHED:
      return "MATCHED";
    case rules::TILE_STATE::SELECTED:
      return "SELECTED";
  }
  return "NONE";
}

engine::Json Cell(const Tile* tile) {
  engine::Json cell = engine::Json::MakeArray();
  if (!tile) return cell;
  const rules::TileData& d = tile->data();
  cell.Push(d.Layer);
  cell.Push(d.Row);
  cell.Push(d.Column);
  return cell;
}

engine::Json TileJson(const Board& board, const Tile& tile) {
  const rules::TileData& d = tile.data();
  const engine::Vec2 pixel = board.TileHitCenterPixel(tile);
  engine::Json o = engine::Json::MakeObject();
  o.Set("L", d.Layer);
  o.Set("R", d.Row);
  o.Set("C", d.Column);
  o.Set("OL", d.OriginalLayer);
  o.Set("OR", d.OriginalRow);
  o.Set("OC", d.OriginalColumn);
  o.Set("TileType", d.TileType);
  o.Set("State", TileStateName(d.State));
  o.Set("sx", static_cast<double>(pixel.x));
  o.Set("sy", static_cast<double>(pixel.y));
  return o;
}

engine::Json TilesJson(const Board& board) {
  engine::Json tiles = engine::Json::MakeArray();
  for (int32_t index : board.model.BoardList) {
    if (const Tile* t = board.TileOf(index)) tiles.Push(TileJson(board, *t));
  }
  return tiles;
}

engine::Json UndoJson(const Board& board) {
  engine::Json undo = engine::Json::MakeArray();
  for (const rules::MatchedPair& record : board.UndoList()) {
    engine::Json pair = engine::Json::MakeArray();
    for (const Tile* t : {board.TileOf(record.first), board.TileOf(record.second)}) {
      engine::Json cell = Cell(t);
      for (engine::Json& v : *cell.AsArray()) pair.Push(std::move(v));
    }
    undo.Push(std::move(pair));
  }
  return undo;
}

// A dump field of the board, null while there is none.
void AddBoardField(ScriptRegistry& r, const char* name,
                   std::function<engine::Json(const Board&)> field) {
  r.AddDumpField(name, [field](ScriptSession& s) {
    const Board* board = FindBoard(s.app());
    return board ? field(*board) : engine::Json();
  });
}

void AddDumpFields(ScriptRegistry& r) {
  AddBoardField(r, "BoardState",
                [](const Board& b) { return engine::Json(StateName(b.BoardState)); });
  AddBoardField(r, "BoardFile", [](const Board& b) { return engine::Json(b.BoardFile); });
  AddBoardField(r, "NumTilesInBoard",
                [](const Board& b) { return engine::Json(b.NumTilesInBoard()); });
  AddBoardField(r, "NumTilesLeft", [](const Board& b) { return engine::Json(b.NumTilesLeft()); });
  AddBoardField(r, "NumMatches", [](const Board& b) { return engine::Json(b.NumMatches()); });
  AddBoardField(r, "BoardTime",
                [](const Board& b) { return engine::Json(static_cast<double>(b.BoardTime)); });
  AddBoardField(r, "StarTime", [](const Board& b) { return engine::Json(b.StarTime); });
  AddBoardField(r, "StartedTime", [](const Board& b) { return engine::Json(b.StartedTime); });
  AddBoardField(r, "HasUsedHint", [](const Board& b) { return engine::Json(b.HasUsedHint); });
  AddBoardField(r, "HasUsedShuffle", [](const Board& b) { return engine::Json(b.HasUsedShuffle); });
  AddBoardField(r, "NumHintsUsed", [](const Board& b) { return engine::Json(b.NumHintsUsed); });
  AddBoardField(r, "NumShufflesUsed",
                [](const Board& b) { return engine::Json(b.NumShufflesUsed); });
  AddBoardField(r, "SelectedTile", [](const Board& b) {
    return b.SelectedTile ? Cell(b.SelectedTile) : engine::Json();
  });
  AddBoardField(r, "FocusTile", [](const Board& b) {
    const auto* keys = b.node().GetComponent<BoardKeyboard>();
    return keys && keys->focus() != rules::NO_TILE ? Cell(b.TileOf(keys->focus())) : engine::Json();
  });
  AddBoardField(r, "tiles", TilesJson);
  AddBoardField(r, "undo", UndoJson);
}

}  // namespace

// `tileset NAME [SHEET]`: the board takes tile set NAME, its art from the packaged resources
// or from the sheet image SHEET (a set that would be downloaded, read from a file).
void UseTileset(ScriptSession& s, const Args& a) {
  ExpectArgs(a, 1, 2, "tileset NAME [SHEET]");
  Board* board = FindBoard(s.app());
  if (!board) throw ScriptError("there is no board");
  const Tileset tileset = SetTileset(a[0]);
  if (tileset.NumTiles == 0) throw ScriptError("unknown tile set '" + a[0] + "'");
  const bool is4x = Globals::Get().Is4x;
  std::shared_ptr<engine::SpriteCollection> art;
  if (a.size() == 2) {
    std::ifstream in(a[1], std::ios::binary);
    if (!in) throw ScriptError("cannot read " + a[1]);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    art = TilesetSpritesFromBytes(bytes.str(), tileset, is4x);
  } else {
    art = LoadTilesetSprites(*s.app().services().resources, tileset, is4x);
  }
  if (!art) throw ScriptError("no art for tile set '" + a[0] + "'");
  if (SceneMain* main = SceneMain::Instance()) main->TheTileset = tileset;
  board->ApplyTileset(tileset, art);
  s.Frames(1);
}

void RegisterBoardCommands(ScriptRegistry& r) {
  r.AddCommand({"tileset", "tileset NAME [SHEET]", UseTileset});
  r.AddCommand({"board", "board FILE", [](ScriptSession& s, const Args& a) {
                  ExpectArgs(a, 1, 1, "board FILE");
                  StartBoard(s, a[0]);
                }});
  r.AddCommand({"select", "select FILE", [](ScriptSession& s, const Args& a) {
                  ExpectArgs(a, 1, 1, "select FILE");
                  SelectBoard(s, a[0]);
                }});
  r.AddCommand({"tap-tile", "tap-tile L R C", TapTile});
  AddDumpFields(r);
}

}  // namespace game::automation
