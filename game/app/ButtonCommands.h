#pragma once
// The button commands of the game by name ("SceneMain.ButtonHint"). Components register the
// commands they offer when they are created and drop them when they go; a button, a key or a
// script invokes them by the full name or by the bare method name when only one class has it.
#include <functional>
#include <string>
#include <vector>

namespace game {

class ButtonCommands {
 public:
  // `owner` identifies who registered the command, for RemoveAll.
  void Register(const void* owner, std::string className, std::string method,
                std::function<void()> command);
  void RemoveAll(const void* owner);

  enum class Lookup { Found, Unknown, Ambiguous };
  // Finds "Class.Method", or "Method" when exactly one class offers it.
  Lookup Find(const std::string& name, std::function<void()>* command) const;
  // Runs the command; false when it is unknown or ambiguous.
  bool Invoke(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    const void* owner;
    std::string className, method;
    std::function<void()> command;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
