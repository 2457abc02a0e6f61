#include "engine/store/FileStore.h"

#include <limits>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/json/Json.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Why `text` is not a preferences file, or empty when it is one (then `out` holds it).
std::string Decode(const std::string& text, PrefsFileRead& out) {
  auto parsed = Json::Parse(text);
  if (!parsed) return "not JSON (" + parsed.error + ")";
  const Json::Object* o = parsed.value->AsObject();
  if (!o) return "not a JSON object";
  for (const auto& [k, v] : *o) {
    if (const std::string* s = v.AsString()) {
      out.values[k] = *s;
    } else {
      out.skipped.push_back(k);
    }
  }
  return {};
}

PrefsFileRead DecodeRead(const FileRead& file) {
  PrefsFileRead r;
  switch (file.status) {
    case FileRead::Status::Missing:
      return r;
    case FileRead::Status::Failed:
      r.status = PrefsFileRead::Status::Unreadable;
      r.error = file.error;
      return r;
    case FileRead::Status::Read:
      break;
  }
  r.error = Decode(file.text, r);
  if (r.error.empty()) {
    r.status = PrefsFileRead::Status::Read;
  } else {
    r.status = PrefsFileRead::Status::Damaged;
    r.values.clear();
    r.skipped.clear();
  }
  return r;
}

void LogSkipped(const std::string& path, const std::vector<std::string>& skipped) {
  for (const std::string& key : skipped) {
    Log::Warn("preferences: {}: \"{}\" is skipped, its value is not a string", path, key);
  }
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

PrefsFileRead ReadPrefsFile(const std::string& path, const StoreFiles& files) {
  return DecodeRead(files.Read(path));
}

FileStore::FileStore(std::string folder, std::string file_name, const StoreFiles& files)
    : files_(files), folder_(std::move(folder)) {
  if (folder_.empty())
    folder_ = DefaultDataFolder([](const char* name) { return std::getenv(name); });
  if (folder_.empty()) folder_.assign(1, '.');  // assign: g++ 12 warns falsely on = "."
  path_ = (fs::path(folder_) / file_name).string();
  backup_path_ = path_ + ".bak";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) Log::Warn("preferences: cannot create folder {}: {}", folder_, ec.message());
  Load();
}

FileStore::~FileStore() {
  if (dirty_) Write();
}

void FileStore::Load() {
  backup_text_ = files_.Read(backup_path_);
  PrefsFileRead read = DecodeRead(files_.Read(path_));
  switch (read.status) {
    case PrefsFileRead::Status::Missing:  // first run
      return;
    case PrefsFileRead::Status::Unreadable:
      // Not damage: the file may be fine once the cause is gone, so it is left alone.
      writable_ = false;
      Log::Error("preferences: {}; nothing will be saved this run", read.error);
      return;
    case PrefsFileRead::Status::Read:
      LogSkipped(path_, read.skipped);
      values_ = std::move(read.values);
      current_is_good_ = true;
      return;
    case PrefsFileRead::Status::Damaged:
      break;
  }
  if (!MoveAside(read.error)) return;
  PrefsFileRead backup = DecodeRead(backup_text_);
  if (backup.status != PrefsFileRead::Status::Read) {
    Log::Error("preferences: starting with empty preferences");
    return;
  }
  LogSkipped(backup_path_, backup.skipped);
  values_ = std::move(backup.values);
  dirty_ = true;  // the file itself is gone: the next write puts the backup's values there
  Log::Error("preferences: starting from the backup {}", backup_path_);
}

bool FileStore::MoveAside(const std::string& why) {
  std::string target = path_ + ".broken-" + DateStamp();
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec); ++n) {
    target = path_ + ".broken-" + DateStamp() + "-" + std::to_string(n);
  }
  const std::string error = files_.Rename(path_, target);
  if (!error.empty()) {
    writable_ = false;
    Log::Error(
        "preferences: {} is unusable ({}) and cannot be moved aside ({}); nothing will "
        "be saved this run",
        path_, why, error);
    return false;
  }
  moved_aside_to_ = target;
  Log::Error("preferences: {} is unusable ({}); kept as {}", path_, why, target);
  return true;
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

std::optional<std::string> FileStore::ValueFromBackup(const std::string& key) {
  // Whoever asks found this key damaged in the file on disk, which must not replace the
  // backup at the next write.
  current_is_good_ = false;
  PrefsFileRead backup = DecodeRead(backup_text_);
  auto it = backup.values.find(key);
  if (it == backup.values.end()) return std::nullopt;
  return std::move(it->second);
}

bool FileStore::Write() {
  if (!writable_) return false;
  if (current_is_good_) {
    const std::string error = files_.KeepCopy(path_, backup_path_);
    if (!error.empty() && !backup_failing_) {
      Log::Warn("preferences: no backup kept: {}", error);
    }
    backup_failing_ = !error.empty();
  }
  std::string error = files_.Replace(path_, Encode(values_));
  if (!error.empty()) {
    if (!failing_) Log::Error("preferences: {}", error);
    failing_ = true;
    return false;  // still dirty: the next Tick tries again
  }
  if (failing_) Log::Info("preferences: saved again to {}", path_);
  failing_ = false;
  dirty_ = false;
  current_is_good_ = true;
  return true;
}

std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name) {
  return std::make_unique<FileStore>(std::move(folder), std::move(file_name));
}

}  // namespace engine
