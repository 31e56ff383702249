// The whole virtual screen, every monitor at its place, copied straight into
// the bytes of a snapshot file (its headers, then the rows the copy fills in),
// so that they are written as they are, in one call: no conversion and no
// second copy of a screen-sized picture. With one monitor that is the primary
// screen, as it always was.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/handles.h"

namespace saver {

class ScreenCapture {
public:
    // Copies every monitor into its place in the bounding rectangle of them
    // all; what no monitor covers stays black. False when it cannot, the
    // failed step traced.
    bool Take();
    const std::uint8_t* Bytes() const;
    std::size_t Size() const { return size_; }
    // The copy's top-left corner on the screen (negative when a monitor lies
    // left of or above the primary).
    int Left() const { return left_; }
    int Top() const { return top_; }

private:
    // The file's bytes in shared memory, its headers written and a bitmap on
    // its rows; false when it cannot be had.
    bool MakeRoom(int width, int height, std::uint64_t total);
    void CopyMonitors(int width, int height);

    // Given back in reverse: the bitmap, then the view, then the memory both use.
    win::KernelHandle section_;
    win::MappedView view_;
    win::GdiObject<HBITMAP> bitmap_;
    std::size_t size_ = 0;
    int left_ = 0;
    int top_ = 0;
};

}  // namespace saver
