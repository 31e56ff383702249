#include "host/toolkit/run_loop.h"

#include <windows.h>

#include "host/toolkit/application.h"
#include "common/trace.h"
#include "host/toolkit/forms.h"
#include "host/toolkit/loop_turn.h"
#include "host/toolkit/readers.h"

namespace tk {

// One message through the toolkit to its window; false at the quit message
// and when no message can be read.
bool Program::DispatchOne() {
    MSG msg;
    switch (TurnFor(GetMessageW(&msg, nullptr, 0, 0))) {
        case Turn::Failed:
            // The message was never filled in. Every loop of the program stops:
            // a modal form's, and the outer one after it.
            trace::LastError().Trace(L"read the program's messages");
            failed_ = true;
            return false;
        case Turn::Quit:
            PostQuitMessage(int(msg.wParam));  // left for the outer loop
            return false;
        case Turn::Dispatch:
            break;
    }
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (readers_ && !ending_) readers_->TellChanges();
    return true;
}

Program::Program() = default;
Program::~Program() = default;

Readers& Program::ScreenReaders() {
    if (!readers_) readers_ = std::make_unique<Readers>();
    return *readers_;
}

bool Program::HighContrast() const {
    const bool system = SystemHighContrast();
    return contrast_ ? contrast_(system) : system;
}

int Program::Run(StartUp startUp, ContrastRule contrast) {
    Program program;
    program.contrast_ = contrast;
    std::unique_ptr<RunObject> run = startUp(program);
    program.startUpReturned_ = true;
    if (!program.ending_ && program.loadedForms_ > 0) program.Loop();
    // The run's own teardown comes first, whatever ends the program.
    run.reset();
    if (program.ending_) ExitProcess(0);
    return 0;
}

void Program::Loop() {
    while (PumpMessage()) {
    }
}

void Program::FormUnloaded() {
    if (--loadedForms_ == 0 && startUpReturned_) PostQuitMessage(0);
}

bool Program::PumpMessage() { return !ending_ && !failed_ && DispatchOne(); }

void Program::SetMousePointer(MousePointer pointer) {
    pointer_ = pointer;
    ShowMousePointer(pointer);
}

}  // namespace tk
