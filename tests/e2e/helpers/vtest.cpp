// Plays "another program" for the end-to-end tests under Wine.
//
//   vtest close TITLE          posts WM_CLOSE to the top-level window TITLE; exit 1 if none
//   vtest window TITLE         shows a small top-level window titled TITLE until closed
//   vtest settings             prints "ready", then "setting ACTION AREA" for each
//                              WM_SETTINGCHANGE that reaches its windows, until ended
//   vtest pattern [stripes]    covers the screen with four coloured quadrants (or black and
//                              white stripes 16 pixels wide) until closed
//   vtest desktop              prints the desktop window's handle as a number
//   vtest stats                prints "name pid working-set private handles gdi user" for each
//                              running Velmora.scr and Velmora.dll (bytes, counts)
//   vtest kill NAME            ends every running process of that file name (TerminateProcess)
//   vtest lock PATH            holds the file open, shared with nobody, until closed
//   vtest endsession NAME      tells the windows of every running NAME that the session ends
//   vtest session NAME STEP    one step of that alone: query (prints "answer N" for each
//                              window), called-off (WM_ENDSESSION FALSE) or ended (TRUE)
//   (as Velmora.dll)           with VTEST_AS_RENDERER=quit ends at once, =hang never opens a
//                              window and never ends: renderers that fail the host
//   vtest sd PATH              prints the owner and access list of a file (SDDL, SIDs as text)
//   vtest own PATH SID         makes SID (e.g. S-1-5-18) the owner of a file: another user's file
//   vtest texts TITLE          prints the texts of the child windows of window TITLE (UTF-8)
//   vtest chars TITLE TEXT     types TEXT into the control that has the focus in window
//                              TITLE, one character message each, as a keyboard would;
//                              also characters that the X keyboard cannot give
//   vtest box W H [unaware]    makes a preview box of W x H pixels inside a window (made
//                              unaware of the display's scale when asked), prints its
//                              handle, then answers lines on standard input:
//                                children  -> "title|left|top|width|height|parent-is-box"
//                                            for each window inside the box, then "end"
//                                destroy   -> destroys the box as the dialog would
//   vtest ini-save FOLDER SOURCE REPEAT PATH   saves settings as the dialog does
//   vtest ini-load FOLDER      prints "source|repeat|path|lastFolder" as the host loads them
//   vtest record FILE ARGS...  writes its arguments to FILE, one a line (UTF-8): stands in
//                              for the program that opens a web address
//   vtest buttons              a form "vtest buttons" with three of our buttons, "One",
//                              "Two" and "Off" (disabled); prints "click N" for each Click
//   vtest tell TITLE WHAT      tells the top-level window TITLE what the system would: WHAT is
//                              lock, unlock, console-disconnect, console-connect,
//                              remote-disconnect, remote-connect (a session change),
//                              display-off, display-on, display-dimmed (the console display's
//                              state, its record placed in the window's process as the
//                              system does), session-display-off, session-display-on,
//                              session-display-dimmed (the same of the session's own
//                              display), minimise or restore; prints "sent MS", the
//                              wall-clock time it was sent (ms since 1970); exit 1 if no window
//   vtest run COMMAND-LINE [PATH...]  starts the command line as it is (CreateProcessW, no
//                              program named apart), waits for it and prints "ended CODE",
//                              then at once "there" or "gone" for each PATH; exit 1 if it
//                              could not be started
//   vtest run-in FOLDER COMMAND-LINE [PATH...]  the same, started with FOLDER as its current
//                              folder, as Explorer starts a program from its own folder
//   vtest frames               prints the frames the renderer's benchmark build has shown,
//                              then the animation's seconds at the last of them
//   vtest foreground           prints the title of the window the system takes as the
//                              foreground one, the one that has the keyboard
//   vtest topmost TITLE        shows a small window TITLE that is always on top, prints
//                              "shown", and keeps it until closed
//   vtest above NAME TITLE     prints "left top width height above|below" for each visible
//                              top-level window of every running NAME: whether it stands above
//                              the top-level window TITLE in the system's order of windows
//                              (EnumWindows'); exit 1 if there is no window TITLE
//   vtest mouse-activate HANDLE  asks the window of that handle (a number) whether a click
//                              activates it, as the system does (WM_MOUSEACTIVATE); prints
//                              "answer N"
//   vtest high-contrast-changed  tells every window that the high-contrast theme was switched,
//                              as the system does (WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST)
//   vtest colours-changed      sets the system's colours to what they are, which tells every
//                              window that they changed (WM_SYSCOLORCHANGE)
//   vtest on-top NAME          prints "left top width height topmost handle" for each visible
//                              top-level window of every running NAME, topmost 1 when its
//                              extended style keeps it above every window that is not always
//                              on top, handle the window's as a number
#include <windows.h>
#include <aclapi.h>
#include <psapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_hooks.h"
#include "common/programs.h"
#include "host/button/command.h"
#include "host/settings/settings_rule.h"
#include "host/settings/settings_windows.h"
#include "host/toolkit/toolkit.h"

namespace {

// Writes one line of UTF-8 to a file handle.
void WriteLine(HANDLE out, const std::wstring& text) {
    const std::wstring line = text + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& text) { WriteLine(GetStdHandle(STD_OUTPUT_HANDLE), text); }

// WM_GETTEXT, not GetWindowText: across processes only the message reaches
// what a control really shows (a combo box's edit text).
std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied);
    return text;
}

// ---- windows of our own ---------------------------------------------------

bool stripes = false;

LRESULT CALLBACK PatternProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && stripes) {
        const win::PaintDc paint(hwnd);
        const HDC dc = paint.Get();
        RECT r;
        GetClientRect(hwnd, &r);
        for (int x = 0; x < r.right; x += 16) {
            RECT stripe = {x, 0, x + 16, r.bottom};
            FillRect(dc, &stripe, static_cast<HBRUSH>(GetStockObject((x / 16) % 2 ? WHITE_BRUSH : BLACK_BRUSH)));
        }
        return 0;
    }
    if (message == WM_PAINT) {
        const win::PaintDc paint(hwnd);
        RECT r;
        GetClientRect(hwnd, &r);
        const int w = r.right, h = r.bottom;
        const struct { int l, t, r, b; COLORREF c; } parts[] = {
            {0, 0, w / 2, h / 2, RGB(255, 0, 0)},
            {w / 2, 0, w, h / 2, RGB(0, 255, 0)},
            {0, h / 2, w / 2, h, RGB(0, 0, 255)},
            {w / 2, h / 2, w, h, RGB(255, 255, 255)},
        };
        for (const auto& p : parts) {
            RECT part = {p.l, p.t, p.r, p.b};
            FillRect(paint.Get(), &part, win::GdiObject<HBRUSH>(CreateSolidBrush(p.c)).Get());
        }
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* title, DWORD style, int x, int y, int w, int h, HWND parent,
                WNDPROC proc) {
    static int classes = 0;
    const std::wstring name = L"vtest" + std::to_wstring(++classes);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = name.c_str();
    RegisterClassW(&wc);
    return CreateWindowExW(0, name.c_str(), title, style, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK QuitOnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int MessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int Pattern() {
    HWND w = MakeWindow(L"vtest pattern", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, PatternProc);
    UpdateWindow(w);
    return MessageLoop();
}

int Window(const wchar_t* title) {
    MakeWindow(title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, QuitOnDestroy);
    return MessageLoop();
}

// As a program that makes a window always on top while the saver runs: an
// alarm, a video call, a clock.
int Topmost(const wchar_t* title) {
    const HWND window = MakeWindow(title, WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, QuitOnDestroy);
    if (!window) return 1;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(window);
    Print(L"shown");
    return MessageLoop();
}

// A hidden top-level window, so that broadcasts reach it, as they reach every program.
LRESULT CALLBACK SettingsWatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE) {
        const wchar_t* area = reinterpret_cast<const wchar_t*>(lParam);
        Print(L"setting " + std::to_wstring(wParam) + L" " + (area ? area : L""));
        return 0;
    }
    return QuitOnDestroy(hwnd, message, wParam, lParam);
}

int WatchSettings() {
    if (!MakeWindow(L"vtest settings", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, SettingsWatchProc)) return 1;
    Print(L"ready");
    return MessageLoop();
}

int Chars(const wchar_t* title, const wchar_t* text) {
    HWND window = FindWindowW(nullptr, title);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) || !gui.hwndFocus) return 1;
    for (const wchar_t* c = text; *c; ++c) PostMessageW(gui.hwndFocus, WM_CHAR, *c, 1);
    return 0;
}

int Texts(const wchar_t* title) {
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 1;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Print(TextOf(child));
    return 0;
}

// ---- the preview box ------------------------------------------------------

constexpr UINT kCommand = WM_APP + 1;
HWND box = nullptr;

DWORD WINAPI ReadCommands(LPVOID mainThread) {
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        const std::string command(line, std::strcspn(line, "\r\n"));
        auto* copy = new std::string(command);
        PostThreadMessageW(DWORD(reinterpret_cast<std::uintptr_t>(mainThread)), kCommand, 0,
                           reinterpret_cast<LPARAM>(copy));
    }
    return 0;
}

void ListChildren() {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        POINT topLeft = {r.left, r.top};
        ScreenToClient(box, &topLeft);
        Print(TextOf(child) + L"|" + std::to_wstring(topLeft.x) + L"|" + std::to_wstring(topLeft.y) +
              L"|" + std::to_wstring(r.right - r.left) + L"|" + std::to_wstring(r.bottom - r.top) +
              L"|" + (GetParent(child) == box ? L"1" : L"0"));
    }
    Print(L"end");
}

int Box(int w, int h, bool unaware) {
    // As a settings dialog of another awareness than the host's makes it.
    if (unaware) SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    HWND frame = MakeWindow(L"vtest box frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, w + 80,
                            h + 120, nullptr, DefWindowProcW);
    box = MakeWindow(L"vtest box", WS_CHILD | WS_VISIBLE, 20, 30, w, h, frame, DefWindowProcW);
    Print(std::to_wstring(reinterpret_cast<std::uintptr_t>(box)));
    CreateThread(nullptr, 0, ReadCommands,
                 reinterpret_cast<LPVOID>(std::uintptr_t(GetCurrentThreadId())), 0, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kCommand) {
            auto* command = reinterpret_cast<std::string*>(msg.lParam);
            if (*command == "children") ListChildren();
            if (*command == "destroy") {
                DestroyWindow(box);
                Print(L"destroyed");
            }
            if (*command == "quit") PostQuitMessage(0);
            delete command;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// ---- settings through the real profile functions --------------------------

int IniSave(const wchar_t* folder, const wchar_t* source, const wchar_t* repeat, const wchar_t* path) {
    settings::Record record;
    record.musicSource = std::int16_t(_wtoi(source));
    record.repeatTrack = std::int16_t(_wtoi(repeat));
    record.soundFilePath = path;
    settings::SaveSettings(*settings::NewWindowsPlatform(), folder, record);
    return 0;
}

int IniLoad(const wchar_t* folder) {
    settings::Record record;
    settings::LoadSettings(*settings::NewWindowsPlatform(), folder, record);
    Print(std::to_wstring(record.musicSource) + L"|" + std::to_wstring(record.repeatTrack) + L"|" +
          record.soundFilePath + L"|" + record.lastFolder);
    return 0;
}

// ---- our buttons on a form of the toolkit ------------------------------------

class ButtonsForm final : public tk::Form, public tk::RunObject {
public:
    explicit ButtonsForm(tk::Program& program) : Form(program) {
        caption_ = L"vtest buttons";
        border_ = Border::FixedSingle;
        clientWidth_ = 4200;
        clientHeight_ = 1500;
        backColor_ = RGB(128, 128, 128);
        tabOrder_ = {&One, &Two, &Off};
        for (button::Command* cmd : {&One, &Two, &Off})
            cmd->Click = [](std::int16_t index) { Print(L"click " + std::to_wstring(index)); };
    }

private:
    void Form_Load() override {
        Move(1500, 1500, Width(), Height());
        for (button::Command* cmd : {&One, &Two, &Off}) cmd->Initialize();
        Off.SetEnabled(false);
    }

    static tk::PropertyBag Saved(const wchar_t* caption) {
        return {{"Caption", std::wstring(caption)},
                {"Font", tk::FontSpec{L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", 9.75, 400, 128}}};
    }
    button::Command One{*this, 0, 300, 300, 1155, 375, Saved(L"One")};
    button::Command Two{*this, 1, 1800, 300, 1155, 375, Saved(L"Two")};
    button::Command Off{*this, 2, 300, 900, 1155, 375, Saved(L"Off")};
};

std::unique_ptr<tk::RunObject> ShowButtons(tk::Program& program) {
    auto form = std::make_unique<ButtonsForm>(program);
    form->Show(false);
    return form;
}

// ---- what the system tells the renderer ----------------------------------------

// The display's state goes with a record the receiver reads through lParam, so
// it is written into the window's own process first, as the system does.
bool SendDisplayState(HWND window, const GUID& display, DWORD state) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    const win::KernelHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid));
    if (!process) return false;
    BYTE record[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
    auto* setting = reinterpret_cast<POWERBROADCAST_SETTING*>(record);
    setting->PowerSetting = display;
    setting->DataLength = sizeof state;
    std::memcpy(setting->Data, &state, sizeof state);
    void* remote = VirtualAllocEx(process.Get(), nullptr, sizeof record, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return false;
    DWORD_PTR result = 0;
    const bool sent = WriteProcessMemory(process.Get(), remote, record, sizeof record, nullptr) &&
                      SendMessageTimeoutW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                                          reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, &result);
    VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
    return sent;
}

int Tell(const wchar_t* title, const std::wstring& what) {
    const struct { const wchar_t* name; WPARAM event; } sessions[] = {
        {L"console-connect", WTS_CONSOLE_CONNECT}, {L"console-disconnect", WTS_CONSOLE_DISCONNECT},
        {L"remote-connect", WTS_REMOTE_CONNECT},   {L"remote-disconnect", WTS_REMOTE_DISCONNECT},
        {L"lock", WTS_SESSION_LOCK},               {L"unlock", WTS_SESSION_UNLOCK},
    };
    const struct { const wchar_t* name; const GUID& display; DWORD state; } displays[] = {
        {L"display-off", GUID_CONSOLE_DISPLAY_STATE, 0},
        {L"display-on", GUID_CONSOLE_DISPLAY_STATE, 1},
        {L"display-dimmed", GUID_CONSOLE_DISPLAY_STATE, 2},
        {L"session-display-off", GUID_SESSION_DISPLAY_STATUS, 0},
        {L"session-display-on", GUID_SESSION_DISPLAY_STATUS, 1},
        {L"session-display-dimmed", GUID_SESSION_DISPLAY_STATUS, 2}};
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 1;
    const double sent = bench::NowMs();
    bool done = false;
    for (const auto& s : sessions) {
        if (what != s.name) continue;
        DWORD session = 0;
        ProcessIdToSessionId(GetCurrentProcessId(), &session);
        done = PostMessageW(window, WM_WTSSESSION_CHANGE, s.event, LPARAM(session));
    }
    for (const auto& d : displays)
        if (what == d.name) done = SendDisplayState(window, d.display, d.state);
    // As the taskbar or the window's menu would, through the window's own handling.
    if (what == L"minimise") done = PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (what == L"restore") done = PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (!done) return 1;
    wchar_t line[64];
    std::swprintf(line, 64, L"sent %.3f", sent);
    Print(line);
    return 0;
}

int Frames() {
    const win::KernelHandle section(OpenFileMappingW(FILE_MAP_READ, FALSE, bench::kFrameCountName));
    if (!section) return 1;
    const win::MappedView view(MapViewOfFile(section.Get(), FILE_MAP_READ, 0, 0, sizeof(bench::Shown)));
    if (!view) return 1;
    const volatile bench::Shown* shown = static_cast<const volatile bench::Shown*>(view.Get());
    Print(std::to_wstring(shown->frames));
    wchar_t seconds[64];
    std::swprintf(seconds, 64, L"%.3f", shown->animationSeconds);
    Print(seconds);
    return 0;
}

// ---- processes of ours ------------------------------------------------------

template <class Each>
void ForEachProcess(const wchar_t* name, Each each) {
    const win::FileHandle all(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));  // fails with INVALID_HANDLE_VALUE
    if (!all) return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(all.Get(), &entry); more; more = Process32NextW(all.Get(), &entry))
        if (lstrcmpiW(entry.szExeFile, name) == 0) each(entry.th32ProcessID);
}

int Stats() {
    for (const wchar_t* name : {L"Velmora.scr", L"Velmora.dll"}) {
        ForEachProcess(name, [name](DWORD pid) {
            const win::KernelHandle opened(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
            if (!opened) return;
            const HANDLE process = opened.Get();
            PROCESS_MEMORY_COUNTERS_EX memory = {};
            GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
            DWORD handles = 0;
            GetProcessHandleCount(process, &handles);
            Print(std::wstring(name) + L" " + std::to_wstring(pid) + L" " +
                  std::to_wstring(memory.WorkingSetSize) + L" " + std::to_wstring(memory.PrivateUsage) + L" " +
                  std::to_wstring(handles) + L" " + std::to_wstring(GetGuiResources(process, GR_GDIOBJECTS)) +
                  L" " + std::to_wstring(GetGuiResources(process, GR_USEROBJECTS)));
        });
    }
    return 0;
}

int Kill(const wchar_t* name) {
    int killed = 0;
    ForEachProcess(name, [&killed](DWORD pid) {
        const win::KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
        if (process && TerminateProcess(process.Get(), 9)) ++killed;
    });
    return killed > 0 ? 0 : 1;
}

// A named procedure, not a lambda: a 32-bit callback must be stdcall.
BOOL CALLBACK AddWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The top-level windows of every running process of that file name.
std::vector<HWND> WindowsOf(const wchar_t* name) {
    std::vector<HWND> all, theirs;
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&all));
    ForEachProcess(name, [&all, &theirs](DWORD pid) {
        for (HWND window : all) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == pid) theirs.push_back(window);
        }
    });
    return theirs;
}

LRESULT SendSession(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, message, wParam, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    return LRESULT(answer);
}

// Tells every top-level window of the named program that the Windows session
// ends, as the system does at sign-out: the query, then the end.
int EndSession(const wchar_t* name) {
    const std::vector<HWND> windows = WindowsOf(name);
    for (HWND window : windows) {
        SendSession(window, WM_QUERYENDSESSION, 0);
        SendSession(window, WM_ENDSESSION, TRUE);
    }
    return windows.empty() ? 1 : 0;
}

// One step of a session's end alone, to every top-level window of the named
// program: the query (printing each window's answer), the end called off
// (another program refused it), or the end.
int SessionStep(const wchar_t* name, const std::wstring& step) {
    const std::vector<HWND> windows = WindowsOf(name);
    for (HWND window : windows) {
        if (step == L"query") Print(L"answer " + std::to_wstring(SendSession(window, WM_QUERYENDSESSION, 0)));
        if (step == L"called-off") SendSession(window, WM_ENDSESSION, FALSE);
        if (step == L"ended") SendSession(window, WM_ENDSESSION, TRUE);
    }
    return windows.empty() ? 1 : 0;
}

int Foreground() {
    wchar_t title[256] = {};
    const HWND window = GetForegroundWindow();
    if (!window) return 1;
    GetWindowTextW(window, title, 256);
    Print(title);
    return 0;
}

// Wine draws OpenGL windows above all others, so only the style itself shows
// whether a window would stay above the taskbar and always-on-top windows.
int OnTop(const wchar_t* name) {
    std::vector<HWND> windows;
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
    ForEachProcess(name, [&windows](DWORD pid) {
        for (HWND window : windows) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            RECT r;
            if (owner != pid || !IsWindowVisible(window) || !GetWindowRect(window, &r)) continue;
            const bool topmost = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            Print(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) +
                  L" " + std::to_wstring(r.bottom - r.top) + L" " + (topmost ? L"1" : L"0") + L" " +
                  std::to_wstring(reinterpret_cast<std::uintptr_t>(window)));
        }
    });
    return 0;
}

int MouseActivate(const wchar_t* handle) {
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t(_wcstoui64(handle, nullptr, 10)));
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_MOUSEACTIVATE, WPARAM(GetAncestor(window, GA_ROOT)),
                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), SMTO_ABORTIFHUNG, 5000, &answer))
        return 1;
    Print(L"answer " + std::to_wstring(answer));
    return 0;
}

// The system's order of windows, from the top: which of a program's windows
// come before another window in it.
int Above(const wchar_t* name, const wchar_t* title) {
    const HWND other = FindWindowW(nullptr, title);
    if (!other) return 1;
    std::vector<HWND> windows;
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&windows));
    const auto otherAt = std::find(windows.begin(), windows.end(), other);
    for (HWND window : WindowsOf(name)) {
        RECT r;
        if (!IsWindowVisible(window) || !GetWindowRect(window, &r)) continue;
        const bool above = std::find(windows.begin(), otherAt, window) != otherAt;
        Print(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) +
              L" " + std::to_wstring(r.bottom - r.top) + (above ? L" above" : L" below"));
    }
    return 0;
}

// What the system tells every program when the theme changes.
int HighContrastChanged() {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG, 5000,
                               &answer)
               ? 0
               : 1;
}

int ColoursChanged() {
    int elements[COLOR_MENUBAR + 1];
    COLORREF colours[COLOR_MENUBAR + 1];
    for (int i = 0; i <= COLOR_MENUBAR; ++i) {
        elements[i] = i;
        colours[i] = GetSysColor(i);
    }
    return SetSysColors(COLOR_MENUBAR + 1, elements, colours) ? 0 : 1;
}

int Lock(const wchar_t* path) {
    // Held, never shared, until the test ends this process.
    const win::FileHandle file(
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    Print(L"locked");
    Sleep(INFINITE);
    return 0;
}

// As a program that runs a stored command line does (a package manager its
// uninstall string): the line decides the program and its arguments, the
// folder (null: this one's) is its current one. The paths are looked at the
// moment it has ended, before anything it left running could go on.
int RunCommandLine(const wchar_t* folder, const std::wstring& line, const std::vector<std::wstring>& paths) {
    const std::optional<DWORD> code = win::RunToTheEnd(nullptr, line, folder);
    if (!code) return 1;
    std::vector<bool> there;
    for (const std::wstring& path : paths) there.push_back(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    Print(L"ended " + std::to_wstring(*code));
    for (const bool is : there) Print(is ? L"there" : L"gone");
    return 0;
}

int AsRenderer() {
    wchar_t how[16] = {};
    GetEnvironmentVariableW(L"VTEST_AS_RENDERER", how, 16);
    if (std::wstring(how) == L"hang") Sleep(INFINITE);
    return std::wstring(how) == L"quit" ? 0 : 2;
}

// The commands whose work is a call or two.
int Desktop() {
    Print(std::to_wstring(reinterpret_cast<std::uintptr_t>(GetDesktopWindow())));
    return 0;
}

int Close(const wchar_t* title) {
    HWND window = FindWindowW(nullptr, title);
    if (!window) return 1;
    return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
}

int SecurityOf(const wchar_t* path) {
    win::LocalMemory<void> sd;
    if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, sd.Put()) != ERROR_SUCCESS)
        return 1;
    win::LocalMemory<wchar_t> text;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(
        sd.Get(), SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, text.Put(), nullptr);
    Print(text ? text.Get() : L"");
    return 0;
}

int Own(wchar_t* path, const wchar_t* owner) {
    win::LocalMemory<void> sid;
    if (!ConvertStringSidToSidW(owner, sid.Put())) return 1;
    const DWORD r = SetNamedSecurityInfoW(path, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          sid.Get(), nullptr, nullptr, nullptr);
    return r == ERROR_SUCCESS ? 0 : 1;
}

int Record(const wchar_t* path, wchar_t** lines, int count) {
    const win::FileHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    for (int i = 0; i < count; ++i) WriteLine(file.Get(), lines[i]);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (argc == 1) return AsRenderer();
    if (command == L"desktop" && argc == 2) return Desktop();
    if (command == L"stats" && argc == 2) return Stats();
    if (command == L"kill" && argc == 3) return Kill(argv[2]);
    if (command == L"lock" && argc == 3) return Lock(argv[2]);
    if (command == L"endsession" && argc == 3) return EndSession(argv[2]);
    if (command == L"session" && argc == 4) return SessionStep(argv[2], argv[3]);
    if (command == L"close" && argc == 3) return Close(argv[2]);
    if (command == L"window" && argc == 3) return Window(argv[2]);
    if (command == L"settings" && argc == 2) return WatchSettings();
    if (command == L"pattern" && (argc == 2 || argc == 3)) {
        stripes = argc == 3 && std::wstring(argv[2]) == L"stripes";
        return Pattern();
    }
    if (command == L"sd" && argc == 3) return SecurityOf(argv[2]);
    if (command == L"own" && argc == 4) return Own(argv[2], argv[3]);
    if (command == L"texts" && argc == 3) return Texts(argv[2]);
    if (command == L"chars" && argc == 4) return Chars(argv[2], argv[3]);
    if (command == L"box" && (argc == 4 || (argc == 5 && lstrcmpW(argv[4], L"unaware") == 0)))
        return Box(_wtoi(argv[2]), _wtoi(argv[3]), argc == 5);
    if (command == L"ini-save" && argc == 6) return IniSave(argv[2], argv[3], argv[4], argv[5]);
    if (command == L"ini-load" && argc == 3) return IniLoad(argv[2]);
    if (command == L"record" && argc >= 3) return Record(argv[2], argv + 3, argc - 3);
    if (command == L"buttons" && argc == 2) return tk::Program::Run(ShowButtons);
    if (command == L"tell" && argc == 4) return Tell(argv[2], argv[3]);
    if (command == L"frames" && argc == 2) return Frames();
    if (command == L"run" && argc >= 3)
        return RunCommandLine(nullptr, argv[2], std::vector<std::wstring>(argv + 3, argv + argc));
    if (command == L"run-in" && argc >= 4)
        return RunCommandLine(argv[2], argv[3], std::vector<std::wstring>(argv + 4, argv + argc));
    if (command == L"on-top" && argc == 3) return OnTop(argv[2]);
    if (command == L"foreground" && argc == 2) return Foreground();
    if (command == L"mouse-activate" && argc == 3) return MouseActivate(argv[2]);
    if (command == L"topmost" && argc == 3) return Topmost(argv[2]);
    if (command == L"above" && argc == 4) return Above(argv[2], argv[3]);
    if (command == L"high-contrast-changed" && argc == 2) return HighContrastChanged();
    if (command == L"colours-changed" && argc == 2) return ColoursChanged();
    return 2;
}
