// The application-wide part of the toolkit: the command line,
// the program's folder and title, message boxes, the screen, launching
// programs, the mouse pointer and resources.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/handles.h"
#include "host/toolkit/contrast.h"

namespace tk {

// Booleans of the toolkit: true is -1, false is 0.
using Bool16 = std::int16_t;
constexpr Bool16 kFalse = 0;
constexpr Bool16 kTrue = -1;

std::wstring CommandLine();  // arguments after the program name
std::wstring AppPath();     // the program's folder, without a final "\"
std::wstring AppTitle();    // the message-box caption
int MsgBox(const std::wstring& text, UINT style);

// 1440 twips an inch at the screen's logical resolution: 15 at 96 dpi, 10 at
// 144, 7.5 at 192. Not rounded, so that a form keeps its size in inches at
// every scale.
double TwipsPerPixelX();
double TwipsPerPixelY();
// Twips to whole pixels of the screen and back, to the nearest.
int ToPixelsX(double twips);
int ToPixelsY(double twips);
int ToTwipsX(double pixels);
int ToTwipsY(double pixels);
int ScreenWidth();   // twips, to the nearest
int ScreenHeight();  // twips, to the nearest

// From now on the windows this thread makes are laid out at the system's
// scale, and Windows stretches them on a monitor of another scale (Windows 10
// version 1607 and later; before that, and for the program's other windows,
// its manifest rules: real pixels on every monitor).
void UseSystemScale();

// Starts a program given by its full path (never searched for), with the
// toolkit's window style (1: normal, with the focus, and so let take the
// foreground) and its arguments, each passed whole. Returns its process, or
// none when it could not be started (traced).
win::KernelHandle Shell(const std::wstring& program, int windowStyle, const std::vector<std::wstring>& arguments = {});

// The application-wide mouse pointer (the program holds which one is in
// force), and showing it now: the next WM_SETCURSOR may be far off while a
// call blocks.
enum class MousePointer { Default, Hourglass };
void ShowMousePointer(MousePointer pointer);

// Whether the system's high-contrast theme is on (SPI_GETHIGHCONTRAST).
bool SystemHighContrast();
// A colour of the system's, as the theme sets it now.
COLORREF SystemColourOf(SystemColour colour);

// Icons and cursors stored with the program (shared handles, never freed).
HICON IconResource(int id);
HCURSOR CursorResource(int id);

}  // namespace tk
