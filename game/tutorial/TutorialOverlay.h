#pragma once
// One message band of the tutorial: a rounded background sprite with a white label and the
// same text in black just behind it, laid out across the lower or upper part of the screen.
//
// The tutorial fades the label and its shadow separately from the background (the closing
// message swaps its text with the band staying), so the fades are split the same way. Each
// fade first stops the running fades of the same nodes, which also drops their completion:
// a closed tutorial must never be re-opened by the end of an old fade.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class TutorialOverlay {
 public:
  enum class Edge { Bottom, Top };

  engine::Node* node = nullptr;
  engine::TextLabel* label = nullptr;
  engine::TextLabel* shadow = nullptr;
  engine::SlicedSprite* background = nullptr;

  // Builds the band (inactive) under `parent`; `edge` decides where it sits on the screen.
  void Build(engine::Node* parent, const std::string& name, Edge edge);
  // Sets the text of the label and its shadow and fits the band around it.
  void SetText(const std::string& text);
  const std::string& text() const;
  // Sizes and places the band for a screen of `screen` interface units.
  void Layout(engine::Vec2 screen);

  void Show();
  void Hide();  // at once, fades stopped
  bool IsShown() const;

  // Label white and shadow black, both at `alpha` at once.
  void SetTextAlpha(float alpha);
  // Label and shadow from their alpha to `alpha` in `seconds`, without easing; then `done`.
  void FadeText(float alpha, float seconds, std::function<void()> done = {});
  // The background to black at `alpha` in `seconds`; then `done`.
  void FadeBackground(float alpha, float seconds, std::function<void()> done = {});
  void StopFades();

 private:
  Edge edge_ = Edge::Bottom;
  engine::Vec2 screen_{640, 960};
};

}  // namespace game
