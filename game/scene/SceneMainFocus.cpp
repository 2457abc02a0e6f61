// The keyboard focus over the screen in front of the board: the targets of every screen (its
// buttons, list rows, calendar days, goals, the options' sliders and check boxes, the
// accounts fields) gathered from what shows now, handed to the ScreenFocus, and the words
// spoken for each target.
//
// What shows, in the order its targets are walked: the full screen (or the title), the
// finished and no-more-matches panels, the menu bar, and the two menu buttons while no full
// screen covers the board. The screen holds the keys while the board does not, and while a
// menu bar that the back or menu key opened shows over the board in play; a bar that opened
// on its own (the puzzle menu after a hint) leaves the keys with the board.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/audio/Narrator.h"
#include "game/audio/ScreenSpeech.h"
#include "game/board/Board.h"
#include "game/catalogue/BoardCatalogue.h"
#include "game/catalogue/BoardData.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/catalogue/DailyBoards.h"
#include "game/catalogue/screens/BoardItems.h"
#include "game/catalogue/screens/DailyScreenBehaviour.h"
#include "game/goals/Goal.h"
#include "game/goals/screens/GoalItem.h"
#include "game/scene/SceneMain.h"
#include "game/scene/SceneMainAdapters.h"
#include "game/ui/TextFieldBehaviour.h"
#include "game/ui/focus/FocusTarget.h"
#include "game/ui/options/ContentItems.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/StartupBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

bool Showing(const QuorvinPanel* panel) {
  return panel && panel->IsActive && panel->IsShowing();
}

// The first non-empty label of a node's subtree, as shown (colour codes taken out).
std::string LabelText(engine::Node& node) {
  std::vector<engine::TextLabel*> labels;
  node.GetComponentsInChildren(labels);
  for (engine::TextLabel* label : labels) {
    if (!label->node().ActiveInHierarchy()) continue;
    std::string text = speech::PlainText(label->text());
    if (!text.empty()) return text;
  }
  return {};
}

// The box the ring goes round, in the node's local units: the target's own, the touch box, or
// the row's backing.
bool BoxOf(engine::Node& node, const FocusTarget* target, engine::Vec2& center,
           engine::Vec2& size) {
  if (target && target->size.x > 0 && target->size.y > 0) {
    center = target->center;
    size = target->size;
    return true;
  }
  // A target of its own (a check box row) is ringed round its backing, the whole row.
  engine::Node* backing = target ? node.Find("Backing") : nullptr;
  if (auto* sliced = backing ? backing->GetComponent<engine::SlicedSprite>() : nullptr) {
    center = {backing->localPosition.x, backing->localPosition.y};
    size = sliced->dimensions;
    if (size.x > 0 && size.y > 0) return true;
  }
  if (auto* box = node.GetComponent<engine::BoxCollider>()) {
    center = box->center;
    size = box->size;
    return size.x > 0 && size.y > 0;
  }
  for (const char* name : {"SpriteBackground", "Backing", "Background"}) {
    engine::Node* back = node.Find(name);
    auto* sliced = back ? back->GetComponent<engine::SlicedSprite>() : nullptr;
    if (!sliced) continue;
    center = {back->localPosition.x, back->localPosition.y};
    size = sliced->dimensions;
    return size.x > 0 && size.y > 0;
  }
  return false;
}

}  // namespace

std::string SceneMain::FocusSpeech(engine::Node& node) const {
  if (auto* row = node.GetComponent<BoardItem>()) {
    const auto& record = row->BoardData;
    if (!record) return {};
    if (record->IsDailyExclusive) return LabelText(row->TextBoardNumber->node());
    const int32_t adjust = TheBoardGroups && TheBoardGroups->boardList.boardGroupItem
                               ? TheBoardGroups->boardList.boardGroupItem->AdjustNumber
                               : 0;
    return speech::BoardRow(record->BoardNumber - adjust, record->Completed,
                            record->GetNumCompletedStars(), record->CompletedTime);
  }
  if (auto* group = node.GetComponent<BoardGroupItem>()) {
    std::string description = LabelText(group->LabelDescription->node());
    // The second section's groups read like the first's ("Boards 1-100"): its header goes first,
    // as the eye sees it above them.
    if (TheBoardGroups && group->group) {
      const auto& packs = TheBoardGroups->PackGroups();
      if (std::find(packs.begin(), packs.end(), group->group) != packs.end()) {
        description = SpokenText("premium boards") + ": " + description;
      }
    }
    return speech::GroupRow(description, LabelText(group->LabelProgress->node()));
  }
  if (auto* day = node.GetComponent<DailyScreenItem>()) {
    const daily::Date& d = day->dailyDate;
    const std::string date = SpokenText(daily::MonthTextId(d.month)) + " " + std::to_string(d.day) +
                             ", " + std::to_string(d.year);
    std::shared_ptr<BoardData> record =
        TheBoardGroups ? TheBoardGroups->FindDailyBoardData(d) : nullptr;
    const bool done = record && record->Completed;
    return speech::CalendarDay(date, day->futureDate, done,
                               done ? record->GetNumCompletedStars() : 0,
                               done ? record->CompletedTime : -1);
  }
  if (auto* goal = node.GetComponent<GoalItem>()) {
    return speech::GoalRow(
        LabelText(goal->LabelGoalDescription->node()), LabelText(goal->LabelGoalReward->node()),
        LabelText(goal->LabelGoalProgress->node()), goal->goal && goal->goal->Obtained);
  }
  if (auto* entry = node.GetComponent<ContentItem>()) {
    const bool chosen = entry->SpriteSelected && entry->SpriteSelected->active();
    const std::string name =
        speech::ContentEntryName(entry->Kind() == ContentEntry::Kind::Background, entry->Name());
    return chosen ? SpokenText("speech focus selected", name) : speech::Button(name);
  }
  if (auto* field = node.GetComponent<TextFieldBehaviour>()) {
    const std::string name =
        field->placeholder ? speech::PlainText(field->placeholder->text()) : "";
    const bool hidden = field->field.isPasswordEntry;
    return speech::Field(name, hidden ? std::string() : field->Text(),
                         hidden && !field->Text().empty());
  }
  if (auto* button = node.GetComponent<ButtonBehaviour>()) {
    std::string label = LabelText(node);
    return speech::Button(label.empty() ? speech::CommandName(button->command) : label);
  }
  return LabelText(node);
}

std::vector<FocusItem> SceneMain::ScreenFocusItems(const void*& screen) const {
  std::vector<engine::Node*> roots;
  screen = nullptr;
  auto add = [&](engine::Node* root, const void* id) {
    if (!root || !root->ActiveInHierarchy()) return;
    roots.push_back(root);
    if (!screen) screen = id;
  };
  const bool fullScreen = Showing(CurrentMainPanel);
  if (fullScreen) add(CurrentMainPanel->GetPanelTransform(), CurrentMainPanel);
  add(TransformPanelFinished, TransformPanelFinished);
  if (noMoreMatchesShowing_) add(TransformPanelNoMoreMatches, TransformPanelNoMoreMatches);
  if (Showing(CurrentBarPanel)) add(CurrentBarPanel->GetPanelTransform(), CurrentBarPanel);
  if (!fullScreen) {
    // The title stands as a node of its own, under the bars.
    if (TheStartupBehaviour) add(TheStartupBehaviour->GetPanelTransform(), TheStartupBehaviour);
    add(GoButtonMenu, GoButtonMenu);
    add(GoButtonPuzzleMenu, GoButtonPuzzleMenu);
  }

  std::vector<FocusItem> items;
  int layer = 0;
  std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
    if (!n.active() || n.destroyed()) return;
    auto* target = n.GetComponent<FocusTarget>();
    auto* button = n.GetComponent<ButtonBehaviour>();
    auto* row = n.GetComponent<ListItem>();
    auto* goal = n.GetComponent<GoalItem>();
    auto* entry = n.GetComponent<ContentItem>();
    if (target || button || row || goal || entry) {
      auto* collider = n.GetComponent<engine::BoxCollider>();
      FocusItem item;
      item.node = &n;
      item.layer = layer;
      const bool usable = !(button && collider && !collider->enabled);
      if (entry) item.size = {ContentItem::WIDTH, ContentItem::HEIGHT};
      if (usable && (entry || BoxOf(n, target, item.center, item.size))) {
        engine::Node* at = &n;
        if (target && target->activate) {
          item.activate = target->activate;
        } else if (button) {
          item.activate = [ref = n.ref()] {
            if (engine::Node* p = ref.Get()) {
              if (auto* b = p->GetComponent<ButtonBehaviour>()) b->Press();
            }
          };
        } else if (entry) {
          item.activate = [ref = n.ref()] {
            if (engine::Node* p = ref.Get()) {
              if (auto* e = p->GetComponent<ContentItem>()) e->Choose();
            }
          };
        } else if (row) {
          item.activate = [ref = n.ref()] {
            if (engine::Node* p = ref.Get()) {
              if (auto* r = p->GetComponent<ListItem>()) r->Click();
            }
          };
        }
        if (target) item.adjust = target->adjust;
        if (target && target->spoken) {
          item.spoken = target->spoken;
        } else {
          item.spoken = [this, ref = at->ref()] {
            engine::Node* p = ref.Get();
            return p ? FocusSpeech(*p) : std::string();
          };
        }
        item.takesText = (target && target->takesText) || n.GetComponent<TextFieldBehaviour>();
        items.push_back(std::move(item));
        return;
      }
    }
    for (const auto& child : n.children()) walk(*child);
  };
  for (engine::Node* root : roots) {
    walk(*root);
    ++layer;
  }
  return items;
}

void SceneMain::CollectScreenFocus() {
  const void* screen = nullptr;
  std::vector<FocusItem> items = ScreenFocusItems(screen);
  screenFocus_.SetItems(screen, std::move(items));
  // A field that took the typing keys (a tap on it, Enter in the field before) has the focus.
  for (const FocusItem& item : screenFocus_.Ordered()) {
    auto* field = item.takesText ? item.node->GetComponent<TextFieldBehaviour>() : nullptr;
    if (field && field->HasFocus() && screenFocus_.Focused() != &item) {
      screenFocus_.FocusNode(item.node);
      break;
    }
  }
}

bool SceneMain::ScreenHasKeyFocus() const {
  if (TheMessageBoxBehaviour && TheMessageBoxBehaviour->IsActive) return false;
  if (screenFocus_.Ordered().empty()) return false;
  const bool boardHasKeys = TheBoardKeyboard && IsBoardPlaying() && !TheBoard->IgnoresGestures();
  if (!boardHasKeys) return true;
  return barFromKey_ && barFromKey_ == CurrentBarPanel && Showing(barFromKey_);
}

void SceneMain::ScreenKey(const engine::KeyEvent& key) {
  // An earlier key of the frame may have changed the screen.
  CollectScreenFocus();
  screenFocus_.Key(key);
}

void SceneMain::NoteBarFromKey(QuorvinPanel* bar) {
  barFromKey_ = Showing(bar) ? bar : nullptr;
}

void SceneMain::UpdateScreenFocus() {
  const engine::Input& input = *services().input;
  if (input.PointerPressed()) {
    screenFocus_.PointerPressed();
    boxKeyboard_ = false;
  }
  if (barFromKey_ && !Showing(barFromKey_)) barFromKey_ = nullptr;
  CollectScreenFocus();
  screenFocus_.BuildRing(interfaceRoot_, ui::MainAtlas(scene()));
  const bool boxOpen = TheMessageBoxBehaviour && TheMessageBoxBehaviour->IsActive;
  const bool screenKeys = ScreenHasKeyFocus();
  const bool ringWanted = screenFocus_.KeyboardInUse() || IsSpokenFeedbackOn();
  if (boxOpen) {
    if (!input.KeysPressed().empty()) boxKeyboard_ = true;
    // The box keeps its own focus over its buttons; the ring and the words follow it.
    engine::Node* button = TheMessageBoxBehaviour->FocusedButton();
    FocusItem item;
    if (button) {
      item.node = button;
      BoxOf(*button, nullptr, item.center, item.size);
    }
    boxRing_.SetItems(TheMessageBoxBehaviour,
                      button ? std::vector<FocusItem>{item} : std::vector<FocusItem>{});
    boxRing_.BuildRing(interfaceRoot_, ui::MainAtlas(scene()));
    boxRing_.UpdateRing(button && (boxKeyboard_ || IsSpokenFeedbackOn()));
    screenFocus_.UpdateRing(false);
    const MessageBoxBehaviour::MessageBoxItem* shown = TheMessageBoxBehaviour->CurrentItem.get();
    if (shown != spokenBox_ || button != spokenBoxButton_) {
      std::string sentence;
      if (shown != spokenBox_ && shown)
        sentence = speech::Message(speech::PlainText(shown->message));
      if (button) {
        const std::string label = LabelText(*button);
        if (!label.empty()) sentence += (sentence.empty() ? "" : " ") + speech::Button(label);
      }
      spokenBox_ = shown;
      spokenBoxButton_ = button;
      if (services().speech) Narrate(*services().speech, sentence, true);
    }
    return;
  }
  spokenBox_ = nullptr;
  spokenBoxButton_ = nullptr;
  boxRing_.UpdateRing(false);
  screenFocus_.UpdateRing(screenKeys && ringWanted);
  if (!screenKeys) {
    screenFocus_.TakeSpeech();  // nothing is said for a screen the keys do not reach
    return;
  }
  const std::string sentence = screenFocus_.TakeSpeech();
  if (!sentence.empty() && services().speech) Narrate(*services().speech, sentence, true);
}

}  // namespace game
