// Any bytes as the options text of the feed: parsing must never crash, and whatever it set
// must survive a save and a load unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/settings/OnlineOptions.h"

namespace {

bool Same(const game::OnlineOptions& a, const game::OnlineOptions& b) {
  return a.showad1 == b.showad1 && a.showad2 == b.showad2 && a.showad3 == b.showad3 &&
         a.showad4 == b.showad4 && a.numboardsad4 == b.numboardsad4 &&
         a.showrating == b.showrating && a.interstitialsetup == b.interstitialsetup &&
         a.interstitialsetup2 == b.interstitialsetup2 && a.typead4 == b.typead4 &&
         a.assetbundleurl == b.assetbundleurl && a.feedurl == b.feedurl && a.code == b.code &&
         a.codemessage == b.codemessage && a.updatecheck == b.updatecheck &&
         a.showadnewgame == b.showadnewgame && a.numsecsadnewgame == b.numsecsadnewgame &&
         a.numgamesadnewgame == b.numgamesadnewgame && a.qvraccaddress == b.qvraccaddress &&
         a.qvraccenabled == b.qvraccenabled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game::App app;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto m = std::make_shared<game::QuorvinSaveManager>(*app.services().store, std::string());
  app.globals().saveManager = m;

  // Saved addresses hold for the server they came from: both runs have the same one.
  game::OnlineOptions parsed;
  parsed.UseServer("https://fuzz.test");
  parsed.ProcessText(text, game::QuorvinSave(*m));
  m->SaveItems(false);
  auto again = std::make_shared<game::QuorvinSaveManager>(*app.services().store, std::string());
  app.globals().saveManager = again;
  again->LoadItems(game::QuorvinSave::SaveType::Local);
  game::OnlineOptions loaded;
  loaded.UseServer("https://fuzz.test");
  loaded.Load(game::QuorvinSave(*again));
  if (!Same(parsed, loaded)) std::abort();
  app.globals().saveManager.reset();
  return 0;
}
