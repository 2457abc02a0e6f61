// The options screen's side of the main scene: what the screen asks of the scene (sounds,
// the window, saving, the board's look, questions and popups, other screens), the pictures
// that arrive for the background and the board, and the start-up choice of both.
#include <memory>

#include "engine/device/Device.h"
#include "engine/net/Image.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCollection.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/SoundCore.h"
#include "game/board/Board.h"
#include "game/board/BoardArt.h"
#include "game/catalogue/BoardGroupList.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/platform/QuorvinPlatform.h"
#include "game/platform/QvGameSocial.h"
#include "game/platform/QvLibrary.h"
#include "game/scene/SceneMain.h"
#include "game/settings/Options.h"
#include "game/settings/TextManager.h"
#include "game/ui/OptionsScreen.h"
#include "game/ui/PopupMessageBehaviour.h"
#include "game/ui/panels/GameMenuBehaviour.h"
#include "game/ui/panels/QuorvinPanel.h"

namespace game {
namespace {

// Answers the options screen's requests through a bridge that forwards them to the scene, and
// takes pictures from decoded image to sprite. LoadPicture starts a worker that builds the
// texture, a pending slot holds the result, and TakePicture waits for it and lets the renderer
// finish it. Backgrounds and tilesets have one slot each, so the newest accepted request wins. A
// tileset asked for before the options screen exists is only noted, and ApplyStoredChoices applies
// it later.
std::string Text(std::string_view id) {
  return LookUpText(Globals::Get(), id);
}

// Tiles in one row of a tileset picture; both the row count and the cell width are worked out from
// it.
constexpr int kSheetColumns = 10;

}  // namespace

// Keeps only a reference to the scene, so it must not be used after the scene is gone. Many of the
// scene's parts are optional, and a request for one that is absent does nothing or returns false.
class SceneMain::OptionsBridge : public OptionsHost {
 public:
  explicit OptionsBridge(SceneMain& main) : m_(main) {}

  void PlayCheckboxSound() override {
    if (m_.TheSoundCore) m_.PlaySoundClip(m_.TheSoundCore->SoundTileMatch, false);
  }
  void ApplyMusicVolume() override {
    if (m_.TheMusicPlayer) m_.TheMusicPlayer->UpdateVolume();
  }
  bool IsFullscreen() const override { return m_.services().renderer->backend().fullscreen(); }
  void SetFullscreen(bool on) override { m_.services().renderer->backend().SetFullscreen(on); }
  bool HasGameService() const override { return QvGameSocial::HasGameCenter(); }
  void SaveOptions() override {
    if (auto manager = Globals::Get().saveManager) manager->Save(true, true);
  }
  void CancelAllNotifications() override {
    if (const auto& platform = AppOf(m_).globals().platform) {
      platform->library().CancelAllNotifications();
    }
  }
  void RefreshTileLook() override {
    if (m_.TheBoard) m_.TheBoard->UpdateTilesetStates();
  }
  void UpdateCounters() override {
    // The counters show only while no bar panel is open. The matches text is refreshed only during
    // play.
    m_.SetCountersVisible(m_.CurrentBarPanel == nullptr);
    if (m_.TheBoard && m_.IsBoardPlaying()) m_.TheBoard->SetMatchesLeftText();
  }
  void AskYesNo(const std::string& textId, std::function<void(bool)> reply) override {
    // The text id goes on as it is here, whereas ShowOkMessage and ShowPopup look the text up
    // before passing it.
    m_.ShowMessageBoxYesNo(textId, "Yes", "No", std::move(reply));
  }
  void ShowOkMessage(const std::string& textId) override {
    m_.TheMessageBoxBehaviour->Show(MessageBoxBehaviour::MSGBOX_TYPE::OK, Text(textId), Text("OK"),
                                    "", "", nullptr);
  }
  void ShowPopup(const std::string& textId, const std::string& icon, bool rotateIcon,
                 bool waitUntilNextMessage) override {
    m_.ThePopupMessageBehaviour->Show(Text(textId), icon, rotateIcon, waitUntilNextMessage,
                                      nullptr);
  }
  bool IsGameMenuShowing() const override { return m_.IsGameMenuShowing(); }
  void CloseGameMenu() override {
    if (m_.IsGameMenuShowing()) m_.TheGameMenuBehaviour->ButtonClose();
  }
  void ClearBoards() override {
    if (m_.TheBoardGroups) m_.TheBoardGroups->ClearBoards();
  }
  void OpenUrl(const std::string& url) override {
    if (m_.services().device) m_.services().device->OpenURL(url);
  }
  void ShowHelp() override {
    if (m_.TheHelpBehaviour) m_.TheHelpBehaviour->Activate();
  }
  bool ShowCreditsScreen() override {
    // False tells the caller that there was no screen to open.
    if (!m_.TheCreditsBehaviour) return false;
    m_.TheCreditsBehaviour->Activate();
    return true;
  }
  bool ShowAccountsScreen() override {
    if (!m_.TheQuorvinAccountsBehavior) return false;
    m_.TheQuorvinAccountsBehavior->Activate();
    return true;
  }
  void LogEvent(const std::string& name, const std::string& parameter) override {
    m_.AnalyticsLogEvent(name, parameter);
  }
  void LayoutForLanguage() override { m_.LayoutInterface(); }
  void OnOptionsHidden() override {
    if (m_.onOptionsHidden) m_.onOptionsHidden();
  }
  void ShowBackgroundImage(const std::string& name,
                           std::shared_ptr<const engine::Image> image) override {
    m_.ShowBackgroundImage(name, std::move(image));
  }
  void ApplyTilesetImage(const std::string& name,
                         std::shared_ptr<const engine::Image> image) override {
    m_.ApplyTilesetImage(name, std::move(image));
  }
  bool HoldsPackagedTileset(const std::string& name) override {
    // True when the board already has this set's art, in which case ApplyHeldTileset can use it
    // without a picture being decoded.
    return m_.TheBoard && m_.TheBoard->PackagedTileArt(game::SetTileset(name).ID);
  }
  void ApplyHeldTileset(const std::string& name) override { m_.ApplyHeldTileset(name); }
  engine::Vec2 BackgroundShownSize(int width, int height) const override {
    return m_.BackgroundShownSize(width, height);
  }

 private:
  SceneMain& m_;
};

void SceneMain::BuildOptions(engine::Node* ui) {
  // The bridge must exist first, because the screen is built with a reference to it.
  optionsBridge_ = std::make_shared<OptionsBridge>(*this);
  TheOptionsScreen = BuildOptionsScreen(*ui, *optionsBridge_);
  TheOptionsBehaviour = &TheOptionsScreen->Panel();
  TransformPanelRightOptions = &TheOptionsBehaviour->node();
}

// The image must not be null; the callers check that. Storage is staged here on the calling
// thread, and the worker fills it. Without a renderer nothing is staged, but the texture is still
// made.
SceneMain::LoadedPicture SceneMain::LoadPicture(std::shared_ptr<const engine::Image> image) {
  LoadedPicture p;
  if (services().renderer)
    p.staged = services().renderer->backend().Stage(image->width, image->height);
  // The worker touches only the picture and the staged storage.
  p.texture = std::async(std::launch::async, [image, staged = p.staged.get()] {
    // The worker shares ownership of the image but only borrows the staged storage, so the
    // picture's staged member must stay alive until the worker has finished.
    std::shared_ptr<engine::Texture> texture = engine::Texture::FromImage(*image);
    if (texture && staged) staged->Fill(*texture);
    return texture;
  });
  return p;
}

// Blocks until the worker is done and may be called once per picture, since get() uses up the
// future. The result is null if no texture could be made.
std::shared_ptr<engine::Texture> SceneMain::TakePicture(LoadedPicture& picture) {
  // Ready by now in all but a loaded machine; waiting keeps the frame count the same.
  std::shared_ptr<engine::Texture> texture = picture.texture.get();
  if (texture && services().renderer) {
    services().renderer->backend().Prepare(*texture, picture.staged.get());
  }
  // Released only now, because Prepare above still reads from it.
  picture.staged.reset();
  return texture;
}

void SceneMain::ShowBackgroundImage(const std::string& name,
                                    std::shared_ptr<const engine::Image> image) {
  // A request dropped here leaves an earlier pending picture untouched.
  if (!image || !SpriteBackground) return;
  // A later arrival replaces one still on its way (waiting for its copy first).
  pendingBackground_.reset();
  // The scale and the encoded data are read before the image is moved into LoadPicture, after
  // which the pointer is empty.
  const float scale = image->scale;
  auto encoded = image->encoded;
  pendingBackground_ =
      LoadedBackground{name, scale, std::move(encoded), LoadPicture(std::move(image))};
}

// Needs a pending background, as the slot is dereferenced unchecked. The slot is emptied before
// the wait, so it is free again even if no texture comes out.
void SceneMain::ApplyLoadedBackground() {
  LoadedBackground loaded = std::move(*pendingBackground_);
  pendingBackground_.reset();
  std::shared_ptr<engine::Texture> texture = TakePicture(loaded.picture);
  if (!texture || !SpriteBackground) return;
  // Taken now because the texture is moved into the collection below.
  const int w = texture->width(), h = texture->height();
  // A picture decoded smaller than its file keeps the file's size in the world.
  const float scale = loaded.scale > 0 ? loaded.scale : 1.0f;
  // The encoded file is kept only for a picture decoded below full size; a full-size one clears
  // what an earlier background left here.
  backgroundReduced_ = scale < 1 ? loaded.encoded : nullptr;
  // Multiplying by the scale cancels the reduction. A file 2000 pixels wide at 2 pixels per unit
  // covers 1000 units; decoded at scale 0.5 it is 1000 pixels wide at 1 pixel per unit, which is
  // again 1000 units.
  auto collection = std::make_shared<engine::SpriteCollection>(
      loaded.name, std::move(texture), (Globals::Get().Is4x ? 4.0f : 2.0f) * scale);
  collection->AddFrame({.name = "background", .rect = {0, 0, w, h}});
  SpriteBackground->SetSprite(std::move(collection), "background");
  SetBackgroundScale();
}

void SceneMain::ApplyTilesetImage(const std::string& name,
                                  std::shared_ptr<const engine::Image> image) {
  if (!image) return;
  Tileset tileset = game::SetTileset(name);
  // A set without tiles is refused before the slot is cleared, so an earlier pending set survives.
  if (tileset.NumTiles <= 0) return;
  // A later arrival replaces one still on its way (waiting for its copy first).
  pendingTileset_.reset();
  // The null art marks a set whose sheet PrepareLoadedTileset still has to cut from the picture.
  pendingTileset_ = LoadedTileset{std::move(tileset), nullptr, LoadPicture(std::move(image))};
}

void SceneMain::ApplyHeldTileset(const std::string& name) {
  Tileset tileset = game::SetTileset(name);
  auto art = TheBoard ? TheBoard->PackagedTileArt(tileset.ID) : nullptr;
  // Both checks come before the reset, so a request that cannot be met leaves the pending set
  // alone.
  if (tileset.NumTiles <= 0 || !art) return;
  // Applied on the next update, as a decoded picture would be.
  pendingTileset_.reset();
  // The art is ready and the picture stays empty, so there is no worker to wait for.
  pendingTileset_ = LoadedTileset{std::move(tileset), std::move(art), {}};
}

// Gives the size in screen pixels at which a picture would be shown as the background. For
// example, 1600 by 1200 at 2 pixels per unit is 800 by 600 units; with a cover scale of 1.5 and a
// camera drawing 2 pixels per unit, each unit takes 3 pixels and the result is 2400 by 1800.
engine::Vec2 SceneMain::BackgroundShownSize(int width, int height) const {
  const engine::Vec2 whole{static_cast<float>(width), static_cast<float>(height)};
  // With no camera or an empty picture there is nothing to fit, so the given size comes back
  // unchanged.
  if (!CameraGame || width <= 0 || height <= 0) return whole;
  const float ppu = Globals::Get().Is4x ? 4.0f : 2.0f;
  const engine::Vec2 view = CameraGame->ViewSize();
  const engine::Vec2 picture{whole.x / ppu, whole.y / ppu};
  const float pixels =
      BackgroundCoverScale(view.x, view.y, picture.x, picture.y) * CameraGame->PixelsPerUnit();
  // Written as a negation so that a NaN is caught as well as zero and negative values.
  if (!(pixels > 0)) return whole;
  return {picture.x * pixels, picture.y * pixels};
}

// Only for a pending set that came with a picture. One from ApplyHeldTileset already has its art
// and carries an empty future, on which TakePicture must not be called.
void SceneMain::PrepareLoadedTileset() {
  LoadedTileset& loaded = *pendingTileset_;
  std::shared_ptr<engine::Texture> texture = TakePicture(loaded.picture);
  const Tileset& tileset = loaded.tileset;
  engine::GridSpec grid;
  grid.columns = kSheetColumns;
  // Rounds up so that a partly filled last row counts: 42 tiles give (42 + 9) / 10 = 5 rows, the
  // last holding two.
  grid.rows = (tileset.NumTiles + kSheetColumns - 1) / kSheetColumns;
  grid.pattern = "tileset-##";
  grid.firstIndex = 1;
  grid.count = tileset.NumTiles;
  auto sheet = texture ? engine::SpriteCollection::FromGrid("tileset-" + tileset.ID, texture, grid)
                       : nullptr;
  if (!sheet) {
    // Drops the whole request when no sheet could be made. The references loaded and tileset point
    // into the slot, so nothing may use them after this.
    pendingTileset_.reset();
    return;
  }
  // Measured from the actual picture, so a sheet 1280 pixels wide has cells of 128 whatever size
  // the set was drawn at.
  const float cell = static_cast<float>(sheet->image().width()) / kSheetColumns;
  sheet->set_pixelsPerUnit(TilePixelsPerUnit(cell, tileset, Globals::Get().Is4x));
  // The finished sheet stays in the pending slot, which from here looks like that of a held set.
  loaded.art = std::move(sheet);
}

// Reports false while there is no options screen, just as for a load that the screen refuses.
bool SceneMain::LoadBackground(const std::string& name) {
  return TheOptionsScreen && TheOptionsScreen->LoadBackground(name, false);
}

std::string SceneMain::LoadTileset(const std::string& name) {
  // The options record loads before the screen exists: the choice is applied again once it
  // does (ApplyStoredTileset).
  if (!TheOptionsScreen) {
    // Only the fact of the request is kept, not the name.
    deferredTileset_ = true;
    return {};
  }
  // As long as startupLoadTileset is unset, a load counts as part of the start-up.
  const bool atStartUp = !startupLoadTileset;
  // The packaged set asked for while the stored one downloads: its stand-in is on its way.
  if (atStartUp && TheOptionsScreen->DownloadingTileset() &&
      name == Globals::OPTION_DEFAULT_TILESET) {
    return {};
  }
  TheOptionsScreen->LoadTileset(name, atStartUp);
  return {};
}

// Does nothing until both the options record and the screen exist. If the stored background cannot
// be loaded, the default one is tried in its place.
void SceneMain::ApplyStoredChoices() {
  const auto& options = Globals::Get().options;
  if (!options || !TheOptionsScreen) return;
  if (!TheOptionsScreen->LoadBackground(options->Background, true)) {
    TheOptionsScreen->LoadBackground(std::string(Globals::OPTION_DEFAULT_BACKGROUND), true);
  }
  // A tileset is loaded here only if LoadTileset was called too early; otherwise the screen has
  // already had the request.
  if (deferredTileset_) {
    // What the record's load asked for (it has already put "classic6" for an empty name).
    // The screen stands the packaged set in itself while the stored one is fetched.
    deferredTileset_ = false;
    // The name comes from the options record, since the early call did not store the one it was
    // given.
    TheOptionsScreen->LoadTileset(options->Tileset, true);
  }
}

}  // namespace game
