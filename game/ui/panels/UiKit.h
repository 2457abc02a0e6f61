#pragma once
// Building blocks of the interface, so that every panel shares one look: the palette and type
// scale of the game's design, and helpers that make interface-layer nodes with sprites from
// the main atlas, localised labels with optional shadows, panel cards and buttons.
//
// Sizes are interface units (one screen pixel at the usual window sizes). The type scale is
// three steps in a ratio of 1.25 (labels, body, titles) plus a display size for the title
// screen, all at least 16 units.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/TextLabel.h"

namespace engine {
class Node;
class Resources;
class Scene;
class SlicedSprite;
class Sprite;
class SpriteCollection;
}  // namespace engine

namespace game {

class ButtonBehaviour;

namespace ui {

inline constexpr engine::Color kAccent{186 / 255.0f, 28 / 255.0f, 42 / 255.0f, 1};
inline constexpr engine::Color kPanel{1, 1, 1, 0.85f};  // the atlas' panel is near-black
inline constexpr engine::Color kRow{1, 1, 1, 0.05f};
inline constexpr engine::Color kButtonFace{1, 1, 1, 0.08f};  // over the atlas' white button
inline constexpr engine::Color kTextSecondary{1, 1, 1, 0.7f};
inline constexpr engine::Color kShadow{0, 0, 0, 0.6f};

inline constexpr float kTypeLabel = 16;
inline constexpr float kTypeBody = 20;
inline constexpr float kTypeTitle = 25;
inline constexpr float kTypeDisplay = 61;  // 25 x 1.25^4

// An 8-unit grid; touch targets at least 44 units.
inline constexpr float kGrid = 8;
inline constexpr float kBarHeight = 88;
inline constexpr float kIconSize = 40;

// The main atlas with its nine-slice borders; decoded and parsed once per App and kept in the
// sprite library.
std::shared_ptr<const engine::SpriteCollection> MainAtlas(engine::Scene& scene);

// A node of the interface layer under `parent`.
engine::Node* MakeNode(engine::Node* parent, std::string name, engine::Vec3 position = {});
engine::Sprite* AddSprite(engine::Node* node, std::string_view frame, float size = 0);
engine::SlicedSprite* AddSliced(engine::Node* node, std::string_view frame, engine::Vec2 size);

struct LabelStyle {
  float size = kTypeBody;
  engine::TextLabel::Anchor anchor = engine::TextLabel::Anchor::MiddleCenter;
  engine::TextLabel::Alignment alignment = engine::TextLabel::Alignment::Center;
  engine::Color color = engine::Color::White();
  bool shadow = false;
  float maxWidth = 0;
};
// A label under `parent`: with `textId` it is localised (TextBehavior), else it shows `text`.
// With a shadow, the shadow is a second label one grid step behind, offset by (1.5, -1.5).
engine::TextLabel* MakeLabel(engine::Node* parent, std::string name, engine::Vec3 position,
                             const std::string& textId, const LabelStyle& style,
                             const std::string& text = {});
// The shadow label made with a label, or null.
engine::TextLabel* ShadowOf(engine::TextLabel* label);

// A rounded near-black card with a soft shadow, centred on its node, plus a touch box that
// keeps taps on the card from reaching the board.
engine::SlicedSprite* MakeCard(engine::Node* node, engine::Vec2 size, bool blockTaps = true);

struct ButtonStyle {
  engine::Vec2 size{112, 72};
  std::string icon;                // atlas frame, or empty
  std::string textId;              // label under the icon, or empty
  std::string backing = "button";  // sliced frame behind, or empty
  float iconSize = kIconSize;
};
// A button node that runs `command`; its backing sprite (if any) is the first child
// "Backing", the icon "Icon" and the label "Label".
ButtonBehaviour* MakeButton(engine::Node* parent, std::string name, engine::Vec3 position,
                            const std::string& command, const ButtonStyle& style);

}  // namespace ui
}  // namespace game
