// Whether the pixel format the renderer got is drawn by the system's own
// software OpenGL (OpenGL 1.1 on the processor, slow at full screen) rather
// than by the display driver: where the driver is missing or failed to load
// (a virtual machine, a Remote Desktop session, a broken install). Plain C++
// so the tests can check it; the renderer reads the flags of the format it
// chose (a PIXELFORMATDESCRIPTOR's dwFlags) and says so in its log.
#pragma once

#include <cstdint>

namespace effect {

// The flags' values as the system defines them (PFD_GENERIC_FORMAT and
// PFD_GENERIC_ACCELERATED; the Windows side checks that they agree).
constexpr std::uint32_t kGenericFormat = 0x00000040;
constexpr std::uint32_t kGenericAccelerated = 0x00001000;

// A generic format is the system's own; one that a driver accelerates
// through the system's generic layer is still the driver's.
constexpr bool IsSoftwareFormat(std::uint32_t flags) {
    return (flags & kGenericFormat) != 0 && (flags & kGenericAccelerated) == 0;
}

}  // namespace effect
