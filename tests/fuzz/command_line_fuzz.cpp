// libFuzzer target: the command line decides the mode, whatever it holds.
#include <cstddef>
#include <cstdint>

#include "common/arguments.h"
#include "tests/fuzz/fuzz_text.h"
#include "host/startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring arguments = velmora::ArgumentsOf(FuzzText(data, size));
    const startup::Run run = startup::ChooseRun(arguments);
    const std::int32_t parent = startup::PreviewParent(arguments);
    // Only the letter decides: a preview needs "P", the cursor is hidden only for "S".
    if (run == startup::Run::Preview && startup::ModeLetter(arguments) != L'P') __builtin_trap();
    if (startup::HidesCursor(arguments) && run != startup::Run::Saver) __builtin_trap();
    (void)parent;
    return 0;
}
