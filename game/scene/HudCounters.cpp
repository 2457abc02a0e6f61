/*
 * Builds the two counters at the top of the main scene and then changes only their texts and
 * visibility. Build creates one node per counter and keeps pointers to it, its label and the
 * label's shadow; the other methods work through those pointers. The options are read afresh
 * whenever something is to be shown, so a changed setting takes effect at the next such call, not
 * by itself.
 */
#include "game/scene/HudCounters.h"

#include "engine/render/TextLabel.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

void PinTop(engine::Node* node, engine::Vec2 offset) {
  auto* a = node->AddComponent<GuiAnchor>();
  a->anchorHorizontal = GuiAnchor::AnchorHorizontal::Center;
  a->anchorVertical = GuiAnchor::AnchorVertical::Upper;
  a->anchorOffset = offset;
}

// Label and shadow must carry the same text. Both are null until Build has run, and then nothing
// is set.
void SetLabelPair(engine::TextLabel* label, engine::TextLabel* shadow, const std::string& text) {
  if (label) label->SetText(text);
  if (shadow) shadow->SetText(text);
}

}  // namespace

// Meant to run once: another call would add new nodes and leave the earlier ones out of the
// setters' reach.
void HudCounters::Build() {
  ui::LabelStyle counter;
  counter.size = ui::kTypeTitle;
  counter.anchor = engine::TextLabel::Anchor::MiddleLeft;
  counter.alignment = engine::TextLabel::Alignment::Left;
  counter.shadow = true;
  time_ = ui::MakeNode(&trans(), "Time");
  PinTop(time_, {-36, -48});
  ui::AddSprite(ui::MakeNode(time_, "Icon", {-20, 0, 0}), "clock", 28);
  TextTime = ui::MakeLabel(time_, "TextTime", {0, 0, 0}, "", counter, "00:00");
  TextTimeShadow = ui::ShadowOf(TextTime);
  matches_ = ui::MakeNode(&trans(), "MatchesLeft");
  PinTop(matches_, {0, -84});
  // Copied from `counter`, so the shadow stays switched on for the ShadowOf call below.
  ui::LabelStyle small = counter;
  small.size = ui::kTypeLabel;
  small.anchor = engine::TextLabel::Anchor::MiddleCenter;
  small.alignment = engine::TextLabel::Alignment::Center;
  small.color = ui::kTextSecondary;
  TextMatchesLeft = ui::MakeLabel(matches_, "TextMatchesLeft", {}, "", small);
  TextMatchesLeftShadow = ui::ShadowOf(TextMatchesLeft);
}

void HudCounters::SetTimeText(const std::string& text) {
  SetLabelPair(TextTime, TextTimeShadow, text);
}

void HudCounters::SetMatchesLeftText(const std::string& text) {
  // Looked up on every call, so a new language shows with the next update.
  const std::string label = LookUpText(app().globals(), "MENU MATCHES LEFT");
  SetLabelPair(TextMatchesLeft, TextMatchesLeftShadow, label + ": " + text);
}

void HudCounters::SetVisible(bool visible) {
  // Without options both counters are hidden, even when `visible` is true.
  const Options* options = app().globals().options.get();
  if (time_) time_->SetActive(visible && options && options->ShowTime);
  if (matches_) matches_->SetActive(visible && options && options->ShowMatchesLeft);
}

void HudCounters::HideClock() {
  if (time_) time_->SetActive(false);
}

// Only ever shows the clock; when the option is off it leaves the node as it is.
void HudCounters::ShowClockIfWanted() {
  const Options* options = app().globals().options.get();
  if (time_ && options && options->ShowTime) time_->SetActive(true);
}

}  // namespace game
