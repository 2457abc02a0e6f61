#pragma once
// The options screen: the music and sound sliders, the column of check boxes, the language
// button with its flag, the background and tile-set lists, and the buttons that lead to
// other screens and pages. It is a full screen of the main kind; the whole content scrolls
// vertically and each of the two lists horizontally.
//
// Check box changes are held by the toggles while the screen shows and go into the options
// record, and are saved, when it hides; slider moves and a change of language take effect
// at once. The lists choose a picture through the download manager: packaged and cached
// pictures load without network, others download (backgrounds ask first on mobile data);
// an entry becomes current, and its name is stored, only when its picture has arrived.
//
// Decisions that are not obvious:
// - The check box rows are laid out on every show, so rows that are absent (full screen off
//   the desktop, the game service where there is none) or hidden leave no gap; the buttons
//   below the lists close up the same way when the accounts entry is hidden.
// - The content length is the column's rows times ITEM_HEIGHT plus the fixed part above and
//   below it (FIXED_LENGTH: sliders, language, both lists and the buttons).
// - At start-up a stored picture that cannot be had yet (not cached, no network) is stood in
//   for by the packaged one without overwriting the stored choice; the same stand-in covers a
//   stored tile set while it downloads. The stand-in never becomes the current entry.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "game/ui/OptionsScreen.h"
#include "game/ui/options/ContentItems.h"
#include "game/ui/panels/ScreenPanel.h"

namespace engine {
class ScrollArea;
class Sprite;
class SlicedSprite;
class TextLabel;
}  // namespace engine

namespace game {

class ButtonBehaviour;

// A horizontal slider from 0 to 1: a track, the filled part and a thumb.
struct OptionsSlider {
  engine::Node* node = nullptr;
  engine::SlicedSprite* fill = nullptr;
  engine::Node* thumb = nullptr;
  float width = 240;
  float value = 0;
  // Sets the value (clamped to 0..1) and moves the thumb; no callback.
  void Set(float v);
  // The value at a point of the interface world, from the track's ends.
  float ValueAt(engine::Vec3 world) const;
};

// A check box row: the label and the box; `value` is the unsaved choice.
struct OptionsToggle {
  std::string name;
  engine::Node* row = nullptr;
  engine::Sprite* box = nullptr;
  ButtonBehaviour* button = nullptr;
  bool value = false;
  void Set(bool v);
};

class OptionsBehaviour : public ScreenPanel, public OptionsScreen {
 public:
  static constexpr float ITEM_HEIGHT = 52;
  static constexpr float FIRST_ROW_Y = -188;
  static constexpr float FIXED_LENGTH = 270 + 444;
  static constexpr float NOTCH_EXTRA = 65;
  static constexpr float WHEEL_STEP = 25;
  static constexpr float SLIDER_ZERO = 0.05f;
  static constexpr float SCROLL_IN_DELAY = 0.1f;
  static constexpr float SCROLL_IN_SPEED = -17;
  // The next language by the current one's value (0 to 14); anything else goes to 0.
  static constexpr std::array<int, 15> LANGUAGE_CYCLE = {4,  8,  13, 11, 5, 6, 9, 2,
                                                         12, 10, 14, 0,  7, 3, 1};
  static int NextLanguage(int current);

  explicit OptionsBehaviour(OptionsHost& host);

  OptionsSlider ScollBarMusic, ScollBarSound;
  OptionsToggle ToggleShadows, ToggleTime, ToggleSortOnStars, ToggleQuickMatch, ToggleMatchesLeft,
      ToggleNotifications, ToggleRelevantAdsConsent, ToggleFullscreen, ToggleGameCenter,
      ToggleSpokenFeedback;
  engine::Node* GoCheckboxFullscreen = nullptr;
  engine::Node* GoCheckboxGameCenter = nullptr;
  std::vector<engine::Node*> ListSortItems;
  engine::TextLabel* LabelButtonLanguage = nullptr;
  engine::Sprite* SpriteFlag = nullptr;
  engine::ScrollArea* ScrollableArea = nullptr;
  engine::ScrollArea* ScrollableAreaBackground = nullptr;
  engine::ScrollArea* ScrollableAreaTileset = nullptr;
  engine::Node* GoQuorvinAccounts = nullptr;
  bool askedChangeLanguage = false;
  bool hasMovedScrollbars = false;
  int numSortItems = 0;

  std::vector<BackgroundItem*> ListBackgroundItems;
  std::vector<TilesetItem*> ListTilesetItems;
  BackgroundItem* CurrentBackgroundItem = nullptr;
  TilesetItem* CurrentTilesetItem = nullptr;
  bool IsDownloadingBackground = false;
  bool IsDownloadingTileset = false;
  BackgroundItem* AskBackgroundItem = nullptr;

  // The entries of the lists, in list order (their names are the content of the screen).
  static const std::vector<std::string>& BackgroundNames();
  static const std::vector<std::string>& TilesetNames();

  // Panel hooks.
  void OnShow() override;
  void OnShowFinished() override { UpdateUiElements(); }
  void OnHide() override;
  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;

  void Build();
  void UpdateUiElements();
  void MusicOnScroll(float value);
  void SoundOnScroll(float value);
  void ClickedCheckbox();
  void CheckedFullscreen();
  // A tap on a check box row: flips its toggle (and the window for the full-screen row).
  void TapToggle(OptionsToggle& toggle);
  void ButtonLanguage();
  void ChangeLanguage();
  void UpdateLanguage();
  void ButtonPrivacyPolicy();
  void ButtonCredits();
  void ButtonHelp();
  void ButtonMoreGames();
  void ButtonQuorvinSaveAccount();
  void ButtonResetBoards();
  // Places the shown check box rows from FIRST_ROW_Y down and the rest below them; returns
  // the content length.
  float LayoutColumn();

  BackgroundItem* FindBackgroundItem(const std::string& name) const;
  TilesetItem* FindTilesetItem(const std::string& name) const;
  void SelectedBackground(BackgroundItem* item);
  void SelectedTileset(TilesetItem* item);
  void StartLoadingBackground(BackgroundItem* item);
  void StartLoadingTileset(TilesetItem* item);
  void SelectLoadedBackground(std::shared_ptr<const engine::Image> image, BackgroundItem* item);
  // `held`: no picture, the scene holds the packaged sheet (OptionsHost::HoldsPackagedTileset).
  void SelectLoadedTileset(std::shared_ptr<const engine::Image> image, TilesetItem* item,
                           bool held = false);
  // Which list is being swiped: 0 none, 1 the screen, 2 backgrounds, 3 tile sets.
  int swipingList() const { return swiping_; }
  // A list's position, 0 (start) to 1 (end).
  static float Position(const engine::ScrollArea& area);
  static void SetPosition(engine::ScrollArea& area, float position);

  // OptionsScreen.
  QuorvinPanel& Panel() override { return *this; }
  void Layout(engine::Vec2 screen) override;
  bool LoadBackground(const std::string& name, bool atStartUp) override;
  bool LoadTileset(const std::string& name, bool atStartUp) override;
  bool DownloadingBackground() const override { return IsDownloadingBackground; }
  bool DownloadingTileset() const override { return IsDownloadingTileset; }

  OptionsHost& host() const { return host_; }

 private:
  struct Touch;
  void BuildSliders(engine::Node* content);
  void BuildToggles(engine::Node* content);
  void BuildLists(engine::Node* content);
  void BuildButtons(engine::Node* content);
  void RegisterCommands();
  void ConnectDownloads();
  void RestartScrollIn();
  void StepGlides(float dt);
  void UpdateTouch();
  void ShowFlag();
  void FitLabels();
  void StandIn(ContentItem* packaged, std::string& standIn);
  bool StartUpLoad(ContentItem* item, ContentItem* packaged, std::string& standIn);
  // The packaged entry's picture read and decoded now; null for other entries or when it
  // cannot be read (the download manager then tries).
  std::shared_ptr<const engine::Image> PackagedImage(const ContentItem& item);
  engine::Routine ScrollIn();
  engine::Routine UpdateUiLater();

  OptionsHost& host_;
  std::vector<OptionsToggle*> toggles_;
  std::vector<engine::Node*> buttonRows_;
  engine::Node* listsBlock_ = nullptr;
  engine::Node* scrollContent_ = nullptr;
  engine::Node* languageRow_ = nullptr;
  std::vector<engine::TextLabel*> rowLabels_;
  engine::RoutineId scrollIn_;
  float glide_[2] = {0, 0};
  int swiping_ = 0;
  std::unique_ptr<Touch> touch_;
  std::string standInBackground_, standInTileset_;
  float width_ = 560;
};

}  // namespace game
