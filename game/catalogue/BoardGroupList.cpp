/*
 * Builds the records of the catalogue, daily and tutorial boards, cuts the catalogue into groups
 * and moves progress between the records and the save store. Load runs Setup first when
 * hasRunSetup is false, since Setup makes the records that the load then fills. ForceSetup lowers
 * that flag so that its own load rebuilds them. Range resets change memory and store at once,
 * while range completions change only memory until Save runs.
 */
#include "game/catalogue/BoardGroupList.h"

#include <algorithm>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/settings/Options.h"

namespace game {
namespace {

using SaveType = QuorvinSave::SaveType;

BoardData& Record(const std::shared_ptr<BoardData>& r) {
  return *r;
}
BoardData& Record(const std::pair<const std::string, std::shared_ptr<BoardData>>& e) {
  return *e.second;
}

// Calls `fn` on each record of `records` (the catalogue or the daily dictionary) whose
// BoardNumber lies in from..to, both included.
template <typename Container, typename Fn>
void ForNumbers(const Container& records, int32_t from, int32_t to, Fn fn) {
  for (const auto& entry : records) {
    BoardData& r = Record(entry);
    if (r.BoardNumber >= from && r.BoardNumber <= to) fn(r);
  }
}

void Complete(BoardData& r) {
  r.Completed = true;
  r.CompletedStars = {true, true, true};
  r.CompletedTime = 120;
}

auto Clear(const QuorvinSave& save) {
  // The store handle is captured by copy: ClearBoards keeps the lambda after the temporary from
  // Store() is gone, so a reference would dangle.
  return [save](BoardData& r) {
    r.ClearBoard();
    r.ClearSave(save);
  };
}

}  // namespace

BoardGroupList::BoardGroupList(App& app) : app_(app) {
  dateLastRanSetup = Today();
}

daily::Date BoardGroupList::Today() const {
  return daily::DateOnly(app_.services().wallClock.Now());
}

QuorvinSave BoardGroupList::Store() const {
  // Fetched on each call instead of kept, so a save manager swapped in later is used at once.
  return QuorvinSave::Of(app_.globals().saveManager, "The board records");
}

void BoardGroupList::SetHost(CatalogueHost* host) {
  host_ = host;
  boardList.SetHost(host);
}

void BoardGroupList::Setup() {
  Setup(Store());
}

void BoardGroupList::Setup(const QuorvinSave& save) {
  dateLastRanSetup = Today();
  if (host_ && !createdDailyItem_) {
    host_->CreateDailyBoardItem();
    createdDailyItem_ = true;
  }
  // Held across the replacement so that RelinkCurrentBoard can tell that the current board was the
  // tutorial and move it to the new record.
  const std::shared_ptr<BoardData> oldTutorial = TutorialBoardData;
  TutorialBoardData = std::make_shared<BoardData>(std::string(catalogue::TUTORIAL_BOARD), -1);
  // Daily records load their local progress here, while the catalogue records below stay empty
  // until Load reaches them.
  CreateDailyBoardDataItems(save);

  ListAllBoardDataItems.clear();
  const std::shared_ptr<Options>& options = app_.globals().options;
  const auto files = catalogue::CatalogueFiles(options && options->DidRate);
  ListAllBoardDataItems.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    auto r = std::make_shared<BoardData>(files[i].file, static_cast<int32_t>(i + 1));
    r->IsNew = files[i].isNew;
    ListAllBoardDataItems.push_back(std::move(r));
  }
  rateBoardNum = FindBoardData("rate/rate-001");

  // Needs the finished list, because each group is written into its records by position.
  MakeGroups();
  boardList.RelinkCurrentBoard(oldTutorial);
  if (host_) host_->ShowGroupList();
  hasRunSetup = true;
}

void BoardGroupList::MakeGroups() {
  const int32_t total = static_cast<int32_t>(ListAllBoardDataItems.size());
  // Packs are the tail of the catalogue: 2000 files with 600 in packs leave 1400 for the main
  // section, and the first pack group starts at 1401 with adjust 1400, so its boards can be
  // numbered from 1 again.
  const int32_t mainSize = total - catalogue::NUM_PACKS;
  auto make = [this](int32_t start, int32_t last, int32_t adjust) {
    std::vector<std::shared_ptr<const BoardGroup>> made;
    for (const BoardGroup& g : catalogue::SectionGroups(start, last, adjust)) {
      auto group = std::make_shared<const BoardGroup>(g);
      for (int32_t pos = g.FromBoard; pos <= g.ToBoard; ++pos) {
        // Positions are 1-based, the vector 0-based; a group's records and its section list share
        // one object.
        ListAllBoardDataItems[static_cast<size_t>(pos - 1)]->BoardGroupItem = group;
      }
      made.push_back(std::move(group));
    }
    return made;
  };
  mainGroups_ = make(1, mainSize, 0);
  packGroups_ = make(mainSize + 1, total, mainSize);
  boardList.boardGroupItem = mainGroups_.empty() ? nullptr : mainGroups_.front();
}

void BoardGroupList::ForceSetup() {
  if (host_) host_->ResetDailySelection();
  // Makes the Load below run Setup; progress not yet saved is lost, as the new records read only
  // the local save.
  hasRunSetup = false;
  Load(Store(), SaveType::Local);
}

void BoardGroupList::Save(const QuorvinSave& save) {
  for (const auto& r : ListAllBoardDataItems) r->Save(save);
  for (const auto& [file, r] : ListAllDailyBoardDataItems) r->Save(save);
}

void BoardGroupList::Load(const QuorvinSave& save, SaveType saveType) {
  if (!hasRunSetup) Setup(save);
  for (const auto& [file, r] : ListAllDailyBoardDataItems) r->Load(save, saveType);
  for (const auto& r : ListAllBoardDataItems) r->Load(save, saveType);
}

void BoardGroupList::CreateDailyBoardDataItems(const QuorvinSave& save) {
  ListAllDailyBoardDataItems.clear();
  const std::vector<daily::Date> dates = daily::WindowDates(Today());
  for (size_t i = 0; i < dates.size(); ++i) {
    auto r = std::make_shared<BoardData>(daily::GetDailyBoardPath(dates[i]),
                                         static_cast<int32_t>(i + 1));
    r->IsDailyExclusive = true;
    r->Load(save, SaveType::Local);
    ListAllDailyBoardDataItems.emplace(r->BoardFile, std::move(r));
  }
  // Daily files are reused after 430 days, so a key left from an old date would show up as
  // progress on the new one. This must follow the loop above, or keys still in the window would be
  // deleted too.
  for (int32_t j = 1; j <= NUM_DAILY; ++j) {
    const std::string path = daily::DailyBoardPathOfNumber(j);
    if (!ListAllDailyBoardDataItems.contains(path)) {
      save.DeleteKey(board_record::SaveKey(path));
    }
  }
}

void BoardGroupList::ClearBoards() {
  // Taken before any record changes: without a save manager it throws and the records stay as they
  // were.
  const auto clear = Clear(Store());
  for (const auto& r : ListAllBoardDataItems) clear(*r);
  for (const auto& [file, r] : ListAllDailyBoardDataItems) clear(*r);
}

void BoardGroupList::ResetBoardsToFrom(int32_t from, int32_t to) {
  ForNumbers(ListAllBoardDataItems, from, to, Clear(Store()));
}

void BoardGroupList::ResetDailyBoardsToFrom(int32_t from, int32_t to) {
  ForNumbers(ListAllDailyBoardDataItems, from, to, Clear(Store()));
}

void BoardGroupList::CompleteBoardsToFrom(int32_t from, int32_t to) {
  ForNumbers(ListAllBoardDataItems, from, to, Complete);
}

void BoardGroupList::CompleteDailyBoardsToFrom(int32_t from, int32_t to) {
  ForNumbers(ListAllDailyBoardDataItems, from, to, Complete);
}

int32_t BoardGroupList::FindBoardData(const std::string& file) const {
  for (size_t i = 0; i < ListAllBoardDataItems.size(); ++i) {
    if (ListAllBoardDataItems[i]->BoardFile == file) return static_cast<int32_t>(i);
  }
  return -1;
}

std::shared_ptr<BoardData> BoardGroupList::FindDailyBoardData(const std::string& file) const {
  const auto it = ListAllDailyBoardDataItems.find(file);
  return it == ListAllDailyBoardDataItems.end() ? nullptr : it->second;
}

std::shared_ptr<BoardData> BoardGroupList::FindDailyBoardData(const daily::Date& date) const {
  // Two dates 430 days apart share a file: only a date of the window of the last setup owns
  // its record.
  const daily::Window w = daily::DailyWindow(dateLastRanSetup);
  const int32_t d = Globals::GetDateAsInt(date);
  if (d < Globals::GetDateAsInt(w.first) || d > Globals::GetDateAsInt(w.last)) return nullptr;
  return FindDailyBoardData(daily::GetDailyBoardPath(date));
}

std::shared_ptr<BoardData> BoardGroupList::TodaysDailyBoardData() const {
  // Looks up the file without the window check of the date overload; null when the last setup did
  // not list today's file.
  return FindDailyBoardData(daily::GetDailyBoardPath(Today()));
}

int32_t BoardGroupList::GetGroupPercentage(int32_t fromBoard, int32_t toBoard) const {
  return catalogue::GroupPercentage(ListAllBoardDataItems, fromBoard, toBoard);
}

int32_t BoardGroupList::CountNumAllStarsCompletedBoards() const {
  return static_cast<int32_t>(
      std::count_if(ListAllBoardDataItems.begin(), ListAllBoardDataItems.end(),
                    [](const auto& r) { return r->GetNumCompletedStars() == 3; }));
}

bool BoardGroupList::IsSetupOutdated() const {
  // Any difference counts, so a clock set back to an earlier day also asks for a new setup.
  return Globals::GetDateAsInt(Today()) != Globals::GetDateAsInt(dateLastRanSetup);
}

std::pair<int32_t, int32_t> BoardGroupList::RateBoardNumbers() const {
  if (rateBoardNum < 0) return {-1, -1};
  // Turns the 0-based position into board numbers: 300 gives 301 to 325.
  return {rateBoardNum + 1, rateBoardNum + NUM_RATE};
}

}  // namespace game
