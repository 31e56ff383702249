#include "common/renderer_arguments.h"

#include <optional>

#include "common/numbers.h"

namespace velmora {

namespace {

std::optional<int> WholeNumber(const std::wstring& text) {
    const auto number = numbers::TextAsNumber(text);
    const auto value = number ? numbers::ToInt32(*number) : std::nullopt;
    if (!value || double(*value) != *number) return std::nullopt;  // no fractions
    return int(*value);
}

}  // namespace

std::vector<std::wstring> RendererCommand(const RendererArguments& arguments) {
    const bool moved = arguments.snapshotLeft != 0 || arguments.snapshotTop != 0;
    if (!moved && arguments.snapshot == kUsualSnapshot) return {};
    std::vector<std::wstring> command = {arguments.snapshot};
    if (moved) {
        command.push_back(std::to_wstring(arguments.snapshotLeft));
        command.push_back(std::to_wstring(arguments.snapshotTop));
    }
    return command;
}

RendererArguments ReadRendererArguments(const std::vector<std::wstring>& arguments) {
    RendererArguments read;
    if (arguments.empty()) return read;
    read.snapshot = arguments[0];
    if (arguments.size() >= 3) {
        const auto left = WholeNumber(arguments[1]);
        const auto top = WholeNumber(arguments[2]);
        // A corner is taken whole or not at all.
        if (left && top) {
            read.snapshotLeft = *left;
            read.snapshotTop = *top;
        }
    }
    return read;
}

}  // namespace velmora
