/*
 * Checks that a label's preferred size is its longest line's character count times half the font
 * size, by its line count times 1.2 font sizes.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

TEST(TextTest, PreferredSizeCountsCharactersAndLines) {
    Engine engine;
    Text* label = engine.CreateObject("Label")->AddComponent<Text>();
    label->fontSize = 20;  // a character is 10 wide, a line 24 tall
    // A trailing newline opens another line, so "ab" plus a newline is 48 tall, while empty text
    // has no height at all.
    struct Case {
        const char* text;
        Vec2 size;
    } cases[] = {
        {"", {0, 0}},       {"+1", {20, 24}},           {"Great!", {60, 24}}, {"ab\nabcd\nc", {40, 72}},
        {"ab\n", {20, 48}}, {"h\xC3\xA9llo", {50, 24}},  // one accented letter is two bytes, one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        EXPECT_FLOAT_EQ(label->PreferredWidth(), c.size.x);
        EXPECT_FLOAT_EQ(label->PreferredHeight(), c.size.y);
        EXPECT_EQ(label->GetPreferredValues(c.text), c.size);
    }
    // A negative font size gives zero, not a negative extent.
    label->fontSize = -5;
    EXPECT_EQ(label->GetPreferredValues("abc"), Vec2(0, 0));
}

}  // namespace
}  // namespace tb
