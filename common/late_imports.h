// The libraries the renderer binds at their first call instead of importing
// them (cmake/late_imports.cmake), and the delay-load helper's hooks for them
// (common/late_imports.cpp): each comes from the system folder alone, and
// one that cannot be had never ends the program.
#pragma once

namespace win {

// Loads OpenGL and GLU from the system folder now, and binds every function
// the program calls in them; false, traced, when either cannot be had (or
// lacks one of them), and the caller then draws nothing. Bound all at once,
// no call of theirs goes through the delay-load helper, whose 64-bit thunks
// (dlltool's) keep a call's integer arguments for it but not its
// floating-point ones.
bool BindOpenGl();

}  // namespace win
