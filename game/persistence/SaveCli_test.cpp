/*
 * Exercises the command both directly on a memory store and through its argument words on real
 * folders. Both helpers collect the exit code and the two output streams into a CliRun, so a test
 * can check that a failure prints nothing to out. The folder tests work in a temporary directory
 * of their own, which they remove at the start and at the end.
 */
#include "game/persistence/SaveCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <unistd.h>

#include "engine/store/FileStore.h"
#include "engine/store/PrefsStore.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/qEncryption.h"

namespace game {
namespace {

struct CliRun {
  int code;
  std::string out, err;
};

// Calls SaveDecode directly, skipping the options and the preferences file.
CliRun Decode(const engine::PrefsStore& store, const std::string& slot) {
  std::ostringstream out, err;
  const int code = SaveDecode(store, slot, out, err);
  return {code, out.str(), err.str()};
}

// Goes through RunSaveCommand, so argument checks and file reading are covered too.
CliRun Command(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = RunSaveCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(SaveCli, EncodeThenDecodeGivesTheJsonBack) {
  // The two spaces before the 1 would be lost if either direction wrote the JSON anew instead of
  // keeping its text.
  const std::string json = "{\"s.o.Tileset\":\"classic6\",\"n\":  1}";
  CliRun enc = Command({"encode"}, "\n " + json + "\n");
  ASSERT_EQ(enc.code, 0) << enc.err;
  auto store = engine::MakeMemoryStore();
  // Cuts off the line break that encode prints, which is not part of the save text.
  store->Set("k.save", enc.out.substr(0, enc.out.size() - 1));
  CliRun dec = Decode(*store, "k.save");
  EXPECT_EQ(dec.code, 0);
  EXPECT_EQ(dec.out, json + "\n");
}

TEST(SaveCli, ExitCodesForAbsentUndecodableAndBadInput) {
  auto store = engine::MakeMemoryStore();
  EXPECT_EQ(Decode(*store, "save").code, 1);
  store->Set("save", "");
  EXPECT_EQ(Decode(*store, "save").code, 1);
  // Neither the blanks nor the percent sign belong to the Base64 alphabet, so this fails before
  // any JSON is parsed.
  store->Set("save", "not base64 %");
  EXPECT_EQ(Decode(*store, "save").code, 3);
  // JSON cut short (or no JSON of either form) is an error, never printed as if whole.
  for (const char* json : {"{\"s.o.Sound\":true,\"s.b.standard/001\":", "{broken", "42"}) {
    // Properly encrypted, so decryption succeeds and the code 3 comes from the JSON check. "42" is
    // valid JSON but no object or list.
    store->Set("save", qEncryption::Encrypt(json, QuorvinSaveManager::ENCRYPT_KEY));
    const CliRun r = Decode(*store, "save");
    EXPECT_EQ(r.code, 3) << json;
    EXPECT_EQ(r.out, "") << json;
    EXPECT_NE(r.err.find("does not hold a whole JSON object or list"), std::string::npos) << json;
  }
  EXPECT_EQ(Command({"encode"}, "not json").code, 3);
  EXPECT_EQ(Command({"encode"}, "42").code, 3);
  EXPECT_EQ(Command({}).code, 2);
  EXPECT_EQ(Command({"decode", "--slot", "x.save"}).code, 2);
  // The option lacks its value, which counts as a bad argument and not as the default folder.
  EXPECT_EQ(Command({"decode", "--data-dir"}).code, 2);
}

TEST(SaveCli, DecodeReadsTheSlotFromTheDataFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("h-persist-cli-" + std::to_string(getpid()));
  fs::remove_all(dir);
  EXPECT_EQ(Command({"decode", "--data-dir", dir.string()}).code, 1);
  EXPECT_FALSE(fs::exists(dir));  // looking does not create anything
  {
    engine::FileStore store(dir.string());
    store.Set("c.save", qEncryption::Encrypt("[]", QuorvinSaveManager::ENCRYPT_KEY));
    // Puts the slot on disk before the command below reads the file.
    store.Flush();
  }
  CliRun r = Command({"decode", "--data-dir", dir.string(), "--slot", "c.save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "[]\n");
  // Without --slot the command looks for "save", and only "c.save" was written.
  EXPECT_EQ(Command({"decode", "--data-dir", dir.string()}).code, 1);
  EXPECT_EQ(Command({"decode", "--data-dir", dir.string(), "--backup"}).code, 1);
  {
    engine::FileStore store(dir.string());
    store.Set("c.save", qEncryption::Encrypt("{}", QuorvinSaveManager::ENCRYPT_KEY));
    // The second flush keeps the earlier file as the backup, so --backup below has to show "[]"
    // and not the newer "{}".
    store.Flush();
  }
  r = Command({"decode", "--data-dir", dir.string(), "--slot", "c.save", "--backup"});
  EXPECT_EQ(r.out, "[]\n") << r.err;
  fs::remove_all(dir);
}

// The tool only looks: whatever the folder holds, it is byte for byte the same afterwards.
TEST(SaveCli, DecodeLeavesTheFolderAsItWas) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("h-persist-ro-" + std::to_string(getpid()));
  // Maps each file name to its raw bytes, so a file that was added, renamed, removed or altered
  // makes two snapshots differ.
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
  };
  // Decrypts well but stops in the middle of an object, so reading it from the backup gives 3
  // whatever the main file holds.
  const std::string cutShort = qEncryption::Encrypt("{\"a\":", QuorvinSaveManager::ENCRYPT_KEY);
  const struct {
    const char* prefs;
    int code;
  } cases[] = {
      {"{\"save\":\"", 4},        // not a preferences file
      {"{\"save\":\"%%%\"}", 3},  // a slot that is no save text
      {"{\"save\":5}", 1},        // a value that is not a string
      {"", 4},                    // empty
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh folder, so nothing from the previous one can affect its
    // snapshot.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary) << c.prefs;
    // A backup lies beside the damaged files too, so a silent switch to it would show as 3 where 4
    // is expected.
    std::ofstream(dir / "prefs.json.bak", std::ios::binary) << "{\"save\":\"" + cutShort + "\"}";
    const auto before = snapshot();
    EXPECT_EQ(Command({"decode", "--data-dir", dir.string()}).code, c.code) << c.prefs;
    EXPECT_EQ(Command({"decode", "--data-dir", dir.string(), "--backup"}).code, 3) << c.prefs;
    EXPECT_EQ(snapshot(), before) << c.prefs;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
