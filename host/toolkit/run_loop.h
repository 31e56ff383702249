// The program's life: its start once, then the message loop while a form is
// loaded. What the start makes for the run (its windows and what they work
// on) is one object, torn down before the program ends, however it ends.
// Forms report their loads and unloads here, and a modal form runs its own
// loop one message at a time. After each message, screen readers are told what
// it changed.
#pragma once

#include <memory>

namespace tk {

enum class MousePointer;
class Readers;

// What one run of the program owns. Its destructor is the run's last teardown.
class RunObject {
public:
    virtual ~RunObject() = default;
};

class Program {
public:
    // The start: makes the run of the mode, or nothing when the program ends
    // without a window.
    using StartUp = std::unique_ptr<RunObject> (*)(Program& program);

    // Whether a high-contrast theme counts as on, given what the system says:
    // the shipped programs take its word, their test builds may say otherwise.
    using ContrastRule = bool (*)(bool systemSays);

    // Runs startUp once, then the message loop while a form is loaded; then
    // tears the run down. Returns the exit code; after End the process exits
    // (code 0) as soon as the run is torn down.
    static int Run(StartUp startUp, ContrastRule contrast = nullptr);

    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // End: no further event handler runs (every form is dropped without its
    // unload events), the run is torn down and the process exits. The caller
    // returns at once.
    void End() { ending_ = true; }
    bool Ending() const { return ending_; }

    // For forms: the program ends when the last loaded form is gone after the start returned.
    void FormLoaded() { ++loadedForms_; }
    void FormUnloaded();
    // One message of a modal form's loop; false at the program's quit message,
    // which is left for the outer loop, once the program is ending, and once
    // its messages cannot be read.
    bool PumpMessage();

    // The application-wide mouse pointer: while it is not the default, it
    // shows over every window of the program, whatever a control asks for.
    void SetMousePointer(MousePointer pointer);
    MousePointer CurrentMousePointer() const { return pointer_; }

    // What the program's windows tell screen readers, made at the first use.
    Readers& ScreenReaders();
    // Whether the windows paint in the high-contrast theme's colours now.
    bool HighContrast() const;

private:
    void Loop();
    bool DispatchOne();

    int loadedForms_ = 0;
    bool startUpReturned_ = false;
    bool ending_ = false;
    bool failed_ = false;  // GetMessage failed: no loop of the program reads on
    MousePointer pointer_{};
    ContrastRule contrast_ = nullptr;
    std::unique_ptr<Readers> readers_;
};

}  // namespace tk
