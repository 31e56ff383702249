// A system library loaded at its first use rather than at the program's
// start: a saver run needs none of the file chooser, shell, sound and
// gradient libraries unless music plays or C:\ is refused, and loading them
// with all they pull in took longer than the rest of the host's start.
// A library that cannot be loaded, or lacks a function, only makes that
// function missing: the caller then does what it does when the call fails,
// and the trace says which library and why.
#pragma once

#include <windows.h>

namespace win {

class LateLibrary {
public:
    explicit LateLibrary(const wchar_t* name) : name_(name) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The function, typed as its declaration (decltype(&GetOpenFileNameW)), or
    // null when the library or the function is missing.
    template <typename Pointer>
    Pointer Find(const char* function) {
        return reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(Address(function)));
    }

private:
    FARPROC Address(const char* function);

    const wchar_t* name_;
    bool tried_ = false;
    // Loaded once and kept for the rest of the program: functions found in it
    // may be called until the end.
    HMODULE module_ = nullptr;
};

// One function of a late library, looked up at its first use.
template <typename Pointer>
class LateFunction {
public:
    LateFunction(LateLibrary& library, const char* name) : library_(library), name_(name) {}
    // The function, or null when it cannot be had.
    Pointer Get() {
        if (!looked_) {
            looked_ = true;
            function_ = library_.Find<Pointer>(name_);
        }
        return function_;
    }

private:
    LateLibrary& library_;
    const char* name_;
    bool looked_ = false;
    Pointer function_ = nullptr;
};

}  // namespace win
