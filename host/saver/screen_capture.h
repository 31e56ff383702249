// The primary screen, copied straight into the bytes of a snapshot file (its
// headers, then the rows the copy fills in), so that they are written as they
// are, in one call: no conversion and no second copy of a screen-sized picture.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/handles.h"

namespace saver {

class ScreenCapture {
public:
    // Copies the screen's top-left width x height pixels; false when it cannot.
    bool Take(int width, int height);
    const std::uint8_t* Bytes() const;
    std::size_t Size() const { return size_; }

private:
    // Given back in reverse: the bitmap, then the view, then the memory both use.
    win::KernelHandle section_;
    win::MappedView view_;
    win::GdiObject<HBITMAP> bitmap_;
    std::size_t size_ = 0;
};

}  // namespace saver
