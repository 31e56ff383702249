// The window procedure of a class whose windows each carry their object (a
// form, a user control, the renderer): the object is bound from WM_NCCREATE,
// gets every message from then on, and is let go after WM_NCDESTROY, also
// when the system destroys the window from outside. Messages before the
// binding, and those of a window whose object has let it go, get the default.
//
// T provides: void Bind(HWND) (at WM_NCCREATE, before any other message of
// the object), LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM), and
// void Unbind() (after its WM_NCDESTROY: the window is gone).
#pragma once

#include <windows.h>

#include <string>

#include "common/trace.h"

namespace win {

// Registers a window class; one that an earlier call registered counts too.
// A failure is traced, and false.
inline bool RegisterWindowClass(const WNDCLASSW& windowClass) {
    if (RegisterClassW(&windowClass)) return true;
    const trace::LastError error;
    if (error.Code() == ERROR_CLASS_ALREADY_EXISTS) return true;
    error.Trace(L"register the window class " + std::wstring(windowClass.lpszClassName));
    return false;
}

template <class T>
LRESULT CALLBACK BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        object->Bind(window);
    }
    auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!object) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = object->HandleMessage(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->Unbind();
    }
    return result;
}

// A plain class of this program's for windows bound to T: the arrow
// pointer, no icon, no background brush.
template <class T>
bool RegisterBoundClass(const wchar_t* name) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = BoundWindowProc<T>;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    return RegisterWindowClass(windowClass);
}

// An object that lets its window go before the window ends (its own end)
// unbinds it first, so that the window's last messages reach nobody.
inline void UnbindWindow(HWND window) {
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

}  // namespace win
