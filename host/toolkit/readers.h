// Screen readers and voice control (Narrator, NVDA, Voice Access) read and
// use a window through Active Accessibility: they send it WM_GETOBJECT and
// talk to the IAccessible object it answers with, across processes; UI
// Automation reads the same objects through its bridge. A window whose reader
// server answers is read as its nodes say (reader_nodes.h); the others are
// left to the system's own objects, and a combo box keeps the system's object
// with the name of the label that stands for it.
//
// The libraries (oleacc, oleaut32, ole32) are loaded from the system folder
// at the first reader's call. Each server tells the readers of every change of
// its nodes (focus, state, name, value): after each message the program
// handles, it compares what they are with what it told last.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/toolkit/reader_facts.h"
#include "host/toolkit/reader_nodes.h"

namespace tk {

class ReaderObject;
class ReaderServer;

// What the program's readers need, for its whole run: the libraries, COM on
// the window thread, and the servers whose changes are told.
class Readers {
public:
    Readers();
    ~Readers();
    Readers(const Readers&) = delete;
    Readers& operator=(const Readers&) = delete;

    // After each message the program handles.
    void TellChanges();

private:
    friend class ReaderObject;
    friend class ReaderServer;
    friend class ReaderName;
    struct Calls;
    // The libraries and COM, ready; false (traced once) when they cannot be had.
    bool Ready();
    Calls& calls() { return *calls_; }

    std::unique_ptr<Calls> calls_;
    std::vector<ReaderServer*> servers_;
};

// One window's answer to readers: its root node and what it holds. It takes
// what it tells first as its starting point, and tells the readers from then on.
class ReaderServer {
public:
    ReaderServer(Readers& readers, HWND window, ReaderNode& root);
    // Every object handed out answers nothing more (the window is going).
    ~ReaderServer();
    ReaderServer(const ReaderServer&) = delete;
    ReaderServer& operator=(const ReaderServer&) = delete;

    // WM_GETOBJECT: the reference to answer, or none for the system to answer.
    std::optional<LRESULT> Answer(WPARAM flags, LPARAM objectId);
    // A default action posted to the window; true when the message was one.
    bool RunAction(UINT message, WPARAM wParam, LPARAM lParam);
    void TellChanges();

    HWND Window() const { return window_; }
    Readers& OwnerReaders() const { return readers_; }

    // What every window with readers answers alike, before its own messages:
    // a default action posted to it, and WM_GETOBJECT where one of its objects
    // is asked for. True when answered, with the result; `server` may be null.
    static bool AnswerCommon(ReaderServer* server, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    friend class ReaderObject;
    struct Told {
        ReaderNode* node;
        LONG objectId;
        LONG childId;
        reader::Facts facts;
    };
    void Add(ReaderNode& node, ReaderObject* parent);
    ReaderObject* ObjectOf(ReaderNode& node) const;
    void PostAction(const ReaderObject& object, LONG childId);

    Readers& readers_;
    HWND window_;
    // [0] the root (OBJID_CLIENT); [k] a node with members, object id k.
    std::vector<ReaderObject*> objects_;
    std::vector<Told> told_;
};

// The system's object of a standard control (and of a combo box's edit)
// named as the label beside it says, while the control lives.
class ReaderName {
public:
    ReaderName(Readers& readers, HWND control, std::function<std::wstring()> name);
    ~ReaderName();
    ReaderName(const ReaderName&) = delete;
    ReaderName& operator=(const ReaderName&) = delete;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Let(HWND window);
    struct Named {
        HWND window;
        WNDPROC original;
    };
    Readers& readers_;
    std::function<std::wstring()> name_;
    std::vector<Named> named_;
};

}  // namespace tk
