/*
 * Lets the board be played from the keyboard, with a focused tile, a two-line ring around it and
 * spoken sentences. Each Update compares the board with the snapshot in seen_, repairs the focus,
 * places the ring and then speaks the queued sentences as one. HandleKey takes in changes and
 * repairs the focus the same way before it acts, since its keys work on focus_. Key handlers call
 * the board's own operations, and most of what they cause is told later by comparing snapshots, so
 * changes made by pointer are spoken too.
 */
#include "game/board/BoardKeyboard.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/audio/Narrator.h"
#include "game/board/Board.h"
#include "game/board/BoardSpeech.h"
#include "game/board/rules/PlayFormulas.h"

namespace game {
namespace {

// In front of every layer of tiles (a layer is 0.1 deep) and behind pairs in flight.
constexpr float kRingZ = -0.95f;
// How far the ring stands out around the tile's touch box, in board units.
constexpr float kRingPad = 3;
// The inner line sits inside the outer band by this many screen pixels.
constexpr float kInnerInset = 3;

}  // namespace

void BoardKeyboard::Awake() {
  // The Board must sit on the same node. Without one the pointer stays null, and Update and
  // HandleKey do nothing.
  board_ = node().GetComponent<Board>();
}

void BoardKeyboard::OnDestroy() {
  ringOuter_ = ringInner_ = nullptr;
}

void BoardKeyboard::BuildRing() {
  // Called every frame: it waits until the board has its tile parent, and ringOuter_ then marks
  // the ring as built.
  if (ringOuter_ || !board_ || !board_->TransformTiles) return;
  const auto& atlas = board_->SpriteCollectionDataMain;
  ringOuter_ = scene().CreateNode("FocusRing", board_->TransformTiles);
  ringOuter_->color = RingOuterColor;
  ringOuter_->AddComponent<engine::SlicedSprite>(atlas, "selection-frame")->fillCenter = false;
  ringInner_ = scene().CreateNode("FocusRingInner", board_->TransformTiles);
  ringInner_->color = RingInnerColor;
  ringInner_->AddComponent<engine::SlicedSprite>(atlas, "tile-outline")->fillCenter = false;
  ringOuter_->SetActive(false);
  ringInner_->SetActive(false);
}

// Read from the current tile set at every call, so focus geometry follows a change of set.
rules::TileSpacing BoardKeyboard::Spacing() const {
  const Tileset& t = board_->TheTileset;
  return {t.TileWidth, t.TileHeight, t.TileLayerWidth, t.TileLayerHeight};
}

// The index must name a real tile; callers rule out NO_TILE first.
std::string BoardKeyboard::Face(int32_t tile) const {
  return FaceName(board_->TheTileset.ID, board_->model.tile(tile).TileType);
}

void BoardKeyboard::Say(std::string sentence) {
  if (!sentence.empty()) pending_.push_back(std::move(sentence));
}

void BoardKeyboard::SayFocus() {
  if (focus_ != rules::NO_TILE) Say(TileSentence(board_->model, focus_, Face(focus_)));
}

bool BoardKeyboard::RingShown() const {
  return ringOuter_ && ringOuter_->ActiveInHierarchy();
}

// A tile that cannot take the focus is ignored and the old focus stays. The point is stored beside
// the index so that a neighbour can be found once the tile itself is gone.
void BoardKeyboard::SetFocus(int32_t tile) {
  if (!board_ || !rules::IsTileFocusable(board_->model, tile)) return;
  focus_ = tile;
  focusPoint_ = rules::FocusPoint(Spacing(), board_->model.tile(tile));
  SayFocus();
}

void BoardKeyboard::Update(float) {
  if (!board_) return;
  // The ring shows for keyboard play (and always with speech on); a pointer press puts it
  // away, so that a mouse or touch player never sees a ring they did not ask for.
  if (services().input->PointerPressed()) keyboardInUse_ = false;
  BuildRing();
  // Changes come before the focus repair, so that a match is announced ahead of the tile the focus
  // moves to.
  NoticeChanges();
  KeepFocusValid();
  PlaceRing();
  if (!pending_.empty()) {
    std::string sentence;
    for (const std::string& part : pending_) {
      if (!sentence.empty()) sentence += ' ';
      sentence += part;
    }
    // Cleared even without a speech service, or the queue would grow for the whole run.
    pending_.clear();
    if (services().speech) Narrate(*services().speech, sentence, true);
  }
}

void BoardKeyboard::KeepFocusValid() {
  const Board& b = *board_;
  // Pairs flying back keep their MATCHED state until they land: the focus an undo gave to
  // one of them waits for it.
  if (!b.ListAnimationTileUndo.empty() || b.isGenerating) return;
  if (b.BoardState != Board::BOARD_STATE::PLAYING) {
    focus_ = rules::NO_TILE;
    return;
  }
  if (rules::IsTileFocusable(b.model, focus_)) {
    // Refreshed while the tile is still there: this is the place the search starts from when it
    // goes.
    focusPoint_ = rules::FocusPoint(Spacing(), b.model.tile(focus_));
    return;
  }
  const int32_t moved = rules::FocusAfterChange(b.model, Spacing(), focus_, focusPoint_);
  // The same answer means nothing new to say, which also keeps a board without a focusable tile
  // silent on each frame.
  if (moved == focus_) return;
  focus_ = moved;
  if (focus_ != rules::NO_TILE) {
    focusPoint_ = rules::FocusPoint(Spacing(), b.model.tile(focus_));
    SayFocus();
  }
}

void BoardKeyboard::NoticeChanges() {
  const Board& b = *board_;
  // While tiles fly in nothing is said; what changed is told once they have landed, against
  // what the board was before.
  if (b.isGenerating) return;
  Seen now;
  now.deals = b.DealCount;
  now.selected = b.SelectedTile ? b.SelectedTile->index : rules::NO_TILE;
  now.tilesLeft = b.model.NumTilesLeft;
  now.undoCount = b.UndoList.size();
  now.shuffles = b.NumShufflesUsed;
  now.matches = b.model.NumMatches;
  now.completed = b.BoardState == Board::BOARD_STATE::COMPLETED;
  // Carried over because an empty undo list has no pair to read a face from.
  now.lastPairFace = seen_.lastPairFace;
  if (!b.UndoList.empty() && b.UndoList.back()->TileB) {
    now.lastPairFace = b.UndoList.back()->TileB->TileType();
  }
  const Seen before = seen_;
  // Stored before the comparisons, so that every early return below still counts the change as
  // told.
  seen_ = now;
  const std::string& set = b.TheTileset.ID;
  // A new deal changes the other counts as well, so they are not compared. A higher shuffle count
  // on a board that had tiles means a shuffle; otherwise a board in play is announced as new and
  // the focus goes to its first free tile.
  if (now.deals != before.deals) {
    if (now.shuffles > before.shuffles && before.tilesLeft > 0) {
      Say(SpokenText("speech shuffled", {}, std::to_string(now.matches)));
    } else if (b.BoardState == Board::BOARD_STATE::PLAYING) {
      focus_ = rules::NextFreeTile(b.model, rules::NO_TILE, false);
      Say(SpokenText("speech board start", std::to_string(now.tilesLeft)));
      if (focus_ != rules::NO_TILE) {
        focusPoint_ = rules::FocusPoint(Spacing(), b.model.tile(focus_));
        SayFocus();
      }
    }
    return;
  }
  // The last match also lowers the tile count; returning here lets the finish sentence stand in
  // for the match.
  if (now.completed && !before.completed) {
    // The fraction is dropped, so 75.9 counts as 75 for both the stars and the sentence.
    const auto t = static_cast<int32_t>(b.BoardTime);
    const rules::Stars stars = rules::FinishStars(b.HasUsedHint, b.HasUsedShuffle, b.StarTime, t);
    Say(FinishSentence(t, int32_t{stars.one} + int32_t{stars.two} + int32_t{stars.three}));
    return;
  }
  if (now.tilesLeft < before.tilesLeft && now.lastPairFace > 0) {
    Say(SpokenText("speech match", FaceName(set, now.lastPairFace), std::to_string(now.matches)));
    if (now.matches == 0 && now.tilesLeft > 0) Say(SpokenText("speech no matches"));
  } else if (now.tilesLeft > before.tilesLeft && before.lastPairFace > 0) {
    // The undone pair is the newest one of the old snapshot. After matching face 3 and then face
    // 5, one undo leaves 3 in the new snapshot, while the old one still holds 5.
    Say(SpokenText("speech undo", FaceName(set, before.lastPairFace)));
  } else if (now.selected != before.selected && now.selected != rules::NO_TILE) {
    Say(SpokenText("speech selected", Face(now.selected)));
  }
}

void BoardKeyboard::PlaceRing() {
  if (!ringOuter_) return;
  const Board& b = *board_;
  Tile* tile = focus_ != rules::NO_TILE ? b.TileOf(focus_) : nullptr;
  // The ring is placed in the local coordinates of TransformTiles, so a tile under another parent
  // cannot carry it. Tiles in flight are left out too.
  const bool show = tile && (keyboardInUse_ || IsSpokenFeedbackOn()) &&
                    b.BoardState == Board::BOARD_STATE::PLAYING && !b.isGenerating &&
                    b.ListAnimationTileUndo.empty() && !tile->MatchAnimation &&
                    tile->node().parent() == b.TransformTiles;
  ringOuter_->SetActive(show);
  ringInner_->SetActive(show);
  if (!show) return;
  // Screen pixels per board unit, so that the ring's lines keep their width at every zoom.
  const float pixelsPerUnit = b.node().WorldScale().x / std::max(b.UnitsPerPixel(), 1e-6f);
  engine::Vec2 centre{0, 0};
  engine::Vec2 size{2 * b.TheTileset.TileWidth, 2 * b.TheTileset.TileHeight};
  // The touch box gives the outline when there is one; otherwise two tile steps each way, centred
  // on the node.
  if (tile->TheBoxCollider) {
    centre = tile->TheBoxCollider->center;
    size = tile->TheBoxCollider->size;
  }
  const engine::Vec3 at = tile->node().localPosition;
  // Turns screen pixels into board units. At 1.5 pixels per unit the inset is 3 / 1.5 = 2, so the
  // inner line stands out 3 - 2 = 1 unit. Below 1 pixel per unit that figure turns negative and
  // the inner line falls inside the box.
  const float inset = kInnerInset / std::max(pixelsPerUnit, 0.01f);
  struct Part {
    engine::Node* node;
    float grow;
  };
  for (const Part& part : {Part{ringOuter_, kRingPad}, Part{ringInner_, kRingPad - inset}}) {
    part.node->localPosition = {at.x + centre.x, at.y + centre.y, kRingZ};
    auto* sprite = part.node->GetComponent<engine::SlicedSprite>();
    sprite->pixelsPerUnit = pixelsPerUnit;
    // The growth applies to both sides: a box 40 wide gets an outer ring of 40 + 2 x 3 = 46.
    sprite->dimensions = {size.x + 2 * part.grow, size.y + 2 * part.grow};
  }
}

// True means the key was used here; false leaves it to the caller. Any press brings the ring back,
// even of a key with no action, and releases are ignored.
bool BoardKeyboard::HandleKey(const engine::KeyEvent& key) {
  if (!board_ || !key.pressed) return false;
  using K = engine::Key;
  keyboardInUse_ = true;
  // A key may come before this frame's Update: take in what changed on the board first.
  NoticeChanges();
  KeepFocusValid();
  const bool plain = !key.mods.ctrl && !key.mods.alt && !key.mods.super;
  switch (key.key) {
    case K::Left:
      MoveFocus(rules::FocusDirection::Left);
      return true;
    case K::Right:
      MoveFocus(rules::FocusDirection::Right);
      return true;
    case K::Up:
      MoveFocus(rules::FocusDirection::Up);
      return true;
    case K::Down:
      MoveFocus(rules::FocusDirection::Down);
      return true;
    case K::Tab:
      TabFocus(key.mods.shift);
      return true;
    case K::Return:
    case K::KeypadEnter:
    case K::Space:
      ActivateFocus();
      return true;
    case K::Char:
      // Tested before the modifier check below, which turns away every letter held with Ctrl, Alt
      // or Super.
      if (key.ch == U'z' && key.mods.ctrl) {
        UndoKey();
        return true;
      }
      if (!plain) return false;
      switch (key.ch) {
        case U'h':
          HintKey();
          return true;
        case U's':
          ShuffleKey();
          return true;
        case U'r':
          RestartKey();
          return true;
        case U'd':
          DescribeKey();
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void BoardKeyboard::MoveFocus(rules::FocusDirection direction) {
  if (board_->BoardState != Board::BOARD_STATE::PLAYING) return;
  const int32_t to = rules::MoveFocus(board_->model, Spacing(), focus_, direction);
  if (to == rules::NO_TILE) return;
  if (to == focus_) {
    SayFocus();  // the edge: the player hears where the focus stays
    return;
  }
  SetFocus(to);
}

void BoardKeyboard::TabFocus(bool backwards) {
  if (board_->BoardState != Board::BOARD_STATE::PLAYING) return;
  const int32_t to = rules::NextFreeTile(board_->model, focus_, backwards);
  // No free tile leaves the focus where it was and says so.
  if (to == rules::NO_TILE) {
    Say(SpokenText("speech no free tiles"));
    return;
  }
  SetFocus(to);
}

void BoardKeyboard::ActivateFocus() {
  Board& b = *board_;
  if (b.BoardState != Board::BOARD_STATE::PLAYING || focus_ == rules::NO_TILE) return;
  Tile* tile = b.TileOf(focus_);
  if (!tile) return;
  // Read before the tap, which may change the board. The refusal is spoken only if the tile was
  // locked and the board was taking input.
  const bool locked = tile->State() == rules::TILE_STATE::LOCKED;
  b.TapTile(*tile);
  if (locked && !b.IgnoresGestures())
    Say(RefusalSentence(b.model, b.Locks(), focus_, Face(focus_)));
}

void BoardKeyboard::HintKey() {
  Board& b = *board_;
  if (b.BoardState != Board::BOARD_STATE::PLAYING || b.IgnoresGestures()) return;
  const rules::Hint hint = b.Hint();
  if (!hint.found) {
    Say(SpokenText("speech no matches"));
    return;
  }
  // The hinted face is queued first, then SetFocus adds the sentence for the tile's place.
  Say(SpokenText("speech hint", Face(hint.pair.first)));
  SetFocus(hint.pair.first);
}

void BoardKeyboard::ShuffleKey() {
  Board& b = *board_;
  if (b.BoardState != Board::BOARD_STATE::PLAYING || b.IgnoresGestures()) return;
  b.Show();
  // An unforced shuffle is declined while tiles are dealt or pairs fly. Success is announced by
  // NoticeChanges once the deal is over.
  b.Shuffle(false);
}

void BoardKeyboard::UndoKey() {
  Board& b = *board_;
  // A second undo waits until the pair of the first has landed.
  if (b.BoardState != Board::BOARD_STATE::PLAYING || b.IgnoresGestures() ||
      !b.ListAnimationTileUndo.empty()) {
    return;
  }
  if (b.UndoList.empty() || !b.UndoList.back()->TileB) {
    Say(SpokenText("speech nothing to undo"));
    return;
  }
  // Taken before UndoTo, so that the focus does not depend on the list entry outliving the call.
  Tile* back = b.UndoList.back()->TileB;
  // As a tap on the newest pair of the strip: land flights first, then fly it back.
  b.StopAllTileMatchAnimations();
  b.UndoTo(b.UndoList.back().get(), true);
  // Set directly, without SetFocus, because the tile still counts as matched in flight.
  // KeepFocusValid leaves it alone until landing and then stores its point.
  focus_ = back->index;
}

void BoardKeyboard::RestartKey() {
  Board& b = *board_;
  if (b.BoardState != Board::BOARD_STATE::PLAYING || b.IgnoresGestures()) return;
  // With no host, or one that cannot ask, the restart happens at once. Otherwise only the question
  // is spoken here, and the answer comes through the host.
  if (!b.host || !b.host->AskRestartBoard()) {
    b.RestartBoard();  // nobody to ask
    return;
  }
  Say(SpokenText("RESTART BOARD MESSAGE"));
  Say(SpokenText("speech yes no keys"));
}

// Changes nothing on the board, so unlike hint, shuffle, undo and restart it also works while
// gestures are ignored.
void BoardKeyboard::DescribeKey() {
  if (board_->BoardState != Board::BOARD_STATE::PLAYING) return;
  Say(DescriptionSentence(board_->model, board_->TheTileset.ID));
}

}  // namespace game
