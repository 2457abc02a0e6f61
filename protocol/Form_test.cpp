/*
 * Checks that field values survive encoding and decoding, how blanks and missing parts are read,
 * and which bodies are refused.
 */
#include "protocol/Form.h"

#include <gtest/gtest.h>

namespace protocol {
namespace {

TEST(Form, RoundTripsEveryByte) {
  FormFields form;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // This value holds '&', '=', '%' and a null byte, each of which must come back as data.
  form.Add("ReqData", all);
  form.Add("Email", "a b+c@d.e&f=g");
  const std::optional<FormFields> back = DecodeForm(EncodeForm(form));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back->Find("ReqData"), all);
  EXPECT_EQ(*back->Find("Email"), "a b+c@d.e&f=g");
}

TEST(Form, PlusIsABlankAndEmptyPiecesAreSkipped) {
  const std::optional<FormFields> form = DecodeForm("a=1+2&&b=&c");
  ASSERT_TRUE(form.has_value());
  EXPECT_EQ(*form->Find("a"), "1 2");
  EXPECT_EQ(*form->Find("b"), "");
  EXPECT_EQ(*form->Find("c"), "");
  EXPECT_EQ(form->Find("d"), nullptr);
}

TEST(Form, RefusesBadEscapesAndRepeatedFields) {
  // The last body repeats its name without a '='.
  for (const char* bad : {"a=%", "a=%4", "a=%zz", "%g1=1", "Pid=1&Pid=2", "a=1&a"})
    EXPECT_FALSE(DecodeForm(bad).has_value()) << bad;
}

}  // namespace
}  // namespace protocol
