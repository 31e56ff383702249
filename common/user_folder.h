// The user's own Velmora folder, %LOCALAPPDATA%\Velmora: the snapshot's place
// where C:\ cannot be written, the trace's log and the crash reports.
#pragma once

#include <optional>
#include <string>

namespace velmora {

// The user's local application data folder (asked of the system once, at the
// program's start, before any second thread); nothing when the system does not say.
std::optional<std::wstring> LocalAppData();
// The Velmora folder in it, without a final "\".
inline std::wstring VelmoraFolderIn(const std::wstring& localAppData) { return localAppData + L"\\Velmora"; }
// The Velmora folder, made (with the rights it inherits) when missing; nothing
// when it cannot be.
std::optional<std::wstring> VelmoraFolder();

}  // namespace velmora
