// Which DPI awareness a window is made under to live in another.
#include <gtest/gtest.h>

#include "host/toolkit/awareness.h"

namespace {

// The system's calls as a window of one awareness and a thread of another see them.
class FakeAwareness final : public tk::AwarenessCalls {
public:
    bool present = true;
    bool refused = false;  // the thread's awareness cannot be set
    Context thread = "the thread's own";
    std::vector<std::string> calls;

    bool Present() override { return present; }
    Context OfWindow(Window window) override {
        calls.push_back("of window");
        return window == kBox ? kBoxAwareness : nullptr;
    }
    Context SetForThread(Context context) override {
        calls.push_back(std::string("set ") + static_cast<const char*>(context));
        if (refused) return nullptr;
        const Context before = thread;
        thread = context;
        return before;
    }

    static constexpr Window kBox = "the box";
    static constexpr Context kBoxAwareness = "the box's";
};

TEST(ToolkitTest, AWindowIsMadeUnderTheAwarenessOfTheWindowItGoesInto) {
    FakeAwareness system;
    {
        const tk::AwarenessLike box(system, FakeAwareness::kBox);
        EXPECT_STREQ(static_cast<const char*>(system.thread), "the box's") << "while the window is made";
    }
    EXPECT_STREQ(static_cast<const char*>(system.thread), "the thread's own") << "afterwards";
    EXPECT_EQ(system.calls, (std::vector<std::string>{"of window", "set the box's", "set the thread's own"}));
}

TEST(ToolkitTest, WhereTheAwarenessCannotBeToldTheThreadKeepsItsOwn) {
    const struct {
        const char* name;
        bool present;
        bool refused;
        const void* parent;
        std::vector<std::string> calls;
    } cases[] = {
        // Before Windows 10 version 1607: neither call, one awareness for the process.
        {"an older Windows", false, false, FakeAwareness::kBox, {}},
        {"a handle that names no window", true, false, "no window", {"of window"}},
        {"the system refuses the box's awareness", true, true, FakeAwareness::kBox,
         {"of window", "set the box's"}},  // and nothing to give back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAwareness system;
        system.present = c.present;
        system.refused = c.refused;
        { const tk::AwarenessLike box(system, c.parent); }
        EXPECT_EQ(system.calls, c.calls);
        EXPECT_STREQ(static_cast<const char*>(system.thread), "the thread's own");
    }
}

}  // namespace
