#include "engine/store/FileStore.h"

#include <limits>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/json/Json.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

// Why `text` is not a preferences file, or empty when it is one (then `out` holds it).
std::string Decode(const std::string& text, std::map<std::string, std::string>& out) {
  auto parsed = Json::Parse(text);
  if (!parsed) return "not JSON (" + parsed.error + ")";
  const Json::Object* o = parsed.value->AsObject();
  if (!o) return "not a JSON object";
  for (const auto& [k, v] : *o) {
    if (!v.IsString()) return "the value of \"" + k + "\" is not a string";
    out[k] = *v.AsString();
  }
  return {};
}

std::string Encode(const std::map<std::string, std::string>& values) {
  Json j = Json::MakeObject();
  for (const auto& [k, v] : values) j.Set(k, v);
  return j.Dump();
}

std::string DateStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

FileStore::FileStore(std::string folder, std::string file_name) : folder_(std::move(folder)) {
  if (folder_.empty())
    folder_ = DefaultDataFolder([](const char* name) { return std::getenv(name); });
  if (folder_.empty()) folder_.assign(1, '.');  // assign: g++ 12 warns falsely on = "."
  path_ = (fs::path(folder_) / file_name).string();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) Log::Warn("preferences: cannot create folder {}: {}", folder_, ec.message());
  Load();
}

FileStore::~FileStore() {
  if (dirty_) Write();
}

void FileStore::Load() {
  std::error_code ec;
  if (!fs::exists(path_, ec) && !ec) return;  // first run
  auto text = ReadWhole(path_);
  if (!text) {
    MoveAside("it cannot be read");
    return;
  }
  std::map<std::string, std::string> values;
  std::string why = Decode(*text, values);
  if (!why.empty()) {
    MoveAside(why);
    return;
  }
  values_ = std::move(values);
}

void FileStore::MoveAside(const std::string& why) {
  std::string target = path_ + ".broken-" + DateStamp();
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) {
    target = path_ + ".broken-" + DateStamp() + "-" + std::to_string(n);
  }
  fs::rename(path_, target, ec);
  if (ec) {
    writable_ = false;
    Log::Error(
        "preferences: {} is unusable ({}) and cannot be moved aside ({}); nothing will "
        "be saved this run",
        path_, why, ec.message());
    return;
  }
  moved_aside_to_ = target;
  Log::Error("preferences: {} is unusable ({}); kept as {}, starting with empty preferences", path_,
             why, target);
}

std::optional<std::string> FileStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileStore::Set(const std::string& key, std::string value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

bool FileStore::Has(const std::string& key) const {
  return values_.count(key) > 0;
}

void FileStore::Delete(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void FileStore::Flush() {
  if (dirty_) Write();
}

double FileStore::NextTick() const {
  return dirty_ ? last_write_ + kWriteInterval : std::numeric_limits<double>::infinity();
}

void FileStore::Tick(double now) {
  if (now < last_write_) last_write_ = now - kWriteInterval;  // a new clock started from 0
  if (!dirty_ || now - last_write_ < kWriteInterval) return;
  Write();
  last_write_ = now;
}

bool FileStore::Write() {
  if (!writable_) return false;
  std::string error = WriteFileAtomically(path_, Encode(values_));
  if (!error.empty()) {
    if (!failing_) Log::Error("preferences: {}", error);
    failing_ = true;
    return false;  // still dirty: the next Tick tries again
  }
  if (failing_) Log::Info("preferences: saved again to {}", path_);
  failing_ = false;
  dirty_ = false;
  return true;
}

std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name) {
  return std::make_unique<FileStore>(std::move(folder), std::move(file_name));
}

}  // namespace engine
