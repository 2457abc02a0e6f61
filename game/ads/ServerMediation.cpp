/*
 * Turns one server's answers into interstitial and banner ads on screen. A load runs through
 * Fetch, which asks for a JSON answer and then for the picture it names; the finished creative
 * lands in held_ or banner_, and showing an interstitial moves it from held_ to showing_. Init and
 * SetConsent should come before the first load, since their values are read when the request
 * address is built. Taps and named commands end in the same Button methods. Events for the game go
 * through Post, so a handler does not run inside the call that caused it.
 */
#include "game/ads/ServerMediation.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdViews.h"
#include "game/app/App.h"
#include "game/app/ButtonCommands.h"
#include "game/app/QuorvinComponent.h"

namespace game {

namespace {

// Query values are the app key (hexadecimal) and a digit; anything else is dropped rather
// than escaped, so the server's log only ever sees plain characters.
std::string QueryValue(const std::string& value) {
  // Plain ranges are compared because isalnum follows the locale and is undefined for a negative
  // char. Past 32 characters the rest is dropped: "7c3e91fb" stays whole, "ab-1 2" becomes "ab12".
  std::string out;
  for (char c : value) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (plain && out.size() < 32) out.push_back(c);
  }
  return out;
}

}  // namespace

ServerMediation::ServerMediation(App& app, engine::Node& parent, std::string serverBase)
    : app_(app), server_(std::move(serverBase)) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
  engine::Node* root = parent.CreateChild("AdMediationViews");
  views_ = root->AddComponent<AdViews>();
  views_->Build();
  if (app_.services().input) {
    tapListener_ = app_.services().input->gestures().AddListener(
        [this](const engine::Gesture& g) { OnTap(g); });
  }
  ButtonCommands& c = app_.commands();
  c.Register(this, "ServerMediation", "ButtonCloseInterstitial",
             [this] { ButtonCloseInterstitial(); });
  c.Register(this, "ServerMediation", "ButtonClickInterstitial",
             [this] { ButtonClickInterstitial(); });
  c.Register(this, "ServerMediation", "ButtonClickBanner", [this] { ButtonClickBanner(); });
}

// Takes back everything registered with `this`: delayed calls, commands and the tap listener,
// whose callbacks would otherwise reach a destroyed object.
ServerMediation::~ServerMediation() {
  *alive_ = false;
  app_.services().delayed.Cancel(this);
  app_.commands().RemoveAll(this);
  if (tapListener_ && app_.services().input) {
    app_.services().input->gestures().RemoveListener(tapListener_);
  }
}

// The unit only goes to the log; which ad is asked for depends on the Load method called.
void ServerMediation::Init(const std::string& appKey, AdUnit unit) {
  appKey_ = appKey;
  engine::Log::Info("ads: {} unit on {} (key {})",
                    unit == AdUnit::Interstitial ? "interstitial" : "banner", server_, appKey);
}

std::string ServerMediation::RequestUrl(const std::string& kind) const {
  return server_ + "/ads/" + kind + "?appkey=" + QueryValue(appKey_) +
         "&consent=" + (consent_ ? "1" : "0");
}

// The zero delay moves the event out of the current call. The callback holds alive_ weakly, so it
// neither keeps the flag alive nor runs the event once this object is gone.
void ServerMediation::Post(std::function<void()> event) {
  std::weak_ptr<bool> alive = alive_;
  app_.services().delayed.Invoke(this, 0, [alive, event = std::move(event)] {
    if (auto a = alive.lock(); a && *a) event();
  });
}

// Needs a non-null `error`, written only on failure. The click address is not judged here:
// OpenClick does that at the press, so a creative with an unusable one still loads and shows.
std::optional<ServerMediation::Creative> ServerMediation::ParseAnswer(std::string_view body,
                                                                      std::string* error) {
  engine::Json::ParseResult parsed = engine::Json::Parse(body, 4);
  if (!parsed || !parsed.value->IsObject()) {
    *error = "the server's answer is not a creative";
    return std::nullopt;
  }
  // A missing field and one that is not a string both read as empty, so the check below handles
  // them alike.
  auto text = [&](const char* key) {
    const engine::Json* v = parsed.value->Find(key);
    const std::string* s = v ? v->AsString() : nullptr;
    return s ? *s : std::string();
  };
  Creative c{text("id"), text("image"), text("click"), nullptr};
  if (c.id.empty() || !engine::IsHttpsUrl(c.image)) {
    *error = "the server's answer names no https picture";
    return std::nullopt;
  }
  return c;
}

// Two requests in a row share one handle, so the caller's active() check covers the whole load.
// The callback keeps the handle's address, so it must outlive the load; both callers pass a
// member. Each way out calls `done` with either a creative or an error text.
void ServerMediation::Fetch(const std::string& kind, engine::HttpHandle& handle, Done done) {
  engine::HttpRequest ask;
  ask.url = RequestUrl(kind);
  ask.timeout_seconds = kRequestTimeoutSeconds;
  ask.max_body_bytes = kMaxAnswerBytes;
  engine::HttpHandle* slot = &handle;
  handle = app_.services().http->Send(std::move(ask), [this, slot,
                                                       done](const engine::HttpResponse& r) {
    // Tested before the general failure so that it reads "no fill" and not "status 404".
    if (r.status == 404) return done(std::nullopt, "no fill");
    if (!r.ok())
      return done(std::nullopt, r.error.empty() ? "status " + std::to_string(r.status) : r.error);
    std::string error;
    std::optional<Creative> creative = ParseAnswer(r.body, &error);
    if (!creative) return done(std::nullopt, error);
    engine::HttpRequest picture;
    picture.url = creative->image;
    picture.timeout_seconds = kRequestTimeoutSeconds;
    picture.max_body_bytes = kMaxPictureBytes;
    picture.decode_image = true;
    // The width and height may each be 2048 at most; the byte limit, 4u << 20, is 4194304.
    picture.image_limits = {kMaxPictureSide, kMaxPictureSide, kMaxPictureBytes};
    *slot = app_.services().http->Send(
        std::move(picture), [creative, done](const engine::HttpResponse& p) mutable {
          // The lambda is mutable because the creative, captured without its texture, is completed
          // here and then moved out to `done`.
          std::shared_ptr<engine::Texture> texture =
              p.ok() && p.image ? engine::Texture::FromImage(*p.image) : nullptr;
          if (!texture) {
            return done(std::nullopt, p.error.empty() ? "the picture did not come" : p.error);
          }
          creative->texture = std::move(texture);
          done(std::move(creative), "");
        });
  });
}

// A creative already held stays until a new one arrives to replace it; a failed load leaves it in
// place.
void ServerMediation::LoadInterstitial() {
  if (interstitialRequest_.active()) return;  // one load at a time; its events will come
  Fetch("interstitial", interstitialRequest_,
        [this](std::optional<Creative> creative, const std::string& error) {
          // Freed before the outcome is handled, so that the next load, even one started by an
          // event handler, is not turned away as still running.
          interstitialRequest_.Release();
          if (!creative) {
            lastError_ = error;
            // The text is captured by copy: the reference is no longer valid when the event runs.
            Post([this, error] {
              if (events.interstitialLoadFailed) events.interstitialLoadFailed(error);
            });
            return;
          }
          held_ = std::move(creative);
          Post([this] {
            if (events.interstitialReady) events.interstitialReady();
          });
        });
}

// Refused when nothing is held or while another interstitial is still up. Otherwise "opened" is
// delivered before "show succeeded", both from one posted event.
void ServerMediation::ShowInterstitial() {
  if (!held_ || showing_) {
    Post([this] {
      if (events.interstitialShowFailed) events.interstitialShowFailed("no interstitial loaded");
    });
    return;
  }
  showing_ = std::move(held_);
  // A moved-from optional still counts as having a value; without the reset IsInterstitialReady
  // would stay true.
  held_.reset();
  views_->ShowInterstitial(showing_->texture);
  // ButtonCloseInterstitial refuses until this has run, so an interstitial cannot be closed first
  // and leave the timer to act on the next one.
  app_.services().delayed.Invoke(this, kCloseDelaySeconds, [this] { views_->ShowCloseButton(); });
  Post([this] {
    if (events.interstitialOpened) events.interstitialOpened();
    if (events.interstitialShowSucceeded) events.interstitialShowSucceeded();
  });
}

// A command can arrive without a tap on the button, so the state is checked here too. Clearing
// showing_ lets the next interstitial be shown.
void ServerMediation::ButtonCloseInterstitial() {
  if (!showing_ || !views_->IsCloseButtonShowing()) return;
  views_->HideInterstitial();
  showing_.reset();
  Post([this] {
    if (events.interstitialClosed) events.interstitialClosed();
  });
}

// The interstitial stays up after a click, and the clicked event is sent even when OpenClick
// refuses the address.
void ServerMediation::ButtonClickInterstitial() {
  if (!showing_) return;
  OpenClick(showing_->click);
  Post([this] {
    if (events.interstitialClicked) events.interstitialClicked();
  });
}

// A hidden banner stays loaded in banner_, so having one is not enough: it must also be on screen.
void ServerMediation::ButtonClickBanner() {
  if (banner_ && views_->IsBannerShowing()) OpenClick(banner_->click);
}

// Both kinds of click pass through here, which makes this the one place where the address is
// checked. Without a device service nothing is opened.
void ServerMediation::OpenClick(const std::string& url) {
  if (!engine::IsOpenableUrl(url)) {
    engine::Log::Warn("ads: a click address that is not http or https is not opened");
    return;
  }
  if (app_.services().device) app_.services().device->OpenURL(url);
}

// Call only with banner_ set, as the log line reads its id. Comparing the view before and after
// keeps repeated calls out of the log.
void ServerMediation::ShowBannerStrip(bool visible) {
  const bool was = views_->IsBannerShowing();
  views_->SetBannerVisible(visible);
  const bool is = views_->IsBannerShowing();
  if (is != was) engine::Log::Info("ads: banner {} ({})", is ? "shown" : "hidden", banner_->id);
}

// A loaded banner is shown again without a new request. If one is on its way, only the wish to see
// it is noted.
void ServerMediation::LoadBannerAtBottom() {
  bannerWanted_ = true;
  if (banner_) {
    ShowBannerStrip(true);
    return;
  }
  if (bannerRequest_.active()) return;
  Fetch("banner", bannerRequest_,
        [this](std::optional<Creative> creative, const std::string& error) {
          bannerRequest_.Release();
          if (!creative) {
            // A failed banner sends no event; it is only logged, and the next call tries again.
            lastError_ = error;
            engine::Log::Info("ads: no banner: {}", error);
            return;
          }
          banner_ = std::move(creative);
          views_->SetBanner(banner_->texture);
          // Uses the latest wish, not the one at the start: after a HideBanner during the load,
          // the banner arrives hidden.
          ShowBannerStrip(bannerWanted_);
          Post([this] {
            if (events.bannerLoaded) events.bannerLoaded();
          });
        });
}

// With no banner yet this starts a load, which shows it on arrival.
void ServerMediation::DisplayBanner() {
  if (!banner_) return LoadBannerAtBottom();
  bannerWanted_ = true;
  ShowBannerStrip(true);
}

// During a load only the wish changes; the request goes on.
void ServerMediation::HideBanner() {
  bannerWanted_ = false;
  if (banner_) ShowBannerStrip(false);
}

// A held interstitial is reported as "held" even while another is loading.
void ServerMediation::ValidateIntegration() {
  engine::Log::Info(
      "ads: integration check: server {}, app key {}, consent {}, "
      "interstitial {}, banner {}",
      server_, appKey_.empty() ? "(not started)" : appKey_, consent_ ? 1 : 0,
      held_ ? "held" : (interstitialRequest_.active() ? "loading" : "none"),
      banner_ ? "loaded" : "none");
}

void ServerMediation::OnTap(const engine::Gesture& gesture) {
  if (gesture.type != engine::GestureType::Tap) return;
  // Skips the hit test while no ad is on screen.
  if (!views_->IsInterstitialShowing() && !views_->IsBannerShowing()) return;
  const auto hits = app_.scene().HitTest(
      app_.interfaceCamera().ScreenToWorld(gesture.position).xy(), engine::kLayerInterface);
  if (hits.empty()) return;
  // Only the first hit counts, so a tap that meets another interface node first does not press the
  // ad.
  engine::Node* hit = hits.front().node;
  if (hit == views_->closeButton) {
    ButtonCloseInterstitial();
  } else if (hit == views_->picture) {
    ButtonClickInterstitial();
  } else if (hit == views_->banner) {
    ButtonClickBanner();
  }
}

}  // namespace game
