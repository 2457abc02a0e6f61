/*
 * Builds one message band and keeps its label, shadow and background in step. SetText and Layout
 * both refit the band to the text, using the last screen size, and the fades run as tweens on the
 * nodes' colours. Build must come first, because the other methods, apart from IsShown, use its
 * nodes unchecked.
 */
#include "game/tutorial/TutorialOverlay.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kMaxWidth = 720;
constexpr float kPadding = ui::kGrid * 3;
constexpr float kMargin = ui::kGrid * 3;
// The top band sits below the menu bar, which is open whenever the undo message shows.
constexpr float kTopOffset = ui::kBarHeight + ui::kGrid * 2;

engine::TweenManager& Tweens(engine::Node& n) {
  return *n.scene().services().tweens;
}

}  // namespace

// Text and background start at alpha 0, so a first fade begins from nothing.
void TutorialOverlay::Build(engine::Node* parent, const std::string& name, Edge edge) {
  edge_ = edge;
  node = ui::MakeNode(parent, name);
  engine::Node* back = ui::MakeNode(node, name + "Background", {0, 0, 0.5f});
  background = ui::AddSliced(back, "panel", {kMaxWidth, 96});
  back->color = {0, 0, 0, 0};
  ui::LabelStyle style;
  style.size = ui::kTypeTitle;
  style.shadow = true;
  style.maxWidth = kMaxWidth - 2 * kPadding;
  label = ui::MakeLabel(node, name + "Label", {0, 0, -0.5f}, "", style);
  shadow = ui::ShadowOf(label);
  SetTextAlpha(0);
  node->SetActive(false);
}

void TutorialOverlay::SetText(const std::string& text) {
  label->SetText(text);
  if (shadow) shadow->SetText(text);
  Layout(screen_);
}

const std::string& TutorialOverlay::text() const {
  return label->text();
}

void TutorialOverlay::Layout(engine::Vec2 screen) {
  screen_ = screen;
  // On the default 640-unit screen the margins decide the width; kMaxWidth caps it on wide ones.
  const float width = std::min(kMaxWidth, screen.x - 2 * kMargin);
  label->maxWidth = width - 2 * kPadding;
  if (shadow) shadow->maxWidth = label->maxWidth;
  // The wrap width is set above because Measure depends on it. The floor keeps an empty text's
  // band one title size high, plus padding.
  const float height = std::max(label->Measure().y, ui::kTypeTitle) + 2 * kPadding;
  background->dimensions = {width, height};
  // The edge nearest the screen border stays fixed and a longer text grows the band inwards: at
  // the bottom of a 960-unit screen, the lower edge stays at -480 + kMargin.
  const float y = edge_ == Edge::Bottom ? -screen.y / 2 + kMargin + height / 2
                                        : screen.y / 2 - kTopOffset - height / 2;
  node->localPosition = {0, y, node->localPosition.z};
}

void TutorialOverlay::Show() {
  node->SetActive(true);
}

void TutorialOverlay::Hide() {
  StopFades();
  node->SetActive(false);
}

bool TutorialOverlay::IsShown() const {
  return node && node->active();
}

// Leaves running fades alone, and they would overwrite this alpha, so stop them first.
void TutorialOverlay::SetTextAlpha(float alpha) {
  label->node().color = {1, 1, 1, alpha};
  if (shadow) shadow->node().color = {0, 0, 0, alpha};
}

void TutorialOverlay::FadeText(float alpha, float seconds, std::function<void()> done) {
  engine::TweenManager& tweens = Tweens(*node);
  tweens.StopAll(&label->node());
  if (shadow) {
    tweens.StopAll(&shadow->node());
    tweens.Start(&shadow->node(), seconds, engine::TweenConfig::ColorTo({0, 0, 0, alpha}));
  }
  // Only the label's tween carries the completion, so it runs once, with or without a shadow.
  tweens.Start(&label->node(), seconds,
               engine::TweenConfig::ColorTo({1, 1, 1, alpha}).OnComplete(std::move(done)));
}

void TutorialOverlay::FadeBackground(float alpha, float seconds, std::function<void()> done) {
  engine::TweenManager& tweens = Tweens(*node);
  engine::Node& back = background->node();
  // Stops the background's tweens alone, so a text fade started just before keeps running.
  tweens.StopAll(&back);
  tweens.Start(&back, seconds,
               engine::TweenConfig::ColorTo({0, 0, 0, alpha}).OnComplete(std::move(done)));
}

void TutorialOverlay::StopFades() {
  engine::TweenManager& tweens = Tweens(*node);
  tweens.StopAll(&label->node());
  if (shadow) tweens.StopAll(&shadow->node());
  tweens.StopAll(&background->node());
}

}  // namespace game
