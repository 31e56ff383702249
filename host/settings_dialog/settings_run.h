// One settings run: it owns the settings as the start-up loaded them and the
// dialog that shows them. It shows the dialog modally and ends the program
// when it closes, after its own teardown.
#pragma once

#include <memory>
#include <string>

#include "common/handles.h"
#include "host/settings/settings_rule.h"
#include "host/toolkit/toolkit.h"
#include "host/settings_dialog/velmora_p.h"

namespace dialog {

class SettingsRun final : public tk::RunObject {
public:
    struct Needs {
        std::unique_ptr<settings::Platform> platform;
        std::wstring appFolder;
        settings::Record settings;
        bool unread = false;         // the file was there but could not be read
        win::KernelHandle oneDialog;  // held while the dialog is open: one dialog at a time
    };
    SettingsRun(tk::Program& program, Needs needs);

    void Start();

private:
    tk::Program& program_;
    Needs needs_;
    Velmora_P dialog_;
};

}  // namespace dialog
