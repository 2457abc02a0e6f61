// The ads' dump field ("ads": the scheduler's flags, what the mediation component shows, the
// house interstitial and banner) and the support codes' entry points as commands:
// `ads-check` (the integration check), `ads-interstitial` (an interstitial at once) and
// `ads-banner` (a banner at once); and for runs against a server, `wait-network [SECONDS]`
// (frames until no request is in flight, in real time) and `stats NAME N` (a count of the goal
// manager, as a long play would have left it).
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/json/Json.h"
#include "engine/net/Http.h"
#include "engine/runtime/Services.h"
#include "game/ads/AdViews.h"
#include "game/ads/QuorvinAdBanner.h"
#include "game/ads/QuorvinAdInterstitial.h"
#include "game/ads/QuorvinAdSystem.h"
#include "game/ads/ServerMediation.h"
#include "game/app/App.h"
#include "game/app/Globals.h"
#include "game/automation/Script.h"
#include "game/automation/ScriptArgs.h"
#include "game/goals/GoalManager.h"
#include "game/scene/SceneMain.h"

namespace game::automation {

namespace {

using engine::Json;

// The fields after "kind" exist only for a ServerMediation, so a script should look at "kind"
// before it reads, say, "bannerId".
Json MediationJson(const AdMediation& m) {
  Json o = Json::MakeObject();
  o.Set("system", Json(m.SystemName()));
  o.Set("interstitialReady", Json(m.IsInterstitialReady()));
  // A dynamic_cast to a pointer gives null for another type instead of throwing, and that null is
  // what selects "nofill" and the short form.
  const auto* server = dynamic_cast<const ServerMediation*>(&m);
  o.Set("kind", Json(server ? "server" : "nofill"));
  if (!server) return o;
  // The const is cast away only to reach views(); the calls made on the result here just ask what
  // is showing.
  auto& views = const_cast<ServerMediation*>(server)->views();
  const auto& shown = server->shownInterstitial();
  o.Set("interstitialShowing", Json(views.IsInterstitialShowing()));
  o.Set("closeButton", Json(views.IsCloseButtonShowing()));
  // With no ad shown the ID is an empty string rather than a missing key, so the field keeps its
  // type. "bannerId" follows the same rule.
  o.Set("interstitialId", Json(shown ? shown->id : std::string()));
  o.Set("bannerShowing", Json(views.IsBannerShowing()));
  o.Set("bannerId", Json(server->banner() ? server->banner()->id : std::string()));
  o.Set("lastError", Json(server->lastError()));
  return o;
}

// Copies the scheduler's fields as they are at this moment, under their own names, and nests the
// mediation's state in "mediation". Renaming a key breaks the scripts that read it.
Json SchedulerJson(const QuorvinAdSystem& a) {
  Json o = Json::MakeObject();
  o.Set("isShowingBannerAd", Json(a.isShowingBannerAd));
  o.Set("createdBannerAd", Json(a.createdBannerAd));
  o.Set("canShowBannerAd", Json(a.canShowBannerAd));
  o.Set("showInterstitialAfterLoad", Json(a.showInterstitialAfterLoad));
  o.Set("lastAdSystem", Json(a.lastAdSystem));
  o.Set("isLoadingInterstitial", Json(a.isLoadingInterstitial));
  o.Set("isShowingInterstitial", Json(a.isShowingInterstitial));
  o.Set("mediationCachedInterstitial", Json(a.mediationCachedInterstitial));
  o.Set("interstitialLoads", Json(a.interstitialLoads));
  o.Set("interstitialsShown", Json(a.interstitialsShown));
  o.Set("mediation", MediationJson(a.mediation()));
  return o;
}

// A component that does not exist leaves its key out, so without a main scene the result is an
// empty object. The keys keep the spelling of the members: the interstitial has "promoId", the
// banner "PromoId".
Json HouseJson(const SceneMain* main) {
  Json o = Json::MakeObject();
  if (const QuorvinAdInterstitial* i = main ? main->TheQuorvinAdInterstitial : nullptr) {
    Json j = Json::MakeObject();
    j.Set("promoId", Json(i->promoId));
    j.Set("IsReady", Json(i->IsReady));
    j.Set("IsActive", Json(i->IsActive));
    j.Set("messageText", Json(i->messageText));
    j.Set("imageUrl", Json(i->imageUrl));
    o.Set("interstitial", std::move(j));
  }
  if (const QuorvinAdBanner* b = main ? main->TheQuorvinAdBanner : nullptr) {
    Json j = Json::MakeObject();
    j.Set("PromoId", Json(b->PromoId));
    j.Set("IsReady", Json(b->IsReady));
    j.Set("imageUrl", Json(b->imageUrl));
    o.Set("banner", std::move(j));
  }
  return o;
}

// Gives the commands a scheduler they can use without a null check; if there is none yet, the
// script gets an error. The dump field does its own lookup, because there a missing scheduler is a
// valid answer.
QuorvinAdSystem& Ads(ScriptSession& s) {
  QuorvinAdSystem* ads = QuorvinAdSystem::Instance(s.app());
  if (!ads) throw ScriptError("the ad scheduler does not exist yet");
  return *ads;
}

}  // namespace

// Declared ahead because RegisterAdsCommands calls it before its definition below. It stands
// outside the unnamed namespace, so other source files can link to it as well.
void RegisterNetworkWaitCommands(ScriptRegistry& r);

void RegisterAdsCommands(ScriptRegistry& r) {
  // Registering the ads commands thus brings in `wait-network` and `stats` too; a caller of this
  // function need not register them separately.
  RegisterNetworkWaitCommands(r);
  r.AddDumpField("ads", [](ScriptSession& s) {
    App& app = s.app();
    const QuorvinAdSystem* ads = QuorvinAdSystem::Instance(app);
    // A dump can be taken before the scheduler exists: the field is then an empty Json value and
    // no error is raised.
    if (!ads) return Json();
    Json o = SchedulerJson(*ads);
    // Without an audio service the "musicVolume" key is left out, which a script can tell apart
    // from a volume of 0.
    if (const auto& audio = app.services().audio) {
      // Rounded to three decimals so that scripts can compare plain numbers: a stored 0.30000001
      // is dumped as 0.3.
      o.Set("musicVolume", Json(std::round(audio->Music().volume() * 1000.0) / 1000.0));
    }
    o.Set("house", HouseJson(app.sceneMain()));
    return o;
  });
  r.AddCommand({"ads-check", "ads-check", [](ScriptSession& s, const std::vector<std::string>& a) {
                  if (!a.empty()) throw ScriptError("usage: ads-check");
                  Ads(s).RunIntegrationCheck();
                }});
  r.AddCommand({"ads-interstitial", "ads-interstitial",
                [](ScriptSession& s, const std::vector<std::string>& a) {
                  if (!a.empty()) throw ScriptError("usage: ads-interstitial");
                  // Goes straight to the scheduler's test entry point; the command itself steps no
                  // frames, so a script has to run some before it looks for the result.
                  Ads(s).ShowTestInterstitial();
                }});
  r.AddCommand(
      {"ads-banner", "ads-banner", [](ScriptSession& s, const std::vector<std::string>& a) {
         if (!a.empty()) throw ScriptError("usage: ads-banner");
         Ads(s).ShowTestBanner();
       }});
}

void RegisterNetworkWaitCommands(ScriptRegistry& r) {
  r.AddCommand({"wait-network", "wait-network [SECONDS]",
                [](ScriptSession& s, const std::vector<std::string>& a) {
                  if (a.size() > 1) throw ScriptError("usage: wait-network [SECONDS]");
                  const double limit = a.empty() ? 10 : ParseNumber(a[0]);
                  // The limit is real time on a clock that never jumps, not game time, since a
                  // server's answer does not depend on how fast frames are stepped.
                  const auto end =
                      std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
                  engine::HttpClient& http = *s.app().services().http;
                  // Ends when the client is idle, when the limit has passed or when the session is
                  // over. Running out of time raises no error, so a script that needs the answer
                  // must check for it afterwards. `wait-network 0` skips the loop and runs just
                  // the two closing frames.
                  while (http.Busy() && std::chrono::steady_clock::now() < end && !s.ended()) {
                    s.Frames(1);
                    // Frames may step much faster than real time, so the short sleep gives the
                    // request time to progress without keeping a processor core busy.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  }
                  // The answers' events arrive in the frames after.
                  s.Frames(2);
                }});
  r.AddCommand({"stats", "stats NAME N", [](ScriptSession& s, const std::vector<std::string>& a) {
                  if (a.size() != 2) throw ScriptError("usage: stats NAME N");
                  GoalManager* goals = s.app().globals().goalManager.get();
                  if (!goals) throw ScriptError("stats: no goal manager");
                  // The bounds handed to the parser, 0 and 1000000, fit in an int32_t, so the cast
                  // loses nothing.
                  const auto n = static_cast<int32_t>(ParseInteger(a[1], 0, 1000000));
                  if (a[0] == "NumCompletedBoards") {
                    // Replaces the count instead of adding to it: after `stats NumCompletedBoards
                    // 99` it is 99, whatever it was before. Nothing else is called here, so
                    // anything that depends on the count reacts only when it next reads it.
                    goals->NumCompletedBoards = n;
                  } else if (a[0] == "NumPlayedBoards") {
                    goals->NumPlayedBoards = n;
                  } else {
                    // Names are matched exactly, including case, and the message lists the two
                    // that are accepted.
                    throw ScriptError("stats: NumCompletedBoards or NumPlayedBoards");
                  }
                }});
}

}  // namespace game::automation
