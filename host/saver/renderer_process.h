// The renderer's process, held from its start to the end of the saver run.
// The host started it, so it knows for certain when it has ended, whatever
// windows other programs show under the renderer's title.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/toolkit/application.h"
#include "common/handles.h"

namespace saver {

class RendererProcess {
public:
    // Starts the program as a normal window with the focus.
    void Start(const std::wstring& program, const std::vector<std::wstring>& arguments) {
        process_ = tk::Shell(program, 1, arguments);
    }

    // True once the process has ended, and when it could not be started.
    bool Ended() const { return !process_ || WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }

private:
    win::KernelHandle process_;
};

}  // namespace saver
