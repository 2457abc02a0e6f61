/*
 * Builds the title screen and runs its blinking start message. Build comes first, since
 * ShowTutorialMessage, Update and the touch handler use the nodes it creates. ShowTutorialMessage
 * starts TimerTutorial, whose presence is what lets Update blink the label. A tap reaches
 * ButtonTutorialTouch through the command registered in Awake; it stops the blinking and fades the
 * logo and title, and TitleFaded then hides the panel and has the host start the tutorial board.
 */
#include "game/ui/panels/StartupBehaviour.h"

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLabel.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/board/Board.h"
#include "game/settings/Options.h"
#include "game/ui/GuiAnchor.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

constexpr float kFadeTitle = 0.5f;

// A tile of the packaged set standing on its blank, for the logo.
void AddLogoTile(engine::Node* parent, Board* board, engine::Vec3 at, int face, float angle) {
  engine::Node* tile = ui::MakeNode(parent, "LogoTile", at);
  tile->localRotation = angle;
  ui::AddSprite(tile, "emptytile");
  if (board && board->TileArt()) {
    engine::Node* f = ui::MakeNode(tile, "Face", {0, 0, -0.1f});
    f->AddComponent<engine::Sprite>(board->TileArt(), TileSpriteName(face));
  }
}

}  // namespace

void StartupBehaviour::Awake() {
  // This name has to match the command string given to the message's ButtonBehaviour in Build. The
  // callback captures this, which is why OnDestroy removes it.
  app().commands().Register(this, "StartupBehaviour", "ButtonTutorialTouch",
                            [this] { ButtonTutorialTouch(); });
}

void StartupBehaviour::OnDestroy() {
  app().commands().RemoveAll(this);
  // The base call is still needed to stop a slide and to clear this panel from the host's slots.
  QuorvinPanel::OnDestroy();
}

void StartupBehaviour::Build(Board* board) {
  centre_ = ui::MakeNode(&trans(), "Centre", {0, 0, 0});
  CenterGuiAnchor = centre_->AddComponent<GuiAnchor>();
  CenterGuiAnchor->anchorHorizontal = GuiAnchor::AnchorHorizontal::Center;
  CenterGuiAnchor->anchorVertical = GuiAnchor::AnchorVertical::Middle;

  SpriteLogo = ui::MakeNode(centre_, "SpriteLogo", {0, 120, 0});
  // Tiles are 0.2 apart in depth and each face lies 0.1 in front of its tile, so a face at -0.1
  // stays behind the next tile at -0.2.
  AddLogoTile(SpriteLogo, board, {-34, -4, 0}, 1, 6);
  AddLogoTile(SpriteLogo, board, {34, -4, -0.2f}, 1, -6);
  AddLogoTile(SpriteLogo, board, {0, 8, -0.4f}, 5, 0);

  ui::LabelStyle title;
  title.size = ui::kTypeDisplay;
  title.shadow = true;
  // The node's name matters: the shadow made with it is called SpriteTitleShadow, and
  // ButtonTutorialTouch looks it up by that name.
  SpriteTitle =
      &ui::MakeLabel(centre_, "SpriteTitle", {0, 8, 0}, "", title, std::string(Globals::GAMENAME))
           ->node();

  ui::ButtonStyle play;
  play.size = {208, 64};
  play.backing = "button-accent";
  play.icon = "play";
  play.iconSize = 36;
  GoButtonPlay =
      &ui::MakeButton(centre_, "GoButtonPlay", {0, -88, -1}, "SceneMain.ButtonPlay", play)->node();
  // The 36-unit icon centred at -52 reaches to -34, which leaves 10 units before the left-aligned
  // label at -24.
  if (engine::Node* icon = GoButtonPlay->Find("Icon")) icon->localPosition = {-52, 0, 0};
  ui::LabelStyle playText;
  playText.size = ui::kTypeTitle;
  playText.anchor = engine::TextLabel::Anchor::MiddleLeft;
  playText.alignment = engine::TextLabel::Alignment::Left;
  // PLAY is passed as a text id and so is localised, unlike the game's name, which goes in as
  // plain text.
  ui::MakeLabel(GoButtonPlay, "Label", {-24, 0, -0.1f}, "PLAY", playText);
  GoButtonPlay->SetActive(false);

  ButtonTutorialMessage = ui::MakeNode(centre_, "ButtonTutorialMessage", {0, -96, -2});
  ui::LabelStyle msg;
  msg.size = ui::kTypeTitle;
  msg.shadow = true;
  TutorialMessageLabel = ui::MakeLabel(ButtonTutorialMessage, "Label", {}, "TAP TO START", msg);
  TutorialMessageShadow = ui::ShadowOf(TutorialMessageLabel);
  // The whole screen answers the first tap.
  auto* box = ButtonTutorialMessage->AddComponent<engine::BoxCollider>();
  // The box reaches 8192 units each way, so the node's offset of -96 uncovers no screen edge.
  box->size = {16384, 16384};
  ButtonTutorialMessage->AddComponent<ButtonBehaviour>("StartupBehaviour.ButtonTutorialTouch");
  ButtonTutorialMessage->SetActive(false);
}

void StartupBehaviour::ShowNode() {
  const float z = trans().localPosition.z;
  trans().localPosition = {0, 0, z};
  trans().SetActive(true);
}

void StartupBehaviour::HideNode() {
  trans().SetActive(false);
}

void StartupBehaviour::Setup() {
  if (SpriteTitle) {
    SpriteTitle->SetActive(true);
    SpriteTitle->color = engine::Color::White();
  }
  if (SpriteLogo) SpriteLogo->color = engine::Color::White();
  const auto& options = Globals::Get().options;
  // Without options the launch counts as a later one and the play button shows.
  if (GoButtonPlay) GoButtonPlay->SetActive(!(options && options->FirstLaunch));
}

void StartupBehaviour::ShowTutorialMessage() {
  if (CenterGuiAnchor) {
    // The message node is placed by hand from here on; the anchor would undo it.
    centre_->RemoveComponent(CenterGuiAnchor);
    // Clearing the pointer lets a second call skip the removal.
    CenterGuiAnchor = nullptr;
  }
  // The fade starts upward from alpha 0, matching the transparent colours set below.
  FadeIn = true;
  ButtonTutorialMessage->SetActive(true);
  TutorialMessageLabel->node().color = {1, 1, 1, 0};
  if (TutorialMessageShadow) TutorialMessageShadow->node().color = {0, 0, 0, 0};
  TutorialMessageLabel->node().SetActive(true);
  TimerTutorial.emplace();
  TimerTutorial->Start({1.0f});
  if (titleHost) titleHost->ShowMenuButtons(false);
}

void StartupBehaviour::Update(float dt) {
  if (!TimerTutorial) return;
  qTimer& t = *TimerTutorial;
  t.Update(dt);
  RequestFrame();  // the message fades in and out for as long as it shows
  // On the frame a fade ends, the timer has no current phase and GetPercentage gives 1, so the
  // alpha lands on exactly 1 going in or 0 going out. At 0.25 s into the 1 s phase it is 0.25 or
  // 0.75.
  const float alpha = FadeIn ? t.GetPercentage() : t.GetPercentageInv();
  TutorialMessageLabel->node().color = {1, 1, 1, alpha};
  if (TutorialMessageShadow) TutorialMessageShadow->node().color = {0, 0, 0, alpha};
  if (t.IsFinished()) {
    // Rewinding the finished timer reuses its single phase; with FadeIn flipped each time, a full
    // blink takes two phases, about 2 s.
    t.state = qTimer::State::Active;
    t.currentPhase = 0;
    t.elapsedTime = 0;
    t.ResetFirstTimeInPhases();
    FadeIn = !FadeIn;
  }
}

void StartupBehaviour::ButtonTutorialTouch() {
  if (titleHost) titleHost->TutorialTouched();
  // Without a timer Update returns at once and no longer writes the message's colours.
  TimerTutorial.reset();
  TutorialMessageLabel->node().SetActive(false);
  ButtonTutorialMessage->SetActive(false);
  engine::TweenManager& tweens = *services().tweens;
  const engine::Color gone{1, 1, 1, 0};
  tweens.Start(SpriteLogo, kFadeTitle, engine::TweenConfig::ColorTo(gone));
  // Logo, tiles and faces each get a tween of their own; the two loops match the two levels that
  // AddLogoTile builds.
  for (const auto& tile : SpriteLogo->children()) {
    tweens.Start(tile.get(), kFadeTitle, engine::TweenConfig::ColorTo(gone));
    for (const auto& face : tile->children()) {
      tweens.Start(face.get(), kFadeTitle, engine::TweenConfig::ColorTo(gone));
    }
  }
  if (engine::Node* shadow = SpriteTitle->Find("SpriteTitleShadow")) {
    // The target is transparent black, so the shadow does not brighten toward white as it fades.
    tweens.Start(shadow, kFadeTitle, engine::TweenConfig::ColorTo({0, 0, 0, 0}));
  }
  auto fade = engine::TweenConfig::ColorTo(gone);
  // One completion is enough, since all these fades have the same length.
  fade.OnComplete([this] { TitleFaded(); });
  tweens.Start(SpriteTitle, kFadeTitle, std::move(fade));
}

void StartupBehaviour::TitleFaded() {
  HideNode();
  if (titleHost) titleHost->StartTutorialBoard();
}

}  // namespace game
