// Module Velmora_B: the entry procedure, the settings record and the helpers
// that start-up, the saver window and the dialog share.
#pragma once

#include <cstdint>
#include <string>

#include "settings.h"

namespace Velmora_B {

// The settings record, loaded once by StartUp.
extern settings::Record Settings;
// Saver mode: the display counter ShowCursor returned when StartUp hid the cursor.
extern std::int32_t cursorCount;

void StartUp();
void LoadSettings();
bool FileExists(const std::wstring& path);

}  // namespace Velmora_B
