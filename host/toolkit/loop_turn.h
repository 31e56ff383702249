// What one turn of a message loop does with what GetMessage returned, apart
// from the window system so that the rule can be tested: a message it filled
// in is dispatched; the quit message stops the loop (its code is passed on to
// the loop outside); a failure (-1) stops it too, and then nothing was filled
// in, so nothing of the message may be read.
#pragma once

namespace tk {

enum class Turn { Dispatch, Quit, Failed };

constexpr Turn TurnFor(int gotMessage) {
    return gotMessage < 0 ? Turn::Failed : gotMessage == 0 ? Turn::Quit : Turn::Dispatch;
}

}  // namespace tk
