// The popup's nodes, built in code: a near-black strip pinned above the bottom edge of the
// screen with an icon on its left and one line of text beside it. The panel node itself moves
// (from the hide height below the screen to the origin); the strip's anchor keeps it at the
// bottom edge on every screen.
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/PopupMessageBehaviour.h"

namespace game {
namespace {

constexpr float kPanelDepth = -40;  // over the panels, under the message box
constexpr engine::Vec2 kStripSize{560, 88};
constexpr float kStripAboveBottom = 72;
constexpr engine::Color kPanelTint{0.07f, 0.07f, 0.08f, 0.85f};

engine::Node* Child(engine::Node& parent, const char* name, engine::Vec3 at) {
  engine::Node* n = parent.CreateChild(name);
  n->layer = engine::kLayerInterface;
  n->localPosition = at;
  return n;
}

}  // namespace

PopupMessageBehaviour* BuildPopupMessage(engine::Node& parent,
                                         std::shared_ptr<const engine::SpriteCollection> atlas) {
  engine::Node* panel = Child(parent, "PanelPopupMessage", {0, 0, kPanelDepth});
  auto* popup = panel->AddComponent<PopupMessageBehaviour>();

  // Placed now as its anchor will place it, so that a popup shown before the anchor has
  // started does not flash in the middle of the screen.
  App* app = OwnerAppOf(*popup);
  const float screenHeight = app ? app->interfaceCamera().ViewSize().y : 0;
  engine::Node* strip = Child(*panel, "Strip", {0, -screenHeight / 2 + kStripAboveBottom, 0});
  auto* anchor = strip->AddComponent<GuiAnchor>();
  anchor->anchorHorizontal = GuiAnchor::AnchorHorizontal::Center;
  anchor->anchorVertical = GuiAnchor::AnchorVertical::Lower;
  anchor->anchorOffset = {0, kStripAboveBottom};

  engine::Node* back = Child(*strip, "Background", {0, 0, 1});
  back->AddComponent<engine::SlicedSprite>(atlas, "white")->dimensions = kStripSize;
  back->color = kPanelTint;

  popup->TransformIcon = Child(*strip, "Icon", {-kStripSize.x / 2 + 44, 0, -1});
  popup->SpriteIcon = popup->TransformIcon->AddComponent<engine::Sprite>(atlas, "check");

  engine::Node* text = Child(*strip, "TextMessage", {-kStripSize.x / 2 + 80, 0, -1});
  popup->TextMessage = text->AddComponent<engine::TextLabel>();
  popup->TextMessage->size = 20;
  popup->TextMessage->anchor = engine::TextLabel::Anchor::MiddleLeft;
  popup->TextMessage->alignment = engine::TextLabel::Alignment::Left;
  popup->TextMessage->maxWidth = kStripSize.x - 104;

  panel->SetActive(false);
  return popup;
}

}  // namespace game
