// Form Velmora_P: the settings dialog "<Velmora>". It shows the music settings
// as StartUp loaded them, lets the user choose the source, the CD track to
// repeat and the sound file, and saves them or drops them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "dialog_model.h"
#include "host/button/command.h"
#include "host/toolkit/toolkit.h"

class Velmora_P final : public tk::Form {
public:
    static Velmora_P& Instance();

private:
    Velmora_P();

    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(tk::Bool16& cancel) override;
    void ChooseSource(std::int16_t index);  // mouse-down on Img_BGM or lbl_BGM
    void MarkChoice(const dialog::ChoiceView& view);
    void Cmd_File_Click(std::int16_t index);
    void Cmd_Set_Click();
    void Cmd_Can_Click();
    void lbl_URL_Click();

    tk::Picture markOff_, markOn_;
    // What the user has done since the dialog opened: a save of settings that
    // could not be read writes only these.
    bool sourceChosen_ = false, fileChosen_ = false;
    std::wstring shownRepeat_;

    // On the dialog itself.
    tk::PictureBox Pic_C0{*this, RGB(224, 224, 224)};  // Pic_C(0): the panel of the music settings
    tk::Label lbl7{*this};                              // lbl(7): the credit line with the version
    tk::Label lbl_URL{*this};                           // the home-page link
    button::Command Cmd_Set;                            // "設定": save and close
    button::Command Cmd_Can;                            // "ｷｬﾝｾﾙ": close without saving
    // Img_Ra(0), Img_Ra(1): the unchosen and chosen marks, kept right of the client area, never seen.
    tk::ImageControl Img_Ra[2] = {tk::ImageControl{*this}, tk::ImageControl{*this}};

    // In the panel Pic_C(0).
    tk::Shape Shape3_3{Pic_C0};  // Shape3(3): the frame round the heading
    tk::Label lbl15{Pic_C0};     // lbl(15): the heading "BGM"
    // Img_BGM(i), lbl_BGM(i): the mark and the name of music source i (0 none, 1 CD, 2 sound file).
    tk::ImageControl Img_BGM[3] = {tk::ImageControl{Pic_C0}, tk::ImageControl{Pic_C0}, tk::ImageControl{Pic_C0}};
    tk::Label lbl_BGM[3] = {tk::Label{Pic_C0}, tk::Label{Pic_C0}, tk::Label{Pic_C0}};
    tk::ComboBox BGM_Repeat{Pic_C0};  // the CD track to repeat
    tk::Label lbl14{Pic_C0};          // lbl(14): the repeat box's caption
    button::Command Cmd_File0;        // Cmd_File(0), "...": opens the file chooser
    tk::Label lbl_Fname0{Pic_C0};     // lbl_Fname(0): the sound file's path
};
