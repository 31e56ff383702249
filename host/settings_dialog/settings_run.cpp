#include "host/settings_dialog/settings_run.h"

#include <utility>

namespace dialog {

SettingsRun::SettingsRun(tk::Program& program, Needs needs)
    : program_(program),
      needs_(std::move(needs)),
      dialog_(program, {*needs_.platform, needs_.appFolder, needs_.settings, needs_.unread}) {}

void SettingsRun::Start() {
    // The dialog would show defaults as if they were stored: say so before it opens.
    if (needs_.unread)
        tk::MsgBox(L"設定ﾌｧｲﾙを読み込めませんでした。ほかのﾌﾟﾛｸﾞﾗﾑが使用中の可能性があります。\n" +
                       settings::IniPath(needs_.appFolder) +
                       L"\n\n保存するときは、ここで変更した設定だけを書き込みます。",
                   MB_OK | MB_ICONEXCLAMATION);
    dialog_.Show(true);
    program_.End();
}

}  // namespace dialog
