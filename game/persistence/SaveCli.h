#pragma once
// The `save` subcommand of the headless runner: shows the JSON inside a save slot and makes a
// save text from JSON, for bug reports and for preparing test saves.
//
//   save decode [--data-dir DIR] [--slot save|c.save|k.save] [--backup]
//       prints the unscrambled JSON of the slot exactly as stored, then a line break; with
//       --backup, the slot of the preferences' backup. Reads only: the folder is left exactly
//       as it was, whatever it holds.
//       Exit 0; 1 when there is no preferences file or the slot is absent or empty; 2 on bad
//       arguments; 3 when the slot text does not unscramble (not Base64 or not UTF-8) or does
//       not hold a whole JSON object or list (nothing is printed then); 4 when the
//       preferences file cannot be read or is not a preferences file.
//   save encode
//       reads a JSON object or list from standard input and prints its save text.
//       Exit 0; 2 on bad arguments; 3 when the input is not a JSON object or list.
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class PrefsStore;
}

namespace game {

int SaveDecode(const engine::PrefsStore& store, const std::string& slot, std::ostream& out,
               std::ostream& err);
int SaveEncode(std::istream& in, std::ostream& out, std::ostream& err);

// `args` are the words after "save". The preferences are read from DIR (default: the current
// folder); nothing in it is created, moved or written.
int RunSaveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace game
