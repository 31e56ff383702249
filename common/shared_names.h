// What the host and the renderer must agree on, spelled once for both
// programs: they share no memory and exchange no messages, only a file and a
// window title.
#pragma once

namespace velmora {

// Class name and title of the renderer's window; the host watches for the
// title and takes the window's end as the end of the saver run.
constexpr wchar_t kRendererTitle[] = L"Velmora_VC";

// The renderer's file, beside the host's in the install folder; the host starts it.
constexpr wchar_t kRendererFile[] = L"Velmora.dll";

// Where the host writes the desktop snapshot and the renderer reads it, unless
// the host names another place on the renderer's command line.
constexpr wchar_t kUsualSnapshot[] = L"C:\\Velmora.bmp";

// Named instead when no place could be written: the null device, an empty
// file. The renderer then draws plain layers by design, and reads nothing.
constexpr wchar_t kNoSnapshot[] = L"NUL";

}  // namespace velmora
