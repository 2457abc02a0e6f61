#pragma once
// The options screen as the main scene sees it, and what the screen asks of the scene.
//
// The screen itself (game/ui/options) is built on the panel widgets; the scene reaches it
// only through `OptionsScreen`, and the screen reaches the scene only through `OptionsHost`,
// so neither includes the other's headers.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
struct Image;
}  // namespace engine

namespace game {

class QuorvinPanel;

// What the options screen needs from the scene that shows it.
class OptionsHost {
 public:
  virtual ~OptionsHost() = default;

  // The click of a check box (the tile-match sound).
  virtual void PlayCheckboxSound() = 0;
  // The music takes the music volume of the options at once.
  virtual void ApplyMusicVolume() = 0;
  virtual bool IsFullscreen() const = 0;
  virtual void SetFullscreen(bool on) = 0;
  // The desktop and the phones offer a game-service row only where a game service exists.
  virtual bool HasGameService() const = 0;

  // Saves everything (with the accounts copy and the board in progress).
  virtual void SaveOptions() = 0;
  virtual void CancelAllNotifications() = 0;
  // The board redraws its tiles for a changed darkening option.
  virtual void RefreshTileLook() = 0;
  // The timer and matches-left labels follow ShowTime and ShowMatchesLeft.
  virtual void UpdateCounters() = 0;
  // The screen has hidden and its choices are stored.
  virtual void OnOptionsHidden() {}

  // The message box and the popup; texts are given by ID.
  virtual void AskYesNo(const std::string& textId, std::function<void(bool)> reply) = 0;
  virtual void ShowOkMessage(const std::string& textId) = 0;
  virtual void ShowPopup(const std::string& textId, const std::string& icon, bool rotateIcon,
                         bool waitUntilNextMessage) = 0;
  virtual bool IsGameMenuShowing() const = 0;
  virtual void CloseGameMenu() = 0;

  // Other screens and pages. The credits and accounts screens may not exist: false then.
  virtual void ClearBoards() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  virtual void ShowHelp() = 0;
  virtual bool ShowCreditsScreen() = 0;
  virtual bool ShowAccountsScreen() = 0;
  virtual void LogEvent(const std::string& name, const std::string& parameter) = 0;
  // Every label of the scene was re-texted in a new language: re-run the layout.
  virtual void LayoutForLanguage() = 0;

  // Pictures that arrived: the background on screen; the tile set applied to the board
  // (geometry, re-typed tiles, undo strip, tile states). A null image changes nothing.
  virtual void ShowBackgroundImage(const std::string& name,
                                   std::shared_ptr<const engine::Image> image) = 0;
  virtual void ApplyTilesetImage(const std::string& name,
                                 std::shared_ptr<const engine::Image> image) = 0;
  // The scene may hold the packaged sheet of a tile set decoded already (the board's, which
  // the title's logo wears): true when it does for `name`, and then ApplyHeldTileset applies
  // it as ApplyTilesetImage would a picture, with no second decode.
  virtual bool HoldsPackagedTileset(const std::string& /*name*/) { return false; }
  virtual void ApplyHeldTileset(const std::string& /*name*/) {}
  // The size in pixels at which a background picture of `width` x `height` pixels is shown
  // (the largest, should the screen change): a packaged picture is decoded no larger. Its own
  // size when the scene cannot tell.
  virtual engine::Vec2 BackgroundShownSize(int width, int height) const {
    return {static_cast<float>(width), static_cast<float>(height)};
  }
};

// What the scene asks of the options screen.
class OptionsScreen {
 public:
  virtual ~OptionsScreen() = default;
  virtual QuorvinPanel& Panel() = 0;
  virtual void Layout(engine::Vec2 screen) = 0;

  // The scene's start-up and the options record's load: choose the named entry as the
  // player would, or, for `atStartUp`, show the packaged picture meanwhile when the stored one
  // cannot be had yet (it is not cached and there is no network) and keep the stored choice.
  // False when no entry has the name.
  virtual bool LoadBackground(const std::string& name, bool atStartUp) = 0;
  virtual bool LoadTileset(const std::string& name, bool atStartUp) = 0;
  // A download the player (or the start-up) started is under way.
  virtual bool DownloadingBackground() const = 0;
  virtual bool DownloadingTileset() const = 0;
};

// Builds the options screen under `parent` (the interface root), parked until first shown.
OptionsScreen* BuildOptionsScreen(engine::Node& parent, OptionsHost& host);

}  // namespace game
