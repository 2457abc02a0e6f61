#pragma once
// Reports the first few distinct errors of a run to the maker's error-log endpoint: every
// exception and failed assertion that reaches the engine's log, and every error a part hands
// over through `CrashLog`. One component on a node that survives scene changes.
//
// Log entries may be written on any thread; they are queued and handled here on the main
// thread, in the frame after they were written. A report holds the fields of the form below
// and nothing else: "Error", "StackTrace" and "Data" are cut to 2,000 characters each, and
// the data folder and the home folder are taken out of them (they name the player's account
// on the machine).
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/scene/Component.h"

namespace game {

class App;

class QuorvinExceptionHandler : public engine::Component {
 public:
  static constexpr int32_t LIMIT_CRASHES = 5;
  static constexpr size_t MAX_FIELD_CHARS = 2000;
  static constexpr std::string_view IGNORED_MESSAGE = "Call connect() and wait for onConnected()";
  using Fields = std::vector<std::pair<std::string, std::string>>;

  static QuorvinExceptionHandler* Create(App& app);

  // Keys of the errors reported in this run.
  std::vector<std::string> LoggedExceptions;
  // The last entry seen: its kind's name + ": " + message, and its stack.
  std::string output;
  std::string stack;
  // "Logged! " + the server's answer after a report went through; empty otherwise.
  std::string result;
  // Extra data of the CrashLog being handled.
  std::string data;
  // The reports posted in this run, for the automation dump (at most LIMIT_CRASHES).
  std::vector<Fields> postedReports;

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

  void CrashLog(const std::string& error, const std::string& stackTrace,
                const std::string& extraData);
  // The algorithm of one entry (the main thread only).
  void HandleLog(engine::LogLevel kind, const std::string& message, const std::string& stackTrace);

  // The form of a report, fields in their order.
  Fields ReportFields(const std::string& message, const std::string& stackTrace, bool first) const;
  // `text` with `folders` taken out and cut to MAX_FIELD_CHARS (at a character boundary).
  static std::string Scrub(std::string text, const std::vector<std::string>& folders);
  // The endpoint on the maker's site; empty without a server.
  std::string EndpointUrl() const;

 private:
  struct Pending {
    engine::LogLevel kind;
    std::string message, stack;
  };
  void Post(Fields fields);

  int sink_ = 0;
  std::mutex mutex_;
  std::vector<Pending> pending_;
  std::vector<engine::HttpHandle> posts_;
};

}  // namespace game
