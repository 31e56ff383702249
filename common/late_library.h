// A system library loaded at its first use rather than at the program's
// start: a saver run needs none of the file chooser, shell, sound and
// gradient libraries unless music plays or C:\ is refused, and loading them
// with all they pull in took longer than the rest of the host's start.
// A library that cannot be loaded, or lacks a function, only makes that
// function missing: the caller then does what it does when the call fails,
// and the trace says which library and why.
// Every library comes from the system folder alone: the program's own folder,
// which Windows searches first for a name that is not one of its known DLLs,
// may hold a stray copy (an archive unpacked in Downloads beside a winmm.dll
// or opengl32.dll a browser left there), which would then run in our process.
// Two rules see to it, each on its own: the program's search order, for the
// libraries the system loads by name for us (winmm's drivers), and the flag
// of every late load of ours, whatever that order.
#pragma once

#include <windows.h>

namespace win {

// Makes the system folder the only place libraries are loaded from by name,
// for the rest of the run: ours, those the system loads for us and those the
// renderer binds at their first call.
void SearchSystemFolderOnly();

// Called first thing in each program.
static inline void LoadLibrariesFromSystemFolderOnly() { SearchSystemFolderOnly(); }

// Loads a system library for the rest of the program (nothing gives it
// back), from where `where` says; null, traced, when it cannot be had.
HMODULE LoadSystemLibrary(const wchar_t* name, DWORD where = LOAD_LIBRARY_SEARCH_SYSTEM32);
// Traces a function that a library lacks, with GetProcAddress's code.
void TraceMissingFunction(const char* function, const wchar_t* library, DWORD error);

class LateLibrary {
public:
    // Where the library is searched for: the system folder, but for a test
    // build's stand-in (see host/music/winmm_windows.cpp).
    explicit LateLibrary(const wchar_t* name, DWORD where = LOAD_LIBRARY_SEARCH_SYSTEM32)
        : name_(name), where_(where) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Whether the library can be had: loaded at the first call, and kept.
    bool Load();

    // The function, typed as its declaration (decltype(&GetOpenFileNameW)), or
    // null when the library or the function is missing.
    template <typename Pointer>
    Pointer Find(const char* function) {
        return reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(Address(function)));
    }

private:
    FARPROC Address(const char* function);

    const wchar_t* name_;
    DWORD where_;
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
