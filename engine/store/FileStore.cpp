#include "engine/store/FileStore.h"

#include <algorithm>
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

// A string that JSON writes as it stands: printable ASCII without a quote or a backslash.
// The save slot (Base64) and nearly every other value are such strings.
bool IsPlain(unsigned char c) {
  return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The values of a file that is one object of plain strings (see IsPlain), in one pass and
// without building a document; nullopt for any other text, which the JSON reader then reads.
// Both give the same values for every text this one accepts, later members winning.
std::optional<PrefsValues> DecodePlain(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  auto string = [&](std::string_view& out) {
    if (i >= n || text[i] != '"') return false;
    const size_t from = ++i;
    while (i < n && text[i] != '"') {
      if (!IsPlain(static_cast<unsigned char>(text[i]))) return false;
      ++i;
    }
    if (i >= n) return false;
    out = text.substr(from, i - from);
    ++i;
    return true;
  };
  PrefsValues values;
  skipBlanks();
  if (i >= n || text[i] != '{') return std::nullopt;
  ++i;
  skipBlanks();
  if (i < n && text[i] == '}') {
    ++i;
  } else {
    for (;;) {
      std::string_view key, value;
      if (!string(key)) return std::nullopt;
      skipBlanks();
      if (i >= n || text[i] != ':') return std::nullopt;
      ++i;
      skipBlanks();
      if (!string(value)) return std::nullopt;
      values.insert_or_assign(std::string(key), std::string(value));
      skipBlanks();
      if (i < n && text[i] == ',') {
        ++i;
        skipBlanks();
        continue;
      }
      if (i < n && text[i] == '}') {
        ++i;
        break;
      }
      return std::nullopt;
    }
  }
  skipBlanks();
  if (i != n) return std::nullopt;
  return values;
}

// Why `text` is not a preferences file, or empty when it is one (then `out` holds it).
std::string Decode(std::string_view text, PrefsFileRead& out) {
  if (std::optional<PrefsValues> plain = DecodePlain(text)) {
    out.values = std::move(*plain);
    return {};
  }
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
  return DecodePrefsText(file.text);
}

void LogSkipped(const std::string& path, const std::vector<std::string>& skipped) {
  for (const std::string& key : skipped) {
    Log::Warn("preferences: {}: \"{}\" is skipped, its value is not a string", path, key);
  }
}

void AppendString(const std::string& s, std::string& out) {
  if (std::all_of(s.begin(), s.end(),
                  [](char c) { return IsPlain(static_cast<unsigned char>(c)); })) {
    out += '"';
    out += s;
    out += '"';
  } else {
    out += Json(s).Dump();
  }
}

}  // namespace

PrefsFileRead DecodePrefsText(std::string_view text) {
  PrefsFileRead r;
  r.error = Decode(text, r);
  if (r.error.empty()) {
    r.status = PrefsFileRead::Status::Read;
  } else {
    r.status = PrefsFileRead::Status::Damaged;
    r.values.clear();
    r.skipped.clear();
  }
  return r;
}

std::string EncodePrefsText(const PrefsValues& values) {
  size_t size = 2;
  for (const auto& [k, v] : values) size += k.size() + v.size() + 6;
  std::string out;
  out.reserve(size);
  out += '{';
  bool first = true;
  for (const auto& [k, v] : values) {
    if (!first) out += ',';
    first = false;
    AppendString(k, out);
    out += ':';
    AppendString(v, out);
  }
  out += '}';
  return out;
}

namespace {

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

FileSink::FileSink(std::string folder, std::string file_name, const StoreFiles& files)
    : files_(files), folder_(std::move(folder)) {
  if (folder_.empty())
    folder_ = DefaultDataFolder([](const char* name) { return std::getenv(name); });
  if (folder_.empty()) folder_.assign(1, '.');  // assign: g++ 12 warns falsely on = "."
  path_ = (fs::path(folder_) / file_name).string();
  backup_path_ = path_ + ".bak";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) Log::Warn("preferences: cannot create folder {}: {}", folder_, ec.message());
}

PrefsSink::Loaded FileSink::Load() {
  Loaded loaded;
  backup_text_ = files_.Read(backup_path_);
  PrefsFileRead read = DecodeRead(files_.Read(path_));
  switch (read.status) {
    case PrefsFileRead::Status::Missing:  // first run
      return loaded;
    case PrefsFileRead::Status::Unreadable:
      // Not damage: the file may be fine once the cause is gone, so it is left alone.
      writable_ = false;
      Log::Error("preferences: {}; nothing will be saved this run", read.error);
      return loaded;
    case PrefsFileRead::Status::Read:
      LogSkipped(path_, read.skipped);
      loaded.values = std::move(read.values);
      current_is_good_ = true;
      return loaded;
    case PrefsFileRead::Status::Damaged:
      break;
  }
  if (!MoveAside(read.error)) return loaded;
  PrefsFileRead backup = DecodeRead(backup_text_);
  if (backup.status != PrefsFileRead::Status::Read) {
    Log::Error("preferences: starting with empty preferences");
    return loaded;
  }
  LogSkipped(backup_path_, backup.skipped);
  loaded.values = std::move(backup.values);
  loaded.rewrite = true;  // the file itself is gone: the next write puts the backup's values there
  Log::Error("preferences: starting from the backup {}", backup_path_);
  return loaded;
}

bool FileSink::MoveAside(const std::string& why) {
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

std::optional<std::string> FileSink::ValueFromBackup(const std::string& key) {
  // Whoever asks found this key damaged in the file on disk, which must not replace the
  // backup at the next write.
  current_is_good_ = false;
  PrefsFileRead backup = DecodeRead(backup_text_);
  auto it = backup.values.find(key);
  if (it == backup.values.end()) return std::nullopt;
  return std::move(it->second);
}

bool FileSink::Write(const PrefsValues& values) {
  if (!writable_) return false;
  if (current_is_good_) {
    const std::string error = files_.KeepCopy(path_, backup_path_);
    if (!error.empty() && !backup_failing_) {
      Log::Warn("preferences: no backup kept: {}", error);
    }
    backup_failing_ = !error.empty();
  }
  std::string error = files_.Replace(path_, EncodePrefsText(values));
  if (!error.empty()) {
    if (!failing_) Log::Error("preferences: {}", error);
    failing_ = true;
    return false;  // still dirty: the store tries again
  }
  if (failing_) Log::Info("preferences: saved again to {}", path_);
  failing_ = false;
  current_is_good_ = true;
  return true;
}

FileStore::FileStore(std::string folder, std::string file_name, const StoreFiles& files,
                     Writes writes)
    : CachedStore(std::make_unique<FileSink>(std::move(folder), std::move(file_name), files),
                  writes),
      file_(static_cast<const FileSink&>(sink())) {}

std::unique_ptr<PrefsStore> MakeFileStore(std::string folder, std::string file_name) {
  return std::make_unique<FileStore>(std::move(folder), std::move(file_name));
}

}  // namespace engine
