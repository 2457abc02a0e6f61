#pragma once
// Scripted play: `tessaroon-cli run SCRIPT` reads one command per line and drives the whole
// game headless. The set of commands and of `dump` fields is a registry: each subsystem
// registers its own (see BuildScriptRegistry), and a command that nobody registered is a
// script error (exit 2, with the line number).
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WallClock.h"
#include "engine/json/Json.h"
#include "game/app/RunOptions.h"

namespace engine {
class PrefsStore;
}

namespace game {
class App;
}

namespace game::automation {

class ScriptRegistry;

// A bad argument or a failed command; the runner reports it with the line and exits 2.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An `expect` line whose field does not hold the expected value; the runner exits 1.
class ExpectationFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game a script is playing: owns the current App (a new one after `relaunch`) and offers
// the input helpers that commands build on. Frames are always 1/60 s.
//
// The App is started lazily, by the first command that needs it, so that `seed` and `clock`
// lines before it apply at its start. Preferences live in a store of the session's own that
// writes to the real "disk" (the preferences file with a data folder, a map that outlives the
// runs without one) on the file store's schedule: that is what lets `kill` drop exactly the
// changes that had not reached the disk yet, in both modes alike.
class ScriptSession {
 public:
  ScriptSession(RunOptions options, std::ostream& out);
  ~ScriptSession();
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;

  // The running App; starts the game on first use (applying `seed` and `clock` given before).
  // A ScriptError once the game has quit.
  App& app();
  bool started() const;
  // `quit` ended the run, or the game asked to leave: nothing runs after it.
  bool ended() const;
  std::ostream& out() { return out_; }
  const RunOptions& options() const { return options_; }

  void Frames(int n);
  // Pointer down at screen pixel (x, y) for one frame, up the next frame, then one more frame.
  void Tap(engine::Vec2 pixel);
  // Pointer down and up at (x, y) within one frame (a quick mouse click), then two more
  // frames, so that whatever the click opened has had a frame to run.
  void Click(engine::Vec2 pixel);
  void Drag(engine::Vec2 from, engine::Vec2 to, int frames);
  void Pinch(float delta);
  void Wheel(float steps);
  // A ScriptError for a name that is no key.
  void Key(const std::string& name);

  // Ends the run as a player would (saves and flushes), then starts a new one on the same
  // preferences.
  void Relaunch();
  // Ends the run at once with no save; only what reached the preferences file survives.
  void Kill();
  void Quit();

  // Game log lines since the last call.
  std::vector<std::string> TakeLog();
  // The same lines, left in place (for `expect`, which must not eat what `dump` will show).
  std::vector<std::string> PeekLog() const;

  // Seed and clock given before the game starts take effect at its start.
  void SetSeed(uint64_t seed);
  void SetClock(const std::string& isoLocal);
  // The seed the current (or next) run's random source started from; chosen from the time
  // when no `seed` was given, and shown by `dump` so that such a run can be replayed.
  uint64_t seed() const;

  // The registry running this session (set by RunScript), for commands that read all fields.
  const ScriptRegistry& registry() const;
  void SetRegistry(const ScriptRegistry* registry);

  // Frames stepped in the current run, and its game time in seconds.
  uint64_t frame() const;
  double time() const;

 private:
  struct State;
  void Start();
  void Step();
  void EndRun(bool save);
  std::unique_ptr<State> state_;
  RunOptions options_;
  std::ostream& out_;
};

struct ScriptCommand {
  std::string name;
  std::string usage;
  std::function<void(ScriptSession&, const std::vector<std::string>& args)> run;
};

class ScriptRegistry {
 public:
  // A second command of the same name replaces the first.
  void AddCommand(ScriptCommand command);
  // A field of the one JSON object that `dump` prints, in registration order.
  void AddDumpField(std::string name, std::function<engine::Json(ScriptSession&)> field);

  const ScriptCommand* Find(const std::string& name) const;
  engine::Json Dump(ScriptSession& session) const;
  // Only the named fields, in registration order; a ScriptError for a name nobody registered.
  engine::Json Dump(ScriptSession& session, const std::vector<std::string>& only) const;
  std::vector<std::string> CommandNames() const;

 private:
  std::vector<ScriptCommand> commands_;
  std::vector<std::pair<std::string, std::function<engine::Json(ScriptSession&)>>> fields_;
};

// The runner's own commands (time, input, lifecycle, dump, screenshot, expect) and the
// fields "frame", "time", "seed", "log" and "prefs".
void RegisterGenericCommands(ScriptRegistry& registry);
// `board FILE`, `tap-tile L R C` and the board's dump fields; defined with the board.
void RegisterBoardCommands(ScriptRegistry& registry);
void RegisterSettingsCommands(ScriptRegistry& registry);
// The catalogue's, the goals' and the tutorial's dump fields.
void RegisterCatalogueCommands(ScriptRegistry& registry);
void RegisterOnlineCommands(ScriptRegistry& registry);
// The ads' dump field and the support codes' entry points.
void RegisterAdsCommands(ScriptRegistry& registry);
// The screens' dump fields: panels, message box, popups, star counter, menu buttons.
void RegisterScreenCommands(ScriptRegistry& registry);
// `focus NAME`, `type TEXT`, `wait-requests [SECONDS]` and the "accounts" dump field.
void RegisterAccountsCommands(ScriptRegistry& registry);
// The options screen: `slide` and the `optionsScreen` field.
void RegisterOptionsCommands(ScriptRegistry& registry);

// Every subsystem's commands and fields, in a fixed order.
ScriptRegistry BuildScriptRegistry();

// Runs a whole script; returns the exit code (0 ok, 1 an `expect` failed, 2 script error).
// Errors go to `err` as "line N: ...". With `trace`, every line that ran while the game was up
// adds one JSON object there: {"line": N, "text": the line, "dump": what `dump` would show}.
int RunScript(std::istream& script, const ScriptRegistry& registry, ScriptSession& session,
              std::ostream& err, std::ostream* trace = nullptr);

// Splits a script line into words at blanks and tabs; a word that begins with '#' starts a
// comment that runs to the end of the line. There is no quoting: commands that take free
// text (`pref`, `expect`) join their remaining words with single blanks.
std::vector<std::string> SplitScriptLine(const std::string& line);

}  // namespace game::automation
