#include "host/settings_dialog/velmora_p.h"

#include <commdlg.h>
#include <shellapi.h>

#include <utility>
#include <vector>

#include "common/trace.h"
#include "host/resources.h"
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

// The file chooser could not be opened: the dialog stays as it was.
constexpr wchar_t kNoChooserMessage[] = L"ﾌｧｲﾙを選ぶ画面を開けませんでした。";

}  // namespace

Velmora_P::Velmora_P(tk::Program& program, dialog::SettingsSource source)
    : Form(program),
      source_(std::move(source)),
      saveButton(*this, 0, 4860, 3000, 1155, 375, ButtonProperties(L"設定")),
      cancelButton(*this, 0, 6060, 3000, 1155, 375, ButtonProperties(L"ｷｬﾝｾﾙ")),
      chooseFileButton(musicPanel, 0, 420, 1740, 615, 315, ButtonProperties(L"...")) {
    caption_ = L"<Velmora>";
    border_ = Border::FixedSingle;
    clientWidth_ = 7440;
    clientHeight_ = 3645;
    backColor_ = RGB(192, 192, 192);
    icon_ = tk::IconResource(IDI_VELMORA);
    autoRedraw_ = true;
    tabOrder_ = {&repeatBox, &chooseFileButton, &saveButton, &cancelButton};
    closeOnEscape_ = true;
    readerLayout_ = {&musicNode, &repeatNode, &repeatCaptionNode, &chooseFileNode, &soundFileNode,
                     &versionNode, &homePageNode, &saveNode, &cancelNode};
    // It opens on the primary monitor, sharp at the system's scale; dragged to a
    // monitor of another scale, Windows stretches it so that it keeps its size.
    systemScale_ = true;

    markOff_.LoadResource(IDR_MARK_OFF);
    markOn_.LoadResource(IDR_MARK_ON);
    MakeMarks();
    PlaceOwnControls();
    PlacePanel();
}

// The panel, the credit line, the home-page link and the two buttons under it.
void Velmora_P::PlaceOwnControls() {
    musicPanel.Move(180, 240, 7035, 2475);
    SetUpLabel(versionLine, 180, 2880, 2475, 195, L"Velmora Ver." VELMORA_VERSION_W, RGB(255, 255, 255), true);
    SetUpLabel(homePageLink, 180, 3120, 3105, 195, VELMORA_HOME_URL_W, RGB(255, 255, 255), true);
    tk::FontSpec underlined = kDialogFont;
    underlined.underline = true;
    homePageLink.SetFont(underlined);
    homePageLink.mousePointer = tk::CursorResource(IDC_LINK_HAND);
    homePageLink.SetContrastColour(tk::SystemColour::HotLight);
    homePageLink.Click = [this] { OpenHomePage(); };
    saveButton.Click = [this](std::int16_t) { Save(); };
    cancelButton.Click = [this](std::int16_t) { Unload(); };
}

// The heading, the three sources, the repeat box and the sound file.
void Velmora_P::PlacePanel() {
    headingFrame.Move(300, 300, 1695, 315);
    SetUpLabel(heading, 300, 360, 1665, 195, L"BGM", RGB(0, 0, 0), false);
    heading.SetAlignment(tk::Alignment::Center);
    const double rows[3] = {1140, 840, 1440};  // none, music CD, sound file
    const wchar_t* names[3] = {L"なし", L"音楽CD", L"MP3、WAV"};
    const double widths[3] = {330, 645, 900};
    for (std::int16_t i = 0; i < 3; ++i) {
        sourceMarks[i].Move(420, rows[i], 195, 195);
        SetUpLabel(sourceNames[i], 660, rows[i], widths[i], 195, names[i], RGB(0, 0, 0), true);
        sourceMarks[i].MouseDown = sourceNames[i].MouseDown = [this, i](int, int, double, double) {
            ChooseSource(i);
        };
    }
    repeatBox.Move(1680, 780, 615, 300);
    SetUpLabel(repeatCaption, 2340, 840, 990, 195, L"曲目をﾘﾋﾟｰﾄ", RGB(0, 0, 0), true);
    repeatBox.NamedBy(repeatCaption);
    SetUpLabel(soundFileLabel, 1080, 1740, 5595, 495, L"", RGB(0, 0, 0), false);
    chooseFileButton.Click = [this](std::int16_t) { ChooseFile(); };
}

void Velmora_P::Form_Load() {
    const settings::Record& s = source_.record;
    if (const auto place = dialog::Placement(tk::ScreenWidth(), tk::ScreenHeight(), Width(), Height()))
        Move(place->left, place->top, Width(), Height());
    for (tk::Windowed* control : Controls())
        if (auto* button = dynamic_cast<button::Command*>(control)) button->Initialize();
    repeatBox.SetEnabled(false);
    const dialog::ChoiceView view = dialog::ChoiceFor(s.musicSource);
    MarkChoice(view);
    chooseFileButton.SetEnabled(view.fileEnabled);
    shownRepeat_ = dialog::TrackText(s.repeatTrack);
    repeatBox.SetText(shownRepeat_);  // while the list is still empty
    for (const auto& item : dialog::TrackList()) repeatBox.AddItem(item);
    soundFileLabel.SetCaption(s.soundFilePath);
    TakeAnchor();
    Animate(true);
    OwnerProgram().SetMousePointer(tk::MousePointer::Default);
}

void Velmora_P::Form_Resize() {
    PaintBackground();
    Refresh();
}

// The painted bands; under a high-contrast theme the window colour, the panel framed in window text.
void Velmora_P::PaintBackground() {
    if (!HighContrast()) {
        PaintBands(Image(), ScaleWidth(), ScaleHeight(), dialog::DialogBand);
        PaintBands(musicPanel.Image(), musicPanel.ScaleWidth(), musicPanel.ScaleHeight(), dialog::PanelBand);
        return;
    }
    const COLORREF window = tk::SystemColourOf(tk::SystemColour::Window);
    Image().Fill(window);
    musicPanel.Image().Fill(window);
    musicPanel.Image().Frame({0, 0, musicPanel.ScaleWidth(), musicPanel.ScaleHeight()}, 1,
                             tk::SystemColourOf(tk::SystemColour::WindowText));
}

// The marks in the theme's colours: framed in window text, the chosen one filled with the highlight.
void Velmora_P::MakeMarks() {
    const COLORREF window = tk::SystemColourOf(tk::SystemColour::Window);
    const COLORREF text = tk::SystemColourOf(tk::SystemColour::WindowText);
    for (tk::Picture* mark : {&plainMarkOff_, &plainMarkOn_}) {
        mark->Create(markOff_.width(), markOff_.height(), window);
        mark->Frame({0, 0, mark->width(), mark->height()}, 1, text);
    }
    plainMarkOn_.Fill({3, 3, plainMarkOn_.width() - 3, plainMarkOn_.height() - 3},
                      tk::SystemColourOf(tk::SystemColour::Highlight));
}

void Velmora_P::Form_ThemeChanged() {
    PaintBackground();
    MakeMarks();
    ShowMarks(dialog::ChoiceFor(source_.record.musicSource).selectedMark);
}

void Velmora_P::TakeAnchor() {
    POINT at;
    if (!GetCursorPos(&at)) {
        anchorX_ = anchorY_ = 0;
        return;
    }
    // A position beyond 16 bits leaves the anchor where it was.
    if (at.x >= -32768 && at.x <= 32767 && at.y >= -32768 && at.y <= 32767) {
        anchorX_ = std::int16_t(at.x);
        anchorY_ = std::int16_t(at.y);
    }
}

// The caption rectangle flies between the anchor point and the window.
void Velmora_P::Animate(bool opening) {
    const RECT anchor = {anchorX_, anchorY_, anchorX_, anchorY_};
    RECT frame = {0, 0, 0, 0};
    GetWindowRect(hWnd(), &frame);
    DrawAnimatedRects(hWnd(), IDANI_CAPTION, opening ? &anchor : &frame, opening ? &frame : &anchor);
}

void Velmora_P::ChooseSource(std::int16_t index) {
    source_.record.musicSource = index;
    sourceChosen_ = true;
    const dialog::ChoiceView view = dialog::ChoiceFor(index);
    MarkChoice(view);
    // Straight to the new states, what turns on first: a control that stays
    // enabled keeps the focus, and one that is turned off hands it to the next
    // control that the choice leaves enabled.
    if (view.fileEnabled) chooseFileButton.SetEnabled(true);
    if (!view.repeatEnabled) repeatBox.SetEnabled(false);
    if (!view.fileEnabled) chooseFileButton.SetEnabled(false);
}

// Every mark shows the not-selected picture but the chosen one; the repeat box
// is enabled for the music CD.
void Velmora_P::MarkChoice(const dialog::ChoiceView& view) {
    ShowMarks(view.selectedMark);
    if (view.repeatEnabled) repeatBox.SetEnabled(true);
}

void Velmora_P::ShowMarks(int selected) {
    const bool plain = HighContrast();
    for (auto& mark : sourceMarks) mark.SetPicture(plain ? &plainMarkOff_ : &markOff_);
    if (selected >= 0) sourceMarks[selected].SetPicture(plain ? &plainMarkOn_ : &markOn_);
}

void Velmora_P::ChooseFile() {
    settings::Record& s = source_.record;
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
    const auto getOpenFileName = comdlg32_.Find<decltype(&GetOpenFileNameW)>("GetOpenFileNameW");
    if (!getOpenFileName) {
        tk::MsgBox(kNoChooserMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (getOpenFileName(&record) <= 0) {
        // Cancelled, or the chooser failed: only a failure has an error code.
        const auto extendedError = comdlg32_.Find<decltype(&CommDlgExtendedError)>("CommDlgExtendedError");
        const DWORD error = extendedError ? extendedError() : 0;
        if (error != 0) {
            trace::Failure(L"open the file chooser", error, L"CommDlgExtendedError");
            tk::MsgBox(kNoChooserMessage, MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    // Say at once that this file cannot be kept, rather than at the save; the earlier choice stays.
    if (!settings::CanStorePath(source_.platform, file.data())) {
        tk::MsgBox(UnstorableFileMessage(file.data()), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    fileChosen_ = true;
    s.soundFilePath = file.data();
    soundFileLabel.SetCaption(s.soundFilePath);
    s.lastFolder = settings::FolderOf(s.soundFilePath);
}

void Velmora_P::Save() {
    settings::Record& s = source_.record;
    const std::wstring repeatText = repeatBox.Text();
    s.repeatTrack = dialog::RepeatTrackFromText(repeatText);
    settings::Changes which;  // all three keys
    if (source_.unread) which = {sourceChosen_, repeatText != shownRepeat_, fileChosen_};
    // Not saved: say why, and stay open so that the user can choose again or cancel.
    switch (settings::SaveSettings(source_.platform, source_.appFolder, s, which)) {
        case settings::SaveResult::Saved:
            Unload();
            return;
        case settings::SaveResult::FileNotWritten:
            tk::MsgBox(L"設定を保存できませんでした。\n" + settings::IniPath(source_.appFolder),
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        case settings::SaveResult::SoundFileNotStorable:
            tk::MsgBox(L"設定を保存できませんでした。\n" + UnstorableFileMessage(s.soundFilePath),
                       MB_OK | MB_ICONEXCLAMATION);
            return;
    }
}

void Velmora_P::Form_Unload(tk::Bool16&) { Animate(false); }

void Velmora_P::OpenHomePage() {
    OwnerProgram().SetMousePointer(tk::MousePointer::Hourglass);
    // A page that does not open is skipped, and traced.
    if (const auto shellExecute = shell32_.Find<decltype(&ShellExecuteA)>("ShellExecuteA")) {
        const auto result = reinterpret_cast<INT_PTR>(shellExecute(
            hWnd(), "open", ansi::FromWide(homePageLink.Caption()).c_str(), "", "", SW_SHOWNORMAL));
        // Values up to 32 are errors, most of them Win32 codes.
        if (result <= 32) trace::Win32Failure(L"open the home page " + homePageLink.Caption(), DWORD(result));
    }
    OwnerProgram().SetMousePointer(tk::MousePointer::Default);
}
