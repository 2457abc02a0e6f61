/*
 * Holds the hand-written JSON writers and reader to the results of the JSON library. One set of
 * awkward entries is written both ways and compared as text, and a table of texts is read both
 * ways and compared as maps. The entries then make a round trip through writer and reader, and
 * finally whole slots pass through the save manager. The slower reference path comes from the
 * shared test helpers, so a change there shifts what these tests demand.
 */
#include "game/persistence/SaveText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/persistence/Utf16.h"

namespace game {
namespace {

using engine::Json;
using ST = QuorvinSave::SaveType;
using namespace std::literals;

// Entries whose text must come out exactly as a JSON document writes them: escapes,
// control characters, non-ASCII, bytes that are not UTF-8, empty and huge texts, the
// extremes of the integers, doubles, and nested values that a foreign save may bring.
std::vector<SavegameItem> TrickyEntries() {
  // The list covers each branch of the value writer. The doubles sit inside an array, so they are
  // dumped together with it, and the two texts with broken UTF-8 check that key and value are
  // repaired alike.
  return {
      {"s.b.pack3-pack3-059", Json(111000083)},
      {"", Json("")},
      {"quote\" back\\slash /", Json("line\nbreak\ttab\r\b\f \x01 \x1F \x7F")},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", Json("\xE4\xB8\xAD\xE6\x96\x87")},
      {"not utf-8 \xFF", Json("a\xC3 \xED\xA0\x80")},
      {"huge", Json(std::string(200000, 'q'))},
      {"min", Json(std::numeric_limits<int64_t>::min())},
      {"max", Json(std::numeric_limits<int64_t>::max())},
      {"zero", Json(0)},
      {"yes", Json(true)},
      {"no", Json(false)},
      {"nothing", Json()},
      {"doubles", Json(Json::Array{Json(0.1), Json(-0.0), Json(1e300), Json(2.0)})},
      {"nested", Json(Json::Object{{"a", Json(Json::Array{Json(1), Json("x")})}})},
  };
}

TEST(SaveText, WritersGiveWhatAJsonDocumentDumps) {
  const std::vector<SavegameItem> items = TrickyEntries();
  Json::Object members;
  Json::Array list;
  for (const SavegameItem& item : items) {
    // Members go in by position, so the expected text has the same order as the entries.
    members.emplace_back(item.ID, item.Value);
    list.emplace_back(Json::Object{{"ID", Json(item.ID)}, {"Value", item.Value}});
  }
  std::string object, listText;
  save_text::AppendObject(items, object);
  save_text::AppendList(items, listText);
  EXPECT_EQ(object, Json(std::move(members)).Dump());
  EXPECT_EQ(listText, Json(std::move(list)).Dump());
  // With no entries the brackets must still be written, and no comma.
  std::string empty, emptyList;
  save_text::AppendObject({}, empty);
  save_text::AppendList({}, emptyList);
  EXPECT_EQ(empty, "{}");
  EXPECT_EQ(emptyList, "[]");
}

// Compares by index, so the order of the entries counts as well as their content. The size
// assertion leaves this function before the loop could index past the shorter map; it does not end
// the calling test.
void ExpectSameMap(const SaveItemMap& a, const SaveItemMap& b, std::string_view text) {
  ASSERT_EQ(a.size(), b.size()) << text;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a.items()[i].ID, b.items()[i].ID) << text;
    EXPECT_EQ(a.items()[i].Value, b.items()[i].Value) << text;
  }
}

// Each text goes to the flat reader and to the document reader. A text that is taken must give the
// same map as the document; for a refused one only the refusal and the empty map are checked,
// because the parser may still accept it, as it does nested values.
TEST(SaveText, FlatReaderReadsWhatTheJsonParserReads) {
  struct Case {
    std::string_view text;
    bool taken;  // read without the parser
  };
  // Literals without a suffix end at their first zero byte, so the last case needs its sv suffix
  // to keep the zero that makes it fail. In the raw strings the backslashes belong to the text, so
  // the reader itself has to resolve those escapes.
  const Case cases[] = {
      {"{}", true},
      {" \t\r\n{ \n} \n", true},
      {R"({"a":1,"b":"x","a":2})", true},  // a duplicate keeps its place, the later value wins
      {R"({"k":true,"l":false,"m":null})", true},
      {R"({"e":"\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\ude00\u0000"})", true},
      {"{\"raw\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\"}", true},
      {R"({"n":[0,-0,7,-12,123456789012345678]})", false},
      {R"({"a":0,"b":-0,"c":-123456789012345678,"d":123456789012345678})", true},
      {R"({"big":1234567890123456789,"bigger":9223372036854775808,"low":-9223372036854775809})",
       true},
      {R"({"f":1.5,"g":-0.0,"h":1e5,"i":1E+5,"j":2.5e-3,"k":1e-400})", true},
      // Not flat: the parser reads these.
      {R"({"list":[1,2],"o":{"x":1}})", false},
      {"\xEF\xBB\xBF{\"bom\":1}", false},
      // Not JSON, or not an object: refused by both.
      {"", false},
      {"[]", false},
      {"3", false},
      {R"("text")", false},
      {R"({"a":1,})", false},
      {R"({,"a":1})", false},
      {R"({"a" 1})", false},
      {R"({"a":1 "b":2})", false},
      {R"({"a":1}x)", false},
      {R"({"a":1}{})", false},
      {R"({"a":01})", false},
      {R"({"a":1.})", false},
      {R"({"a":.5})", false},
      {R"({"a":+1})", false},
      {R"({"a":1e})", false},
      {R"({"a":-})", false},
      {R"({"a":1e400})", false},  // the parser refuses a double that overflows
      {R"({"a":tru})", false},
      {R"({"a":nul})", false},
      {R"({"a":truex})", false},
      {R"({"a":"\x"})", false},
      {R"({"a":"\u12"})", false},
      {R"({"a":"\ud800"})", false},
      {R"({"a":"\ud800\u0041"})", false},
      {R"({"a":"\udc00"})", false},
      {"{\"a\":\"tab\there\"}", false},
      {"{\"a\":\"\xFF\"}", false},
      {"{\"a\":\"\xC0\x80\"}", false},
      {"{\"a\":\"\xE0\x80\x80\"}", false},
      {"{\"a\":\"\xED\xA0\x80\"}", false},
      {"{\"a\":\"\xF4\x90\x80\x80\"}", false},
      {"{\"a\":\"\xE2\x82\"}", false},
      {R"({"a":"open)", false},
      {R"({"a":1)", false},
      {"{\"a\":1}\0"sv, false},
  };
  for (const Case& c : cases) {
    SaveItemMap flat;
    const std::optional<size_t> read = save_text::ReadFlatObject(c.text, flat);
    const std::optional<SaveItemMap> document = testing::ReadWithDocument(c.text);
    EXPECT_EQ(read.has_value(), c.taken) << c.text;
    if (!read) {
      // A text may fail after several good members, as {"a":1 "b":2} does, and none of them may
      // reach the caller's map.
      EXPECT_TRUE(flat.empty()) << c.text;
      continue;
    }
    ASSERT_TRUE(document.has_value()) << c.text;
    // The count is of distinct keys: the case with a given twice and b once must return 2.
    EXPECT_EQ(*read, document->size()) << c.text;
    ExpectSameMap(flat, *document, c.text);
  }
}

TEST(SaveText, FlatReaderAddsToAMapAndReadsBackWhatTheWriterWrote) {
  std::vector<SavegameItem> items = TrickyEntries();
  // Nested values go because the flat reader refuses them, and broken UTF-8 goes because the
  // writer repairs it, so the text read back would differ from the entry. That leaves 11 of the 14
  // entries.
  std::erase_if(items, [](const SavegameItem& item) {
    return item.Value.IsArray() || item.Value.IsObject() || !IsValidUtf8(item.ID) ||
           (item.Value.IsString() && !IsValidUtf8(*item.Value.AsString()));
  });
  std::string text;
  save_text::AppendObject(items, text);
  SaveItemMap map;
  // One key is also in the text and one is not, to tell replacing from adding.
  map.Set("zero", Json("replaced in place"));
  map.Set("kept", Json(1));
  ASSERT_EQ(save_text::ReadFlatObject(text, map), items.size());
  // The read reports 11 keys while the map ends with 12: zero was there already, and kept is the
  // extra one.
  ASSERT_EQ(map.size(), items.size() + 1);
  // The replaced entry must stay at the front, where it was before the read.
  EXPECT_EQ(map.items()[0].ID, "zero");
  EXPECT_EQ(*map.Find("zero"), Json(0));
  EXPECT_EQ(*map.Find("kept"), Json(1));
  for (const SavegameItem& item : items) EXPECT_EQ(*map.Find(item.ID), item.Value) << item.ID;
}

// The stored format, byte for byte: a slot the game wrote before (a JSON document of the
// entries, scrambled in three steps) loads to the same entries, and the slot written now is
// that same text.
TEST(SaveText, SlotIsWhatTheGameAlwaysWroteAndReads) {
  testing::SaveTestApp t;
  Json::Object members;
  for (const SavegameItem& item : TrickyEntries()) {
    t.manager->AddSavegameItem(item.ID, item.Value, ST::Local);
  }
  // The expected text is built from the manager's own map rather than from the list, so it follows
  // the order and content the manager really holds.
  for (const SavegameItem& item : t.manager->ListSaveItems.items()) {
    members.emplace_back(item.ID, item.Value);
  }
  const std::string before =
      testing::EncryptInSteps(Json(std::move(members)).Dump(), QuorvinSaveManager::ENCRYPT_KEY);
  // The manager's text must equal the one scrambled step by step, which ties the fast path to the
  // stored format.
  EXPECT_EQ(t.manager->GetSaveAsString(), before);

  t.store().Set("save", before);
  // A second manager over the same preferences starts without the first one's entries, so what it
  // holds afterwards came from the slot.
  auto again = t.NewManager();
  EXPECT_EQ(again->LoadItems(ST::Local).status, QuorvinSaveManager::LoadResult::Status::Loaded);
  ExpectSameMap(again->ListSaveItems, t.manager->ListSaveItems, "slot");

  // A short slot as the game wrote it, pinned as text: {"s.o.Tileset":"caf\u00e9 \"x\"",
  // "n":-7,"b":true,"\ud83d\ude00":null}, its characters written raw.
  const std::string pinnedSlot =
      "76G776Ci76Gz76Cu76Gv76Cu76GU76Gp76Gs76Gl76Gz76Gl76G076Ci76C676Ci76Gj76Gh76Gm76Op76Cg76Gc"
      "76Ci76G476Gc76Ci76Ci76Cs76Ci76Gu76Ci76C676Ct76C376Cs76Ci76Gi76Ci76C676G076Gy76G176Gl76Cs"
      "76Ci7YC97ZiA76Ci76C676Gu76G176Gs76Gs76G9";
  // This replaces the earlier slot. Being fixed text, it would also expose a change made to the
  // writer and the helpers alike, which the comparison above could not.
  t.store().Set("save", pinnedSlot);
  auto pinned = t.NewManager();
  // Asserted rather than expected, because the lookups below dereference their results and need
  // the entries to be present.
  ASSERT_EQ(pinned->LoadItems(ST::Local).status, QuorvinSaveManager::LoadResult::Status::Loaded);
  ASSERT_EQ(pinned->ListSaveItems.size(), 4u);
  EXPECT_EQ(*pinned->ListSaveItems.Find("s.o.Tileset"), Json("caf\xC3\xA9 \"x\""));
  EXPECT_EQ(*pinned->ListSaveItems.Find("n"), Json(-7));
  EXPECT_EQ(*pinned->ListSaveItems.Find("b"), Json(true));
  EXPECT_TRUE(pinned->ListSaveItems.Find("\xF0\x9F\x98\x80")->IsNull());
  // Writing the loaded entries again must give the same slot, so their order and their raw
  // characters survive the round trip.
  EXPECT_EQ(pinned->GetSaveAsString(), pinnedSlot);
}

}  // namespace
}  // namespace game
