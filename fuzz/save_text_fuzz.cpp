// Any bytes as a save slot, as an unscrambled save text and as the text a slot unscrambles
// to: loading must never crash, and whatever loaded must come back unchanged through the
// object form (the "save" slot) and through the list form (the accounts server). The fast
// paths must agree with the save text as it was always made and read: the one-pass scramble
// with the three steps, the flat reader with the JSON document.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSave.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/persistence/SaveText.h"
#include "game/persistence/qEncryption.h"

namespace {

using game::QuorvinSaveManager;
using ST = game::QuorvinSave::SaveType;

void ReadEverything(QuorvinSaveManager& m) {
  using Q = game::QuorvinSave;
  const Q q(m);
  for (ST type : {ST::Cloud, ST::QuorvinAccounts}) {
    for (const game::SavegameItem& item : m.Map(type).items()) {
      for (auto rule : {Q::OverwriteWith::Highest, Q::OverwriteWith::Lowest,
                        Q::OverwriteWith::CurrentSavetype}) {
        q.GetInt(item.ID, 0, type, rule);
        q.GetFloat(item.ID, 0, type, rule);
        q.GetBool(item.ID, false, type, rule);
      }
      q.GetString(item.ID, "", type);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game::App app;
  engine::Log::SetEcho(false);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  using game::testing::DecryptInSteps;
  using game::testing::EncryptInSteps;
  for (uint16_t key : {QuorvinSaveManager::ENCRYPT_KEY, uint16_t{0x2A31}}) {
    const std::string scrambled = game::qEncryption::Encrypt(bytes, key);
    if (scrambled != EncryptInSteps(bytes, key)) std::abort();
    if (game::qEncryption::Decrypt(scrambled, key) != DecryptInSteps(scrambled, key)) std::abort();
    if (game::qEncryption::Decrypt(bytes, key) != DecryptInSteps(bytes, key)) std::abort();
  }
  game::SaveItemMap flat;
  if (game::save_text::ReadFlatObject(bytes, flat)) {
    const std::optional<game::SaveItemMap> document = game::testing::ReadWithDocument(bytes);
    if (!document || !game::testing::SameMap(flat, *document)) std::abort();
  }
  engine::PrefsStore& store = *app.services().store;
  auto m = std::make_shared<QuorvinSaveManager>(store, std::string());
  app.globals().saveManager = m;

  store.Set("k.save", bytes);
  m->LoadItems(ST::QuorvinAccounts);
  m->ParseJson(bytes, ST::Cloud);
  store.Set("c.save", game::qEncryption::Encrypt(bytes, QuorvinSaveManager::ENCRYPT_KEY));
  m->LoadItems(ST::Cloud);
  ReadEverything(*m);

  // Whatever loaded travels unchanged in both forms.
  for (ST type : {ST::Cloud, ST::QuorvinAccounts}) {
    for (const game::SavegameItem& item : m->Map(type).items()) {
      m->AddSavegameItem(item.ID, item.Value, ST::Local);
    }
  }
  m->SaveItems(false);
  QuorvinSaveManager again(store, std::string());
  if (again.LoadItems(ST::Local).status == QuorvinSaveManager::LoadResult::Status::Damaged) {
    std::abort();
  }
  if (!game::testing::SameMap(again.ListSaveItems, m->ListSaveItems)) std::abort();
  auto list = game::qEncryption::Decrypt(m->MakeOldSaveString(m->ListSaveItems),
                                         QuorvinSaveManager::ENCRYPT_KEY);
  QuorvinSaveManager fromList(store, std::string());
  if (!list || !fromList.ParseJson(*list, ST::Local)) std::abort();
  if (!game::testing::SameMap(fromList.ListSaveItems, m->ListSaveItems)) std::abort();

  app.globals().saveManager.reset();
  for (const auto& [key, value] : store.All()) store.Delete(key);
  return 0;
}
