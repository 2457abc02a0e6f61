// The registry and the line loop of the script runner. Every failure of a line, whatever
// threw it, is reported once here with the line number: a script run never ends in an
// uncaught exception.
#include <algorithm>
#include <exception>

#include "game/automation/Script.h"

namespace game::automation {

// A command with a known name is replaced in its old place, so names stay unique and CommandNames
// keeps the order of first registration.
void ScriptRegistry::AddCommand(ScriptCommand command) {
  for (ScriptCommand& c : commands_) {
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

void ScriptRegistry::AddDumpField(std::string name,
                                  std::function<engine::Json(ScriptSession&)> field) {
  for (auto& [n, f] : fields_) {
    if (n == name) {
      f = std::move(field);
      return;
    }
  }
  fields_.emplace_back(std::move(name), std::move(field));
}

// The pointer leads into the registry's own list, so it must not be kept beyond the registry. An
// unknown name gives null, which the caller has to check.
const ScriptCommand* ScriptRegistry::Find(const std::string& name) const {
  for (const ScriptCommand& c : commands_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Fields are worked out at the moment of the call, in the order they were first registered. A
// field that calls session.app() starts the game if it is not running yet.
engine::Json ScriptRegistry::Dump(ScriptSession& session) const {
  engine::Json out = engine::Json::MakeObject();
  for (const auto& [name, field] : fields_) out.Set(name, field(session));
  return out;
}

engine::Json ScriptRegistry::Dump(ScriptSession& session,
                                  const std::vector<std::string>& only) const {
  // All names are checked before any field runs, so a misspelt one throws without having started a
  // game or done half the work.
  for (const std::string& name : only) {
    const bool known = std::any_of(fields_.begin(), fields_.end(),
                                   [&](const auto& field) { return field.first == name; });
    if (!known) throw ScriptError("no dump field '" + name + "'");
  }
  engine::Json out = engine::Json::MakeObject();
  // Walking the fields rather than `only` keeps the registration order whatever order was asked
  // for, and a name given twice appears once.
  for (const auto& [name, field] : fields_) {
    if (std::find(only.begin(), only.end(), name) != only.end()) out.Set(name, field(session));
  }
  return out;
}

std::vector<std::string> ScriptRegistry::CommandNames() const {
  std::vector<std::string> names;
  for (const ScriptCommand& c : commands_) names.push_back(c.name);
  return names;
}

// Splits at blanks and tabs; a carriage return counts as blank, so files with Windows line ends
// work. Quotes mean nothing here: `"a b"` becomes the two words `"a` and `b"`.
std::vector<std::string> SplitScriptLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Tested only where a word begins, so `a#b` stays one word while `1 # note` ends after the
    // `1`.
    if (line[i] == '#') break;
    const size_t end = line.find_first_of(" \t\r", i);
    words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
    i = end == std::string::npos ? line.size() : end;
  }
  return words;
}

// The order matters twice: it sets the order of the fields in a dump, and a later call that reuses
// a name replaces the earlier entry.
ScriptRegistry BuildScriptRegistry() {
  ScriptRegistry registry;
  RegisterGenericCommands(registry);
  RegisterBoardCommands(registry);
  RegisterSettingsCommands(registry);
  RegisterCatalogueCommands(registry);
  RegisterOnlineCommands(registry);
  RegisterScreenCommands(registry);
  RegisterAdsCommands(registry);
  RegisterAccountsCommands(registry);
  RegisterOptionsCommands(registry);
  // Each subsystem's Register...Commands joins this list once its file exists.
  return registry;
}

// One line of the trace: the script line just run and every field `dump` would show after it.
// Lines before the game starts (`seed`, `clock`) and after it ends have no state to show.
void Trace(std::ostream& trace, const ScriptRegistry& registry, ScriptSession& session, int number,
           const std::string& line) {
  // Dump fields may call session.app(), which would start a game that has not begun and throws
  // after a quit. A `kill` or `relaunch` line leaves no entry either, since both end with no game
  // running.
  if (!session.started() || session.ended()) return;
  engine::Json entry = engine::Json::MakeObject();
  entry.Set("line", static_cast<int64_t>(number));
  entry.Set("text", line);
  entry.Set("dump", registry.Dump(session));
  trace << entry.Dump() << '\n';
}

// Stops at the first line that fails. The result is 0 when the script got to its end, 1 for a
// failed expectation and 2 for everything else.
int RunScript(std::istream& script, const ScriptRegistry& registry, ScriptSession& session,
              std::ostream& err, std::ostream* trace) {
  // Takes the registry away from the session on every way out, early returns included, so the
  // session never keeps a pointer to a registry that may be gone.
  struct Running {
    ScriptSession& session;
    ~Running() { session.SetRegistry(nullptr); }
  } running{session};
  session.SetRegistry(&registry);
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    const std::vector<std::string> words = SplitScriptLine(line);
    // The loop still counts skipped lines, so the numbers in messages match the script as an
    // editor shows it.
    if (words.empty()) continue;
    auto fail = [&](const std::string& what) { err << "line " << number << ": " << what << '\n'; };
    if (session.ended()) {
      fail("'" + words[0] + "' after the game has quit");
      return 2;
    }
    const ScriptCommand* command = registry.Find(words[0]);
    if (!command) {
      fail("unknown command '" + words[0] + "'");
      return 2;
    }
    const std::vector<std::string> args(words.begin() + 1, words.end());
    try {
      command->run(session, args);
      // Inside the try on purpose: a dump field that throws is reported as a failure of this line.
      if (trace) Trace(*trace, registry, session, number, line);
    } catch (const ExpectationFailed& e) {
      fail(std::string("expectation failed: ") + e.what());
      return 1;
    } catch (const ScriptError& e) {
      fail(words[0] + ": " + e.what());
      return 2;
    } catch (const std::exception& e) {
      fail(words[0] + " failed: " + e.what());
      return 2;
    }
  }
  // getline stops the loop both at the end of the input and on a read error; only the second sets
  // bad().
  if (script.bad()) {
    err << "the script could not be read\n";
    return 2;
  }
  return 0;
}

}  // namespace game::automation
