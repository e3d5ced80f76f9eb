#pragma once
// The fixed-step frame clock: turns the real time a frame took into a whole number of game steps of
// one fixed length, so that the game steps alike in the window, in the browser and headless.
//
// Catch-up rule: the clock never owes more than MAX_CATCH_UP_STEPS steps. When a frame brings more
// (a stall: a breakpoint, a hidden page, a level built, a slow device), the frame runs
// MAX_CATCH_UP_STEPS steps and the rest of the lost time is dropped: the game slows down for that
// frame instead of spiralling or rushing to catch up. Below that the clock keeps every fraction of a
// step for the next frame, so that no time is lost or gained over any number of frames (frames of
// exactly one step's length run exactly one step each).
//
// Headless runs pass no time at all: each frame is one step.
namespace tb {

class FrameClock {
public:
    static constexpr int MAX_CATCH_UP_STEPS = 5;

    // `stepsPerSecond` below 1 counts as 1.
    explicit FrameClock(int stepsPerSecond);

    // The steps to run for a frame that took `elapsed` real seconds (negative or not finite: none).
    int Advance(double elapsed);
    // Headless: one step.
    int Advance() { return 1; }
    // Forgets the time owed (after a pause: the time away is not played).
    void Drop() { _owed = 0; }

    double StepSeconds() const { return _step; }
    // Real seconds owed, less than one step once Advance has returned.
    double Owed() const { return _owed; }

private:
    double _step;
    double _owed = 0;
};

}  // namespace tb
