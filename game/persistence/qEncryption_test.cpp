/*
 * Tests the save scramble against a step-by-step reference, unit by unit with exact expected
 * values, on fixed strings and on input that must be refused. Scrambling adds the key to each
 * UTF-16 unit modulo 65536, writes the result as UTF-8 and encodes that as Base64. ScrambledUnits
 * undoes the outer two layers, so a test can look at the shifted units themselves. The save
 * manager's own key runs beside the extreme ones.
 */
#include "game/persistence/qEncryption.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/persistence/Base64.h"
#include "game/persistence/QuorvinSaveManager.h"
#include "game/persistence/SaveTestSupport.h"
#include "game/persistence/Utf16.h"

namespace game {
namespace {

bool IsSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDFFF;
}

// The units the scrambled text carries, read back from its bytes.
std::u16string ScrambledUnits(const std::string& saveText) {
  std::optional<std::string> bytes = Base64Decode(saveText);
  EXPECT_TRUE(bytes.has_value());
  // EXPECT_TRUE records a failure without leaving the function, so value_or keeps a missing result
  // from being dereferenced.
  std::optional<std::u16string> units = Utf8ToUtf16Strict(bytes.value_or(""));
  EXPECT_TRUE(units.has_value());
  return units.value_or(u"");
}

// Texts strung together from pieces that take every path: ASCII, two-, three- and four-byte
// characters, lone surrogates in their generalised form, private-use characters whose
// scrambled units pair up, stray, overlong and cut-off bytes.
std::vector<std::string> TrickyTexts() {
  // Pieces may join into new characters: E2 82 followed by 80 is the valid U+2080, and ED A0 80
  // followed by ED B0 80 is a surrogate pair written in six bytes. Under a key of 0xF800, U+E000
  // and U+E400 become D800 and DC00, which together make one four-byte character.
  static const char* const kPieces[] = {"a",
                                        "{\"s.b.x\":1}",
                                        "\"",
                                        "\\",
                                        "\n",
                                        "\x01",
                                        "\x7F",
                                        "\xC3\xA9",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\xED\xA0\x80",
                                        "\xED\xB0\x80",
                                        "\xEE\x80\x80" /* U+E000 */,
                                        "\xEE\x90\x80" /* U+E400 */,
                                        "\xEF\xBF\xBF",
                                        "\x80",
                                        "\xFF",
                                        "\xC0\x80",
                                        "\xE0\x80\x80",
                                        "\xE2\x82",
                                        "\xF4\x90\x80\x80",
                                        "\xF0\x9F"};
  // The NUL text is built by length because the pieces are C strings, which end at their first
  // zero byte.
  std::vector<std::string> texts = {"", std::string(1, '\0'), std::string(100000, 'x')};
  for (const char* piece : kPieces) texts.emplace_back(piece);
  std::mt19937 random(15);
  std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1), length(1, 12);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (size_t k = length(random); k > 0; --k) text += kPieces[pick(random)];
    texts.push_back(std::move(text));
  }
  return texts;
}

TEST(qEncryption, OnePassGivesWhatTheThreeStepsGive) {
  const std::vector<std::string> texts = TrickyTexts();
  // Key 0 leaves the units alone, 0x0800 moves ordinary units such as D000 into the surrogate
  // range, and 0xFFFF wraps around so that it subtracts one.
  for (uint16_t key : {uint16_t{0}, uint16_t{0x0800}, uint16_t{0x2A31},
                       QuorvinSaveManager::ENCRYPT_KEY, uint16_t{0xFFFF}}) {
    for (const std::string& text : texts) {
      const std::string scrambled = qEncryption::Encrypt(text, key);
      ASSERT_EQ(scrambled, testing::EncryptInSteps(text, key)) << "key " << key << " text " << text;
      ASSERT_EQ(qEncryption::Decrypt(scrambled, key), testing::DecryptInSteps(scrambled, key))
          << "key " << key << " text " << text;
      // The text's own bytes as Base64: mostly not a scrambled text, and refused alike.
      const std::string plain = Base64Encode(text);
      ASSERT_EQ(qEncryption::Decrypt(plain, key), testing::DecryptInSteps(plain, key))
          << "key " << key << " text " << text;
    }
  }
}

TEST(qEncryption, EveryCodeUnitRoundTripsExactlyUnderEveryKindOfKey) {
  for (uint16_t key : {uint16_t{0}, uint16_t{1}, uint16_t{0x0800}, uint16_t{0x7FFF},
                       QuorvinSaveManager::ENCRYPT_KEY, uint16_t{0xFFFF}}) {
    std::u16string all;
    // The counter is wider than 16 bits because a uint16_t could never exceed 0xFFFF and the loop
    // would not end.
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
      const std::u16string one(1, static_cast<char16_t>(u));
      const std::string text = Utf16ToUtf8(one);
      const std::string scrambled = qEncryption::Encrypt(text, key);
      // The cast drops the carry: unit 0xFFFF with key 1 must give 0.
      ASSERT_EQ(ScrambledUnits(scrambled), std::u16string(1, static_cast<char16_t>(u + key)))
          << "unit " << u << " key " << key;
      std::optional<std::string> back = qEncryption::Decrypt(scrambled, key);
      ASSERT_TRUE(back.has_value()) << "unit " << u << " key " << key;
      ASSERT_EQ(Utf8ToUtf16(*back), one) << "unit " << u << " key " << key;
      all += one;
    }
    // All units in one text, so that neighbours that become surrogate pairs are covered too.
    const std::string text = Utf16ToUtf8(all);
    // With key 0x0800, for example, D3FF and D400 become DBFF and DC00, a pair that UTF-8 stores
    // as one character and that must come apart again.
    std::optional<std::string> back = qEncryption::Decrypt(qEncryption::Encrypt(text, key), key);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Utf8ToUtf16(*back), all) << "key " << key;
  }
}

TEST(qEncryption, SaveKeyKeepsCharactersOutOfTheSurrogateRange) {
  const uint16_t key = QuorvinSaveManager::ENCRYPT_KEY;
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    const auto unit = static_cast<char16_t>(u);
    // The shift is one-to-one, so 0x800 units land in the surrogate range under whatever key. The
    // test requires them to come only from the surrogates themselves or from E000 to E7FF.
    if (IsSurrogate(unit) || (u >= 0xE000 && u <= 0xE7FF)) continue;
    ASSERT_FALSE(IsSurrogate(static_cast<char16_t>(unit + key))) << u;
  }
  // The halves of a pair (an emoji in a text) become ordinary characters.
  for (char16_t u : ScrambledUnits(qEncryption::Encrypt("\xF0\x9F\x98\x80", key))) {
    EXPECT_FALSE(IsSurrogate(u));
  }
}

TEST(qEncryption, KnownTextsAndStandardBase64) {
  EXPECT_EQ(qEncryption::Encrypt("", 7), "");
  EXPECT_EQ(qEncryption::Decrypt("", 7), "");
  EXPECT_EQ(qEncryption::Encrypt("A", 0), "QQ==");
  EXPECT_EQ(qEncryption::Encrypt("A", 1), "Qg==");  // 'B'
  EXPECT_EQ(qEncryption::Encrypt("ab", 0), "YWI=");
  EXPECT_EQ(qEncryption::Encrypt("abc", 0), "YWJj");
  EXPECT_EQ(qEncryption::Encrypt("\x7F", 1), "woA=");  // U+0080 takes two bytes
  EXPECT_EQ(qEncryption::Decrypt("YWJj", 0), "abc");
  EXPECT_EQ(qEncryption::Decrypt("YW\r\nJj", 0), "abc");
  // Adding 0xF800 modulo 65536 subtracts 0x0800, so ASCII wraps to the top of the range: '{'
  // (007B) becomes F87B.
  const std::string text = "{\"s.o.Tileset\":\"classic6\",\"\xC3\xA9t\xC3\xA9\":3}";
  EXPECT_EQ(qEncryption::Decrypt(qEncryption::Encrypt(text, 0xF800), 0xF800), text);
}

TEST(qEncryption, TextsThatAreNotSaveTextsDoNotDecrypt) {
  // The first six are malformed Base64 (foreign characters, a wrong length or misplaced padding);
  // the last four are well-formed, but their bytes are not valid UTF-8. Key 0 keeps the shift out
  // of the matter.
  for (const char* bad : {"not base64!", "YWJ", "YW=j", "Y===", "YWJj=", "QQ==QQ==",
                          "/w==",         // byte FF
                          "gA==",         // a lone continuation byte
                          "wIA=",         // overlong two-byte form
                          "9JCAgA=="}) {  // above U+10FFFF
    EXPECT_FALSE(qEncryption::Decrypt(bad, 0).has_value()) << bad;
  }
}

}  // namespace
}  // namespace game
