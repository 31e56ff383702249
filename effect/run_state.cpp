#include "effect/run_state.h"

namespace effect {

std::optional<RunState> RunStates::On(RunEvent event) {
    if (event == RunEvent::kRestBegan) resting_ = true;
    if (event == RunEvent::kRestEnded) resting_ = false;
    const RunState next = Next(event);
    if (next == state_) return std::nullopt;
    state_ = next;
    return next;
}

RunState RunStates::Next(RunEvent event) const {
    const RunState seen = resting_ ? RunState::kResting : RunState::kDrawing;
    if (state_ == RunState::kEnding || event == RunEvent::kEnded) return RunState::kEnding;
    if (state_ == RunState::kSettingUp) return event == RunEvent::kSetUpDone ? seen : state_;
    return seen;
}

}  // namespace effect
