// The result type: values, errors with kinds, and the loud end of reading the wrong one.
#include "banner/result.h"

#include <gtest/gtest.h>

#include <string>

namespace banner {
namespace {

TEST(Result, HoldsAValueOrAnErrorWithItsKind) {
  const Result<int> value = 7;
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 7);
  const Result<int> failed = Error{ErrorKind::kNotFound, "no font named \"x\""};
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::kNotFound);
  EXPECT_EQ(kindName(failed.error().kind), "not found");
}

// Checked in every build type, release included: these tests run optimised.
TEST(ResultDeathTest, ValueOfAFailedResultEndsTheProcessWithTheError) {
  const Result<std::string> failed = Error{ErrorKind::kBadFont, "font \"x\": height 0"};
  EXPECT_DEATH((void)failed.value(),
               R"(banner: value\(\) of a failed Result \(bad font\): font "x": height 0)");
  EXPECT_DEATH((void)*failed, "value\\(\\) of a failed Result");
}

TEST(ResultDeathTest, ErrorOfASuccessfulResultEndsTheProcess) {
  const Result<int> value = 1;
  EXPECT_DEATH((void)value.error(), "error\\(\\) of a Result that holds a value");
}

}  // namespace
}  // namespace banner
