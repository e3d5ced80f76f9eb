#pragma once
// The screen the game draws to: its size in pixels. Headless runs use a 1080 x 1920 portrait screen
// until the runner or a test sets another size.
namespace tb {

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;

    static int Width();
    static int Height();
    // Sets the size in pixels; a size below 1 in either direction is refused with a warning.
    static void SetSize(int width, int height);
    // Back to the headless default.
    static void ResetSize() { SetSize(DEFAULT_WIDTH, DEFAULT_HEIGHT); }
};

}  // namespace tb
