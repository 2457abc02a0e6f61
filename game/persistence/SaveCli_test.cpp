#include "game/persistence/SaveCli.h"

#include <gtest/gtest.h>

#include <filesystem>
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

CliRun Decode(const engine::PrefsStore& store, const std::string& slot) {
  std::ostringstream out, err;
  const int code = SaveDecode(store, slot, out, err);
  return {code, out.str(), err.str()};
}

CliRun Command(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = RunSaveCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(SaveCli, EncodeThenDecodeGivesTheJsonBack) {
  const std::string json = "{\"s.o.Tileset\":\"classic6\",\"n\":  1}";
  CliRun enc = Command({"encode"}, "\n " + json + "\n");
  ASSERT_EQ(enc.code, 0) << enc.err;
  auto store = engine::MakeMemoryStore();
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
  store->Set("save", "not base64 %");
  EXPECT_EQ(Decode(*store, "save").code, 3);
  // A slot that unscrambles but is no JSON is printed as stored: that is what one debugs.
  store->Set("save", qEncryption::Encrypt("{broken", QuorvinSaveManager::ENCRYPT_KEY));
  EXPECT_EQ(Decode(*store, "save").out, "{broken\n");
  EXPECT_EQ(Command({"encode"}, "not json").code, 3);
  EXPECT_EQ(Command({"encode"}, "42").code, 3);
  EXPECT_EQ(Command({}).code, 2);
  EXPECT_EQ(Command({"decode", "--slot", "x.save"}).code, 2);
  EXPECT_EQ(Command({"decode", "--data-dir"}).code, 2);
}

TEST(SaveCli, DecodeReadsTheSlotFromTheDataFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("h-persist-cli-" + std::to_string(getpid()));
  fs::remove_all(dir);
  EXPECT_EQ(Command({"decode", "--data-dir", dir.string()}).code, 1);
  EXPECT_FALSE(fs::exists(dir));  // looking does not create anything
  {
    engine::FileStore store(dir.string());
    store.Set("c.save", qEncryption::Encrypt("[]", QuorvinSaveManager::ENCRYPT_KEY));
    store.Flush();
  }
  CliRun r = Command({"decode", "--data-dir", dir.string(), "--slot", "c.save"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "[]\n");
  EXPECT_EQ(Command({"decode", "--data-dir", dir.string()}).code, 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
