#pragma once
// The clock and the matches-left counter at the top edge of the main scene, each a label with
// its shadow ("TextTime", "TextMatchesLeft"). The board sets their texts through its host;
// each shows only while the options want it shown and nothing covers the top edge.
#include <string>

#include "game/app/QuorvinComponent.h"

namespace engine {
class TextLabel;
}

namespace game {

class HudCounters : public QuorvinComponent {
 public:
  engine::TextLabel* TextTime = nullptr;
  engine::TextLabel* TextTimeShadow = nullptr;
  engine::TextLabel* TextMatchesLeft = nullptr;
  engine::TextLabel* TextMatchesLeftShadow = nullptr;

  // Builds both counters under the component's node, pinned to the top centre.
  void Build();

  void SetTimeText(const std::string& text);
  // Shows "<MENU MATCHES LEFT>: `text`" in the current language.
  void SetMatchesLeftText(const std::string& text);
  // Both counters as the options want them, or neither (a bar covers the top edge).
  void SetVisible(bool visible);
  // The clock alone: the finished screen puts it away, and gives it back when the options want
  // it shown.
  void HideClock();
  void ShowClockIfWanted();

 private:
  engine::Node* time_ = nullptr;
  engine::Node* matches_ = nullptr;
};

}  // namespace game
