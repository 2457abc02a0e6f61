/*
 * Assembles interface nodes from small steps: MakeNode creates and places a node, AddSprite and
 * AddSliced put atlas frames on it, and MakeLabel, MakeCard and MakeButton combine these. Larger z
 * lies further back, which is how shadows and backings end up behind their content. Child names
 * such as Card, CardShadow, Backing and Icon are part of the contract, because panels find the
 * parts by name later.
 */
#include "game/ui/panels/UiKit.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/Globals.h"
#include "game/board/BoardArt.h"
#include "game/settings/TextBehavior.h"
#include "game/ui/panels/ButtonBehaviour.h"

namespace game::ui {
namespace {

constexpr engine::Vec3 kShadowOffset{1.5f, -1.5f, 0.5f};

}  // namespace

std::shared_ptr<const engine::SpriteCollection> MainAtlas(engine::Scene& scene) {
  engine::Services& s = scene.services();
  const bool is4x = Globals::Get().Is4x;
  return MainSprites(*s.resources, s.renderer->sprites(), is4x);
}

engine::Node* MakeNode(engine::Node* parent, std::string name, engine::Vec3 position) {
  // The parent must not be null: the new node is created in the parent's scene.
  engine::Node* n = parent->scene().CreateNode(std::move(name), parent);
  n->layer = engine::kLayerInterface;
  n->localPosition = position;
  return n;
}

engine::Sprite* AddSprite(engine::Node* node, std::string_view frame, float size) {
  auto* sprite = node->AddComponent<engine::Sprite>(MainAtlas(node->scene()), std::string(frame));
  if (size > 0) {
    const engine::Vec2 natural = sprite->FrameSize();
    // Width sets the scale on both axes, so an 80 x 40 frame at size 40 is drawn 40 x 20. A frame
    // without width keeps its scale, which avoids a division by zero.
    if (natural.x > 0) node->localScale = {size / natural.x, size / natural.x, 1};
  }
  return sprite;
}

engine::SlicedSprite* AddSliced(engine::Node* node, std::string_view frame, engine::Vec2 size) {
  auto* sprite =
      node->AddComponent<engine::SlicedSprite>(MainAtlas(node->scene()), std::string(frame));
  sprite->dimensions = size;
  return sprite;
}

engine::TextLabel* MakeLabel(engine::Node* parent, std::string name, engine::Vec3 position,
                             const std::string& textId, const LabelStyle& style,
                             const std::string& text) {
  engine::Node* n = MakeNode(parent, name, position);
  auto setup = [&](engine::Node* at, engine::Color color) {
    auto* label = at->AddComponent<engine::TextLabel>(text);
    label->size = style.size;
    label->anchor = style.anchor;
    label->alignment = style.alignment;
    label->maxWidth = style.maxWidth;
    at->color = color;
    // Label and shadow each get their own TextBehavior, as they are separate labels.
    if (!textId.empty()) at->AddComponent<TextBehavior>(textId);
    return label;
  };
  // The shadow is a child of the label's node, so it moves along with it. ShadowOf depends on this
  // parent and on the name suffix.
  if (style.shadow) setup(MakeNode(n, name + "Shadow", kShadowOffset), ui::kShadow);
  return setup(n, style.color);
}

engine::TextLabel* ShadowOf(engine::TextLabel* label) {
  if (!label) return nullptr;
  for (const auto& child : label->node().children()) {
    if (child->name() == label->node().name() + "Shadow") {
      return child->GetComponent<engine::TextLabel>();
    }
  }
  return nullptr;
}

engine::SlicedSprite* MakeCard(engine::Node* node, engine::Vec2 size, bool blockTaps) {
  engine::Node* shadow = MakeNode(node, "CardShadow", {0, -4, 1});
  // The extra 40 puts 20 units past each edge; with the drop of 4, 16 show above the card and 24
  // below. ScreenPanel::Layout repeats the 40 when it resizes.
  AddSliced(shadow, "panel-shadow", {size.x + 40, size.y + 40});
  shadow->color = {0, 0, 0, 0.7f};
  engine::Node* card = MakeNode(node, "Card", {0, 0, 0.5f});
  auto* sprite = AddSliced(card, "panel", size);
  card->color = kPanel;
  if (blockTaps) {
    auto* box = card->AddComponent<engine::BoxCollider>();
    box->size = size;
  }
  return sprite;
}

ButtonBehaviour* MakeButton(engine::Node* parent, std::string name, engine::Vec3 position,
                            const std::string& command, const ButtonStyle& style) {
  engine::Node* n = MakeNode(parent, std::move(name), position);
  if (!style.backing.empty()) {
    engine::Node* back = MakeNode(n, "Backing", {0, 0, 0.2f});
    AddSliced(back, style.backing, style.size);
  }
  const bool withText = !style.textId.empty();
  // An icon moves up 9 units only when it shares the button with a label.
  const float iconY = withText && !style.icon.empty() ? 9 : 0;
  if (!style.icon.empty()) {
    AddSprite(MakeNode(n, "Icon", {0, iconY, 0}), style.icon, style.iconSize);
  }
  if (withText) {
    LabelStyle ls;
    ls.size = kTypeLabel;
    // At the default height of 72 a label under an icon sits at -36 + 14 = -22; alone it is
    // centred.
    const float y = style.icon.empty() ? 0 : -style.size.y / 2 + 14;
    MakeLabel(n, "Label", {0, y, -0.1f}, style.textId, ls);
  }
  auto* box = n->AddComponent<engine::BoxCollider>();
  // Only the touch box is enlarged: a 40 x 40 button still draws at 40 but answers taps over 44 x
  // 44.
  box->size = {std::max(style.size.x, 44.0f), std::max(style.size.y, 44.0f)};
  return n->AddComponent<ButtonBehaviour>(command);
}

}  // namespace game::ui
