/*
 * Builds the options screen, moves values between its controls and the game's options, and loads
 * the chosen background and tile set. Build makes the rows, and Layout places them again for each
 * view size; OnShow fills the controls from the options and OnHide writes the check boxes back and
 * saves, while volumes and language take effect at once. Update turns the pointer into slider
 * moves, scrolling and taps on entries. A chosen entry runs from Selected... through
 * StartLoading... to SelectLoaded..., which is reached directly for a packaged picture and through
 * the download manager's hooks for the others.
 */
#include "game/ui/options/OptionsBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/net/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/ScrollArea.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/TextLabel.h"
#include "engine/res/Resources.h"
#include "engine/runtime/Services.h"
#include "engine/scene/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/audio/ScreenSpeech.h"
#include "game/online/PlainText.h"
#include "game/settings/OnlineOptions.h"
#include "game/settings/Options.h"
#include "game/settings/TextLanguage.h"
#include "game/settings/TextManager.h"
#include "game/ui/focus/FocusTarget.h"
#include "game/ui/panels/ButtonBehaviour.h"
#include "game/ui/panels/UiKit.h"

namespace game {
namespace {

using Anchor = engine::TextLabel::Anchor;
using Align = engine::TextLabel::Alignment;

// The shown text of a row's label, as spoken.
std::string LabelOf(engine::Node* row) {
  // A missing row, label node or label component gives an empty text, so a caller can speak the
  // result without a test.
  engine::Node* n = row ? row->Find("Label") : nullptr;
  auto* label = n ? n->GetComponent<engine::TextLabel>() : nullptr;
  return label ? speech::PlainText(label->text()) : std::string();
}

// First half of the command names: RegisterCommands registers under it, and the rows' buttons are
// built with "OptionsBehaviour.<name>". Both sides must agree or a tap finds no command.
constexpr const char* kClass = "OptionsBehaviour";
// The top of the content down to the first check box row's top edge.
constexpr float kTopLength = -OptionsBehaviour::FIRST_ROW_Y - OptionsBehaviour::ITEM_HEIGHT / 2;
// Both lists with their titles, below the column.
constexpr float kListTitle = 36;
constexpr float kListHeight = ContentItem::HEIGHT + 12;
// Two titles of 36 and two windows of 96 + 12 = 108 units, plus 16 spare: 2 * 144 + 16 = 304.
constexpr float kListsLength = 2 * (kListTitle + kListHeight) + 16;
constexpr float kBottomMargin = 24;
constexpr float kItemStep = ContentItem::WIDTH + 10;
constexpr float kBoxSize = 32;
constexpr float kSliderWidth = 240;
// The scroll-in glide: at least this fraction of the way left each second, and at least
// kGlideFloor units a second.
constexpr float kGlideRate = 6;
constexpr float kGlideFloor = 150;
// The maker's page of its games, a static page of the content server.
constexpr const char* kMoreGamesPage = "/games.html";

std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

// Names are compared without regard to case, so a stored "scbackground-01" still finds
// "ScBackground-01".
bool SameName(const std::string& a, const std::string& b) {
  return LowerAscii(a) == LowerAscii(b);
}

ui::LabelStyle RowLabel(float maxWidth) {
  ui::LabelStyle ls;
  ls.size = ui::kTypeBody;
  ls.anchor = Anchor::MiddleLeft;
  ls.alignment = Align::Left;
  ls.maxWidth = maxWidth;
  return ls;
}

// The label's size steps down (to the label size at the least) until its text fits `width`
// on two lines; texts of every language fit their rows this way.
void FitLabel(engine::TextLabel* label, float width, float full) {
  if (!label) return;
  // Starts again from the full size, so a label that was shrunk for a long text can grow back when
  // a shorter one takes its place.
  label->size = full;
  label->maxWidth = width;
  while (label->size > ui::kTypeLabel && label->LineCount() > 1) label->size -= 1;
  // The shadow takes the same size and width, otherwise it would break its lines differently from
  // the text it lies under.
  if (engine::TextLabel* shadow = ui::ShadowOf(label)) {
    shadow->size = label->size;
    shadow->maxWidth = width;
  }
}

}  // namespace

// The pointer over the screen: which area a press belongs to, the drag that follows it and
// the entry it may choose.
struct OptionsBehaviour::Touch {
  // True from a press that belongs to this screen until the pointer is let go or the screen is
  // hidden.
  bool tracking = false;
  bool dragging = false;
  // 1 is the screen's own column, 2 the background list and 3 the tile-set list. It can change
  // from 2 or 3 to 1 during a press, when the finger turns out to run up or down.
  int area = 0;  // as swipingList()
  // While this is set, the pointer moves the slider and scrolls nothing.
  OptionsSlider* slider = nullptr;
  // The entry that got Press and is to get the matching Release.
  ContentItem* item = nullptr;
  engine::Vec2 pressPixel, lastPixel;
};

// LANGUAGE_CYCLE holds at each language's index the language that follows it. An index outside the
// table starts again at 0 instead of reading past its end.
int OptionsBehaviour::NextLanguage(int current) {
  if (current < 0 || current >= static_cast<int>(LANGUAGE_CYCLE.size())) return 0;
  return LANGUAGE_CYCLE[static_cast<size_t>(current)];
}

const std::vector<std::string>& OptionsBehaviour::BackgroundNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    // Numbers below 10 get a leading zero, so the names run from "ScBackground-01" to
    // "ScBackground-12".
    for (int i = 1; i <= 12; ++i)
      n.push_back((i < 10 ? "ScBackground-0" : "ScBackground-") + std::to_string(i));
    return n;
  }();
  return names;
}

// The order here is the order in the list. "classic1" has to stay in it, because LoadTileset turns
// the stored name "classic" into that entry.
const std::vector<std::string>& OptionsBehaviour::TilesetNames() {
  static const std::vector<std::string> names = {
      "classic6", "classic1", "classic2", "classic3", "classic4", "classic5", "images",
      "images2",  "food",     "cards",    "flags",    "alphabet", "colors"};
  return names;
}

OptionsBehaviour::OptionsBehaviour(OptionsHost& host)
    : ScreenPanel("MENU OPTIONS", false), host_(host), touch_(std::make_unique<Touch>()) {
  // The names are set before anything else because RegisterCommands and BuildToggles both make
  // command names from them, and the two must match.
  ToggleShadows.name = "ToggleShadows";
  ToggleTime.name = "ToggleTime";
  ToggleSortOnStars.name = "ToggleSortOnStars";
  ToggleQuickMatch.name = "ToggleQuickMatch";
  ToggleMatchesLeft.name = "ToggleMatchesLeft";
  ToggleNotifications.name = "ToggleNotifications";
  ToggleRelevantAdsConsent.name = "ToggleRelevantAdsConsent";
  ToggleFullscreen.name = "ToggleFullscreen";
  ToggleGameCenter.name = "ToggleGameCenter";
  ToggleSpokenFeedback.name = "ToggleSpokenFeedback";
}

// Sliders and toggles ----------------------------------------------------------------------

void OptionsSlider::Set(float v) {
  // A value that is not finite becomes 0 first, since clamp would let a NaN through to the
  // positions below.
  value = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  if (thumb) thumb->localPosition.x = -width / 2 + value * width;
  if (fill) {
    // The bar keeps a width of at least one unit at value 0. With a width of 240 and a value of
    // 0.75 the thumb stands at -120 + 180 = 60, and the bar is 180 wide with its middle at -120 +
    // 90 = -30.
    fill->dimensions.x = std::max(value * width, 1.0f);
    fill->node().localPosition.x = -width / 2 + fill->dimensions.x / 2;
  }
}

float OptionsSlider::ValueAt(engine::Vec3 world) const {
  // The inverse of Set, measured from the slider's middle: 60 units to the right on a width of 240
  // gives 60 / 240 + 0.5 = 0.75. A slider that is not built yet answers with its present value, so
  // nothing changes.
  if (!node || width <= 0) return value;
  const float local = world.x - node->WorldPosition().x;
  return std::clamp(local / width + 0.5f, 0.0f, 1.0f);
}

// Changes the value and the picture and nothing else. OnShow can therefore fill the check boxes
// without a sound or a change of window; the effects of a tap are in TapToggle.
void OptionsToggle::Set(bool v) {
  value = v;
  if (box) box->SetFrame(v ? "checkbox-on" : "checkbox-off");
}

// Building -----------------------------------------------------------------------------------

void OptionsBehaviour::Awake() {
  RegisterCommands();
  ConnectDownloads();
}

void OptionsBehaviour::RegisterCommands() {
  ButtonCommands& c = app().commands();
  c.Register(this, kClass, "ButtonLanguage", [this] { ButtonLanguage(); });
  c.Register(this, kClass, "ButtonPrivacyPolicy", [this] { ButtonPrivacyPolicy(); });
  c.Register(this, kClass, "ButtonCredits", [this] { ButtonCredits(); });
  c.Register(this, kClass, "ButtonHelp", [this] { ButtonHelp(); });
  c.Register(this, kClass, "ButtonMoreGames", [this] { ButtonMoreGames(); });
  c.Register(this, kClass, "ButtonQuorvinSaveAccount", [this] { ButtonQuorvinSaveAccount(); });
  c.Register(this, kClass, "ButtonResetBoards", [this] { ButtonResetBoards(); });
  for (OptionsToggle* t : {&ToggleShadows, &ToggleTime, &ToggleSortOnStars, &ToggleQuickMatch,
                           &ToggleMatchesLeft, &ToggleNotifications, &ToggleRelevantAdsConsent,
                           &ToggleFullscreen, &ToggleGameCenter, &ToggleSpokenFeedback}) {
    // The command points at the toggle member itself, so it stays valid when removeRow empties the
    // toggle, and it tests the row at the time of the tap.
    c.Register(this, kClass, t->name, [this, t] {
      // A row removed at creation offers no command.
      if (t->row) TapToggle(*t);
    });
  }
}

void OptionsBehaviour::ConnectDownloads() {
  ItemDownloadManager* downloads = app().globals().downloadManager.Get();
  if (!downloads) return;
  // The hooks get an entry, not a list item, so the item is looked up by name. A name the list
  // does not know gives null, which SelectLoadedBackground and SelectLoadedTileset ignore.
  downloads->hooks.onBackground = [this](const ContentEntry& entry,
                                         std::shared_ptr<const engine::Image> image) {
    SelectLoadedBackground(std::move(image), FindBackgroundItem(entry.name));
  };
  downloads->hooks.onTileset = [this](const ContentEntry& entry,
                                      std::shared_ptr<const engine::Image> image) {
    SelectLoadedTileset(std::move(image), FindTilesetItem(entry.name));
  };
}

void OptionsBehaviour::OnDestroy() {
  // The commands and the hooks hold this object's pointer, so both must be cleared before it goes;
  // a download that ends later would otherwise call into a destroyed screen.
  app().commands().RemoveAll(this);
  if (ItemDownloadManager* downloads = app().globals().downloadManager.Get()) {
    downloads->hooks.onBackground = nullptr;
    downloads->hooks.onTileset = nullptr;
  }
  ScreenPanel::OnDestroy();
}

// The order matters: the rows are built first, then those this platform or host does not offer are
// removed, and Layout comes last because it reads the rows, sliders and lists that are left.
void OptionsBehaviour::Build() {
  ScreenPanel::Build();
  engine::Node* window = ui::MakeNode(content, "ScrollableArea", {0, 0, 0});
  ScrollableArea = window->AddComponent<engine::ScrollArea>();
  ScrollableArea->direction = engine::ScrollArea::Direction::Vertical;
  scrollContent_ = ui::MakeNode(window, "Content", {0, 0, -0.1f});
  BuildSliders(scrollContent_);
  BuildToggles(scrollContent_);
  BuildLists(scrollContent_);
  BuildButtons(scrollContent_);
  // Only the desktop's own window can go full screen; only a game service has a row.
  auto removeRow = [this](engine::Node*& row, OptionsToggle& toggle) {
    // The row leaves both lists before it is destroyed, because the test on the labels reads each
    // label's parent node, and LayoutColumn and FitLabels would otherwise go on using what is
    // gone.
    std::erase(ListSortItems, row);
    std::erase_if(rowLabels_, [row](engine::TextLabel* l) { return l->node().parent() == row; });
    row->Destroy();
    row = nullptr;
    // Empties everything but the name. The null row is what the sweep over toggles_ below and the
    // toggle's command look for.
    toggle = {toggle.name};
  };
  if (!Globals::IsStandalonePcBuild()) removeRow(GoCheckboxFullscreen, ToggleFullscreen);
  if (!host_.HasGameService()) removeRow(GoCheckboxGameCenter, ToggleGameCenter);
  std::erase_if(toggles_, [](OptionsToggle* t) { return t->row == nullptr; });
  Layout(app().interfaceCamera().ViewSize());
}

void OptionsBehaviour::BuildSliders(engine::Node* content) {
  struct Row {
    const char* name;
    const char* icon;
    const char* textId;
    OptionsSlider* slider;
    float y;
  };
  const Row rows[] = {{"RowMusic", "music", "MENU MUSIC VOLUME", &ScollBarMusic, -30},
                      {"RowSound", "sound", "MENU SOUND VOLUME", &ScollBarSound, -82}};
  for (const Row& r : rows) {
    engine::Node* row = ui::MakeNode(content, r.name, {0, r.y, 0});
    ui::AddSprite(ui::MakeNode(row, "Icon"), r.icon, 28);
    rowLabels_.push_back(ui::MakeLabel(row, "Label", {}, r.textId, RowLabel(0)));
    OptionsSlider& s = *r.slider;
    // The width must be set before the parts are made and before Set, which computes the thumb and
    // the bar from it.
    s.width = kSliderWidth;
    s.node = ui::MakeNode(row, r.slider == &ScollBarMusic ? "ScollBarMusic" : "ScollBarSound");
    ui::AddSliced(ui::MakeNode(s.node, "Track", {0, 0, 0.1f}), "slider-track", {s.width, 8});
    s.fill = ui::AddSliced(ui::MakeNode(s.node, "Fill", {0, 0, 0.05f}), "slider-fill", {1, 8});
    s.fill->node().color = ui::kAccent;
    s.thumb = ui::MakeNode(s.node, "Thumb", {0, 0, 0});
    ui::AddSprite(s.thumb, "slider-thumb", 28);
    // The collider is 40 units high over a track of 8, so the slider can be caught beside the thin
    // line. UpdateTouch finds the slider by walking up from the node that was hit to s.node.
    s.node->AddComponent<engine::BoxCollider>()->size = {s.width, 40};
    s.Set(0);
    // Left and Right move the slider by a tenth from the keyboard.
    auto* focus = s.node->AddComponent<FocusTarget>();
    const bool music = r.slider == &ScollBarMusic;
    // Goes through the same handlers as a drag, so a key press also stores and applies the volume:
    // 0.5 with a step of -1 becomes 0.4, and at either end the clamp holds it. The slider is a
    // member, so the reference stays good as long as the screen does.
    focus->adjust = [this, &s, music](int step) {
      const float v = std::clamp(s.value + 0.1f * static_cast<float>(step), 0.0f, 1.0f);
      music ? MusicOnScroll(v) : SoundOnScroll(v);
      return true;
    };
    focus->spoken = [row, &s] { return speech::Slider(LabelOf(row), s.value); };
  }
  languageRow_ = ui::MakeNode(content, "RowLanguage", {0, -136, 0});
  // The icon is hidden but has to exist, because Layout sets the position of an "Icon" in each of
  // the three top rows.
  ui::AddSprite(ui::MakeNode(languageRow_, "Icon"), "flag-english", 28)->node().SetActive(false);
  rowLabels_.push_back(ui::MakeLabel(languageRow_, "Label", {}, "MENU LANGUAGE", RowLabel(0)));
  ui::ButtonStyle bs;
  bs.size = {kSliderWidth, 44};
  auto* button =
      ui::MakeButton(languageRow_, "ButtonLanguage", {}, "OptionsBehaviour.ButtonLanguage", bs);
  button->node().Find("Backing")->color = ui::kButtonFace;
  SpriteFlag =
      ui::AddSprite(ui::MakeNode(&button->node(), "SpriteFlag", {-kSliderWidth / 2 + 26, 0, -0.1f}),
                    "flag-english", 24);
  ui::LabelStyle ls;
  ls.size = ui::kTypeBody;
  LabelButtonLanguage =
      ui::MakeLabel(&button->node(), "LabelButtonLanguage", {14, 0, -0.1f}, "", ls);
}

void OptionsBehaviour::BuildToggles(engine::Node* content) {
  struct Row {
    const char* node;
    const char* textId;
    OptionsToggle* toggle;
  };
  // The order of this table is the order on the screen, as LayoutColumn walks ListSortItems from
  // first to last.
  const Row rows[] = {
      {"GoCheckboxSpokenFeedback", "MENU SPOKEN FEEDBACK", &ToggleSpokenFeedback},
      {"GoCheckboxShadows", "MENU DARKEN LOCKED TILES", &ToggleShadows},
      {"GoCheckboxTime", "MENU SHOW TIMER", &ToggleTime},
      {"GoCheckboxMatchesLeft", "MENU SHOW MATCHES LEFT", &ToggleMatchesLeft},
      {"GoCheckboxQuickMatch", "MENU QUICK MATCH", &ToggleQuickMatch},
      {"GoCheckboxSortOnStars", "MENU SORT ON STARS", &ToggleSortOnStars},
      {"GoCheckboxNotifications", "MENU NOTIFICATIONS", &ToggleNotifications},
      {"GoCheckboxRelevantAds", "MENU RELEVANT ADS", &ToggleRelevantAdsConsent},
      {"GoCheckboxFullscreen", "MENU FULLSCREEN", &ToggleFullscreen},
      {"GoCheckboxGameCenter", "MENU GAME SERVICE", &ToggleGameCenter},
  };
  for (const Row& r : rows) {
    // All rows start at the same height; LayoutColumn gives each its own place once the removed
    // ones are known.
    engine::Node* row = ui::MakeNode(content, r.node, {0, FIRST_ROW_Y, 0});
    engine::Node* back = ui::MakeNode(row, "Backing", {0, 0, 0.1f});
    ui::AddSliced(back, "list-row", {width_, ITEM_HEIGHT - 4});
    back->color = ui::kRow;
    OptionsToggle& t = *r.toggle;
    t.row = row;
    t.box = ui::AddSprite(ui::MakeNode(row, "Box"), "checkbox-off", kBoxSize);
    rowLabels_.push_back(ui::MakeLabel(row, "Label", {}, r.textId, RowLabel(0)));
    row->AddComponent<engine::BoxCollider>()->size = {width_, ITEM_HEIGHT};
    // The row itself is the button, under a command such as "OptionsBehaviour.ToggleTime", so a
    // tap on it runs TapToggle through the registered command.
    t.button = row->AddComponent<ButtonBehaviour>(std::string(kClass) + "." + t.name);
    ListSortItems.push_back(row);
    toggles_.push_back(&t);
    // The keyboard focus says the row's state.
    auto* focus = row->AddComponent<FocusTarget>();
    focus->spoken = [&t] { return speech::Toggle(LabelOf(t.row), t.value); };
  }
  // These two rows may be removed by Build, which sets the pointers to null; OnHide reads the
  // second to learn whether the player had that choice at all.
  GoCheckboxFullscreen = ToggleFullscreen.row;
  GoCheckboxGameCenter = ToggleGameCenter.row;
}

void OptionsBehaviour::BuildLists(engine::Node* content) {
  listsBlock_ = ui::MakeNode(content, "Lists", {0, 0, 0});
  struct List {
    const char* node;
    const char* textId;
    engine::ScrollArea** area;
    float y;
  };
  // The heights are measured from the top of the block. The second list starts at -(36 + 108) =
  // -144, and each window's middle lies 36 + 54 = 90 units below its list's top, at -90 and -234.
  const List lists[] = {
      {"ScrollableAreaBackground", "MENU BACKGROUND", &ScrollableAreaBackground, 0},
      {"ScrollableAreaTileset", "MENU TILESET", &ScrollableAreaTileset,
       -(kListTitle + kListHeight)},
  };
  ui::LabelStyle title = RowLabel(0);
  title.color = ui::kTextSecondary;
  for (const List& l : lists) {
    rowLabels_.push_back(ui::MakeLabel(listsBlock_, std::string(l.node) + "Title",
                                       {0, l.y - kListTitle / 2, 0}, l.textId, title));
    engine::Node* window =
        ui::MakeNode(listsBlock_, l.node, {0, l.y - kListTitle - kListHeight / 2, 0});
    auto* area = window->AddComponent<engine::ScrollArea>();
    area->direction = engine::ScrollArea::Direction::Horizontal;
    area->size = {width_, kListHeight};
    *l.area = area;
    engine::Node* items = ui::MakeNode(window, "Items", {0, 0, -0.1f});
    // The address of the member that gets the area also tells the two lists apart.
    const bool backgrounds = l.area == &ScrollableAreaBackground;
    const auto& names = backgrounds ? BackgroundNames() : TilesetNames();
    const std::string packaged(backgrounds ? Globals::OPTION_DEFAULT_BACKGROUND
                                           : Globals::OPTION_DEFAULT_TILESET);
    for (size_t i = 0; i < names.size(); ++i) {
      engine::Node* n = ui::MakeNode(items, names[i], {kItemStep * static_cast<float>(i), 0, 0});
      auto entry = std::make_shared<ContentEntry>();
      entry->kind = backgrounds ? ContentEntry::Kind::Background : ContentEntry::Kind::Tileset;
      entry->name = names[i];
      ContentItem* item = nullptr;
      if (backgrounds) {
        auto* b = n->AddComponent<BackgroundItem>();
        ListBackgroundItems.push_back(b);
        item = b;
      } else {
        auto* t = n->AddComponent<TilesetItem>();
        ListTilesetItems.push_back(t);
        item = t;
      }
      // The screen is set first, since Choose passes the entry on to it. Build must come before
      // Init, which compares the names that Build has stored.
      item->screen = this;
      item->Build(std::move(entry), packaged);
      item->Init();
      // A script chooses an entry as a tap that passed the tap rule would.
      app().commands().Register(this, backgrounds ? "BackgroundItem" : "TilesetItem", names[i],
                                [item] { item->Choose(); });
    }
    // Each entry takes 130 units, and 10 are added for the margin: 12 backgrounds give 1570, 13
    // tile sets 1700.
    area->contentLength = kItemStep * static_cast<float>(names.size()) + 10;
  }
}

void OptionsBehaviour::BuildButtons(engine::Node* content) {
  struct Row {
    const char* node;
    const char* icon;
    const char* textId;
    const char* command;
  };
  const Row rows[] = {
      {"ButtonResetBoards", "restart", "MENU RESET BOARDS", "ButtonResetBoards"},
      {"GoQuorvinAccounts", "accounts", "MENU ACCOUNT", "ButtonQuorvinSaveAccount"},
      {"ButtonHelp", "help", "MENU HELP", "ButtonHelp"},
      {"ButtonCredits", "credits", "MENU CREDITS", "ButtonCredits"},
      {"ButtonMoreGames", "boards", "MENU MORE GAMES", "ButtonMoreGames"},
      {"ButtonPrivacyPolicy", "lock", "MENU PRIVACY POLICY", "ButtonPrivacyPolicy"},
  };
  for (const Row& r : rows) {
    engine::Node* row = ui::MakeNode(content, r.node, {0, 0, 0});
    engine::Node* back = ui::MakeNode(row, "Backing", {0, 0, 0.1f});
    ui::AddSliced(back, "list-row", {width_, ITEM_HEIGHT - 4});
    back->color = ui::kButtonFace;
    ui::AddSprite(ui::MakeNode(row, "Icon"), r.icon, 28);
    ui::AddSprite(ui::MakeNode(row, "Arrow"), "arrow-right", 20)->node().color = ui::kTextSecondary;
    rowLabels_.push_back(ui::MakeLabel(row, "Label", {}, r.textId, RowLabel(0)));
    row->AddComponent<engine::BoxCollider>()->size = {width_, ITEM_HEIGHT - 4};
    // The table's last column has to match a name registered in RegisterCommands. The node name
    // can differ from it, as it does for the account row.
    row->AddComponent<ButtonBehaviour>(std::string(kClass) + "." + r.command);
    buttonRows_.push_back(row);
    // Kept because OnShow shows or hides this row. The comparison goes through string_view so that
    // the text is compared and not the two pointers.
    if (std::string_view(r.node) == "GoQuorvinAccounts") GoQuorvinAccounts = row;
  }
}

void OptionsBehaviour::Layout(engine::Vec2 screen) {
  ScreenPanel::Layout(screen);
  // A layout that comes before Build has nothing to place, and the rows read below do not exist
  // yet.
  if (!ScrollableArea) return;
  const engine::Vec2 area = ContentArea();
  width_ = std::max(area.x, 280.0f);
  ScrollableArea->size = {width_ + ui::kGrid * 2, area.y};
  // Puts the content's origin on the window's top edge, so the rows' negative heights run down
  // from there.
  scrollContent_->localPosition = {0, area.y / 2, -0.1f};
  ScrollableArea->SetContent(scrollContent_);
  const float left = -width_ / 2;
  const float right = width_ / 2;
  for (engine::Node* row :
       {ScollBarMusic.node->parent(), ScollBarSound.node->parent(), languageRow_}) {
    row->Find("Icon")->localPosition = {left + 22, 0, 0};
    row->Find("Label")->localPosition = {left + 48, 0, 0};
  }
  for (OptionsSlider* s : {&ScollBarMusic, &ScollBarSound}) {
    // Lines the slider up with the right edge: at a width of 600 its middle is at 300 - 120 - 16 =
    // 164 and its right end at 284, 16 units inside the row.
    s->node->localPosition = {right - kSliderWidth / 2 - 16, 0, 0};
  }
  languageRow_->Find("ButtonLanguage")->localPosition = {right - kSliderWidth / 2 - 16, 0, 0};
  for (OptionsToggle* t : toggles_) {
    // The toggles' colliders are not set here; UpdateUiElements sizes them from the measured
    // labels.
    t->row->Find("Backing")->GetComponent<engine::SlicedSprite>()->dimensions = {width_,
                                                                                 ITEM_HEIGHT - 4};
    t->box->node().localPosition = {left + 28, 0, 0};
    t->row->Find("Label")->localPosition = {left + 56, 0, 0};
  }
  for (engine::Node* row : buttonRows_) {
    row->Find("Backing")->GetComponent<engine::SlicedSprite>()->dimensions = {width_,
                                                                              ITEM_HEIGHT - 4};
    row->GetComponent<engine::BoxCollider>()->size = {width_, ITEM_HEIGHT - 4};
    row->Find("Icon")->localPosition = {left + 28, 0, 0};
    row->Find("Label")->localPosition = {left + 56, 0, 0};
    row->Find("Arrow")->localPosition = {right - 24, 0, 0};
  }
  for (engine::ScrollArea* list : {ScrollableAreaBackground, ScrollableAreaTileset}) {
    list->size = {width_, kListHeight};
    engine::Node* items = list->node().Find("Items");
    // Places the first entry's middle so that its left edge is 10 units inside the window: at a
    // width of 600 that is -300 + 10 + 60 = -230.
    items->localPosition = {left + 10 + ContentItem::WIDTH / 2, 0, -0.1f};
    // The place in the list is read before SetContent and set again after it, so a new layout does
    // not depend on what SetContent does to the scroll. It is kept as a fraction of the range, the
    // same measure ScrollIn uses.
    const float position = Position(*list);
    list->SetContent(items);
    SetPosition(*list, position);
    list->node().parent()->Find(list->node().name() + "Title")->localPosition = {
        left + 4, list->node().localPosition.y + kListHeight / 2 + kListTitle / 2, 0};
  }
  // The labels are fitted once width_ is known, and the column is stacked last because its height
  // gives the scroll length.
  FitLabels();
  const float length = LayoutColumn();
  ScrollableArea->contentLength = length;
}

void OptionsBehaviour::FitLabels() {
  for (engine::TextLabel* label : rowLabels_) {
    engine::Node& row = *label->node().parent();
    // The room left beside the other parts of a row, chosen by the label's parent. At a width of
    // 600 a check box label or a list title gets 528 units, a slider or language label 280 and a
    // button label 500.
    float room = width_ - 72;
    if (&row == ScollBarMusic.node->parent() || &row == ScollBarSound.node->parent() ||
        &row == languageRow_) {
      room = width_ - kSliderWidth - 80;
    } else if (std::find(buttonRows_.begin(), buttonRows_.end(), &row) != buttonRows_.end()) {
      room = width_ - 100;
    }
    FitLabel(label, room, ui::kTypeBody);
  }
  // The label on the language button is not in rowLabels_, as it has to fit the button and not the
  // row.
  FitLabel(LabelButtonLanguage, kSliderWidth - 64, ui::kTypeBody);
}

float OptionsBehaviour::LayoutColumn() {
  numSortItems = 0;
  float y = FIRST_ROW_Y;
  for (engine::Node* row : ListSortItems) {
    // An inactive row takes no height, so the rows below it move up. After the loop y is the
    // middle of the place the next row would have had.
    if (!row || !row->active()) continue;
    row->localPosition.y = y;
    y -= ITEM_HEIGHT;
    ++numSortItems;
  }
  // The lists' block starts where the next row would have.
  const float listsTop = y + ITEM_HEIGHT / 2 - 8;
  listsBlock_->localPosition.y = listsTop;
  // y is a row's middle again: half a row below the end of the lists' block, so the first button's
  // top edge meets it.
  y = listsTop - kListsLength - ITEM_HEIGHT / 2;
  int buttons = 0;
  for (engine::Node* row : buttonRows_) {
    // The account row can be hidden by OnShow, which is why OnShow runs this method again.
    if (!row->active()) continue;
    row->localPosition.y = y;
    y -= ITEM_HEIGHT;
    ++buttons;
  }
  // The gap of 8 units above the lists is not in this sum. It comes out of the bottom margin,
  // which leaves 24 - 8 = 16 units under the last button's place.
  return static_cast<float>(numSortItems) * ITEM_HEIGHT + kTopLength + kListsLength +
         static_cast<float>(buttons) * ITEM_HEIGHT + kBottomMargin;
}

// Showing and hiding -------------------------------------------------------------------------

void OptionsBehaviour::OnShow() {
  ScreenPanel::OnShow();
  // Forgets a swipe or press left over from the last showing, which would otherwise go on under
  // the new one.
  swiping_ = 0;
  *touch_ = {};
  const auto& options = Globals::Get().options;
  // The values go in through Set and not through the handlers for taps and drags, so showing the
  // screen plays no sound and stores nothing. Without options the controls keep what they had.
  if (options) {
    ScollBarMusic.Set(options->MusicVolume);
    ScollBarSound.Set(options->SoundVolume);
    ToggleShadows.Set(options->DarkenLockedTiles);
    ToggleTime.Set(options->ShowTime);
    ToggleSortOnStars.Set(options->SortOnStars);
    ToggleQuickMatch.Set(options->QuickMatch);
    ToggleMatchesLeft.Set(options->ShowMatchesLeft);
    ToggleNotifications.Set(options->Notifications);
    ToggleRelevantAdsConsent.Set(options->relevantAdsConsent);
    ToggleGameCenter.Set(options->UseGameSocial);
    ToggleSpokenFeedback.Set(options->SpokenFeedback);
  }
  // Full screen is read from the host each time and not from the options, so the box follows the
  // window as it is now.
  ToggleFullscreen.Set(host_.IsFullscreen());
  LabelButtonLanguage->SetText(Text("LANGUAGENAME"));
  const auto& online = Globals::Get().onlineOptions;
  // Must come before LayoutColumn below, which counts the visible rows.
  GoQuorvinAccounts->SetActive(online && online->qvraccenabled == 1);
  const float position = Position(*ScrollableAreaBackground);
  // 0 is where a finished glide leaves the list and 0.5 is where ScrollIn starts it. Any other
  // place counts as moved, and from then on the lists no longer glide in.
  if (position != 0 && position != 0.5f) hasMovedScrollbars = true;
  if (!hasMovedScrollbars) RestartScrollIn();
  ShowFlag();
  // The cache may have changed since the last showing, so the download marks are worked out anew.
  for (ContentItem* item : ListBackgroundItems) item->CheckIsCached();
  for (ContentItem* item : ListTilesetItems) item->CheckIsCached();
  UpdateUiElements();
  // The tap areas depend on measured label widths, so they are computed now and once more a
  // quarter of a second later.
  StartRoutine(UpdateUiLater());
  const float length = LayoutColumn();
  ScrollableArea->contentLength = length;
  ScrollableArea->SetScroll(0);
}

engine::Routine OptionsBehaviour::UpdateUiLater() {
  co_await engine::WaitSeconds{0.25};
  UpdateUiElements();
}

void OptionsBehaviour::RestartScrollIn() {
  // A screen that is shown again within the delay would otherwise have two routines waiting, and
  // the later one would throw the lists back in the middle of their glide.
  if (scrollIn_) StopRoutine(scrollIn_);
  glide_[0] = glide_[1] = 0;
  scrollIn_ = StartRoutine(ScrollIn());
}

engine::Routine OptionsBehaviour::ScrollIn() {
  co_await engine::WaitSeconds{SCROLL_IN_DELAY};
  // After the delay the backgrounds jump to the middle and the tile sets to the end, and
  // StepGlides then brings both back to their start.
  SetPosition(*ScrollableAreaBackground, 0.5f);
  SetPosition(*ScrollableAreaTileset, 1);
  // As after a swipe: SCROLL_IN_SPEED units a frame at 60 frames a second, slowing down.
  glide_[0] = glide_[1] = SCROLL_IN_SPEED * 60;
  // Drops the handle of a routine that is about to end, so that RestartScrollIn does not stop one
  // that is already over.
  scrollIn_ = {};
}

void OptionsBehaviour::StepGlides(float dt) {
  // The order must match glide_: index 0 is the background list, index 1 the tile-set list.
  engine::ScrollArea* areas[2] = {ScrollableAreaBackground, ScrollableAreaTileset};
  for (int i = 0; i < 2; ++i) {
    // A speed of 0 means that this list is not gliding.
    if (glide_[i] == 0 || dt <= 0) continue;
    engine::ScrollArea& a = *areas[i];
    // The player's finger wins: a list that is being dragged gives up its glide for good.
    if (a.dragging()) {
      glide_[i] = 0;
      continue;
    }
    // Fast at first and slowing down as after a swipe, but always as far as the list's
    // start, so the next showing glides in again unless the player has moved a list.
    const float speed = std::max({std::fabs(glide_[i]) * std::exp(-a.deceleration * dt),
                                  a.scroll() * kGlideRate, kGlideFloor});
    // Far from the start the distance sets the least speed: 60 units left give 360 a second. Below
    // 25 units kGlideFloor takes over, as 25 * 6 = 150, so the list arrives instead of creeping
    // ever more slowly. The sign marks the direction towards the start; the speed is read back
    // without it.
    glide_[i] = -speed;
    a.SetScroll(a.scroll() - speed * dt);
    if (a.scroll() <= 0) glide_[i] = 0;
    // Asks for another frame, because the glide moves on only when Update is called again.
    RequestFrame();
  }
}

void OptionsBehaviour::ShowFlag() {
  const auto& options = Globals::Get().options;
  // Without options the name falls back to "english".
  const std::string frame = "flag-" + (options ? options->Language : std::string("english"));
  // A language without a flag picture shows none rather than a wrong one.
  const bool known = SpriteFlag->collection && SpriteFlag->collection->Find(frame);
  SpriteFlag->node().SetActive(known);
  if (known) SpriteFlag->SetFrame(frame);
}

void OptionsBehaviour::UpdateUiElements() {
  for (OptionsToggle* t : toggles_) {
    auto* label = t->row->Find("Label")->GetComponent<engine::TextLabel>();
    // The tap area covers the box, the gap and the label plus 60 units, and not the whole row. A
    // label of 150 on a width of 600 gives 32 + 24 + 150 + 60 = 266, centred at -300 + 133 - 8 =
    // -175, so it runs from -308 to -42.
    const float contents = kBoxSize + 24 + (label ? label->Measure().x : 0);
    auto* box = t->row->GetComponent<engine::BoxCollider>();
    box->size = {std::min(contents + 60, width_ + 16), ITEM_HEIGHT};
    box->center = {-width_ / 2 + box->size.x / 2 - 8, 0};
  }
  for (OptionsSlider* s : {&ScollBarMusic, &ScollBarSound}) {
    s->node->GetComponent<engine::BoxCollider>()->size = {kSliderWidth, 40};
  }
}

void OptionsBehaviour::OnHide() {
  const auto& options = Globals::Get().options;
  if (!options) return;
  // The old value is taken before the new one is written, so that the tiles are refreshed only
  // when this choice has changed.
  const bool oldDarken = options->DarkenLockedTiles;
  options->DarkenLockedTiles = ToggleShadows.value;
  options->ShowTime = ToggleTime.value;
  options->SortOnStars = ToggleSortOnStars.value;
  options->QuickMatch = ToggleQuickMatch.value;
  options->ShowMatchesLeft = ToggleMatchesLeft.value;
  options->Notifications = ToggleNotifications.value;
  options->relevantAdsConsent = ToggleRelevantAdsConsent.value;
  // Without the row the player could not choose, so the stored value is left as it is.
  if (GoCheckboxGameCenter) options->UseGameSocial = ToggleGameCenter.value;
  options->SpokenFeedback = ToggleSpokenFeedback.value;
  // Saved once the options hold all the new values; the host calls that follow then work from the
  // same state. The volumes need no copy here, as their handlers stored them during the drag.
  host_.SaveOptions();
  if (!options->Notifications) host_.CancelAllNotifications();
  if (oldDarken != options->DarkenLockedTiles) host_.RefreshTileLook();
  host_.UpdateCounters();
  host_.OnOptionsHidden();
}

// Commands -----------------------------------------------------------------------------------

void OptionsBehaviour::MusicOnScroll(float value) {
  ScollBarMusic.Set(value);
  // Close to the left end the stored volume becomes exactly 0, so the player can reach silence
  // without hitting the very edge. The thumb stays where the finger left it.
  const float v = ScollBarMusic.value < SLIDER_ZERO ? 0 : ScollBarMusic.value;
  if (auto& options = Globals::Get().options) options->MusicVolume = v;
  host_.ApplyMusicVolume();
}

void OptionsBehaviour::SoundOnScroll(float value) {
  ScollBarSound.Set(value);
  const float v = ScollBarSound.value < SLIDER_ZERO ? 0 : ScollBarSound.value;
  // The effects read the sound volume of the options whenever they play.
  if (auto& options = Globals::Get().options) options->SoundVolume = v;
}

void OptionsBehaviour::ClickedCheckbox() {
  host_.PlayCheckboxSound();
}

void OptionsBehaviour::CheckedFullscreen() {
  ClickedCheckbox();
  // Asks the window for its state instead of using the check box, which TapToggle has already
  // turned over.
  host_.SetFullscreen(!host_.IsFullscreen());
}

void OptionsBehaviour::TapToggle(OptionsToggle& toggle) {
  // For most toggles the new value stays in the control until OnHide writes it to the options.
  toggle.Set(!toggle.value);
  // Spoken feedback starts (or stops) at once: the player who turns it on needs to hear it.
  if (&toggle == &ToggleSpokenFeedback) {
    if (const auto& options = Globals::Get().options) options->SpokenFeedback = toggle.value;
  }
  if (&toggle == &ToggleFullscreen) {
    CheckedFullscreen();
  } else {
    ClickedCheckbox();
  }
}

void OptionsBehaviour::ButtonLanguage() {
  // The question is put until it is answered with yes. After that each tap moves on to the next
  // language at once, while a no leaves the flag unset and the next tap asks again.
  if (askedChangeLanguage) {
    ChangeLanguage();
    return;
  }
  host_.AskYesNo("CHANGE LANGUAGE", [this](bool yes) {
    if (!yes) return;
    askedChangeLanguage = true;
    ChangeLanguage();
  });
}

void OptionsBehaviour::ChangeLanguage() {
  Globals& g = Globals::Get();
  const int next = NextLanguage(static_cast<int>(g.gameLanguage));
  // Has to come first: ShowFlag reads the language from the options, and UpdateLanguage looks up
  // the new language's own name.
  ChangeGameLanguage(app(), static_cast<Globals::GAME_LANGUAGE_TYPE>(next));
  ShowFlag();
  UpdateLanguage();
}

void OptionsBehaviour::UpdateLanguage() {
  // ChangeGameLanguage has set, loaded and applied the language to every label.
  LabelButtonLanguage->SetText(Text("LANGUAGENAME"));
  host_.LayoutForLanguage();
  // The order counts: the size of a label depends on its new text, and the tap areas measured next
  // depend on that size.
  FitLabels();
  UpdateUiElements();
}

void OptionsBehaviour::ButtonPrivacyPolicy() {
  // Without a server there is no page to open.
  const std::string url = Globals::GetPrivacyPolicyUrl();
  if (url.empty()) {
    engine::Log::Info("No server: the privacy policy is not opened");
  } else {
    host_.OpenUrl(url);
  }
  // Logged for every tap, also when there was no page to open.
  host_.LogEvent("Tapped Options", "Privacy Policy");
}

void OptionsBehaviour::ButtonCredits() {
  if (!host_.ShowCreditsScreen()) engine::Log::Info("the credits screen does not exist yet");
}

void OptionsBehaviour::ButtonHelp() {
  host_.ShowHelp();
}

void OptionsBehaviour::ButtonMoreGames() {
  // A static page of the run's server; nothing without a server.
  const auto& online = app().globals().onlineOptions;
  if (!online || online->serverBase().empty()) {
    engine::Log::Info("No server: the maker's games page is not opened");
    return;
  }
  host_.OpenUrl(online->serverBase() + kMoreGamesPage);
}

void OptionsBehaviour::ButtonQuorvinSaveAccount() {
  if (!host_.ShowAccountsScreen()) engine::Log::Info("the accounts screen does not exist yet");
}

void OptionsBehaviour::ButtonResetBoards() {
  host_.AskYesNo("RESET BOARDS MESSAGE", [this](bool yes) {
    if (!yes) return;
    // The boards are cleared before the save, so that what is written holds the cleared state. A
    // no changes nothing.
    host_.ClearBoards();
    host_.SaveOptions();
  });
}

// Backgrounds and tile sets --------------------------------------------------------------------

BackgroundItem* OptionsBehaviour::FindBackgroundItem(const std::string& name) const {
  for (BackgroundItem* item : ListBackgroundItems) {
    if (SameName(item->Name(), name)) return item;
  }
  return nullptr;
}

TilesetItem* OptionsBehaviour::FindTilesetItem(const std::string& name) const {
  for (TilesetItem* item : ListTilesetItems) {
    if (SameName(item->Name(), name)) return item;
  }
  return nullptr;
}

void OptionsBehaviour::SelectedBackground(BackgroundItem* item) {
  if (!item) return;
  // Chosen for itself, the packaged picture is no longer a stand-in.
  if (SameName(item->Name(), standInBackground_)) standInBackground_.clear();
  // Tapping the entry already in use loads nothing and just closes the menu.
  if (item == CurrentBackgroundItem) {
    host_.CloseGameMenu();
    return;
  }
  // A packaged or cached entry needs no network, so it skips the tests and the message below.
  // SelectLoadedBackground closes the menu if the screen is showing.
  if (!item->IsDownloadable || item->IsFileCached()) {
    StartLoadingBackground(item);
    return;
  }
  const engine::NetworkReachability reach = services().device->Reachability();
  if (reach == engine::NetworkReachability::NotReachable) {
    host_.ShowOkMessage("background no internet");
    return;
  }
  if (reach == engine::NetworkReachability::ViaMobileData) {
    // The entry is parked in a member until the answer comes. The callback takes it out and clears
    // the member first, so one answer can start one download at most.
    AskBackgroundItem = item;
    host_.AskYesNo("background ask download", [this](bool yes) {
      BackgroundItem* asked = AskBackgroundItem;
      AskBackgroundItem = nullptr;
      if (!yes || !asked) return;
      IsDownloadingBackground = true;
      host_.ShowPopup("background downloading", "progress", true, true);
      StartLoadingBackground(asked);
      host_.CloseGameMenu();
    });
    return;
  }
  // The flag and the progress message come before the load starts, because SelectLoadedBackground
  // reads the flag to replace that message with the finished one.
  IsDownloadingBackground = true;
  host_.ShowPopup("background downloading", "progress", true, true);
  StartLoadingBackground(item);
  host_.CloseGameMenu();
}

void OptionsBehaviour::SelectedTileset(TilesetItem* item) {
  if (!item) return;
  if (SameName(item->Name(), standInTileset_)) standInTileset_.clear();
  if (item == CurrentTilesetItem) {
    host_.CloseGameMenu();
    return;
  }
  if (!item->IsDownloadable || item->IsFileCached()) {
    StartLoadingTileset(item);
    return;
  }
  // Tile sets make no difference between mobile data and other connections: there is no question,
  // just the test for any connection.
  if (!services().device->IsInternetAvailable()) {
    host_.ShowOkMessage("download no internet");
    return;
  }
  IsDownloadingTileset = true;
  host_.ShowPopup("downloading", "progress", true, true);
  StartLoadingTileset(item);
  host_.CloseGameMenu();
}

std::shared_ptr<const engine::Image> OptionsBehaviour::PackagedImage(const ContentItem& item) {
  // A downloadable entry is not in the package, so the caller goes on to the download manager.
  if (item.IsDownloadable) return nullptr;
  auto bytes = services().resources->ReadBytes("images/" + item.GetFilePath());
  if (!bytes) return nullptr;
  const std::string_view file(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // A background is decoded at the size it is shown at (a JPEG's decoder reduces it for far
  // less than a whole decode); a tile set's sheet is cut into tiles and comes whole.
  engine::Vec2 cover;
  if (item.Kind() == ContentEntry::Kind::Background) {
    const engine::ImageHeader header = engine::ReadImageHeader(file);
    cover = host_.BackgroundShownSize(header.width, header.height);
  }
  // Rounded up, so the picture asked for is not smaller than its place: a width of 1080.2 asks for
  // 1081.
  engine::ImageResult decoded = engine::DecodeImageCovering(
      file, static_cast<int>(std::ceil(cover.x)), static_cast<int>(std::ceil(cover.y)));
  if (!decoded) {
    engine::Log::Warn("packaged picture {}: {}", item.GetFilePath(), decoded.error);
    return nullptr;
  }
  return std::make_shared<const engine::Image>(std::move(*decoded.image));
}

void OptionsBehaviour::StartLoadingBackground(BackgroundItem* item) {
  if (!item) return;
  // The packaged picture is at hand: it arrives at once, so a start shows it in its first
  // frames whatever a reading thread would take.
  if (auto image = PackagedImage(*item)) return SelectLoadedBackground(std::move(image), item);
  // Also reached when the packaged picture could not be read or decoded; the download manager is
  // then the second way to get it.
  if (ItemDownloadManager* downloads = app().globals().downloadManager.Get()) {
    downloads->DownloadBackground(item->Entry());
  }
}

void OptionsBehaviour::StartLoadingTileset(TilesetItem* item) {
  if (!item) return;
  // When the host still holds the packaged tiles there is nothing to decode, so the entry is
  // chosen with no image and `held` set.
  if (!item->IsDownloadable && host_.HoldsPackagedTileset(item->Name())) {
    return SelectLoadedTileset(nullptr, item, true);
  }
  if (auto image = PackagedImage(*item)) return SelectLoadedTileset(std::move(image), item);
  if (ItemDownloadManager* downloads = app().globals().downloadManager.Get()) {
    downloads->DownloadTileset(item->Entry());
  }
}

void OptionsBehaviour::SelectLoadedBackground(std::shared_ptr<const engine::Image> image,
                                              BackgroundItem* item) {
  // Both ways of loading end here. Without a picture the present choice stays selected and stored.
  if (!item || !image) return;
  // Example: the options name "ScBackground-05", which is not cached, and the packaged picture
  // arrives. It is shown, but CurrentBackgroundItem and the stored name stay as they are, so the
  // next start tries number 05 again.
  if (SameName(item->Name(), standInBackground_) && item != CurrentBackgroundItem) {
    // The packaged picture while the stored one cannot be had: on screen, not chosen; and
    // not at all once the stored one has arrived first.
    standInBackground_.clear();
    if (!CurrentBackgroundItem) host_.ShowBackgroundImage(item->Name(), std::move(image));
    return;
  }
  if (IsDownloadingBackground) {
    IsDownloadingBackground = false;
    host_.ShowPopup("background finished", "check", false, false);
  }
  if (CurrentBackgroundItem) CurrentBackgroundItem->ShowSelected(false);
  CurrentBackgroundItem = item;
  item->ShowSelected(true);
  // A download has just put the file in the cache, so the mark can go.
  item->CheckIsCached();
  if (auto& options = Globals::Get().options) options->Background = item->Name();
  host_.ShowBackgroundImage(item->Name(), std::move(image));
  // A picture that arrives while the screen is hidden, as at start-up, must not close a menu.
  if (IsShowing()) host_.CloseGameMenu();
}

void OptionsBehaviour::SelectLoadedTileset(std::shared_ptr<const engine::Image> image,
                                           TilesetItem* item, bool held) {
  // A missing image is accepted only together with `held`, where the host already has the tiles.
  if (!item || (!image && !held)) return;
  auto apply = [&] {
    if (held) {
      host_.ApplyHeldTileset(item->Name());
    } else {
      host_.ApplyTilesetImage(item->Name(), std::move(image));
    }
  };
  if (SameName(item->Name(), standInTileset_) && item != CurrentTilesetItem) {
    standInTileset_.clear();
    if (!CurrentTilesetItem) apply();
    return;
  }
  if (IsDownloadingTileset) {
    IsDownloadingTileset = false;
    host_.ShowPopup("download finished", "check", false, false);
  }
  if (CurrentTilesetItem) CurrentTilesetItem->ShowSelected(false);
  CurrentTilesetItem = item;
  item->ShowSelected(true);
  item->CheckIsCached();
  if (auto& options = Globals::Get().options) options->Tileset = item->Name();
  apply();
  if (host_.IsGameMenuShowing()) host_.CloseGameMenu();
}

void OptionsBehaviour::StandIn(ContentItem* packaged, std::string& standIn) {
  if (!packaged) return;
  // The name must be set before the load starts: a packaged picture arrives within the call, and
  // SelectLoadedBackground or SelectLoadedTileset would otherwise take it for the player's choice.
  standIn = packaged->Name();
  if (auto* b = dynamic_cast<BackgroundItem*>(packaged)) StartLoadingBackground(b);
  if (auto* t = dynamic_cast<TilesetItem*>(packaged)) StartLoadingTileset(t);
}

// True when the stored entry is being chosen; false when only the stand-in loads.
bool OptionsBehaviour::StartUpLoad(ContentItem* item, ContentItem* packaged, std::string& standIn) {
  if (!item->hasRunInit) item->Init();
  if (!item->IsDownloadable || item->IsFileCached()) return true;
  StandIn(packaged, standIn);
  // Without a connection the stored entry is not even tried, which keeps the no-internet message
  // away at start-up.
  return services().device->IsInternetAvailable();
}

bool OptionsBehaviour::LoadBackground(const std::string& name, bool atStartUp) {
  BackgroundItem* item = FindBackgroundItem(name);
  if (!item) return false;
  if (!item->hasRunInit) item->Init();
  if (atStartUp &&
      !StartUpLoad(item, FindBackgroundItem(std::string(Globals::OPTION_DEFAULT_BACKGROUND)),
                   standInBackground_)) {
    return true;
  }
  SelectedBackground(item);
  return true;
}

bool OptionsBehaviour::LoadTileset(const std::string& name, bool atStartUp) {
  // The name "classic" has no entry of its own and stands for "classic1".
  TilesetItem* item = FindTilesetItem(SameName(name, "classic") ? "classic1" : name);
  if (!item) {
    // A name no entry knows changes no choice; at start-up the board still needs tiles.
    if (atStartUp && !CurrentTilesetItem) {
      StandIn(FindTilesetItem(std::string(Globals::OPTION_DEFAULT_TILESET)), standInTileset_);
    }
    return false;
  }
  if (!item->hasRunInit) item->Init();
  if (atStartUp && !StartUpLoad(item, FindTilesetItem(std::string(Globals::OPTION_DEFAULT_TILESET)),
                                standInTileset_)) {
    return true;
  }
  SelectedTileset(item);
  return true;
}

float OptionsBehaviour::Position(const engine::ScrollArea& area) {
  const float max = area.MaxScroll();
  // A list that fits its window has no range; it answers 0 instead of dividing by zero.
  return max > 0 ? area.scroll() / max : 0;
}

void OptionsBehaviour::SetPosition(engine::ScrollArea& area, float position) {
  // The inverse of Position: 0.5 on a range of 900 units scrolls to 450. Values outside 0 to 1 end
  // at the nearest edge.
  area.SetScroll(std::clamp(position, 0.0f, 1.0f) * area.MaxScroll());
}

// Touch ------------------------------------------------------------------------------------------

void OptionsBehaviour::Update(float dt) {
  // The glides run before the test for showing, so one that has begun goes on to the list's start
  // even if the screen is hidden meanwhile.
  StepGlides(dt);
  if (!IsShowing()) {
    // Gives up the press without a Release, so an entry under the finger is not chosen by a screen
    // that has gone.
    touch_->tracking = false;
    return;
  }
  UpdateTouch();
}

void OptionsBehaviour::UpdateTouch() {
  const engine::Input& in = *services().input;
  const engine::InterfaceCamera& camera = app().interfaceCamera();
  const double now = services().clock.Time();
  const engine::Vec2 pixel = in.PointerPosition();
  const engine::Vec3 world = camera.ScreenToWorld(pixel);
  const float viewHeight = camera.ViewSize().y;
  // Turns the tap rule's 10 interface units into pixels: a view 720 units high on 1440 pixels
  // gives a limit of 20. The same limit decides when a drag begins, so along the list's own
  // direction a press is either a tap or a swipe.
  const float moveLimit =
      ContentItem::MOVE_LENGTH *
      (viewHeight > 0 ? static_cast<float>(camera.PixelHeight()) / viewHeight : 1.0f);
  Touch& t = *touch_;
  auto insideAt = [](const engine::ScrollArea* a, engine::Vec3 at) {
    return a && a->node().ActiveInHierarchy() &&
           engine::Rect{a->node().WorldPosition().x - a->size.x / 2,
                        a->node().WorldPosition().y - a->size.y / 2, a->size.x, a->size.y}
               .Contains(at.xy());
  };
  auto inside = [&](const engine::ScrollArea* a) { return insideAt(a, world); };

  if (in.PointerPressed() && !t.tracking && inside(ScrollableArea)) {
    // The nearest collider decides: a message box or bar over the screen takes the press.
    const auto hits = scene().HitTest(world.xy(), engine::kLayerInterface);
    bool ours = false;
    // Walks up from the foremost hit node; the press is taken only if this screen's node is among
    // its parents.
    for (engine::Node* n = hits.empty() ? nullptr : hits.front().node; n; n = n->parent()) {
      if (n == &trans()) ours = true;
    }
    if (ours) {
      t = {};
      t.tracking = true;
      t.pressPixel = t.lastPixel = pixel;
      swiping_ = 0;
      for (OptionsSlider* s : {&ScollBarMusic, &ScollBarSound}) {
        for (engine::Node* n = hits.front().node; n; n = n->parent()) {
          if (n == s->node) t.slider = s;
        }
      }
      // The lists are tested first because they lie inside the screen's own area, which would
      // match as well.
      t.area = inside(ScrollableAreaBackground) ? 2 : inside(ScrollableAreaTileset) ? 3 : 1;
      if (t.area != 1) {
        // The hit node may be a child of the entry, so the search climbs until it meets one of the
        // two item types.
        for (engine::Node* n = hits.front().node; n && !t.item; n = n->parent()) {
          t.item = n->GetComponent<BackgroundItem>();
          if (!t.item) t.item = n->GetComponent<TilesetItem>();
        }
        if (t.item) t.item->Press(pixel, now);
      }
    }
  }
  if (t.tracking) {
    const float ppu = camera.PixelsPerUnit();
    // Runs in the frame of the press too, so a tap on the track moves the thumb there at once.
    if (t.slider) {
      OptionsSlider* s = t.slider;
      if (s == &ScollBarMusic) MusicOnScroll(s->ValueAt(world));
      if (s == &ScollBarSound) SoundOnScroll(s->ValueAt(world));
    } else {
      engine::ScrollArea* area = t.area == 2   ? ScrollableAreaBackground
                                 : t.area == 3 ? ScrollableAreaTileset
                                               : ScrollableArea;
      const bool horizontal = t.area != 1;
      const float along = horizontal ? pixel.x - t.pressPixel.x : pixel.y - t.pressPixel.y;
      // Until the finger has gone as far as the limit in the area's own direction nothing scrolls,
      // and a small tremble leaves the tap intact.
      if (!t.dragging && std::fabs(along) >= moveLimit) {
        t.dragging = true;
        swiping_ = t.area;
        // The player has moved a list, so OnShow no longer starts the glide; one that is running
        // stops below.
        if (horizontal) hasMovedScrollbars = true;
        glide_[0] = glide_[1] = 0;
      }
      // A sideways swipe that starts on a list but runs up or down scrolls the screen.
      if (!t.dragging && horizontal && std::fabs(pixel.y - t.pressPixel.y) >= moveLimit) {
        t.dragging = true;
        // With a limit of 20 pixels, 25 down and 5 across on the background list gives the drag to
        // the column for the rest of the press. swiping_ is then 1 and not 2, so the release does
        // not choose the entry.
        t.area = 1;
        swiping_ = 1;
        area = ScrollableArea;
      }
      if (t.dragging && ppu > 0) {
        // Screen y runs down: a finger going up, or left, moves the content with it.
        const float delta = t.area != 1 ? pixel.x - t.lastPixel.x : pixel.y - t.lastPixel.y;
        // Pixels become units, and the sign turns a finger's move into a scroll: 30 pixels to the
        // left at 2 pixels per unit scroll by 15.
        area->DragBy(-delta / ppu);
      }
    }
    // Stored each frame, so the next drag step is the move since this frame and not since the
    // press.
    t.lastPixel = pixel;
    // The second test ends the press when the pointer is no longer held although no release was
    // reported. In that case the entry gets no Release below, and nothing is chosen.
    if (in.PointerReleased() || !in.PointerHeld()) {
      for (engine::ScrollArea* a :
           {ScrollableArea, ScrollableAreaBackground, ScrollableAreaTileset}) {
        if (a->dragging()) a->EndDrag();
      }
      if (t.item && in.PointerReleased()) {
        const int list = t.item->Kind() == ContentEntry::Kind::Background ? 2 : 3;
        // A swipe of the entry's own list is not passed as a foreign one; the entry's own limit on
        // movement deals with it.
        t.item->Release(pixel, now, moveLimit, swiping_ != 0 && swiping_ != list);
      }
      t.tracking = false;
      t.item = nullptr;
      t.slider = nullptr;
    }
  }
  for (const engine::Gesture& g : services().input->Gestures()) {
    if (g.type == engine::GestureType::Wheel &&
        insideAt(ScrollableArea, camera.ScreenToWorld(g.position))) {
      // The wheel scrolls the column even when the pointer is over one of the sideways lists, and
      // it needs no press.
      ScrollableArea->ScrollBy(-g.steps * WHEEL_STEP);
    }
  }
}

OptionsScreen* BuildOptionsScreen(engine::Node& parent, OptionsHost& host) {
  engine::Node* node =
      ui::MakeNode(&parent, "TransformPanelRightOptions", {0, QuorvinPanel::HIDDEN_Y, -20});
  auto* panel = node->AddComponent<OptionsBehaviour>(host);
  // Adding the component does not make the rows; Build does, and the panel is complete when the
  // caller gets it. Its node starts at the hidden height.
  panel->Build();
  return panel;
}

}  // namespace game
