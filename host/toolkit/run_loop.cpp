#include "run_loop.h"

#include <windows.h>

#include "application.h"
#include "forms.h"

namespace tk {
namespace {

// One message through the toolkit to its window; false at the quit message.
bool DispatchOne() {
    MSG msg;
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    if (PreTranslate(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

}  // namespace

int Program::Run(StartUp startUp) {
    Program program;
    std::unique_ptr<RunObject> run = startUp(program);
    program.startUpReturned_ = true;
    if (!program.ending_ && program.loadedForms_ > 0) program.Loop();
    // The run's own teardown comes first, whatever ends the program.
    run.reset();
    if (program.ending_) ExitProcess(0);
    return 0;
}

void Program::Loop() {
    while (!ending_ && DispatchOne()) {
    }
}

void Program::FormUnloaded() {
    if (--loadedForms_ == 0 && startUpReturned_) PostQuitMessage(0);
}

bool Program::PumpMessage() { return !ending_ && DispatchOne(); }

void Program::SetMousePointer(MousePointer pointer) {
    pointer_ = pointer;
    ShowMousePointer(pointer);
}

}  // namespace tk
