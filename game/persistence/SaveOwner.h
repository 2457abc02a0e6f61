#pragma once
// What the save manager asks of the parts whose state travels in the save.
#include <string>

#include "game/persistence/QuorvinSave.h"

namespace game {

// A part that writes its keys into the local map on every save and reads them back (merging
// from another save type) on every load. The manager hands in its own store each time.
class SaveOwner {
 public:
  virtual ~SaveOwner() = default;
  virtual void Save(const QuorvinSave& save) = 0;
  virtual void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) = 0;
};

// The accounts client's side of a save: it gets the list form of the save text and decides
// itself whether to send it (an account exists, the last send is far enough back).
class AccountsSaveSink {
 public:
  virtual ~AccountsSaveSink() = default;
  virtual void ServerSetSave(const std::string& saveText) = 0;
};

// The owners of one save and one load, in the order they run. Save runs Options,
// BoardGroups, Board (only when saving the board in progress), Goals, then writes the slot;
// Load reads the slot, then runs Options, BoardGroups, Goals, OnlineOptions (whose Load
// always reads the local copy). The board in progress is loaded by the board itself once a
// tile set is ready, and online options save themselves when a feed arrives.
enum class SaveStep { Options, BoardGroups, Board, Goals, OnlineOptions };
inline constexpr int kSaveStepCount = 5;

}  // namespace game
