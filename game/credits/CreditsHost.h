#pragma once
// What the credits screen and its support codes ask of the game. The main scene implements it;
// tests use a recording one. Every method is answered for real: what may not exist (the ad
// scheduler, the accounts client, the online component) says so through its answer.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class HttpClient;
}

namespace game {

class BoardGroupList;
class QuorvinSaveManager;

class CreditsHost {
 public:
  struct DeviceReport {
    std::string identifier;  // the device identifier (a credential: only its hash leaves)
    std::string model;
    std::string kind;  // "Desktop", "Handheld", ...
    std::string operatingSystem;
    std::string platform;  // the platform type's name
  };
  struct AccountLine {
    std::string email;
    int id = 0;
    int did2 = 0;
  };

  virtual ~CreditsHost() = default;

  // An OK message box with `text` as it stands and the "OK" button.
  virtual void ShowMessage(const std::string& text) = 0;
  // After the message box closes, the text field of a code box; `done` gets the typed text
  // (none when the player cancelled).
  virtual void AskForCode(std::function<void(std::optional<std::string> typed)> done) = 0;
  virtual bool HasNetwork() const = 0;
  // The address of `path` on the maker's site; empty when no site is configured.
  virtual std::string SiteUrl(std::string_view path) const = 0;
  virtual engine::HttpClient* Http() = 0;
  virtual std::string DataFolder() const = 0;
  virtual DeviceReport Device() const = 0;
  // The account of this device, when the accounts client exists and has one.
  virtual std::optional<AccountLine> Account() const = 0;

  // The save manager; null when the game has none (nothing of the save codes then applies).
  virtual QuorvinSaveManager* SaveManager() = 0;
  // Saves the whole game with the accounts copy and the board in progress.
  virtual void SaveGame() = 0;
  // Forgets the save manager, flushes the preferences and quits, so that the next start
  // loads what was put in the slots and nothing writes the old progress over it.
  virtual void ForgetSaveManagerAndQuit() = 0;

  // Fetches and applies the code file; false when the online component does not exist.
  virtual bool CheckCodeFile() = 0;
  // The ad scheduler's test entry points; false when there is no ad scheduler.
  virtual bool RunAdIntegrationCheck() = 0;
  virtual bool ShowTestInterstitial() = 0;
  virtual bool ShowTestBanner() = 0;
  virtual void ShowRateMessage() = 0;

  virtual BoardGroupList* Boards() = 0;
  // Clears the progress and the saved state of the board in play (or of none); false, and
  // nothing changes, when a board exists that is not being played.
  virtual bool ResetCurrentBoard() = 0;
};

}  // namespace game
