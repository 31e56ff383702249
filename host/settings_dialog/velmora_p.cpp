#include "velmora_p.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "common/late_library.h"
#include "common/trace.h"
#include "dialog_model.h"
#include "host/resources.h"
#include "host/startup/velmora_b.h"
#include "host/toolkit/ansi.h"
#include "version.h"

namespace {

// Every label and button of the dialog: ＭＳ Ｐゴシック 9.75 pt, Japanese character set.
const tk::FontSpec kDialogFont{L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", 9.75, 400, 128};

tk::PropertyBag ButtonProperties(const wchar_t* caption) {
    return {{"Caption", std::wstring(caption)}, {"Font", kDialogFont}};
}

void SetUpLabel(tk::Label& label, double left, double top, double width, double height,
                const std::wstring& caption, COLORREF colour, bool autoSize) {
    label.Move(left, top, width, height);
    label.SetFont(kDialogFont);
    label.SetForeColor(colour);
    label.SetCaption(caption);
    label.SetAutoSize(autoSize);
}

// A sound file whose path has no form in the ANSI code page (not even a short
// one) cannot be stored in the settings file.
std::wstring UnstorableFileMessage(const std::wstring& path) {
    return L"このﾌｧｲﾙの名前は設定ﾌｧｲﾙに保存できません。\n" + path +
           L"\n\nﾌｧｲﾙの名前を変えるか、ほかのﾌｧｲﾙを選んでください。";
}

// Horizontal lines, one per row, from row 0 to the last row inclusive.
void PaintBands(tk::Picture& image, int width, int height, dialog::Rgb (*band)(int)) {
    const auto last = dialog::LastBandRow(height);
    if (!last) return;
    for (int y = 0; y <= *last; ++y) {
        const dialog::Rgb c = band(dialog::BandLevel(y, height));
        image.Line(0, y, width, y, RGB(c.red, c.green, c.blue));
    }
}

win::LateLibrary comdlg32(L"comdlg32.dll");
win::LateLibrary shell32(L"shell32.dll");

// The file chooser could not be opened: the dialog stays as it was.
constexpr wchar_t kNoChooserMessage[] = L"ﾌｧｲﾙを選ぶ画面を開けませんでした。";

}  // namespace

Velmora_P& Velmora_P::Instance() {
    static Velmora_P form;
    return form;
}

Velmora_P::Velmora_P()
    : Cmd_Set(*this, 0, 4860, 3000, 1155, 375, ButtonProperties(L"設定")),
      Cmd_Can(*this, 0, 6060, 3000, 1155, 375, ButtonProperties(L"ｷｬﾝｾﾙ")),
      Cmd_File0(Pic_C0, 0, 420, 1740, 615, 315, ButtonProperties(L"...")) {
    caption_ = L"<Velmora>";
    border_ = Border::FixedSingle;
    clientWidth_ = 7440;
    clientHeight_ = 3645;
    backColor_ = RGB(192, 192, 192);
    icon_ = tk::IconResource(IDI_VELMORA);
    autoRedraw_ = true;
    tabOrder_ = {&BGM_Repeat, &Cmd_File0, &Cmd_Set, &Cmd_Can};
    // It opens on the primary monitor, sharp at the system's scale; dragged to a
    // monitor of another scale, Windows stretches it so that it keeps its size.
    systemScale_ = true;

    markOff_.LoadResource(IDR_MARK_OFF);
    markOn_.LoadResource(IDR_MARK_ON);

    Pic_C0.Move(180, 240, 7035, 2475);
    SetUpLabel(lbl7, 180, 2880, 2475, 195, L"Velmora Ver." VELMORA_VERSION_W, RGB(255, 255, 255), true);
    SetUpLabel(lbl_URL, 180, 3120, 3105, 195, VELMORA_HOME_URL_W, RGB(255, 255, 255), true);
    tk::FontSpec underlined = kDialogFont;
    underlined.underline = true;
    lbl_URL.SetFont(underlined);
    lbl_URL.mousePointer = tk::CursorResource(IDC_LINK_HAND);
    lbl_URL.Click = [this] { lbl_URL_Click(); };
    Img_Ra[0].Move(8040, 300, 180, 180);
    Img_Ra[0].SetPicture(&markOff_);
    Img_Ra[1].Move(8040, 600, 180, 180);
    Img_Ra[1].SetPicture(&markOn_);

    Shape3_3.Move(300, 300, 1695, 315);
    SetUpLabel(lbl15, 300, 360, 1665, 195, L"BGM", RGB(0, 0, 0), false);
    lbl15.SetAlignment(tk::Alignment::Center);
    const double rows[3] = {1140, 840, 1440};  // none, music CD, sound file
    const wchar_t* names[3] = {L"なし", L"音楽CD", L"MP3、WAV"};
    const double widths[3] = {330, 645, 900};
    for (std::int16_t i = 0; i < 3; ++i) {
        Img_BGM[i].Move(420, rows[i], 195, 195);
        SetUpLabel(lbl_BGM[i], 660, rows[i], widths[i], 195, names[i], RGB(0, 0, 0), true);
        Img_BGM[i].MouseDown = lbl_BGM[i].MouseDown = [this, i](int, int, double, double) { ChooseSource(i); };
    }
    BGM_Repeat.Move(1680, 780, 615, 300);
    SetUpLabel(lbl14, 2340, 840, 990, 195, L"曲目をﾘﾋﾟｰﾄ", RGB(0, 0, 0), true);
    SetUpLabel(lbl_Fname0, 1080, 1740, 5595, 495, L"", RGB(0, 0, 0), false);

    Cmd_File0.Click = [this](std::int16_t index) { Cmd_File_Click(index); };
    Cmd_Set.Click = [this](std::int16_t) { Cmd_Set_Click(); };
    Cmd_Can.Click = [this](std::int16_t) { Cmd_Can_Click(); };
}

void Velmora_P::Form_Load() {
    const settings::Record& s = Velmora_B::Settings;
    if (const auto place = dialog::Placement(tk::ScreenWidth(), tk::ScreenHeight(), Width(), Height()))
        Move(place->left, place->top, Width(), Height());
    Velmora_B::InitializeButtons(*this);
    BGM_Repeat.SetEnabled(false);
    const dialog::ChoiceView view = dialog::ChoiceFor(s.musicSource);
    MarkChoice(view);
    Cmd_File0.SetEnabled(view.fileEnabled);
    shownRepeat_ = dialog::TrackText(s.repeatTrack);
    BGM_Repeat.SetText(shownRepeat_);  // while the list is still empty
    for (const auto& item : dialog::TrackList()) BGM_Repeat.AddItem(item);
    lbl_Fname0.SetCaption(s.soundFilePath);
    Velmora_B::TakeAnchor();
    Velmora_B::AnimateOpen(hWnd());
    tk::SetMousePointer(tk::MousePointer::Default);
}

void Velmora_P::Form_Resize() {
    PaintBands(Image(), ScaleWidth(), ScaleHeight(), dialog::DialogBand);
    PaintBands(Pic_C0.Image(), Pic_C0.ScaleWidth(), Pic_C0.ScaleHeight(), dialog::PanelBand);
    Refresh();
}

void Velmora_P::ChooseSource(std::int16_t index) {
    Velmora_B::Settings.musicSource = index;
    sourceChosen_ = true;
    const dialog::ChoiceView view = dialog::ChoiceFor(index);
    MarkChoice(view);
    // Straight to the new states, what turns on first: a control that stays
    // enabled keeps the focus, and one that is turned off hands it to the next
    // control that the choice leaves enabled.
    if (view.fileEnabled) Cmd_File0.SetEnabled(true);
    if (!view.repeatEnabled) BGM_Repeat.SetEnabled(false);
    if (!view.fileEnabled) Cmd_File0.SetEnabled(false);
}

// Every mark shows the not-selected picture but the chosen one; the repeat box
// is enabled for the music CD.
void Velmora_P::MarkChoice(const dialog::ChoiceView& view) {
    for (auto& mark : Img_BGM) mark.SetPicture(Img_Ra[0].GetPicture());
    if (view.selectedMark >= 0) Img_BGM[view.selectedMark].SetPicture(Img_Ra[1].GetPicture());
    if (view.repeatEnabled) BGM_Repeat.SetEnabled(true);
}

void Velmora_P::Cmd_File_Click(std::int16_t) {
    settings::Record& s = Velmora_B::Settings;
    // The chooser's texts are read on screen, so they go through the wide form.
    static const wchar_t kFilter[] = L"BGMﾌｧｲﾙ (MP3 WAV)\0*.MP3;*.WAV\0";
    std::vector<wchar_t> file(255, L'\0'), fileTitle(255, L'\0');
    OPENFILENAMEW record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = hWnd();
    record.hInstance = GetModuleHandleW(nullptr);
    record.lpstrFilter = kFilter;
    record.lpstrFile = file.data();
    record.nMaxFile = 255;
    record.lpstrFileTitle = fileTitle.data();
    record.nMaxFileTitle = 255;
    record.lpstrInitialDir = s.lastFolder.c_str();
    record.lpstrTitle = L"ﾌｧｲﾙを開く";
    record.Flags = 0;
    const auto getOpenFileName = comdlg32.Find<decltype(&GetOpenFileNameW)>("GetOpenFileNameW");
    if (!getOpenFileName) {
        tk::MsgBox(kNoChooserMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (getOpenFileName(&record) <= 0) {
        // Cancelled, or the chooser failed: only a failure has an error code.
        const auto extendedError = comdlg32.Find<decltype(&CommDlgExtendedError)>("CommDlgExtendedError");
        const DWORD error = extendedError ? extendedError() : 0;
        if (error != 0) {
            trace::Failure(L"open the file chooser", error, L"CommDlgExtendedError");
            tk::MsgBox(kNoChooserMessage, MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    // Say at once that this file cannot be kept, rather than at the save; the earlier choice stays.
    if (!Velmora_B::CanStorePath(file.data())) {
        tk::MsgBox(UnstorableFileMessage(file.data()), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    fileChosen_ = true;
    s.soundFilePath = file.data();
    lbl_Fname0.SetCaption(s.soundFilePath);
    s.lastFolder = settings::FolderOf(s.soundFilePath);
}

void Velmora_P::Cmd_Set_Click() {
    settings::Record& s = Velmora_B::Settings;
    const std::wstring repeatText = BGM_Repeat.Text();
    s.repeatTrack = dialog::RepeatTrackFromText(repeatText);
    settings::Changes which;  // all three keys
    if (Velmora_B::settingsUnread) which = {sourceChosen_, repeatText != shownRepeat_, fileChosen_};
    // Not saved: say why, and stay open so that the user can choose again or cancel.
    switch (Velmora_B::SaveSettings(which)) {
        case settings::SaveResult::Saved:
            Unload();
            return;
        case settings::SaveResult::FileNotWritten:
            tk::MsgBox(L"設定を保存できませんでした。\n" + Velmora_B::SettingsFile(), MB_OK | MB_ICONEXCLAMATION);
            return;
        case settings::SaveResult::SoundFileNotStorable:
            tk::MsgBox(L"設定を保存できませんでした。\n" + UnstorableFileMessage(s.soundFilePath),
                       MB_OK | MB_ICONEXCLAMATION);
            return;
    }
}

void Velmora_P::Cmd_Can_Click() { Unload(); }

void Velmora_P::Form_Unload(tk::Bool16&) { Velmora_B::AnimateClose(hWnd()); }

void Velmora_P::lbl_URL_Click() {
    tk::SetMousePointer(tk::MousePointer::Hourglass);
    // A page that does not open is skipped, and traced.
    if (const auto shellExecute = shell32.Find<decltype(&ShellExecuteA)>("ShellExecuteA")) {
        const auto result = reinterpret_cast<INT_PTR>(
            shellExecute(hWnd(), "open", ansi::FromWide(lbl_URL.Caption()).c_str(), "", "", SW_SHOWNORMAL));
        // Values up to 32 are errors, most of them Win32 codes.
        if (result <= 32) trace::Win32Failure(L"open the home page " + lbl_URL.Caption(), DWORD(result));
    }
    tk::SetMousePointer(tk::MousePointer::Default);
}
