// The system speech backend over speech-dispatcher's client library, loaded at run time.
//
// The library is opened with dlopen by the worker on the first sentence, not linked: a player
// without it (or without the service) still gets the game, silent, with one line in the log.
// Opening the connection may start the service. A connection that fails is tried again only
// after kRetrySentences more sentences, so a service that comes up later is still found.
//
// The worker and the backend share their state through a shared_ptr: a worker stuck in a
// call to a hung service is left behind at destruction (its socket shut down to wake it when
// there is one) instead of blocking the game's exit.
#include "engine/speech/SystemSpeech.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

#if defined(TESS_HAVE_SPEECHD)
#include <libspeechd.h>
#endif

namespace engine {

#if defined(TESS_HAVE_SPEECHD)

namespace {

constexpr const char* kLibrary = "libspeechd.so.2";
constexpr int kRetrySentences = 50;
constexpr auto kJoinWait = std::chrono::milliseconds(300);

struct SpeechdApi {
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_set_language) setLanguage = nullptr;
};

template <typename F>
bool Resolve(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

struct Command {
  enum class Kind { Say, Stop, Language } kind = Kind::Say;
  std::string text;
  bool interrupt = false;
};

}  // namespace

struct SystemSpeech::Shared {
  std::string client;
  mutable std::mutex mutex;
  mutable std::condition_variable wake;  // the worker: a command came, or the end
  mutable std::condition_variable idle;  // waiters: the worker has sent everything
  std::deque<Command> queue;
  bool quit = false;
  bool busy = false;
  Status status = Status::Idle;
  std::string language;  // the last language asked for (the backend's side)
  int socket = -1;       // the open connection's socket, to wake a stuck worker

  // The worker's own, touched by the worker alone.
  void* library = nullptr;
  SpeechdApi api;
  SPDConnection* connection = nullptr;
  int waitSentences = 0;
  std::string spokenLanguage;

  void SetStatus(Status s) {
    std::lock_guard lock(mutex);
    status = s;
  }

  bool LoadLibrary() {
    if (library) return true;
    library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    const bool ok = library && Resolve(library, "spd_open2", api.open) &&
                    Resolve(library, "spd_close", api.close) &&
                    Resolve(library, "spd_say", api.say) &&
                    Resolve(library, "spd_cancel", api.cancel) &&
                    Resolve(library, "spd_set_language", api.setLanguage);
    if (!ok) {
      Log::Warn("speech: {} could not be loaded ({}); spoken feedback stays silent", kLibrary,
                library ? "a function is missing" : dlerror());
      if (library) dlclose(library);
      library = nullptr;
      SetStatus(Status::LibraryMissing);
    }
    return ok;
  }

  bool Connect() {
    if (connection) return true;
    if (waitSentences > 0) {
      --waitSentences;
      return false;
    }
    SetStatus(Status::Connecting);
    // The address comes from SPEECHD_ADDRESS or the user's default; the service is started
    // when it is not running.
    char* error = nullptr;
    SPDConnection* c =
        api.open(client.c_str(), "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    const std::string why = error ? error : "no reason given";
    std::free(error);
    if (!c) {
      Log::Warn("speech: the speech service could not be reached ({}); spoken feedback is silent",
                why);
      waitSentences = kRetrySentences;
      SetStatus(Status::Unreachable);
      return false;
    }
    {
      std::lock_guard lock(mutex);
      connection = c;
      socket = c->socket;
    }
    spokenLanguage.clear();
    Log::Info("speech: connected to the speech service");
    return true;
  }

  void Disconnect() {
    SPDConnection* c = nullptr;
    {
      std::lock_guard lock(mutex);
      c = connection;
      connection = nullptr;
      socket = -1;
    }
    if (c) api.close(c);
  }

  void Run(const Command& command, const std::string& wantedLanguage) {
    if (!LoadLibrary()) return;
    if (command.kind == Command::Kind::Stop) {
      if (connection) api.cancel(connection);
      return;
    }
    if (command.kind == Command::Kind::Language || !Connect()) return;
    if (wantedLanguage != spokenLanguage && !wantedLanguage.empty()) {
      api.setLanguage(connection, wantedLanguage.c_str());
      spokenLanguage = wantedLanguage;
    }
    if (command.interrupt) api.cancel(connection);
    if (api.say(connection, SPD_TEXT, command.text.c_str()) < 0) {
      Log::Warn("speech: the service refused a sentence; reconnecting later");
      Disconnect();
      waitSentences = kRetrySentences;
      SetStatus(Status::Unreachable);
      return;
    }
    SetStatus(Status::Connected);
  }

  void Work() {
    for (;;) {
      Command command;
      std::string wanted;
      {
        std::unique_lock lock(mutex);
        busy = false;
        idle.notify_all();
        wake.wait(lock, [&] { return quit || !queue.empty(); });
        if (quit) break;
        command = std::move(queue.front());
        queue.pop_front();
        wanted = language;
        busy = true;
      }
      Run(command, wanted);
    }
    // The library stays loaded: a worker left behind by an earlier backend may still be in
    // it, and it is small.
    Disconnect();
  }
};

SystemSpeech::SystemSpeech(std::string clientName) : shared_(std::make_shared<Shared>()) {
  shared_->client = std::move(clientName);
  std::thread([shared = shared_] { shared->Work(); }).detach();
}

SystemSpeech::~SystemSpeech() {
  std::unique_lock lock(shared_->mutex);
  shared_->quit = true;
  shared_->queue.clear();
  shared_->wake.notify_all();
  // A worker inside a call to a hung service is woken by shutting its socket down; if it
  // still does not finish, it is left behind with its share of the state.
  if (shared_->busy && shared_->socket >= 0) ::shutdown(shared_->socket, SHUT_RDWR);
  shared_->idle.wait_for(lock, kJoinWait, [&] { return !shared_->busy; });
}

void SystemSpeech::Say(const std::string& text, bool interrupt) {
  std::lock_guard lock(shared_->mutex);
  if (interrupt) shared_->queue.clear();
  shared_->queue.push_back({Command::Kind::Say, text, interrupt});
  shared_->wake.notify_all();
}

void SystemSpeech::Stop() {
  std::lock_guard lock(shared_->mutex);
  shared_->queue.clear();
  shared_->queue.push_back({Command::Kind::Stop, {}, false});
  shared_->wake.notify_all();
}

void SystemSpeech::SetLanguage(const std::string& tag) {
  std::lock_guard lock(shared_->mutex);
  shared_->language = tag;
}

SystemSpeech::Status SystemSpeech::status() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->status;
}

SystemSpeech::Status SystemSpeech::WaitUntilSent(double seconds) const {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait_for(lock, std::chrono::duration<double>(seconds),
                         [&] { return !shared_->busy && shared_->queue.empty(); });
  return shared_->status;
}

std::unique_ptr<SpeechBackend> MakeSystemSpeech(const std::string& clientName) {
  return std::make_unique<SystemSpeech>(clientName);
}

#else

struct SystemSpeech::Shared {};

SystemSpeech::SystemSpeech(std::string) {}
SystemSpeech::~SystemSpeech() = default;
void SystemSpeech::Say(const std::string&, bool) {}
void SystemSpeech::Stop() {}
void SystemSpeech::SetLanguage(const std::string&) {}
SystemSpeech::Status SystemSpeech::status() const {
  return Status::LibraryMissing;
}
SystemSpeech::Status SystemSpeech::WaitUntilSent(double) const {
  return Status::LibraryMissing;
}

std::unique_ptr<SpeechBackend> MakeSystemSpeech(const std::string& clientName) {
  (void)clientName;
  Log::Warn("speech: built without speech-dispatcher; spoken feedback is recorded, not heard");
  return MakeRecordingSpeech();
}

#endif

}  // namespace engine
