// The program's life: StartUp once, then the message loop while a form is
// loaded; End exits at once and runs no handler. Forms report their loads and
// unloads here, and a modal form runs its own loop one message at a time.
#pragma once

namespace tk {

// Runs startUp once, then the message loop while a form is loaded; returns the exit code.
int Run(void (*startUp)());
[[noreturn]] void End();

// For forms: the program ends when the last loaded form is gone after StartUp returned.
void FormLoaded();
void FormUnloaded();
// One message of a modal form's loop; false at the program's quit message,
// which is left for the outer loop.
bool PumpMessage();

}  // namespace tk
