#pragma once
// The JSON of a save text, written and read without building a document: the local save map
// is one flat object of some 2,500 scalar members, made on every save and read at every start.
//
// The writers give exactly the text a JSON document of the same entries dumps (the object form
// and the list form). The reader takes a flat object only (a JSON object whose members are
// strings, integers, doubles, bools or null) and reads it as the JSON parser does: members in
// order, a later duplicate replacing the earlier value in place. For any other text (a nested
// value, a byte-order mark, any error) it takes nothing and the caller asks the JSON parser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/SaveItemMap.h"
#include "game/persistence/SavegameItem.h"

namespace game::save_text {

// Appends {"key":value,...}.
void AppendObject(const std::vector<SavegameItem>& items, std::string& out);
// Appends [{"ID":"key","Value":value},...].
void AppendList(const std::vector<SavegameItem>& items, std::string& out);
// Adds the members of a flat object to `out` (replacing the values of keys already there)
// and returns how many distinct keys it holds; nullopt, with `out` as it was, for any other
// text. Every key and text read is valid UTF-8, as the JSON parser's are.
std::optional<size_t> ReadFlatObject(std::string_view text, SaveItemMap& out);

}  // namespace game::save_text
