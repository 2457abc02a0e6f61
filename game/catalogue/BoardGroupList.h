#pragma once
// The catalogue and every progress record: builds the list of catalogue boards, the daily
// records of the window and the tutorial's record; loads and saves them as the save manager's
// BoardGroups step; cuts the catalogue into groups of 100 for the group list; finds, resets and
// completes ranges of boards. It owns the board list's state (`boardList`), which navigates it.
//
// This is the data side of the group list screen; the screen reads the accessors below and
// plugs itself in through CatalogueHost. A setup replaces every record object and runs only at
// the start of a load, so new records never live without their progress for longer than that
// load takes. Today is the App's wall clock's local date. The App is handed in by the owner;
// the save manager's steps hand in its store, and the other changes of records (a setup, a
// reset) write to the App's, which must exist by then.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/catalogue/BoardCatalogue.h"
#include "game/catalogue/BoardData.h"
#include "game/catalogue/BoardList.h"
#include "game/catalogue/DailyBoards.h"
#include "game/persistence/SaveOwner.h"

namespace game {

class App;
class CatalogueHost;

class BoardGroupList : public SaveOwner {
 public:
  static constexpr int32_t NUM_STANDARD = catalogue::NUM_STANDARD;
  static constexpr int32_t NUM_RATE = catalogue::NUM_RATE;
  static constexpr int32_t NUM_NEW = catalogue::NUM_NEW;
  static constexpr int32_t NUM_PACK1 = catalogue::NUM_PACK1;
  static constexpr int32_t NUM_PACK2 = catalogue::NUM_PACK2;
  static constexpr int32_t NUM_PACK3 = catalogue::NUM_PACK3;
  static constexpr int32_t NUM_GROUP_ITEMS = catalogue::NUM_GROUP_ITEMS;
  static constexpr int32_t NUM_DAILY = daily::NUM_DAILY;
  static constexpr std::string_view PATH_DAILY = daily::PATH_DAILY;

  explicit BoardGroupList(App& app);

  catalogue::Records ListAllBoardDataItems;
  std::map<std::string, std::shared_ptr<BoardData>> ListAllDailyBoardDataItems;
  std::shared_ptr<BoardData> TutorialBoardData;
  int32_t rateBoardNum = -1;
  bool hasRunSetup = false;
  daily::Date dateLastRanSetup;
  BoardList boardList{*this};

  void SetHost(CatalogueHost* host);

  App& app() const { return app_; }

  void Setup();
  void ForceSetup();
  // SaveOwner: every catalogue record, then every daily record.
  void Save(const QuorvinSave& save) override;
  // Sets up first when not yet done; then every daily record, then every catalogue record.
  void Load(const QuorvinSave& save, QuorvinSave::SaveType saveType) override;

  void ClearBoards();
  void ResetBoardsToFrom(int32_t from, int32_t to);
  void ResetDailyBoardsToFrom(int32_t from, int32_t to);
  void CompleteBoardsToFrom(int32_t from, int32_t to);
  void CompleteDailyBoardsToFrom(int32_t from, int32_t to);

  // 0-based catalogue position of `file`, or -1.
  int32_t FindBoardData(const std::string& file) const;
  std::shared_ptr<BoardData> FindDailyBoardData(const std::string& file) const;
  // The daily record of a date, null when the date is outside the window.
  std::shared_ptr<BoardData> FindDailyBoardData(const daily::Date& date) const;
  std::shared_ptr<BoardData> TodaysDailyBoardData() const;
  int32_t GetGroupPercentage(int32_t fromBoard, int32_t toBoard) const;
  int32_t CountNumAllStarsCompletedBoards() const;

  static int32_t GetDailyBoard(const daily::Date& day) { return daily::GetDailyBoard(day); }
  static std::string GetDailyBoardPath(const daily::Date& dt) {
    return daily::GetDailyBoardPath(dt);
  }
  // Rebuilds the daily records of the window from the local save and deletes the keys of the
  // daily files that no date of the window uses.
  void CreateDailyBoardDataItems(const QuorvinSave& save);

  // The group list's sections, made by each setup.
  const std::vector<std::shared_ptr<const BoardGroup>>& MainGroups() const { return mainGroups_; }
  const std::vector<std::shared_ptr<const BoardGroup>>& PackGroups() const { return packGroups_; }
  // The group list screen's OnShow: a setup ran on an earlier day than today.
  bool IsSetupOutdated() const;
  // The rate boards' catalogue numbers (rateBoardNum + 1 to + 25), or {-1, -1} without them.
  std::pair<int32_t, int32_t> RateBoardNumbers() const;

  // Today's local date by the App's wall clock.
  daily::Date Today() const;

 private:
  void Setup(const QuorvinSave& save);
  void MakeGroups();
  // The App's save store; an error (std::logic_error) before the App has one.
  QuorvinSave Store() const;

  App& app_;
  CatalogueHost* host_ = nullptr;
  bool createdDailyItem_ = false;
  std::vector<std::shared_ptr<const BoardGroup>> mainGroups_;
  std::vector<std::shared_ptr<const BoardGroup>> packGroups_;
};

}  // namespace game
