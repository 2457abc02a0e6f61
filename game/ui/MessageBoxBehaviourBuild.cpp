// The message box's nodes, built in code: a black backdrop over the whole screen and a
// near-black window in the middle with the message, the buttons, the rating group and the
// text field. Sizes follow the layout grid (8 units) and touch targets are at least 44 units.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "game/ui/MessageBoxBehaviour.h"

namespace game {
namespace {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

constexpr float kPanelDepth = -50;  // in front of every panel and bar
constexpr Vec2 kWindowSize{528, 344};
constexpr Vec2 kButtonSize{208, 64};
constexpr Vec2 kRateButtonSize{152, 64};
constexpr float kButtonY = -112;
constexpr float kBodySize = 22;
constexpr float kLabelSize = 20;
constexpr float kBackdropSize = 64;  // resized to the screen at every show
constexpr engine::Color kPanelTint{0.07f, 0.07f, 0.08f, 0.85f};
// The secondary buttons are the atlas' white art: their labels take the panel's near-black.
constexpr engine::Color kLabelOnLight{0.07f, 0.07f, 0.08f, 1};

struct Builder {
  std::shared_ptr<const engine::SpriteCollection> atlas;

  Node* Child(Node& parent, const char* name, Vec3 at) const {
    Node* n = parent.CreateChild(name);
    n->layer = engine::kLayerInterface;
    n->localPosition = at;
    return n;
  }

  engine::SlicedSprite* Sliced(Node& n, const char* frame, Vec2 size) const {
    auto* s = n.AddComponent<engine::SlicedSprite>(atlas, frame);
    s->dimensions = size;
    return s;
  }

  engine::TextLabel* Label(Node& parent, const char* name, Vec3 at, float size) const {
    auto* label = Child(parent, name, at)->AddComponent<engine::TextLabel>();
    label->size = size;
    return label;
  }

  // A button: its art, a touch area the size of the art and a centred label.
  Node* Button(Node& parent, const char* name, const char* frame, Vec3 at, Vec2 size,
               engine::TextLabel** label) const {
    Node* n = Child(parent, name, at);
    Sliced(*n, frame, size);
    n->AddComponent<engine::BoxCollider>()->size = size;
    *label = Label(*n, "Text", {0, 0, -1}, kLabelSize);
    return n;
  }
};

}  // namespace

MessageBoxBehaviour* BuildMessageBox(Node& parent,
                                     std::shared_ptr<const engine::SpriteCollection> atlas) {
  Builder b{std::move(atlas)};
  Node* panel = b.Child(parent, "PanelMessageBox", {0, 0, kPanelDepth});
  auto* box = panel->AddComponent<MessageBoxBehaviour>();

  Node* back = b.Child(*panel, "SpriteBlackBackground", {0, 0, 10});
  box->SpriteBlackBackground = b.Sliced(*back, "white", {kBackdropSize, kBackdropSize});
  back->color = {0, 0, 0, 0.5f};
  // Swallows taps around the window: nothing behind a modal box may be pressed.
  back->AddComponent<engine::BoxCollider>()->size = {kBackdropSize, kBackdropSize};

  Node* window = b.Child(*panel, "Window", {0, 0, 0});
  box->TransformWindow = window;
  Node* frame = b.Child(*window, "Panel", {0, 0, 2});
  b.Sliced(*frame, "white", kWindowSize);
  frame->color = kPanelTint;

  box->TextMessage = b.Label(*window, "TextMessage", {0, 72, -1}, kBodySize);
  box->TextMessage->maxWidth = kWindowSize.x - 64;

  box->GoButtonOk = b.Button(*window, "ButtonOk", "button-accent", {0, kButtonY, 0}, kButtonSize,
                             &box->TextButtonOk);
  box->GoButtonConfirm = b.Button(*window, "ButtonConfirm", "button-accent", {-120, kButtonY, 0},
                                  kButtonSize, &box->TextButtonConfirm);
  box->GoButtonCancel = b.Button(*window, "ButtonCancel", "button", {120, kButtonY, 0}, kButtonSize,
                                 &box->TextButtonCancel);
  box->TextButtonCancel->node().color = kLabelOnLight;

  Node* rate = b.Child(*window, "RateGroup", {0, 0, 0});
  box->GoRateGroup = rate;
  box->TextRate = b.Label(*rate, "TextRate", {0, 48, -1}, kBodySize);
  box->TextRate->maxWidth = kWindowSize.x - 64;
  engine::TextLabel* unused = nullptr;
  box->GoRateYes = b.Button(*rate, "ButtonRateYes", "button-accent", {-168, kButtonY, 0},
                            kRateButtonSize, &unused);
  unused->SetText("Yes");
  box->GoRateNo =
      b.Button(*rate, "ButtonRateNo", "button", {0, kButtonY, 0}, kRateButtonSize, &unused);
  unused->SetText("No");
  unused->node().color = kLabelOnLight;
  box->GoRateMaybe =
      b.Button(*rate, "ButtonRateMaybe", "button", {168, kButtonY, 0}, kRateButtonSize, &unused);
  unused->SetText("Later");
  unused->node().color = kLabelOnLight;

  Node* field = b.Child(*window, "TextField", {0, -16, 0});
  box->GoTextField = field;
  Node* fieldBack = b.Child(*field, "Background", {0, 0, 1});
  b.Sliced(*fieldBack, "white", {kWindowSize.x - 96, 56});
  fieldBack->color = {1, 1, 1, 0.12f};
  box->TextInput = b.Label(*field, "TextInput", {-(kWindowSize.x - 128) / 2, 0, -1}, kBodySize);
  box->TextInput->anchor = engine::TextLabel::Anchor::MiddleLeft;
  box->TextInput->alignment = engine::TextLabel::Alignment::Left;
  box->TextCursor = b.Label(*field, "TextCursor", box->TextInput->node().localPosition, kBodySize);
  box->TextCursor->anchor = engine::TextLabel::Anchor::MiddleLeft;
  box->TextCursor->SetText("|");

  box->Hide();
  return box;
}

}  // namespace game
