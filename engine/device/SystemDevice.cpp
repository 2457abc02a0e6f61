#include "engine/device/SystemDevice.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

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

std::string ResolveDataFolder(std::string folder) {
  if (folder.empty()) folder = DefaultDataFolder(Env);
  if (folder.empty()) {
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) {
      folder = std::string(found->pw_dir) + "/.local/share/tessaroon";
    } else {
      folder = "tessaroon-data";
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) Log::Error("device: cannot create the data folder {}: {}", folder, ec.message());
  return folder;
}

// The device's answers that never change during a run are read once.
class SystemDevice : public Device {
 public:
  explicit SystemDevice(std::string folder) : data_folder_(ResolveDataFolder(std::move(folder))) {
    utsname u{};
    uname(&u);
    std::string product = Trim(ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"));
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

  bool IsInternetAvailable() const override {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
      if (!i->ifa_addr) continue;
      int family = i->ifa_addr->sa_family;
      bool running = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING);
      up = running && !(i->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
  }

  // The address is one argv element of xdg-open: no shell ever sees it.
  bool OpenURL(const std::string& url) override {
    if (!IsOpenableUrl(url)) {
      Log::Warn("device: refused to open \"{}\"", url);
      return false;
    }
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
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
  std::string language_;
  int memory_mb_ = 0;
  std::string model_;
  std::string operating_system_;
};

}  // namespace

std::unique_ptr<Device> MakeSystemDevice(std::string data_folder) {
  return std::make_unique<SystemDevice>(std::move(data_folder));
}

}  // namespace engine
