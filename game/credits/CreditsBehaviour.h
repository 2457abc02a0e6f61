#pragma once
// The credits page: who made the game, in the player's language, in a vertical scroll area.
// The version line is also the support entry: five taps on it in a row, counted since the page
// was last shown, ask for a support code, which SupportCodes carries out.
//
// Built in code under a node that the credits panel gives it; the panel shows and hides it and
// calls OnShow (as the help page does).
//
// Decisions that are not obvious:
// - The desktop has no on-screen keyboard: the message box's text field takes the code. Its
//   text as last seen before it was confirmed and its final text are the same there, so the
//   second try of a code rarely differs from the first; both are still tried, in that order.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/app/QuorvinComponent.h"
#include "game/credits/CreditsHost.h"
#include "game/credits/SupportCodes.h"
#include "game/ui/panels/PageScroll.h"

namespace engine {
class Node;
class ScrollArea;
class TextLabel;
struct Gesture;
}  // namespace engine

namespace game {

class CreditsBehaviour : public QuorvinComponent {
 public:
  static constexpr int32_t TAPS_FOR_CODE = 5;
  static constexpr float WHEEL_STEP = 25;
  static constexpr const char* kEnterCodeMessage = "Press OK to enter code.";

  int32_t codeCounter = 0;
  // The code entry's text as last seen before it was confirmed.
  std::string previousKey;
  bool isEnteringCode = false;

  engine::ScrollArea* ScrollArea = nullptr;
  engine::Node* GoContent = nullptr;
  engine::Node* GoButtonCode = nullptr;
  engine::TextLabel* LabelVersion = nullptr;
  engine::TextLabel* LabelCreatedBy = nullptr;
  engine::TextLabel* LabelArtBy = nullptr;
  engine::TextLabel* LabelMusicBy = nullptr;
  engine::TextLabel* LabelThanksHeader = nullptr;
  engine::TextLabel* LabelThanks = nullptr;

  CreditsHost* host = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Builds the labels and the code button; called once by BuildCreditsPage.
  void Build();
  void Layout(engine::Vec2 size);
  engine::Vec2 size() const { return size_; }
  void OnShow();
  void ButtonCode();
  // The code entry was confirmed with `finalText`.
  void CodeEntered(const std::string& finalText);

  // "Tessaroon", " HD" in the high-resolution mode, and the version.
  static std::string VersionText(bool highResolution);
  SupportCodes& codes() { return *codes_; }

  void OnGesture(const engine::Gesture& gesture);

 private:
  engine::Vec2 size_{560, 640};
  std::unique_ptr<SupportCodes> codes_;
  int gestureListener_ = 0;
  PageScroll scroll_;
};

// Makes the credits page on a node of its own under `parent`, `size` interface units large.
CreditsBehaviour* BuildCreditsPage(engine::Node* parent, engine::Vec2 size, CreditsHost& host);

}  // namespace game
