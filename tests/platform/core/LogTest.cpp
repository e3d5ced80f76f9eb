#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

// Below the level, a line is dropped before the sink and LogWith does not even build its text.
TEST(LogTest, LinesBelowTheLevelAreDroppedBeforeTheirTextIsBuilt) {
    LogCapture log;
    int built = 0;
    auto text = [&built] {
        ++built;
        return std::string("costly line");
    };
    SetLogLevel(LogLevel::Warning);
    LogWith(LogLevel::Message, text);
    Log("plain message");
    LogWith(LogLevel::Warning, text);
    LogError("an error");
    SetLogLevel(LogLevel::Message);
    LogWith(LogLevel::Message, text);
    EXPECT_EQ(built, 2) << "only the lines that pass are put together";
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[1].text, "an error");
    EXPECT_EQ(log.Entries()[2].level, LogLevel::Message);
}

}  // namespace
}  // namespace tb
