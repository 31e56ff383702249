#include "effect/escape_watch.h"

#include "common/trace.h"

namespace effect {

namespace {

// How long the teardown waits for the hook's thread to end: it only has to
// take its hook back.
constexpr DWORD kStopWaitMs = 1000;

// The window the hook on this thread tells: the hook's call carries no value
// of its own, and only the hook's thread reads this.
thread_local HWND told = nullptr;

// Every key of every program passes here, so it only posts and passes on.
LRESULT CALLBACK OnKey(int code, WPARAM message, LPARAM key) {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
        reinterpret_cast<const KBDLLHOOKSTRUCT*>(key)->vkCode == VK_ESCAPE)
        PostMessageW(told, EscapeWatch::kPressed, 0, 0);
    return CallNextHookEx(nullptr, code, message, key);
}

}  // namespace

void EscapeWatch::Start(HWND window) {
    if (thread_) return;
    window_ = window;
    hooked_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!hooked_) return;
    thread_.Reset(trace::LogIfNull(CreateThread(nullptr, 0, Run, this, 0, &threadId_), L"start the Escape watch"));
}

void EscapeWatch::Stop() {
    if (!thread_) return;
    // Its message queue is there, and it has read all it reads of this
    // object, once the hook has been tried: only then can it be told to end.
    WaitForSingleObject(hooked_.Get(), INFINITE);
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_.Get(), kStopWaitMs);
    thread_.Reset();
}

DWORD WINAPI EscapeWatch::Run(void* watch) {
    auto& self = *static_cast<EscapeWatch*>(watch);
    told = self.window_;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts to it
    const HHOOK hook = trace::LogIfNull(SetWindowsHookExW(WH_KEYBOARD_LL, OnKey, GetModuleHandleW(nullptr), 0),
                                        L"watch the keyboard for Escape");
    SetEvent(self.hooked_.Get());
    // The hook is called from this loop's wait.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    }
    if (hook) UnhookWindowsHookEx(hook);
    return 0;
}

}  // namespace effect
