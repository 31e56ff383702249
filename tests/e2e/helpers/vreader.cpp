// Plays a screen reader for the end-to-end tests under Wine: it reads a
// window's accessible objects across processes, as Narrator and NVDA do
// through Active Accessibility, presses them through their default action,
// and hears the notices of what changes.
//
//   vreader tree TITLE           prints the objects of the top-level window TITLE, one a line:
//                                "depth|role|name|states|default action|value" (UTF-8), the
//                                window levels of child windows left out; exit 1 if no window
//   vreader press TITLE NAME [ROLE]  the default action of the first object of that name (and
//                                role) in the tree's order; prints "result HRESULT" (hex)
//   vreader take-focus TITLE NAME  gives the object of that name the focus (accSelect)
//   vreader at X Y               the object at a point of the screen: "role|name|states"
//   vreader watch TITLE          prints "ready", then "event|role|name|states" for each focus,
//                                state, name and value notice of the window's process, heard
//                                out of its process; ends when its input closes
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

void Print(const std::wstring& text) {
    const std::wstring line = text + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), &bytes[0], n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

std::wstring RoleName(LONG role) {
    switch (role) {
        case ROLE_SYSTEM_DIALOG: return L"dialog";
        case ROLE_SYSTEM_GROUPING: return L"grouping";
        case ROLE_SYSTEM_PUSHBUTTON: return L"push button";
        case ROLE_SYSTEM_RADIOBUTTON: return L"radio button";
        case ROLE_SYSTEM_LINK: return L"link";
        case ROLE_SYSTEM_STATICTEXT: return L"static text";
        case ROLE_SYSTEM_COMBOBOX: return L"combo box";
        case ROLE_SYSTEM_TEXT: return L"editable text";
        case ROLE_SYSTEM_LIST: return L"list";
        case ROLE_SYSTEM_LISTITEM: return L"list item";
        case ROLE_SYSTEM_CLIENT: return L"client";
        case ROLE_SYSTEM_WINDOW: return L"window";
    }
    return L"role " + std::to_wstring(role);
}

std::wstring StateNames(LONG states) {
    const struct { LONG bit; const wchar_t* name; } names[] = {
        {STATE_SYSTEM_UNAVAILABLE, L"unavailable"}, {STATE_SYSTEM_FOCUSED, L"focused"},
        {STATE_SYSTEM_CHECKED, L"checked"},         {STATE_SYSTEM_READONLY, L"read-only"},
        {STATE_SYSTEM_INVISIBLE, L"invisible"},     {STATE_SYSTEM_FOCUSABLE, L"focusable"},
        {STATE_SYSTEM_LINKED, L"linked"},
    };
    std::wstring text;
    for (const auto& n : names)
        if (states & n.bit) text += (text.empty() ? L"" : L" ") + std::wstring(n.name);
    return text;
}

VARIANT Self() {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

std::wstring Take(BSTR text) {
    std::wstring taken = text ? text : L"";
    SysFreeString(text);
    return taken;
}

// One object, or one simple child of it, as the tests read it.
struct Element {
    IAccessible* object;
    VARIANT child;
    LONG Role() const {
        VARIANT role;
        VariantInit(&role);
        return SUCCEEDED(object->get_accRole(child, &role)) && role.vt == VT_I4 ? role.lVal : 0;
    }
    LONG States() const {
        VARIANT state;
        VariantInit(&state);
        return SUCCEEDED(object->get_accState(child, &state)) && state.vt == VT_I4 ? state.lVal : 0;
    }
    std::wstring Name() const {
        BSTR text = nullptr;
        object->get_accName(child, &text);
        return Take(text);
    }
    std::wstring Action() const {
        BSTR text = nullptr;
        object->get_accDefaultAction(child, &text);
        return Take(text);
    }
    std::wstring Value() const {
        BSTR text = nullptr;
        object->get_accValue(child, &text);
        return Take(text);
    }
    std::wstring Line() const { return RoleName(Role()) + L"|" + Name() + L"|" + StateNames(States()); }
};

IAccessible* ClientOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// A child object that is the window level of a child window stands for that
// window's client (this Wine's window objects answer no role at all).
IAccessible* Logical(IAccessible* object) {
    const LONG role = Element{object, Self()}.Role();
    if (role != ROLE_SYSTEM_WINDOW && role != 0) return object;
    HWND window = nullptr;
    IAccessible* client = nullptr;
    if (SUCCEEDED(WindowFromAccessibleObject(object, &window)) && window) client = ClientOf(window);
    if (!client) return object;
    object->Release();
    return client;
}

// Every element in the tree's order, to `visit` with its depth; stops when visit says so.
bool Walk(IAccessible* object, int depth, const std::function<bool(const Element&, int)>& visit) {
    if (!visit({object, Self()}, depth)) return false;
    if (depth >= 4) return true;
    LONG count = 0;
    object->get_accChildCount(&count);
    if (count <= 0) return true;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got))) return true;
    bool more = true;
    for (LONG i = 0; i < got; ++i) {
        VARIANT& c = children[std::size_t(i)];
        if (more && c.vt == VT_DISPATCH && c.pdispVal) {
            IAccessible* child = nullptr;
            if (SUCCEEDED(c.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child)))) {
                child = Logical(child);
                more = Walk(child, depth + 1, visit);
                child->Release();
            }
        } else if (more && c.vt == VT_I4) {
            more = visit({object, c}, depth + 1);
        }
        VariantClear(&c);
    }
    return more;
}

int Tree(HWND window) {
    IAccessible* root = ClientOf(window);
    if (!root) return 1;
    Walk(root, 0, [](const Element& e, int depth) {
        Print(std::to_wstring(depth) + L"|" + RoleName(e.Role()) + L"|" + e.Name() + L"|" + StateNames(e.States()) +
              L"|" + e.Action() + L"|" + e.Value());
        return true;
    });
    root->Release();
    return 0;
}

// The first element of that name (and role), to `act` on.
int WithNamed(HWND window, const std::wstring& name, const std::wstring& role,
              const std::function<HRESULT(const Element&)>& act) {
    IAccessible* root = ClientOf(window);
    if (!root) return 1;
    bool found = false;
    Walk(root, 0, [&](const Element& e, int) {
        if (e.Name() != name || (!role.empty() && RoleName(e.Role()) != role)) return true;
        found = true;
        wchar_t result[32];
        std::swprintf(result, 32, L"result 0x%08lx", static_cast<unsigned long>(act(e)));
        Print(result);
        return false;
    });
    root->Release();
    return found ? 0 : 1;
}

int At(LONG x, LONG y) {
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromPoint({x, y}, &object, &child)) || !object) return 1;
    Print(Element{object, child}.Line());
    object->Release();
    return 0;
}

// ---- the notices ------------------------------------------------------------------

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
    const wchar_t* name = event == EVENT_OBJECT_FOCUS         ? L"focus"
                          : event == EVENT_OBJECT_STATECHANGE ? L"state"
                          : event == EVENT_OBJECT_NAMECHANGE  ? L"name"
                          : event == EVENT_OBJECT_VALUECHANGE ? L"value"
                                                              : nullptr;
    if (!name) return;
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromEvent(window, DWORD(objectId), DWORD(childId), &object, &child)) || !object) {
        Print(std::wstring(name) + L"|?||");
        return;
    }
    Print(std::wstring(name) + L"|" + Element{object, child}.Line());
    object->Release();
}

DWORD WINAPI WaitForTheEnd(void* mainThread) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    PostThreadMessageW(DWORD(reinterpret_cast<std::uintptr_t>(mainThread)), WM_QUIT, 0, 0);
    return 0;
}

int Watch(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Out of its process, as a reader listens: the notices come through this thread's messages.
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, Heard, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 1;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue, before the other thread posts to it
    CreateThread(nullptr, 0, WaitForTheEnd, reinterpret_cast<void*>(std::uintptr_t(GetCurrentThreadId())), 0, nullptr);
    Print(L"ready");
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    UnhookWinEvent(hook);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    HWND window = argc > 2 ? FindWindowW(nullptr, argv[2]) : nullptr;
    if (command == L"at" && argc == 4) return At(_wtoi(argv[2]), _wtoi(argv[3]));
    if (!window) return 1;
    if (command == L"tree" && argc == 3) return Tree(window);
    if (command == L"press" && (argc == 4 || argc == 5))
        return WithNamed(window, argv[3], argc == 5 ? argv[4] : L"",
                         [](const Element& e) { return e.object->accDoDefaultAction(e.child); });
    if (command == L"take-focus" && argc == 4)
        return WithNamed(window, argv[3], L"",
                         [](const Element& e) { return e.object->accSelect(SELFLAG_TAKEFOCUS, e.child); });
    if (command == L"watch" && argc == 3) return Watch(window);
    return 2;
}
