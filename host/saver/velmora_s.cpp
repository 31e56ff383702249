#include "host/saver/velmora_s.h"

#include "common/step_hooks.h"

// No title, never shown.
Velmora_S::Velmora_S(tk::Program& program, saver::WindowEvents& events) : Form(program), events_(events) {}

void Velmora_S::Form_Load() {
    hooks::StepReached(contract::step::kHostLoaded);
    Move(Left(), Top(), tk::ScreenWidth(), tk::ScreenHeight());
    events_.Loaded();
}

void Velmora_S::Form_QueryUnload(tk::Bool16&, int) { events_.Closing(); }
