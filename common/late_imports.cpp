// The delay-load helper's hooks, for the libraries the renderer binds at
// their first call rather than importing them (OpenGL, GLU, the shell's and
// the session's: cmake/late_imports.cmake). Each library comes from the
// system folder by the flag of its own load, whatever the program's search
// order. Without the hooks, a library that cannot be loaded, or a function it
// lacks, raises an exception at the call and the renderer crashes; here the
// trace names it and the call goes to a stand-in that does nothing and
// returns 0, the failure its caller handles (no command line, no session
// notifications). OpenGL and GLU are bound all at once before their first
// call instead (BindOpenGl): most of their calls cannot fail visibly, and a
// renderer without them draws nothing.
#include "common/late_imports.h"

#include <windows.h>
#include <delayimp.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/late_library.h"

namespace {

FARPROC AsFunction(HMODULE module) { return reinterpret_cast<FARPROC>(module); }

template <typename Function>
FARPROC AsFunction(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The renderer's own image stands for a library that cannot be had: it exports
// nothing, so every function of that library comes to a stand-in.
HMODULE NoLibrary() { return GetModuleHandleW(nullptr); }

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

#ifdef _WIN64
// The caller gives back its arguments' stack: one stand-in answers every function.
INT_PTR WINAPI Missing() { return 0; }

FARPROC StandIn(const char*) { return AsFunction(&Missing); }
#else
// A 32-bit stdcall function pops its own arguments: its stand-in must pop
// exactly as many bytes, or the caller's stack is off from then on. The
// import libraries' names carry the sizes (f@8), listed here by the script
// that makes the late import libraries from them.
struct ArgumentBytes {
    const char* function;
    unsigned bytes;
};
constexpr ArgumentBytes kArgumentBytes[] = {
#include "late_imports.inc"
};

constexpr unsigned kMostWords = 32;
constexpr bool AllWithin(unsigned words) {
    for (const ArgumentBytes& f : kArgumentBytes)
        if (f.bytes % 4 != 0 || f.bytes / 4 > words) return false;
    return true;
}
static_assert(AllWithin(kMostWords), "a late function takes more arguments than a stand-in can pop");

template <unsigned Words>
struct Arguments {
    DWORD words[Words];
};
// Passed by value, the arguments make the function pop 4 * Words bytes.
template <unsigned Words>
INT_PTR WINAPI Missing(Arguments<Words>) {
    return 0;
}
// No arguments, or those of a cdecl function, which its caller gives back.
INT_PTR WINAPI MissingWithout() { return 0; }

template <std::size_t... Words>
FARPROC Popping(unsigned bytes, std::index_sequence<Words...>) {
    const FARPROC standIns[] = {AsFunction(&MissingWithout), AsFunction(&Missing<Words + 1>)...};
    return standIns[bytes / 4];
}

// None for a function not listed: the helper then raises its exception, as without the hook.
FARPROC StandIn(const char* function) {
    for (const ArgumentBytes& f : kArgumentBytes)
        if (std::strcmp(f.function, function) == 0) return Popping(f.bytes, std::make_index_sequence<kMostWords>());
    return nullptr;
}
#endif

HMODULE LoadFromSystemFolder(const char* dll) {
    const HMODULE module = win::LoadSystemLibrary(Wide(dll).c_str());
    return module ? module : NoLibrary();
}

FARPROC AnswerMissingFunction(const DelayLoadInfo& info) {
    if (!info.dlp.fImportByName) return nullptr;  // the late import libraries bind by name alone
    // A library that could not be loaded is named once, not with each of its functions.
    if (info.hmodCur != NoLibrary())
        win::TraceMissingFunction(info.dlp.szProcName, Wide(info.szDll).c_str(), info.dwLastError);
    return StandIn(info.dlp.szProcName);
}

// The helper's one hook for its notices and its failures alike. The load
// always answers, so the only failure left is a missing function.
FARPROC WINAPI LateBinding(unsigned note, PDelayLoadInfo info) {
    switch (note) {
        case dliNotePreLoadLibrary:  // instead of its own load, which searches the usual places
            return AsFunction(LoadFromSystemFolder(info->szDll));
        case dliFailGetProc:
            return AnswerMissingFunction(*info);
        default:
            return nullptr;
    }
}

}  // namespace

// The descriptors dlltool gives the libraries bound all at once, by their
// files' names (cmake/late_imports.cmake).
extern "C" const ImgDelayDescr openGlDescriptor __asm__("__DELAY_IMPORT_DESCRIPTOR_libopengl32_a");
extern "C" const ImgDelayDescr gluDescriptor __asm__("__DELAY_IMPORT_DESCRIPTOR_libglu32_a");
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

template <typename T>
T* AtRva(RVA rva) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&__ImageBase) + rva);
}

// Every function the program calls in the library, written where its calls
// look for it, as the helper would at each first call.
bool BindEach(const ImgDelayDescr& library, HMODULE module) {
    const std::wstring dll = Wide(AtRva<const char>(library.rvaDLLName));
    IMAGE_THUNK_DATA* bound = AtRva<IMAGE_THUNK_DATA>(library.rvaIAT);
    for (auto* name = AtRva<const IMAGE_THUNK_DATA>(library.rvaINT); name->u1.AddressOfData; ++name, ++bound) {
        const char* function = AtRva<const IMAGE_IMPORT_BY_NAME>(RVA(name->u1.AddressOfData))->Name;
        const FARPROC found = GetProcAddress(module, function);
        if (!found) {
            win::TraceMissingFunction(function, dll.c_str(), GetLastError());
            return false;
        }
        bound->u1.Function = reinterpret_cast<ULONG_PTR>(found);
    }
    *AtRva<HMODULE>(library.rvaHmod) = module;
    return true;
}

}  // namespace

bool win::BindOpenGl() {
    for (const ImgDelayDescr* library : {&openGlDescriptor, &gluDescriptor}) {
        const HMODULE module = LoadSystemLibrary(Wide(AtRva<const char>(library->rvaDLLName)).c_str());
        if (!module || !BindEach(*library, module)) return false;
    }
    return true;
}

PfnDliHook __pfnDliNotifyHook2 = LateBinding;
PfnDliHook __pfnDliFailureHook2 = LateBinding;
