#include "snapshot.h"

namespace saver {

std::wstring PrivateFileSddl(const std::wstring& userSid) {
    // Owner the user; a protected DACL, nothing inherited: full access for the user and SYSTEM.
    return L"O:" + userSid + L"D:P(A;;FA;;;" + userSid + L")(A;;FA;;;SY)";
}

std::wstring UserSnapshotFolder(const std::wstring& localAppData) { return localAppData + L"\\Velmora"; }

std::wstring UserSnapshotPath(const std::wstring& localAppData) {
    return UserSnapshotFolder(localAppData) + L"\\Velmora.bmp";
}

}  // namespace saver
