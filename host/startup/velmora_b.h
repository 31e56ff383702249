// Module Velmora_B: the entry procedure, the settings record and the helpers
// that start-up, the saver window and the dialog share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "settings.h"

namespace tk {
class Form;
}

namespace Velmora_B {

// The settings record, loaded once by StartUp.
extern settings::Record Settings;
// The settings file was there but could not be read: the record holds the defaults.
extern bool settingsUnread;
// Saver mode: the display counter ShowCursor returned when StartUp hid the cursor.
extern std::int32_t cursorCount;
// Where the mouse pointer was when the dialog opened: its animations start and end there.
extern std::int16_t anchorX, anchorY;

void StartUp();
void LoadSettings();
bool FileExists(const std::wstring& path);
std::wstring SettingsFile();
// Writes the record's keys (those the user changed, when the file could not be read).
settings::SaveResult SaveSettings(const settings::Changes& which);
// True when the path of a sound file can be stored in the settings file.
bool CanStorePath(const std::wstring& path);

// Runs Initialize on every button of the form, those in its picture boxes included.
void InitializeButtons(tk::Form& form);
void TakeAnchor();
void AnimateOpen(HWND window);
void AnimateClose(HWND window);

}  // namespace Velmora_B
