/*
 * Turns save slots into readable JSON and JSON into save text. Decoding parses the options, reads
 * the preferences file into a memory store and hands that to SaveDecode, which decrypts the slot
 * and checks the JSON before printing it. Encoding takes the opposite path from the input stream.
 * Results go to out and messages to err, and the returned number is the exit code.
 */
#include "game/persistence/SaveCli.h"

#include <filesystem>
#include <iostream>
#include <iterator>

#include "engine/json/Json.h"
#include "engine/store/FileStore.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/qEncryption.h"

namespace game {
namespace {

// The slot names are spelled out here but IsSlot takes them from SlotName, so a renamed slot has
// to be changed here too.
constexpr const char* kUsage =
    "usage: save decode [--data-dir DIR] [--slot save|c.save|k.save] [--backup]\n"
    "       save encode < json\n";

bool IsSlot(const std::string& s) {
  using T = QuorvinSave::SaveType;
  for (T t : {T::Local, T::Cloud, T::QuorvinAccounts}) {
    if (s == QuorvinSaveManager::SlotName(t)) return true;
  }
  return false;
}

// Text of blanks alone gives an empty string. Otherwise a last non-blank surely exists: for "\n {}
// " b is 2 and the last is 3, so two characters are kept.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

int Decode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dir = ".";
  std::string slot = QuorvinSaveManager::SAVE_KEY;
  bool backup = false;
  // Starts at 1 because args[0] is the word "decode". When an option is repeated, the last one
  // wins.
  for (size_t i = 1; i < args.size(); ++i) {
    // Guards the look at args[i + 1]. An option at the end without its value matches no branch and
    // ends in the usage text.
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--data-dir" && hasValue) {
      dir = args[++i];
    } else if (args[i] == "--slot" && hasValue && IsSlot(args[i + 1])) {
      slot = args[++i];
    } else if (args[i] == "--backup") {
      backup = true;
    } else {
      err << kUsage;
      return 2;
    }
  }
  // Read only: a damaged file is reported, never moved aside or rewritten.
  const std::string path =
      (std::filesystem::path(dir) / (backup ? "prefs.json.bak" : "prefs.json")).string();
  engine::PrefsFileRead read = engine::ReadPrefsFile(path);
  using Status = engine::PrefsFileRead::Status;
  switch (read.status) {
    case Status::Missing:
      err << "no preferences in " << dir << (backup ? " (no backup)" : "") << "\n";
      return 1;
    case Status::Unreadable:
      err << read.error << "\n";
      return 4;
    case Status::Damaged:
      err << path << " is not a preferences file: " << read.error << "\n";
      return 4;
    case Status::Read:
      break;
  }
  // SaveDecode wants a PrefsStore; this one has no file behind it, so nothing can be written back
  // to the folder.
  auto store = engine::MakeMemoryStore();
  for (auto& [key, value] : read.values) store->Set(key, std::move(value));
  return SaveDecode(*store, slot, out, err);
}

}  // namespace

int SaveDecode(const engine::PrefsStore& store, const std::string& slot, std::ostream& out,
               std::ostream& err) {
  // Folds an absent slot and an empty one into the same case.
  const std::string text = store.Get(slot).value_or(std::string());
  if (text.empty()) {
    err << "slot '" << slot << "' is absent\n";
    return 1;
  }
  std::optional<std::string> json = qEncryption::Decrypt(text, QuorvinSaveManager::ENCRYPT_KEY);
  if (!json) {
    err << "slot '" << slot << "' does not decode (not Base64 of UTF-8)\n";
    return 3;
  }
  // Printed only whole: a text cut short would pass for a save that lacks entries.
  const engine::Json::ParseResult parsed = engine::Json::Parse(*json);
  // The value is looked at only after parsing succeeded. A bare 42 parses but is refused, being
  // neither object nor list.
  if (!parsed || !(parsed.value->IsObject() || parsed.value->IsArray())) {
    err << "slot '" << slot << "' does not hold a whole JSON object or list"
        << (parsed ? "" : ": " + parsed.error) << "\n";
    return 3;
  }
  // Prints the decrypted text itself and not a new dump of the parsed value, so its spacing and
  // key order stay as stored.
  out << *json << '\n';
  return 0;
}

int SaveEncode(std::istream& in, std::ostream& out, std::ostream& err) {
  // Trimmed before encryption, or the line break that usually ends piped input would become part
  // of the save text.
  const std::string text = Trim(std::string(std::istreambuf_iterator<char>(in), {}));
  engine::Json::ParseResult parsed = engine::Json::Parse(text);
  if (!parsed || !(parsed.value->IsObject() || parsed.value->IsArray())) {
    err << "input is not a JSON object or list" << (parsed ? "" : ": " + parsed.error) << "\n";
    return 3;
  }
  out << qEncryption::Encrypt(text, QuorvinSaveManager::ENCRYPT_KEY) << '\n';
  return 0;
}

int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  if (!args.empty() && args[0] == "decode") return Decode(args, out, err);
  // Takes no further words, so "encode x" falls through to the usage text.
  if (args.size() == 1 && args[0] == "encode") return SaveEncode(in, out, err);
  err << kUsage;
  return 2;
}

}  // namespace game
