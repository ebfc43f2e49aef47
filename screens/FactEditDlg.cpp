/*
 * Edits one fact's question, answer and example in a dialog whose three edits mirror m_question,
 * m_answer and m_example. ReadEdits copies the screen into those members before every action that
 * looks at them, and OnInitDialog copies them onto the screen. The three Add Multimedia buttons
 * share OnAddMedia and are told apart by a MediaField naming the member, the edit and whether only
 * sounds may go in. It checks the chosen file and may set the book's multimedia directory and last
 * file pattern on theBook. Each action first closes any playback window Preview opened, and
 * ApplyTo carries the texts, with their review history, into the stored fact.
 */
#include "screens/FactEditDlg.h"

#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>
#include <utility>

#include "media/core/BookMediaDir.h"
#include "media/core/MediaPath.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"
#include "model/BookText.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Services.h"
#include "screens/OptionsDlg.h"

namespace ovelle {

namespace {

using D = CFactEditDlg;

// Layout in dialog units: each edit starts at x 10 and is 262 wide. The Add Multimedia and Preview
// buttons sit beside it in a column at x 280, 63 wide.
constexpr int kEditX = 10;
constexpr int kEditW = 262;
constexpr int kMediaButtonX = 280;
constexpr int kMediaButtonW = 63;

// One entry per control: id (-1 for ones never addressed), kind, text, x, y, width, height and
// optional style flags, all in dialog units inside the 353 by 228 template.
constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 10, 12},
    {-1, Ctl::Group, "", 18, 0, 317, 19},
    {-1, Ctl::Static, "Enter Fact", 22, 7, 309, 10, kCenter},
    {D::kCueRight, Ctl::CueBox, "", 339, 4, 10, 12},

    {-1, Ctl::Group, "Question: Text or Sound or Picture or Video", 4, 22, 345, 72},
    {D::kQuestion, Ctl::Edit, "", kEditX, 34, kEditW, 54, kMultiLine | kWantReturn | kVScroll},
    {D::kAddQuestionMedia, Ctl::Button, "Add Multimedia", kMediaButtonX, 34, kMediaButtonW, 14},
    {D::kPreviewQuestion, Ctl::Button, "Preview", kMediaButtonX, 52, kMediaButtonW, 14},

    {-1, Ctl::Group, "Answer: Text or Sound", 4, 96, 345, 54},
    {D::kAnswer, Ctl::Edit, "", kEditX, 108, kEditW, 36, kMultiLine | kVScroll},
    {D::kAddAnswerMedia, Ctl::Button, "Add Multimedia", kMediaButtonX, 108, kMediaButtonW, 14},
    {D::kPreviewAnswer, Ctl::Button, "Preview", kMediaButtonX, 126, kMediaButtonW, 14},

    {-1, Ctl::Group, "Example: Sound or Picture or Video", 4, 152, 345, 50},
    {D::kExample, Ctl::Edit, "", kEditX, 168, kEditW, 18},
    {D::kAddExampleMedia, Ctl::Button, "Add Multimedia", kMediaButtonX, 164, kMediaButtonW, 14},
    {D::kPreviewExample, Ctl::Button, "Preview", kMediaButtonX, 182, kMediaButtonW, 14},

    {D::kHelp, Ctl::Button, "&Help", 4, 208, 60, 16},
    {D::kOptions, Ctl::Button, "&Options", 70, 208, 60, 16},
    {D::kCancel, Ctl::Button, "Cance&l", 215, 208, 64, 16},
    {IDOK, Ctl::DefButton, "&Done", 285, 208, 64, 16},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kMissingPart =
    "Every valid fact must have a question and an answer!\n\nUse the Cancel button if you wish "
    "to cancel this fact.";

constexpr const char* kNotInMediaDir =
    "The file is not in the directory where you keep your multimedia files for this "
    "book.\n\nYou must keep all of your multimedia files for this book in one single "
    "directory.\n\nYou can choose a new directory at any time using the options "
    "button.\n\nShould the directory you just chose become the new default directory for "
    "locating your multimedia files?";

// The extensions of a kind as the help and the messages list them: ".bmp, .png, ...".
std::string Listed(std::span<const std::string_view> extensions) {
    // Each extension gets a dot and all but the first a leading comma, so {"bmp", "png"} gives
    // ".bmp, .png" and an empty span gives an empty string.
    std::string out;
    for (const std::string_view e : extensions) {
        out += (out.empty() ? "." : ", .") + std::string(e);
    }
    return out;
}

std::string HelpText() {
    // The three lists come from the same extension tables the choosers and the checks in
    // OnAddMedia use, so the help names exactly what is accepted.
    const std::string pictures = "a picture (" + Listed(kPictureExtensions) + ")";
    const std::string sounds = "a sound file (" + Listed(kSoundExtensions) + ")";
    const std::string videos = "a video file (" + Listed(kVideoExtensions) + ")";
    return "Every fact must have a question and an answer. The example is optional.\n\nThe "
           "question part of a fact can be text, " +
           pictures + ", " + sounds + " or " + videos +
           ".\n\nThe answer part of a fact can be text or " + sounds +
           ".\n\nThe example part of a fact can be " + pictures + ", " + sounds + " or " + videos +
           ".\n\nAll multimedia files for a learning file must be stored in one directory. If "
           "you choose a multimedia file and have not yet set the directory in the Options, you "
           "will see a message that lets you automatically accept the directory as your new "
           "directory for multimedia files.\n\nIf you move the multimedia directory for this "
           "learning file, you can tell the learning file where to find it using the Options "
           "button.\n\nThe Options button lets you change the font and other learning file "
           "options.";
}

// "Sounds (*.wav;*.mp3)|*.wav;*.mp3|": one entry of a chooser's filter.
std::string FilterEntry(const char* title, std::span<const std::string_view> extensions) {
    // Patterns join with semicolons and each entry ends in a bar, so entries can be concatenated;
    // a whole filter is closed by one more bar.
    std::string patterns;
    for (const std::string_view e : extensions) {
        patterns += (patterns.empty() ? "*." : ";*.") + std::string(e);
    }
    return std::string(title) + " (" + patterns + ")|" + patterns + "|";
}

// "You must select a file with the '.wav', '.mp3' or '.flac' file extention!"
std::string WrongExtension(std::vector<std::string_view> extensions) {
    std::string listed;
    // The first item gets no separator, the last " or " and the rest ", ", so three extensions
    // read '.x', '.y' or '.z' and a single one reads just '.x'.
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        listed += i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ";
        listed += "'." + std::string(extensions[i]) + "'";
    }
    return "You must select a file with the " + listed + " file extention!";
}

// The question and example chooser offers first the kind of file chosen last.
std::string FilterFor(const std::string& mediaFile) {
    const std::string kPictures = FilterEntry("Pictures", kPictureExtensions);
    const std::string kSounds = FilterEntry("Sounds", kSoundExtensions);
    const std::string kVideos = FilterEntry("Video", kVideoExtensions);
    // mediaFile is the book's last pattern, such as "*.mp3". A sound puts Sounds first, a video
    // puts Video first, and pictures or anything else put Pictures first; the trailing bar ends
    // the filter.
    switch (MediaKindOf(mediaFile)) {
        case MediaKind::Sound:
            return kSounds + kPictures + kVideos + "|";
        case MediaKind::Video:
            return kVideos + kSounds + kPictures + "|";
        default:
            return kPictures + kSounds + kVideos + "|";
    }
}

}  // namespace

CFactEditDlg::CFactEditDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    // Static and built once: they name members by pointer, so the same three descriptions serve
    // whichever dialog the lambdas pass as `this`. Only the answer's entry is sound-only.
    static const MediaField kQuestionField{
        &CFactEditDlg::m_question, kQuestion,
        "If you choose a multimedia file it will replace the text that you currently have as the "
        "question.\n\nWould you like to replace the question text with the name of a multimedia "
        "file?",
        false};
    static const MediaField kAnswerField{
        &CFactEditDlg::m_answer, kAnswer,
        "If you choose a multimedia file it will replace the text that you currently have as the "
        "answer.\n\nWould you like to replace the answer text with the name of a multimedia "
        "file?",
        true};
    static const MediaField kExampleField{
        &CFactEditDlg::m_example, kExample,
        "If you choose a multimedia file it will replace the current example.\n\nWould you like "
        "to replace the the current example?",
        false};
    OnClicked(kAddQuestionMedia, [this] { OnAddMedia(kQuestionField); });
    OnClicked(kAddAnswerMedia, [this] { OnAddMedia(kAnswerField); });
    OnClicked(kAddExampleMedia, [this] { OnAddMedia(kExampleField); });
    OnClicked(kPreviewQuestion, [this] { OnPreview(&CFactEditDlg::m_question); });
    OnClicked(kPreviewAnswer, [this] { OnPreview(&CFactEditDlg::m_answer); });
    OnClicked(kPreviewExample, [this] { OnPreview(&CFactEditDlg::m_example); });
    OnClicked(kOptions, [this] { OnOptions(); });
    OnClicked(kHelp, [this] { OnHelp(); });
}

void CFactEditDlg::OnInitDialog() {
    // The edits store typed text as Windows-1252 only when the book holds that encoding.
    StoreTypedAsWindows1252(BookHoldsWindows1252(theBook));
    ApplyFonts();
    // The members hold what the caller set before running the dialog; from here on the edits hold
    // the current values until ReadEdits copies them back.
    SetDlgItemText(kQuestion, m_question);
    SetDlgItemText(kAnswer, m_answer);
    SetDlgItemText(kExample, m_example);
}

void CFactEditDlg::ApplyFonts() {
    // Fonts and the cue brush are created again from the book's settings on each call, so a font
    // changed in Options reaches all three edits.
    theBook.CreateFontsAndBrushes();
    for (const int id : {kQuestion, kAnswer, kExample}) {
        SetControlFont(id, theBook.m_font);
    }
    SetCueColor(theBook.m_cueBrush);
}

void CFactEditDlg::ReadEdits() {
    // Every handler that reads or changes a member calls this first, so text typed since the last
    // action is neither lost nor overwritten by older values.
    m_question = GetDlgItemText(kQuestion);
    m_answer = GetDlgItemText(kAnswer);
    m_example = GetDlgItemText(kExample);
}

void CFactEditDlg::OnOK() {
    // Playback stops before the dialog can close, so no preview window outlives it.
    CloseMediaWindow(m_mciWnd);
    ReadEdits();
    // Only the question and the answer are required; an empty example passes. On failure the
    // dialog stays open with the typed text.
    if (m_question.empty() || m_answer.empty()) {
        Svc().dialogs->Tell(kMissingPart);
        return;
    }
    EndDialog(IDOK);
}

void CFactEditDlg::ApplyTo(MPT_Fact& fact) const {
    // Edited on a copy so CarryHistory sees the old fact and the new one side by side; the copy
    // keeps every other field of the fact and only then replaces it.
    MPT_Fact edited = fact;
    edited.m_question = m_question;
    edited.m_answer = m_answer;
    edited.m_example = m_example;
    // Takes the book and its file name along with both facts, so the old fact's review history can
    // be moved over to the changed texts.
    memory::CarryHistory(theBook.m_fileName, theBook, fact, edited);
    fact = std::move(edited);
}

void CFactEditDlg::OnCancel() {
    CloseMediaWindow(m_mciWnd);
    EndDialog(IDCANCEL);
}

void CFactEditDlg::OnAddMedia(const MediaField& field) {
    CloseMediaWindow(m_mciWnd);
    ReadEdits();
    // The member this button edits, reached through the MediaField's member pointer; assigning to
    // it later changes m_question, m_answer or m_example directly.
    std::string& value = this->*field.member;
    // An empty field is filled without asking; a field with text is replaced only after Yes.
    if (!value.empty() && !Svc().dialogs->AskYes(field.replaceQuestion)) {
        return;
    }

    // Where the book's files are looked up: an empty or relative directory from the book's
    // own folder, not from wherever the program was started.
    const std::string bookMediaDir = BookMediaDir(theBook.m_mediaDir, theBook.m_fileName);
    FileDialogRequest request;
    request.initialDir = bookMediaDir;
    // The answer's chooser always offers sounds alone and starts at "*.wav"; it neither reads nor
    // sets the book's last pattern.
    if (field.soundOnly) {
        request.defaultExt = "wav";
        request.initialName = "*.wav";
        request.filter = FilterEntry("Sounds", kSoundExtensions) + "|";
    } else {
        // A book that has never had a file chosen starts with pictures, since FilterFor puts
        // Pictures first for "*.bmp".
        if (theBook.m_mediaFile.empty()) {
            theBook.m_mediaFile = "*.bmp";
        }
        m_filter = FilterFor(theBook.m_mediaFile);
        request.initialName = theBook.m_mediaFile;
        request.filter = m_filter;
    }
    const std::optional<std::string> chosen = Svc().dialogs->ChooseFile(request);
    if (!chosen) {
        return;
    }

    // Only the bare name is kept in the fact; the directory is the book's.
    const std::string directory = DirectoryPart(*chosen);
    const std::string name = FileNamePart(*chosen);
    const std::string extension = FileExtension(name);
    // By the extension alone: a chosen file named "dogbmp" has none.
    const MediaKind kind = MediaKindOfExtension(extension);
    // The answer takes only sounds. The question and example take any kind but text, so a file
    // whose extension is no known picture, sound or video is refused.
    if (field.soundOnly ? kind != MediaKind::Sound : kind == MediaKind::Text) {
        // The message lists exactly what this field accepts: sounds alone for the answer,
        // otherwise pictures, sounds and videos in that order.
        std::vector<std::string_view> allowed;
        const auto add = [&allowed](const auto& extensions) {
            for (const std::string_view one : extensions) {
                allowed.push_back(one);
            }
        };
        if (!field.soundOnly) {
            add(kPictureExtensions);
        }
        add(kSoundExtensions);
        if (!field.soundOnly) {
            add(kVideoExtensions);
        }
        Svc().dialogs->Tell(WrongExtension(allowed));
        return;
    }
    // Stored names are read with a backslash as a directory separator (names from Windows),
    // so such a name would never find this file again.
    if (name.find('\\') != std::string::npos) {
        Svc().dialogs->Tell("I cannot use the file:\n\n" + name +
                            "\n\nIts name holds a backslash (\\), which I would read as a "
                            "separator between directories, so I could not find the file again. "
                            "Please rename the file and choose it again.");
        return;
    }

    // Byte for byte: letter case counts, and a book without a directory always asks. A
    // relative directory is the same as the folder it stands for.
    if (theBook.m_mediaDir.empty() ||
        (directory != theBook.m_mediaDir && directory != bookMediaDir)) {
        // On No nothing changes: the field keeps its text and the directory stays. On Yes the
        // chosen file's folder, as the chooser returned it, becomes the book's multimedia
        // directory.
        if (!Svc().dialogs->AskYes(kNotInMediaDir)) {
            return;
        }
        theBook.m_mediaDir = directory;
    }
    if (!field.soundOnly) {
        // Remembered as a pattern for the next chooser: choosing "dog.mp3" stores "*.mp3", and
        // FilterFor then lists Sounds first.
        theBook.m_mediaFile = "*." + extension;
    }
    // Both the member and the edit change, so a later ReadEdits reads the same name back.
    value = name;
    SetDlgItemText(field.editId, name);
}

void CFactEditDlg::OnPreview(std::string CFactEditDlg::*member) {
    CloseMediaWindow(m_mciWnd);
    // The preview plays what the edit holds now, whether typed or chosen, not what it held when
    // the dialog opened.
    ReadEdits();
    // The host hands PlayMedia this dialog and the window slot, so the window it opens is the one
    // the next CloseMediaWindow call shuts.
    MediaHost host;
    host.screen = this;
    host.mciWnd = &m_mciWnd;
    PlayMedia(BookMediaPath(theBook, this->*member), host);
}

void CFactEditDlg::OnOptions() {
    CloseMediaWindow(m_mciWnd);
    // Options can change the book's fonts and multimedia directory; once it closes the fonts are
    // applied again and the dialog repainted.
    COptionsDlg options(this);
    options.DoModal();
    ApplyFonts();
    update();
}

void CFactEditDlg::OnHelp() {
    CloseMediaWindow(m_mciWnd);
    // Playback stops first, as before every other action.
    Svc().dialogs->Tell(HelpText());
}

}  // namespace ovelle
