// Form Velmora_P: the settings dialog "<Velmora>". It shows the music settings
// of its run, lets the user choose the source, the CD track to repeat and the
// sound file, and saves them or drops them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/late_library.h"
#include "host/settings_dialog/velmora_p_rule.h"
#include "host/button/command.h"
#include "host/settings/settings_rule.h"
#include "host/toolkit/toolkit.h"

namespace dialog {

// What the dialog works on, owned by its run: the settings as they were
// loaded, and the file they are saved to.
struct SettingsSource {
    settings::Platform& platform;
    std::wstring appFolder;
    settings::Record& record;
    bool unread;  // the file was there but could not be read: the record holds the defaults
};

}  // namespace dialog

class Velmora_P final : public tk::Form {
public:
    Velmora_P(tk::Program& program, dialog::SettingsSource source);

private:
    void PlaceOwnControls();
    void PlacePanel();
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(tk::Bool16& cancel) override;
    void Form_ThemeChanged() override;
    void PaintBackground();
    void MakeMarks();
    void ChooseSource(std::int16_t index);  // mouse-down on a source's mark or name
    void MarkChoice(const dialog::ChoiceView& view);
    void ShowMarks(int selected);
    void ChooseFile();
    void Save();
    void OpenHomePage();
    void TakeAnchor();
    void Animate(bool opening);

    dialog::SettingsSource source_;
    win::LateLibrary comdlg32_{L"comdlg32.dll"};
    win::LateLibrary shell32_{L"shell32.dll"};
    tk::Picture markOff_, markOn_;
    // The marks as a high-contrast theme shows them: drawn in its colours.
    tk::Picture plainMarkOff_, plainMarkOn_;
    // What the user has done since the dialog opened: a save of settings that
    // could not be read writes only these.
    bool sourceChosen_ = false, fileChosen_ = false;
    std::wstring shownRepeat_;
    // Where the mouse pointer was when the dialog opened: its animations start and end there.
    std::int16_t anchorX_ = 0, anchorY_ = 0;

    // On the dialog itself.
    tk::PictureBox musicPanel{*this, RGB(224, 224, 224)};  // the panel of the music settings
    tk::Label versionLine{*this};                          // the credit line with the version
    tk::Label homePageLink{*this};
    button::Command saveButton;    // "設定": save and close
    button::Command cancelButton;  // "ｷｬﾝｾﾙ": close without saving

    // In the music panel.
    tk::Shape headingFrame{musicPanel};
    tk::Label heading{musicPanel};  // "BGM"
    // The mark and the name of music source i (0 none, 1 CD, 2 sound file).
    tk::ImageControl sourceMarks[3] = {tk::ImageControl{musicPanel}, tk::ImageControl{musicPanel},
                                       tk::ImageControl{musicPanel}};
    tk::Label sourceNames[3] = {tk::Label{musicPanel}, tk::Label{musicPanel}, tk::Label{musicPanel}};
    tk::ComboBox repeatBox{musicPanel};  // the CD track to repeat
    tk::Label repeatCaption{musicPanel};
    button::Command chooseFileButton;  // "...": opens the file chooser
    tk::Label soundFileLabel{musicPanel};  // the sound file's path

    // What a screen reader is told the dialog holds, in reading order: the
    // three choices as radio buttons under the heading, each control, each text.
    tk::ChoiceNode choiceNodes[3] = {
        {sourceMarks[0], sourceNames[0], [this] { return source_.record.musicSource == 0; }},
        {sourceMarks[1], sourceNames[1], [this] { return source_.record.musicSource == 1; }},
        {sourceMarks[2], sourceNames[2], [this] { return source_.record.musicSource == 2; }},
    };
    tk::GroupNode musicNode{heading, {&choiceNodes[1], &choiceNodes[0], &choiceNodes[2]}};  // as they stand
    tk::WindowNode repeatNode{repeatBox};
    tk::LabelNode repeatCaptionNode{repeatCaption};
    tk::WindowNode chooseFileNode{chooseFileButton};
    tk::LabelNode soundFileNode{soundFileLabel};
    tk::LabelNode versionNode{versionLine};
    tk::LabelNode homePageNode{homePageLink, tk::LabelNode::Kind::Link};
    tk::WindowNode saveNode{saveButton};
    tk::WindowNode cancelNode{cancelButton};
};
