// Input scripts as editors and bug reports deliver them: a byte-order mark, CRLF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/script.h"

namespace eng {
namespace {

TEST(ReliabilityScript, ByteOrderMarkAndCrlfFromAnEditorAreRead) {
  const std::string text =
      "\xEF\xBB\xBF"
      "3 tap-object IAccept\r\n5 tap-text New\\nGame\r\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(parseScript(text, events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].frame, 3);
  EXPECT_EQ(events[0].text, "IAccept");
  EXPECT_EQ(events[1].text, "New\nGame");
}

TEST(ReliabilityScript, AByteOrderMarkAnywhereElseIsStillAnError) {
  std::vector<ScriptEvent> events;
  std::string error;
  EXPECT_FALSE(
      parseScript("1 tap 1 1\n\xEF\xBB\xBF"
                  "2 tap 1 1\n",
                  events, error));
  EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

}  // namespace
}  // namespace eng
