/*
 * Pins the packed save integer first on its own, then through records and a save store. The codec
 * tests check keys, encoding, clamping and merging as plain values. The fixture tests then follow
 * records through unpacking, saving, loading from several save types and repeated finishes, and
 * compare the fields, GetSaveInt or the stored value.
 */
#include "game/catalogue/BoardData.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "game/persistence/SaveTestSupport.h"

namespace game {
namespace {

using ST = QuorvinSave::SaveType;
using board_record::Stars;

TEST(BoardRecordCodec, SaveKeyReplacesEverySlash) {
  EXPECT_EQ(board_record::SaveKey("standard/001"), "s.b.standard-001");
  EXPECT_EQ(board_record::SaveKey("daily/daily-037"), "s.b.daily-daily-037");
  EXPECT_EQ(board_record::SaveKey("pack2/pack2-150"), "s.b.pack2-pack2-150");
}

TEST(BoardRecordCodec, EncodeAndDecodeTable) {
  struct Case {
    Stars stars;
    int32_t time;
    int32_t saved;
  };
  // Stars fill the digits from one million upwards, the first star lowest, and the time fills the
  // digits below: stars one and three with 99999 s give 1000000 + 100000000 + 99999 = 101099999.
  const Case cases[] = {
      {{true, true, true}, 83, 111000083},
      {{true, false, false}, 600, 1000600},
      {{true, true, false}, 0, 11000000},
      {{true, false, true}, 99999, 101099999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    EXPECT_EQ(board_record::Encode(true, c.stars, c.time), c.saved);
    const auto d = board_record::Decode(c.saved);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->stars, c.stars);
    EXPECT_EQ(d->time, c.time);
  }
  EXPECT_EQ(board_record::Encode(false, {}, -1), -1);
  // Negative values hold no record, so Decode returns empty rather than stars and a time.
  EXPECT_FALSE(board_record::Decode(-1));
  EXPECT_FALSE(board_record::Decode(-5));
}

TEST(BoardRecordCodec, TimesThatDoNotFitAreClampedSoStarsNeverShift) {
  // 100000 s would carry into the unused digit and 1000000 s into a star digit.
  EXPECT_EQ(board_record::Encode(true, {true, false, false}, 1000000), 1099999);
  EXPECT_EQ(board_record::Decode(1099999)->stars, (Stars{true, false, false}));
  // A completed record without a time stays a completed record.
  EXPECT_EQ(board_record::Encode(true, {true, true, true}, -1), 111000000);
}

TEST(BoardRecordCodec, MergeTable) {
  struct Case {
    int32_t local, other, merged;
  };
  const Case cases[] = {
      {111000200, 1000090, 111000090},   // stars of 111, lower time
      {101000300, 11000100, 101000100},  // 101 beats 011 whole, not star by star
      {-1, 11000100, 11000100},          // only one side has it
      {11000100, -1, 11000100},         {-1, -1, -1},
      {-7, 1000090, 1000090},  // a damaged negative value counts as absent
      {1000090, -123, 1000090},         {1000500, 1000400, 1000400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.local << " + " << c.other);
    EXPECT_EQ(board_record::Merge(c.local, c.other), c.merged);
  }
}

class BoardDataTest : public ::testing::Test {
 protected:
  testing::SaveTestApp t;
  BoardData record{"standard/001", 1};
  // Must match the file of `record`, since the store is checked through this key directly.
  const std::string key = "s.b.standard-001";
};

TEST_F(BoardDataTest, SetSaveIntFillsTheFields) {
  record.SetSaveInt(1000600);
  EXPECT_TRUE(record.Completed);
  EXPECT_EQ(record.CompletedTime, 600);
  EXPECT_EQ(record.CompletedStars, (Stars{true, false, false}));
  EXPECT_EQ(record.GetNumCompletedStars(), 1);
  EXPECT_EQ(record.GetSaveInt(), 1000600);

  record.SetSaveInt(-1);
  EXPECT_FALSE(record.Completed);
  EXPECT_EQ(record.CompletedTime, -1);
  EXPECT_EQ(record.GetSaveInt(), -1);
}

// Only -1 clears; another negative value fails to decode, so the 83 s and three stars set before
// it must survive.
TEST_F(BoardDataTest, AValueThatDoesNotDecodeLeavesTheRecord) {
  record.SetSaveInt(111000083);
  record.SetSaveInt(-42);
  EXPECT_TRUE(record.Completed);
  EXPECT_EQ(record.CompletedTime, 83);
  EXPECT_EQ(record.GetNumCompletedStars(), 3);
}

TEST_F(BoardDataTest, OnlyCompletedRecordsAreSavedAndClearSaveRemovesTheKey) {
  record.Save(t.save());
  EXPECT_FALSE(t.manager->GetSavegameItem(key, ST::Local));

  // Without this the Save below would write nothing, as the one above did.
  record.SetSaveInt(111000083);
  record.Save(t.save());
  EXPECT_EQ(t.save().GetInt(key, -1), 111000083);

  // Cleared in memory only: the old key stays until ClearSave.
  record.ClearBoard();
  record.Save(t.save());
  EXPECT_EQ(t.save().GetInt(key, -1), 111000083);
  record.ClearSave(t.save());
  EXPECT_FALSE(t.manager->GetSavegameItem(key, ST::Local));
}

TEST_F(BoardDataTest, LoadReadsLocalAndMergesAnotherSave) {
  record.Load(t.save(), ST::Local);  // missing key
  EXPECT_FALSE(record.Completed);

  t.save().SetInt(key, 111000200);
  t.manager->AddSavegameItem(key, engine::Json(1000090), ST::QuorvinAccounts);
  // A Local load ignores the value of the other save type, so 90 s must not appear yet.
  record.Load(t.save(), ST::Local);
  EXPECT_EQ(record.GetSaveInt(), 111000200);
  // Now both count: three stars from the local 111000200, 90 s from the other 1000090.
  record.Load(t.save(), ST::QuorvinAccounts);
  EXPECT_EQ(record.GetSaveInt(), 111000090);

  // The other save lacks a key: the local value stands.
  BoardData other{"standard/002", 2};
  t.save().SetInt(other.SaveKey(), 11000100);
  // The missing Cloud value reads as -1, which gives way in Merge to the local 11000100.
  other.Load(t.save(), ST::Cloud);
  EXPECT_EQ(other.GetSaveInt(), 11000100);

  // Only the other save has it.
  BoardData third{"standard/003", 3};
  t.manager->AddSavegameItem(third.SaveKey(), engine::Json(101000300), ST::Cloud);
  third.Load(t.save(), ST::Cloud);
  EXPECT_EQ(third.GetSaveInt(), 101000300);
}

TEST_F(BoardDataTest, RecordFinishGainsStarsAndKeepsTheLowerTime) {
  record.RecordFinish({true, false, false}, 300);
  EXPECT_EQ(record.GetSaveInt(), 1000300);
  // The second star is gained although this run is slower; the time stays 300.
  record.RecordFinish({true, true, false}, 400);
  EXPECT_EQ(record.GetSaveInt(), 11000300);
  // The second star is missing here but stays, the third is added and 200 s beats 300, giving
  // 111000200.
  record.RecordFinish({true, false, true}, 200);
  EXPECT_EQ(record.GetSaveInt(), 111000200);
}

}  // namespace
}  // namespace game
