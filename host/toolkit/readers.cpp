#include "host/toolkit/readers.h"

#include <oleacc.h>

#include <algorithm>

#include "common/late_library.h"
#include "common/trace.h"

namespace tk {
namespace {

// The message a reader's default action is posted as, to our own windows'
// classes; wParam the object's index, lParam the child.
constexpr UINT kReaderAction = WM_APP + 0x3A0;

LONG RoleNumber(reader::Role role) {
    switch (role) {
        case reader::Role::Dialog: return ROLE_SYSTEM_DIALOG;
        case reader::Role::Grouping: return ROLE_SYSTEM_GROUPING;
        case reader::Role::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case reader::Role::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
        case reader::Role::Link: return ROLE_SYSTEM_LINK;
        case reader::Role::StaticText: return ROLE_SYSTEM_STATICTEXT;
    }
    return ROLE_SYSTEM_CLIENT;
}

LONG StateBits(const reader::States& s) {
    return (s.focusable ? STATE_SYSTEM_FOCUSABLE : 0) | (s.focused ? STATE_SYSTEM_FOCUSED : 0) |
           (s.unavailable ? STATE_SYSTEM_UNAVAILABLE : 0) | (s.checked ? STATE_SYSTEM_CHECKED : 0) |
           (s.linked ? STATE_SYSTEM_LINKED : 0) | (s.readOnly ? STATE_SYSTEM_READONLY : 0);
}

DWORD EventOf(reader::Change change) {
    switch (change) {
        case reader::Change::State: return EVENT_OBJECT_STATECHANGE;
        case reader::Change::Name: return EVENT_OBJECT_NAMECHANGE;
        case reader::Change::Value: return EVENT_OBJECT_VALUECHANGE;
        case reader::Change::Focus: return EVENT_OBJECT_FOCUS;
    }
    return 0;
}

bool Within(const RECT& r, LONG x, LONG y) {
    const POINT p = {x, y};
    return PtInRect(&r, p) != FALSE;
}

// An accessible object of ours: counted, and nothing but IAccessible.
class Counted : public IAccessible {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return ULONG(left);
    }

protected:
    virtual ~Counted() = default;

private:
    LONG references_ = 1;  // its maker's
};

}  // namespace

// ---- the libraries ---------------------------------------------------------

struct Readers::Calls {
    win::LateLibrary oleacc{L"oleacc.dll"};
    win::LateLibrary oleaut32{L"oleaut32.dll"};
    win::LateLibrary ole32{L"ole32.dll"};
    win::LateFunction<decltype(&LresultFromObject)> lresultFromObject{oleacc, "LresultFromObject"};
    win::LateFunction<decltype(&AccessibleObjectFromWindow)> objectFromWindow{oleacc, "AccessibleObjectFromWindow"};
    win::LateFunction<decltype(&CreateStdAccessibleObject)> standardObject{oleacc, "CreateStdAccessibleObject"};
    win::LateFunction<decltype(&SysAllocString)> allocString{oleaut32, "SysAllocString"};
    win::LateFunction<decltype(&CoInitializeEx)> initialize{ole32, "CoInitializeEx"};
    win::LateFunction<decltype(&CoUninitialize)> uninitialize{ole32, "CoUninitialize"};
    bool tried = false, ready = false, comStarted = false;

    BSTR Text(const std::wstring& text) {
        const auto alloc = allocString.Get();
        return alloc ? alloc(text.c_str()) : nullptr;
    }
    // The window object the system makes for a window (OBJID_WINDOW), or its client's.
    IDispatch* WindowObject(HWND window, LONG objectId) {
        void* found = nullptr;
        if (const auto fromWindow = objectFromWindow.Get())
            if (FAILED(fromWindow(window, DWORD(objectId), __uuidof(IDispatch), &found))) found = nullptr;
        return static_cast<IDispatch*>(found);
    }
};

Readers::Readers() : calls_(std::make_unique<Calls>()) {}

Readers::~Readers() {
    if (calls_->comStarted)
        if (const auto uninitialize = calls_->uninitialize.Get()) uninitialize();
}

bool Readers::Ready() {
    Calls& c = *calls_;
    if (c.tried) return c.ready;
    c.tried = true;
    // Calls from a reader come in through this thread's messages, as COM
    // brings them to a single-threaded apartment.
    if (const auto initialize = c.initialize.Get()) {
        const HRESULT started = initialize(nullptr, COINIT_APARTMENTTHREADED);
        c.comStarted = SUCCEEDED(started);
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) trace::Failure(L"start COM for readers", DWORD(started), L"HRESULT");
    }
    c.ready = c.lresultFromObject.Get() && c.objectFromWindow.Get() && c.standardObject.Get() && c.allocString.Get();
    return c.ready;
}

void Readers::TellChanges() {
    // A reader's hook in this process runs inside the notice and may end a window (and its server).
    const std::vector<ReaderServer*> servers = servers_;
    for (ReaderServer* server : servers)
        if (std::find(servers_.begin(), servers_.end(), server) != servers_.end()) server->TellChanges();
}

// ---- our objects -------------------------------------------------------------

// One node with its members (a window's root, a group), as a reader's object.
// Its members that have no members of their own are its simple children, 1 to
// n; the others are objects of their own. Once its server has gone, it answers
// that it is no longer there.
class ReaderObject final : public Counted {
public:
    ReaderObject(ReaderServer& server, ReaderNode& node, LONG objectId, ReaderObject* parent)
        : server_(&server), node_(node), objectId_(objectId), parent_(parent) {}

    void Disconnect() { server_ = nullptr; }
    ReaderNode& Node() const { return node_; }
    LONG ObjectId() const { return objectId_; }
    size_t Index() const { return objectId_ == OBJID_CLIENT ? 0 : size_t(objectId_); }


    // IDispatch: readers call the methods themselves, never by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!server_) return RPC_E_DISCONNECTED;
        if (parent_) {
            parent_->AddRef();
            *parent = parent_;
            return S_OK;
        }
        *parent = Calls().WindowObject(server_->Window(), OBJID_WINDOW);
        return *parent ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        if (!server_) return RPC_E_DISCONNECTED;
        *count = LONG(node_.Members().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        if (t.childId == CHILDID_SELF) return E_INVALIDARG;
        *object = ObjectOfMember(*t.node);
        return *object ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Text(child, name, &IAccessible::get_accName, [](const reader::Facts& f) { return f.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Text(child, value, &IAccessible::get_accValue, [](const reader::Facts& f) { return f.value; });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return Nothing(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return Nothing(child, text); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return Nothing(child, text);  // no key clicks anything here
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (topic) *topic = 0;
        return Nothing(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Text(child, action, &IAccessible::get_accDefaultAction,
                    [](const reader::Facts& f) { return f.defaultAction; });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return Number(child, role, &IAccessible::get_accRole, [](const reader::Facts& f) { return RoleNumber(f.role); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return Number(child, state, &IAccessible::get_accState, [](const reader::Facts& f) { return StateBits(f.states); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        focus->vt = VT_EMPTY;
        if (!server_) return RPC_E_DISCONNECTED;
        if (node_.Facts().states.focused) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        const HWND focused = GetFocus();
        for (ReaderNode* member : node_.Members()) {
            const HWND own = member->OwnWindow();
            if (own && focused && (own == focused || IsChild(own, focused))) {
                focus->vt = VT_DISPATCH;
                focus->pdispVal = Calls().WindowObject(own, OBJID_WINDOW);
                if (focus->pdispVal) return S_OK;
                focus->vt = VT_EMPTY;
            }
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        selection->vt = VT_EMPTY;
        return server_ ? S_FALSE : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        if (!(flags & SELFLAG_TAKEFOCUS)) return DISP_E_MEMBERNOTFOUND;
        // Only what takes the keyboard's focus can be given it: the marks and labels cannot.
        HWND target = t.node->OwnWindow();
        if (!target && t.node == &node_ && !parent_ && node_.Facts().states.focusable) target = server_->Window();
        if (!target || !IsWindowEnabled(target)) return DISP_E_MEMBERNOTFOUND;
        SetFocus(target);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        const RECT r = t.node->ScreenRect();
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        end->vt = VT_EMPTY;
        const Target t = Resolve(start);
        if (t.result != S_OK) return t.result;
        const LONG count = LONG(node_.Members().size());
        LONG to = 0;
        if (t.childId == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD) to = 1;
        else if (t.childId == CHILDID_SELF && direction == NAVDIR_LASTCHILD) to = count;
        else if (t.childId != CHILDID_SELF && (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN)) to = t.childId + 1;
        else if (t.childId != CHILDID_SELF && (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP)) to = t.childId - 1;
        else if (t.childId == CHILDID_SELF) return S_FALSE;  // its siblings are its parent's to tell
        else return DISP_E_MEMBERNOTFOUND;
        if (to < 1 || to > count) return S_FALSE;
        Put(to, *end);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
        if (!found) return E_POINTER;
        found->vt = VT_EMPTY;
        if (!server_) return RPC_E_DISCONNECTED;
        const auto members = node_.Members();
        for (LONG i = 1; i <= LONG(members.size()); ++i)
            if (Within(members[size_t(i - 1)]->ScreenRect(), x, y)) {
                Put(i, *found);
                return S_OK;
            }
        if (!Within(node_.ScreenRect(), x, y)) return S_FALSE;
        found->vt = VT_I4;
        found->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        if (IAccessible* own = MemberObject(t)) return Forward(own, [](IAccessible* o, VARIANT self) {
            return o->accDoDefaultAction(self);
        });
        const reader::Facts facts = t.node->Facts();
        if (facts.defaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
        if (facts.states.unavailable) return E_FAIL;  // as the mouse, it does nothing while disabled
        server_->PostAction(*this, t.childId);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

private:
    ~ReaderObject() override = default;

    struct Target {
        HRESULT result;
        ReaderNode* node;
        LONG childId;
    };
    // The node a child id names: the object itself, or one of its members.
    Target Resolve(const VARIANT& child) const {
        if (!server_) return {RPC_E_DISCONNECTED, nullptr, 0};
        if (child.vt != VT_I4) return {E_INVALIDARG, nullptr, 0};
        if (child.lVal == CHILDID_SELF) return {S_OK, &node_, CHILDID_SELF};
        const auto members = node_.Members();
        if (child.lVal < 1 || child.lVal > LONG(members.size())) return {E_INVALIDARG, nullptr, 0};
        return {S_OK, members[size_t(child.lVal - 1)], child.lVal};
    }

    Readers::Calls& Calls() const { return server_->OwnerReaders().calls(); }

    // A member's own object: its window's, or ours for one with members; null for a simple child.
    IDispatch* ObjectOfMember(ReaderNode& member) const {
        if (const HWND own = member.OwnWindow()) return Calls().WindowObject(own, OBJID_WINDOW);
        if (ReaderObject* object = server_->ObjectOf(member)) {
            object->AddRef();
            return object;
        }
        return nullptr;
    }
    // The object to ask about a member that has one (its client's, for a window); null otherwise.
    IAccessible* MemberObject(const Target& t) const {
        if (t.childId == CHILDID_SELF) return nullptr;
        IDispatch* object = nullptr;
        if (const HWND own = t.node->OwnWindow()) object = Calls().WindowObject(own, OBJID_CLIENT);
        else if ((object = server_->ObjectOf(*t.node))) object->AddRef();
        if (!object) return nullptr;
        IAccessible* accessible = nullptr;
        object->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
        object->Release();
        return accessible;
    }
    template <typename Call>
    static HRESULT Forward(IAccessible* object, Call call) {
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const HRESULT result = call(object, self);
        object->Release();
        return result;
    }

    void Put(LONG childId, VARIANT& out) const {
        ReaderNode& member = *node_.Members()[size_t(childId - 1)];
        if (IDispatch* object = ObjectOfMember(member)) {
            out.vt = VT_DISPATCH;
            out.pdispVal = object;
            return;
        }
        out.vt = VT_I4;
        out.lVal = childId;
    }

    template <typename Getter>
    HRESULT Text(const VARIANT& child, BSTR* out, HRESULT (STDMETHODCALLTYPE IAccessible::*ask)(VARIANT, BSTR*),
                 Getter getter) {
        if (!out) return E_POINTER;
        *out = nullptr;
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        if (IAccessible* own = MemberObject(t))
            return Forward(own, [&](IAccessible* o, VARIANT self) { return (o->*ask)(self, out); });
        const std::wstring text = getter(t.node->Facts());
        if (text.empty()) return S_FALSE;
        *out = Calls().Text(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    template <typename Getter>
    HRESULT Number(const VARIANT& child, VARIANT* out, HRESULT (STDMETHODCALLTYPE IAccessible::*ask)(VARIANT, VARIANT*),
                   Getter getter) {
        if (!out) return E_POINTER;
        out->vt = VT_EMPTY;
        const Target t = Resolve(child);
        if (t.result != S_OK) return t.result;
        if (IAccessible* own = MemberObject(t))
            return Forward(own, [&](IAccessible* o, VARIANT self) { return (o->*ask)(self, out); });
        out->vt = VT_I4;
        out->lVal = getter(t.node->Facts());
        return S_OK;
    }
    HRESULT Nothing(const VARIANT& child, BSTR* out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        const Target t = Resolve(child);
        return t.result == S_OK ? S_FALSE : t.result;
    }

    ReaderServer* server_;
    ReaderNode& node_;
    LONG objectId_;
    ReaderObject* parent_;
};

// ---- a window's server ----------------------------------------------------------

ReaderServer::ReaderServer(Readers& readers, HWND window, ReaderNode& root)
    : readers_(readers), window_(window) {
    Add(root, nullptr);
    readers_.servers_.push_back(this);
}

void ReaderServer::Add(ReaderNode& node, ReaderObject* parent) {
    const LONG objectId = objects_.empty() ? LONG(OBJID_CLIENT) : LONG(objects_.size());
    auto* object = new ReaderObject(*this, node, objectId, parent);
    objects_.push_back(object);
    told_.push_back({&node, objectId, CHILDID_SELF, node.Facts()});
    const auto members = node.Members();
    for (LONG i = 1; i <= LONG(members.size()); ++i) {
        ReaderNode& member = *members[size_t(i - 1)];
        if (member.OwnWindow()) continue;  // it answers and tells for itself
        if (!member.Members().empty())
            Add(member, object);
        else
            told_.push_back({&member, objectId, i, member.Facts()});
    }
}

ReaderServer::~ReaderServer() {
    auto& servers = readers_.servers_;
    for (auto it = servers.begin(); it != servers.end(); ++it)
        if (*it == this) {
            servers.erase(it);
            break;
        }
    for (ReaderObject* object : objects_) {
        object->Disconnect();
        object->Release();
    }
}

ReaderObject* ReaderServer::ObjectOf(ReaderNode& node) const {
    for (ReaderObject* object : objects_)
        if (&object->Node() == &node) return object;
    return nullptr;
}

std::optional<LRESULT> ReaderServer::Answer(WPARAM flags, LPARAM objectId) {
    // The id comes as a 32-bit number, whatever the width of lParam.
    const LONG id = LONG(DWORD(objectId));
    ReaderObject* object = nullptr;
    if (id == OBJID_CLIENT) object = objects_[0];
    else if (id > 0 && size_t(id) < objects_.size()) object = objects_[size_t(id)];
    if (!object || !readers_.Ready()) return std::nullopt;
    const LRESULT reference = readers_.calls().lresultFromObject.Get()(__uuidof(IAccessible), flags, object);
    if (reference < 0) {
        trace::Failure(L"answer a reader", DWORD(reference), L"HRESULT");
        return std::nullopt;
    }
    return reference;
}

void ReaderServer::PostAction(const ReaderObject& object, LONG childId) {
    PostMessageW(window_, kReaderAction, WPARAM(object.Index()), LPARAM(childId));
}

bool ReaderServer::AnswerCommon(ReaderServer* server, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT& result) {
    if (!server) return false;
    result = 0;
    if (server->RunAction(message, wParam, lParam)) return true;
    if (message != WM_GETOBJECT) return false;
    const std::optional<LRESULT> reference = server->Answer(wParam, lParam);
    if (reference) result = *reference;
    return reference.has_value();
}

bool ReaderServer::RunAction(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kReaderAction) return false;
    if (wParam >= objects_.size()) return true;
    ReaderNode& node = objects_[wParam]->Node();
    const LONG childId = LONG(lParam);
    const auto members = node.Members();
    if (childId == CHILDID_SELF)
        node.DefaultAction();
    else if (childId >= 1 && childId <= LONG(members.size()))
        members[size_t(childId - 1)]->DefaultAction();
    // The action may have ended the window and this server with it: nothing more here.
    return true;
}

void ReaderServer::TellChanges() {
    for (Told& told : told_) {
        reader::Facts now = told.node->Facts();
        if (now == told.facts) continue;
        const auto changes = reader::ChangesBetween(told.facts, now);
        told.facts = std::move(now);
        for (const reader::Change change : changes) NotifyWinEvent(EventOf(change), window_, told.objectId, told.childId);
    }
}

// ---- the system's objects under our names ------------------------------------------

namespace {

// Everything as the system's object answers, but the name.
class NamedObject final : public Counted {
public:
    NamedObject(IAccessible* system, std::wstring name, decltype(&SysAllocString) allocString)
        : system_(system), name_(std::move(name)), allocString_(allocString) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return system_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return system_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return system_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return system_->Invoke(d, r, l, f, p, v, e, a);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT c, BSTR* s) override {
        if (c.vt != VT_I4 || c.lVal != CHILDID_SELF) return system_->get_accName(c, s);
        if (!s) return E_POINTER;
        *s = allocString_(name_.c_str());
        return *s ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override { return system_->get_accParent(p); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* n) override { return system_->get_accChildCount(n); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** p) override { return system_->get_accChild(c, p); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* s) override { return system_->get_accValue(c, s); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* s) override { return system_->get_accDescription(c, s); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* r) override { return system_->get_accRole(c, r); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* r) override { return system_->get_accState(c, r); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* s) override { return system_->get_accHelp(c, s); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* s, VARIANT c, LONG* t) override {
        return system_->get_accHelpTopic(s, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* s) override {
        return system_->get_accKeyboardShortcut(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* r) override { return system_->get_accFocus(r); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* r) override { return system_->get_accSelection(r); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* s) override {
        return system_->get_accDefaultAction(c, s);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG f, VARIANT c) override { return system_->accSelect(f, c); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT c) override {
        return system_->accLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG d, VARIANT s, VARIANT* e) override { return system_->accNavigate(d, s, e); }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* r) override { return system_->accHitTest(x, y, r); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override { return system_->accDoDefaultAction(c); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR s) override { return system_->put_accName(c, s); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR s) override { return system_->put_accValue(c, s); }

private:
    ~NamedObject() override { system_->Release(); }

    IAccessible* system_;
    const std::wstring name_;
    const decltype(&SysAllocString) allocString_;
};

constexpr wchar_t kNamedProperty[] = L"Velmora.ReaderName";

}  // namespace

ReaderName::ReaderName(Readers& readers, HWND control, std::function<std::wstring()> name)
    : readers_(readers), name_(std::move(name)) {
    Let(control);
    // A combo box's edit has the focus while one types: it is read by the same name.
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) Let(child);
}

void ReaderName::Let(HWND window) {
    if (!SetPropW(window, kNamedProperty, this)) return;
    const auto original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReaderName::Procedure)));
    named_.push_back({window, original});
}

ReaderName::~ReaderName() {
    for (const Named& n : named_) {
        if (!IsWindow(n.window) || GetPropW(n.window, kNamedProperty) != this) continue;
        SetWindowLongPtrW(n.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(n.original));
        RemovePropW(n.window, kNamedProperty);
    }
}

LRESULT CALLBACK ReaderName::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<ReaderName*>(GetPropW(window, kNamedProperty));
    WNDPROC original = nullptr;
    if (self)
        for (const Named& n : self->named_)
            if (n.window == window) original = n.original;
    if (!original) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Given back before its last message, so that nothing of ours runs for a window that has gone.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(window, kNamedProperty);
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
    if (message == WM_GETOBJECT && LONG(DWORD(lParam)) == OBJID_CLIENT && self->readers_.Ready()) {
        Readers::Calls& calls = self->readers_.calls();
        void* system = nullptr;
        if (SUCCEEDED(calls.standardObject.Get()(window, OBJID_CLIENT, __uuidof(IAccessible), &system)) && system) {
            auto* named = new NamedObject(static_cast<IAccessible*>(system), self->name_(), calls.allocString.Get());
            const LRESULT reference = calls.lresultFromObject.Get()(__uuidof(IAccessible), wParam, named);
            named->Release();  // the reference holds it now
            if (reference >= 0) return reference;
        }
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
}

}  // namespace tk
