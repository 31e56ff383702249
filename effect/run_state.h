// The renderer's run as named states: it sets up (its windows, the context,
// the first frames), then draws while anybody can see it and rests while
// nobody can, until it ends. Plain C++, so that the moves are read without a
// window; the renderer does what entering each state asks (effect/renderer.h).
#pragma once

#include <optional>

namespace effect {

enum class RunState {
    kSettingUp,  // the windows, the context and the first frames; the loop has not begun
    kDrawing,    // a frame at the display's pace
    kResting,    // nobody can see a frame: nothing is drawn
    kEnding,     // everything given back; the loop runs on to its quit message
};

enum class RunEvent {
    kSetUpDone,  // the first frames are shown
    kRestBegan,  // nobody can see a frame from now on
    kRestEnded,  // somebody can again
    kEnded,      // Escape, the window destroyed, or the loop's quit message
};

class RunStates {
public:
    RunState Current() const { return state_; }
    // Set up and not yet ending: the monitors are followed.
    bool Running() const { return state_ == RunState::kDrawing || state_ == RunState::kResting; }

    // The state the event enters; none when it stays where it is. A rest
    // told while setting up is kept for the end of the set-up; nothing
    // leaves the end.
    std::optional<RunState> On(RunEvent event);

private:
    RunState Next(RunEvent event) const;

    RunState state_ = RunState::kSettingUp;
    bool resting_ = false;  // as last told, whatever the state
};

}  // namespace effect
