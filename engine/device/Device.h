#pragma once
// What the game may ask of the device: its language, memory, model, operating system,
// network reachability, the browser, and the folder where the game keeps its data.
//
// The system implementation (SystemDevice.h) reads the environment and /proc; FakeDevice
// (below) holds settable values for tests. The parsing steps are free functions so that
// they can be tested on given texts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the device reaches the network. The desktop only ever has the local network; mobile
// data exists on phones (and in tests, through FakeDevice) and makes the game ask before a
// large download.
enum class NetworkReachability { NotReachable, ViaLocalNetwork, ViaMobileData };

class Device {
 public:
  virtual ~Device() = default;
  // Where the game's files live; exists when returned (unless it cannot be created).
  virtual std::string DataFolder() const = 0;
  // The language's English name ("Portuguese", "Chinese", "English"), or "Unknown".
  virtual std::string Language() const = 0;
  // System memory in megabytes; 0 when unknown.
  virtual int SystemMemoryMB() const = 0;
  virtual std::string Model() const = 0;
  virtual std::string OperatingSystem() const = 0;
  // The game's server can be reached (see WatchServer).
  virtual NetworkReachability Reachability() const = 0;
  bool IsInternetAvailable() const { return Reachability() != NetworkReachability::NotReachable; }
  // The server whose answer decides Reachability: an https address of it. Called again with
  // the same server it changes nothing; with an empty or unusable address nothing is
  // reachable. `recheck` asks for a fresh answer soon (a return to the foreground).
  virtual void WatchServer(const std::string& url, bool recheck = false) = 0;
  // Opens an http or https address in the browser; false when refused or not started.
  virtual bool OpenURL(const std::string& url) = 0;

  // Between 1 and 519 MB; an unknown size is not low.
  bool IsLowMemoryDevice() const {
    int mb = SystemMemoryMB();
    return mb >= 1 && mb <= 519;
  }
};

// A device whose answers are plain fields; OpenURL records what was asked (and applies the
// same address check as the real one).
class FakeDevice : public Device {
 public:
  explicit FakeDevice(std::string data_folder = {}) : data_folder(std::move(data_folder)) {}
  std::string DataFolder() const override { return data_folder; }
  std::string Language() const override { return language; }
  int SystemMemoryMB() const override { return memory_mb; }
  std::string Model() const override { return model; }
  std::string OperatingSystem() const override { return operating_system; }
  NetworkReachability Reachability() const override {
    if (!internet) return NetworkReachability::NotReachable;
    return mobile_data ? NetworkReachability::ViaMobileData : NetworkReachability::ViaLocalNetwork;
  }
  void WatchServer(const std::string& url, bool /*recheck*/) override { watched_server = url; }
  bool OpenURL(const std::string& url) override;

  std::string data_folder;
  std::string language = "English";
  int memory_mb = 4096;
  std::string model = "Test Device";
  std::string operating_system = "Test OS 1.0";
  bool internet = true;
  bool mobile_data = false;
  std::string watched_server;
  std::vector<std::string> opened_urls;
};

std::unique_ptr<Device> MakeFakeDevice(std::string data_folder);

// --- the steps of the system device, on given inputs ---

// "pt_BR.UTF-8" -> "Portuguese"; "C", "POSIX" and empty -> "English"; others "Unknown".
std::string LanguageFromLocale(std::string_view locale);
// The first set of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG, mapped as above.
std::string LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);
// MemTotal of a /proc/meminfo text in MB, or 0.
int MemTotalMB(std::string_view meminfo);
// PRETTY_NAME (or NAME) of an os-release text, unquoted, or empty.
std::string OsReleaseName(std::string_view os_release);
// Only http and https addresses without spaces or control characters are opened.
bool IsOpenableUrl(std::string_view url);
// $XDG_DATA_HOME/tessaroon when that is an absolute path, else $HOME/.local/share/tessaroon.
std::string DefaultDataFolder(const std::function<const char*(const char*)>& getenv);

}  // namespace engine
