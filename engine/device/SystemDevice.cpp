/*
 * Answers questions about the machine from Linux sources such as uname, /etc/os-release and
 * /proc/meminfo, and opens web addresses through xdg-open. The constructor gathers the fixed
 * facts, so their getters only return members. Reachability is the changing part: WatchServer
 * creates, replaces or drops a ServerProbe and Reachability asks it, both under probe_mutex_. With
 * the network switched off WatchServer creates no probe, so Reachability stays at NotReachable.
 */
#include "engine/device/SystemDevice.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/ServerProbe.h"

extern char** environ;

namespace engine {
namespace {

// Returns an empty string when the file can't be opened, and at most the first 65536 bytes
// otherwise.
std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str().substr(0, 1 << 16);
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

const char* Env(const char* name) {
  return std::getenv(name);
}

// Tries the given folder, then the default from the environment, then the home directory in the
// user database, and last a folder relative to the working directory.
std::string ResolveDataFolder(std::string folder) {
  if (folder.empty()) folder = DefaultDataFolder(Env);
  if (folder.empty()) {
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    // The call can succeed with found still null when the user has no entry. pw_dir points into
    // buf, so it is copied into folder before buf goes.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) {
      folder = std::string(found->pw_dir) + "/.local/share/tessaroon";
    } else {
      folder = "tessaroon-data";
    }
  }
  std::error_code ec;
  // The error_code overload reports instead of throwing; the path is returned even if the folder
  // could not be made.
  std::filesystem::create_directories(folder, ec);
  if (ec) Log::Error("device: cannot create the data folder {}: {}", folder, ec.message());
  return folder;
}

// The device's answers that never change during a run are read once.
class SystemDevice : public Device {
 public:
  SystemDevice(std::string folder, bool network, bool openUrls)
      : data_folder_(ResolveDataFolder(std::move(folder))),
        network_(network),
        open_urls_(openUrls) {
    utsname u{};
    uname(&u);
    std::string product = Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"));
    // Without a product name this gives, for example, "PC (x86_64)".
    model_ = (product.empty() ? std::string("PC") : product) + " (" + u.machine + ")";
    std::string os = OsReleaseName(ReadSmallFile("/etc/os-release"));
    operating_system_ =
        (os.empty() ? std::string(u.sysname) : os) + " (" + u.sysname + " " + u.release + ")";
    memory_mb_ = MemTotalMB(ReadSmallFile("/proc/meminfo"));
    language_ = LanguageFromEnvironment(Env);
  }

  std::string DataFolder() const override { return data_folder_; }
  std::string Language() const override { return language_; }
  int SystemMemoryMB() const override { return memory_mb_; }
  std::string Model() const override { return model_; }
  std::string OperatingSystem() const override { return operating_system_; }

  // A desktop reaches its server over the local network or not at all.
  NetworkReachability Reachability() const override {
    // Held through Reachable, which may wait for a first answer, so WatchServer can't destroy the
    // probe meanwhile.
    std::lock_guard lock(probe_mutex_);
    if (!probe_ || !probe_->Reachable()) return NetworkReachability::NotReachable;
    return NetworkReachability::ViaLocalNetwork;
  }

  void WatchServer(const std::string& url, bool recheck) override {
    std::optional<ServerAddress> address = ParseServerAddress(url);
    if (!network_) return;
    std::lock_guard lock(probe_mutex_);
    if (!address) {
      // Warned only when a probe was running, so several bad addresses in a row log once.
      if (probe_) Log::Warn("device: no usable server address; working offline");
      probe_.reset();
      return;
    }
    // The same address keeps its probe and last result; a new probe would start again without an
    // answer.
    if (!probe_ || probe_->address() != *address) {
      probe_ = std::make_unique<ServerProbe>(*address);
    } else if (recheck) {
      probe_->Recheck();
    }
  }

  // The address is one argv element of xdg-open: no shell ever sees it.
  bool OpenURL(const std::string& url) override {
    if (!IsOpenableUrl(url)) {
      Log::Warn("device: refused to open \"{}\"", url);
      return false;
    }
    if (!open_urls_) {
      Log::Info("device: would open {} (a run without a window opens nothing)", url);
      return true;
    }
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno. Success says
    // nothing about whether xdg-open managed to open the address.
    if (rc != 0) {
      Log::Warn("device: cannot start xdg-open: {}", std::strerror(rc));
      return false;
    }
    // Reaped in the background so that no zombie is left and the frame does not wait.
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
    return true;
  }

 private:
  std::string data_folder_;
  bool network_ = true;
  bool open_urls_ = true;
  std::string language_;
  int memory_mb_ = 0;
  std::string model_;
  std::string operating_system_;
  mutable std::mutex probe_mutex_;
  std::unique_ptr<ServerProbe> probe_;
};

}  // namespace

std::unique_ptr<Device> MakeSystemDevice(std::string data_folder, bool network, bool openUrls) {
  return std::make_unique<SystemDevice>(std::move(data_folder), network, openUrls);
}

}  // namespace engine
