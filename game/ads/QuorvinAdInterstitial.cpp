/*
 * Shows one house promotion in a window with a picture, a message and three answers. Build makes
 * the nodes once and leaves the panel inactive; it has to run before Show, which uses the node
 * pointers unchecked. ProcessTextFile picks a promotion and starts fetching its picture,
 * ProcessImageFile fits the picture and calls Show, and Show gives up when too much time has
 * passed. Taps and registered button commands end in the same three answer methods, which check
 * IsActive and hide the window before doing anything else, so one showing takes one answer.
 */
#include "game/ads/QuorvinAdInterstitial.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/ads/AdRules.h"
#include "game/ads/AdViews.h"
#include "game/ads/HouseAdsCommon.h"
#include "game/ads/HousePromo.h"
#include "game/ads/QuorvinAdBanner.h"
#include "game/app/App.h"
#include "game/app/ButtonCommands.h"
#include "game/app/QuorvinComponent.h"

namespace game {

namespace {

using engine::Node;
using engine::Vec2;

constexpr Vec2 kWindowSize{560, 520};
// Largest area the picture may fill: 560 - 528 leaves 16 units of window at each side.
// ProcessImageFile scales to fit inside it.
constexpr Vec2 kPictureBox{528, 300};
constexpr Vec2 kButtonSize{160, 56};
// The window reaches down to -260 and a button is 56 high, so the button's lower edge at -244
// leaves 16 units below it.
constexpr float kButtonY = -216;
constexpr float kMessageY = -110;
// Opaque: a message box waiting behind the window must not show through it.
constexpr engine::Color kWindowTint{0.07f, 0.07f, 0.08f, 1};
constexpr engine::Color kAccent{0.95f, 0.72f, 0.2f, 1};
constexpr engine::Color kSecondary{0.85f, 0.85f, 0.88f, 1};
constexpr float kOffscreenY = 5000;

Node* Child(Node& parent, const char* name, engine::Vec3 at) {
  Node* n = parent.CreateChild(name);
  n->layer = engine::kLayerInterface;
  n->localPosition = at;
  return n;
}

Node* Button(Node& parent, const char* name, float x, const char* text, engine::Color color) {
  // Depth falls from the backdrop at 2 through the frame at 1 and the picture at 0 to the buttons
  // at -1. The label sits one further in front of its button.
  Node* n = Child(parent, name, {x, kButtonY, -1});
  auto* back = n->AddComponent<AdPicture>();
  back->size = kButtonSize;
  n->color = color;
  n->AddComponent<engine::BoxCollider>()->size = kButtonSize;
  Node* label = Child(*n, "Text", {0, 0, -1});
  auto* l = label->AddComponent<engine::TextLabel>();
  l->SetText(text);
  l->size = 22;
  label->color = {0.07f, 0.07f, 0.08f, 1};
  return n;
}

}  // namespace

void QuorvinAdInterstitial::Build() {
  Node& panel = node();
  panel.layer = engine::kLayerInterface;
  Node* back = Child(panel, "SpriteBlackBackground", {0, 0, 2});
  SpriteBlackBackground = back->AddComponent<AdPicture>();
  back->color = {0, 0, 0, 0};
  // The collider gets no size here: Layout sets it together with the backdrop's size at every
  // Show.
  back->AddComponent<engine::BoxCollider>();

  TransformWindow = Child(panel, "TransformWindow", {0, 0, 0});
  Node* frame = Child(*TransformWindow, "Panel", {0, 0, 1});
  frame->AddComponent<AdPicture>()->size = kWindowSize;
  frame->color = kWindowTint;

  Node* picture = Child(*TransformWindow, "MaterialInterstitialAd", {0, 90, 0});
  MaterialInterstitialAd = picture->AddComponent<AdPicture>();

  Node* message = Child(*TransformWindow, "LabelMessage", {0, kMessageY, -1});
  LabelMessage = message->AddComponent<engine::TextLabel>();
  LabelMessage->size = 22;
  LabelMessage->maxWidth = kWindowSize.x - 48;

  // Buttons 160 wide at steps of 176 leave gaps of 16, and the outer edges at 256 stay inside the
  // window's half width of 280.
  ButtonYesNode = Button(*TransformWindow, "ButtonYes", -176, "Yes", kAccent);
  ButtonNoNode = Button(*TransformWindow, "ButtonNo", 0, "No", kSecondary);
  ButtonMaybeLaterNode = Button(*TransformWindow, "ButtonMaybeLater", 176, "Later", kSecondary);

  if (auto& input = services().input) {
    // Without input the handle stays 0, which OnDestroy reads as nothing to remove.
    tapListener_ = input->gestures().AddListener([this](const engine::Gesture& g) { OnTap(g); });
  }
  ButtonCommands& c = AppOf(*this).commands();
  c.Register(this, "QuorvinAdInterstitial", "ButtonYes", [this] { ButtonYes(); });
  c.Register(this, "QuorvinAdInterstitial", "ButtonNo", [this] { ButtonNo(); });
  c.Register(this, "QuorvinAdInterstitial", "ButtonMaybeLater", [this] { ButtonMaybeLater(); });
  panel.SetActive(false);
}

void QuorvinAdInterstitial::OnDestroy() {
  HousePicture::OnDestroy();
  // The listener's lambda holds this component's pointer, so it has to go before the component
  // does. The commands do too, and RemoveAll finds them by the owner passed to Register.
  if (tapListener_ && services().input) services().input->gestures().RemoveListener(tapListener_);
  AppOf(*this).commands().RemoveAll(this);
}

void QuorvinAdInterstitial::ProcessTextFile(const std::string& text) {
  const auto promo = ads::ParseInterstitialPromo(text, ads::LanguageOf(*this),
                                                 ads::AnsweredList(*this, KEY_ALREADY_CLICKED));
  // With no promotion to offer, the fields of the previous one stay as they were.
  if (!promo) return;
  promoId = promo->promoId;
  openUrl = promo->openUrl;
  imageUrl = promo->imageUrl;
  messageText = promo->messageText;
  if (imageUrl.empty()) return;
  // Taken before the fetch starts, so a picture delivered during the call is still measured from
  // the right moment.
  timeStarted = static_cast<float>(services().clock.Time());
  FetchPicture(imageUrl);
}

void QuorvinAdInterstitial::ProcessImageFile(std::shared_ptr<engine::Texture> image) {
  if (MaterialInterstitialAd && image) {
    // The smaller ratio keeps the proportions and fits both sides: a 600x600 picture gives
    // min(0.88, 0.5) and is drawn at 300x300. Small pictures are enlarged the same way, 100x100 by
    // a factor of 3.
    const float scale = std::min(kPictureBox.x / static_cast<float>(image->width()),
                                 kPictureBox.y / static_cast<float>(image->height()));
    MaterialInterstitialAd->size = {image->width() * scale, image->height() * scale};
    // The move empties the pointer, so the size has to be read from the image before this.
    MaterialInterstitialAd->texture = std::move(image);
  }
  IsReady = true;
  Show();
}

void QuorvinAdInterstitial::Show() {
  // Exactly 3 seconds still shows; anything above returns with IsActive and the panel untouched.
  if (static_cast<float>(services().clock.Time()) - timeStarted > SHOW_WITHIN_SECONDS) return;
  IsActive = true;
  // A message of "none", in any letter case and with blanks around it, stands for no text.
  if (ads::Lower(ads::Trim(messageText)) == "none") messageText.clear();
  LabelMessage->SetText(messageText);
  TransformWindow->localPosition.y =
      isPaidBannerShowing && isPaidBannerShowing() ? WINDOW_Y_OVER_BANNER : 0;
  Layout();
  FadeInBlack();
  // The window grows from nothing. Tweens left from an earlier showing are stopped first so that
  // they do not pull on the same scale.
  TransformWindow->localScale = {0, 0, 1};
  services().tweens->StopAll(TransformWindow);
  services().tweens->Start(TransformWindow, FADE_SECONDS,
                           engine::TweenConfig::ScaleTo({1, 1, 1}, engine::Ease::Linear));
  Node& panel = node();
  // Undoes the shift that Hide made and keeps the panel's depth.
  panel.localPosition = {0, 0, panel.localPosition.z};
  panel.SetActive(true);
  engine::Log::Info("house ad: interstitial {} shown", promoId);
  RequestFrame();
}

void QuorvinAdInterstitial::Layout() {
  // Read at every Show, so the backdrop follows a view whose size has changed since the last one.
  const Vec2 view = AppOf(*this).interfaceCamera().ViewSize();
  SpriteBlackBackground->size = view;
  SpriteBlackBackground->node().GetComponent<engine::BoxCollider>()->size = view;
}

void QuorvinAdInterstitial::FadeInBlack() {
  Node& back = SpriteBlackBackground->node();
  back.color = {0, 0, 0, 0};
  services().tweens->StopAll(&back);
  services().tweens->Start(&back, FADE_SECONDS, engine::TweenConfig::ColorTo({0, 0, 0, 0.5f}));
}

void QuorvinAdInterstitial::Hide() {
  Node& panel = node();
  panel.SetActive(false);
  panel.localPosition = {0, kOffscreenY, panel.localPosition.z};
  IsActive = false;
  RequestFrame();
}

void QuorvinAdInterstitial::ButtonYes() {
  if (!IsActive) return;
  // Hiding first clears IsActive, so if the same press arrives both as a tap and as a command, the
  // second call returns at the check above.
  Hide();
  engine::Log::Info("house ad: interstitial {} answered yes", promoId);
  if (analytics) analytics("Interstitial Ad Clicked", ads::Trim(promoId));
  SetAsClicked();
  ads::OpenPromoUrl(*this, openUrl);
}

void QuorvinAdInterstitial::ButtonNo() {
  if (!IsActive) return;
  Hide();
  engine::Log::Info("house ad: interstitial {} answered no", promoId);
  // A no is remembered just like a yes, but sends no analytics event and opens no page.
  SetAsClicked();
}

void QuorvinAdInterstitial::ButtonMaybeLater() {
  if (!IsActive) return;
  // Nothing is remembered for this answer, so the promotion stays open for a later feed.
  Hide();
  engine::Log::Info("house ad: interstitial {} answered later", promoId);
}

void QuorvinAdInterstitial::SetAsClicked() {
  ads::AppendAnswered(*this, KEY_ALREADY_CLICKED, promoId);
  // The banner may carry the same promotion; answering it here answers it there too.
  if (banner && banner->IsReady && banner->PromoId == promoId) banner->SetClicked();
}

void QuorvinAdInterstitial::OnTap(const engine::Gesture& gesture) {
  if (!IsActive || gesture.type != engine::GestureType::Tap) return;
  App& app = AppOf(*this);
  const auto hits = app.scene().HitTest(app.interfaceCamera().ScreenToWorld(gesture.position).xy(),
                                        engine::kLayerInterface);
  if (hits.empty()) return;
  // Only the first hit counts, and if it is none of the three buttons the tap does nothing.
  const Node* hit = hits.front().node;
  if (hit == ButtonYesNode) {
    ButtonYes();
  } else if (hit == ButtonNoNode) {
    ButtonNo();
  } else if (hit == ButtonMaybeLaterNode) {
    ButtonMaybeLater();
  }
}

}  // namespace game
