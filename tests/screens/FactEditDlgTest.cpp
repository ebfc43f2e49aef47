/*
 * Drives the fact editor dialog through scripted steps and checks what it shows, asks and stores.
 * Each test sets the shared theBook's media directory, last file pattern or file name. RunEditor
 * then builds a fresh CFactEditDlg with the given question, answer and example, and queues steps
 * that type into fields, press buttons and register the message boxes and file choosers the
 * `dialogs` fake should see. It runs the dialog until a step closes it, and results are read from
 * the returned code, the editor's m_question/m_answer/m_example and theBook. Expected prompt and
 * filter texts are compared in full, so any wording change in the editor must be mirrored here.
 */
#include "screens/FactEditDlg.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <filesystem>
#include <optional>
#include <string>

#include "model/Book.h"
#include "tests/support/media/FakePlayers.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CFactEditDlg;

// Shown when Done is pressed with the question or the answer empty; the dialog then stays open.
const char* const kMissingPart =
    "Every valid fact must have a question and an answer!\n\nUse the Cancel button if you wish "
    "to cancel this fact.";
// Asked, Yes/No, when a chosen file's directory does not equal the book's media directory; Yes
// makes that directory the book's new one and takes the file, No leaves both alone.
const char* const kNotInMediaDir =
    "The file is not in the directory where you keep your multimedia files for this "
    "book.\n\nYou must keep all of your multimedia files for this book in one single "
    "directory.\n\nYou can choose a new directory at any time using the options "
    "button.\n\nShould the directory you just chose become the new default directory for "
    "locating your multimedia files?";
// Asked before the question's chooser opens when the question field holds text; No ends the press
// without a chooser.
const char* const kReplaceQuestion =
    "If you choose a multimedia file it will replace the text that you currently have as the "
    "question.\n\nWould you like to replace the question text with the name of a multimedia "
    "file?";
// The same prompt for the answer field.
const char* const kReplaceAnswer =
    "If you choose a multimedia file it will replace the text that you currently have as the "
    "answer.\n\nWould you like to replace the answer text with the name of a multimedia file?";
// The same prompt for the example field.
const char* const kReplaceExample =
    "If you choose a multimedia file it will replace the current example.\n\nWould you like to "
    "replace the the current example?";
// Each kind is a "label|patterns|" pair; the constants below join the three in the order the
// editor offers them and end with one more "|".
#define OVELLE_PICTURES \
    "Pictures (*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.webp)|*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.webp|"
#define OVELLE_SOUNDS                                             \
    "Sounds (*.wav;*.mp3;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.flac)|" \
    "*.wav;*.mp3;*.ogg;*.oga;*.opus;*.m4a;*.aac;*.flac|"
#define OVELLE_VIDEOS "Video (*.avi;*.mp4;*.webm)|*.avi;*.mp4;*.webm|"
// Picture-first follows an empty or picture pattern, sound-first a sound pattern and video-first a
// video pattern, with the extension matched in any letter case.
const char* const kPictureFirst = OVELLE_PICTURES OVELLE_SOUNDS OVELLE_VIDEOS "|";
const char* const kSoundFirst = OVELLE_SOUNDS OVELLE_PICTURES OVELLE_VIDEOS "|";
const char* const kVideoFirst = OVELLE_VIDEOS OVELLE_SOUNDS OVELLE_PICTURES "|";
// The answer's chooser always gets only sounds, whatever the last pattern.
const char* const kSoundsOnly = OVELLE_SOUNDS "|";
// Refusal when the answer's chooser returns a file that is not a sound.
const char* const kNotASound =
    "You must select a file with the '.wav', '.mp3', '.ogg', '.oga', '.opus', '.m4a', '.aac' or "
    "'.flac' file extention!";
// Refusal when the question or example chooser returns a name without one of these extensions.
const char* const kNotMedia =
    "You must select a file with the '.bmp', '.png', '.jpg', '.jpeg', '.gif', '.webp', '.wav', "
    "'.mp3', '.ogg', '.oga', '.opus', '.m4a', '.aac', '.flac', '.avi', '.mp4' or '.webm' file "
    "extention!";

// The preview's failure text quotes the path as built from the media directory plus the field's
// text, unnormalized, e.g. media + "../outside.wav".
std::string CannotOpen(const std::string& path) {
    return "I cannot open the file:\n\n" + path +
           "\n\nAre you using the correct directory? All multimedia files must be in the same "
           "directory. You can change the default directory at any time using the Options "
           "button.";
}

// Fixture giving each test a Media/ folder in the test directory, a fresh editor per run and media
// players that run on the fixture clock.
class FactEditTest : public test::ScreenTest {
protected:
    // `media` gets a trailing slash because tests compare it byte for byte with directories the
    // editor derives or stores.
    FactEditTest() {
        media = dir.Path() + "/Media/";
        std::filesystem::create_directory(media);
    }
    // Runs an editor filled with q/a/e through `steps`; the steps must close it.
    int RunEditor(const std::vector<std::function<void(Dialog&)>>& steps, const std::string& q = "",
                  const std::string& a = "", const std::string& e = "") {
        // A new editor per run, so after RunEditor `editor` holds the fields of the last run only;
        // it has no parent window.
        editor = std::make_unique<CFactEditDlg>(nullptr);
        editor->m_question = q;
        editor->m_answer = a;
        editor->m_example = e;
        // Steps are queued with Then before Run enters the dialog's loop and run while the dialog
        // waits for input, which is why the last one must close it.
        for (const auto& step : steps) {
            Then(step);
        }
        return Run(*editor);
    }
    // Cancel makes Run return IDCANCEL, which tests expect after Close.
    static void Close(Dialog& d) { Press(d, D::kCancel); }

    std::string media;  // ends in '/'
    std::unique_ptr<CFactEditDlg> editor;
    // Tied to `clock` so a test can compare clock.TickMs() with the moments a preview started and
    // stopped.
    test::FakePlayers players{clock};
};

TEST_F(FactEditTest, DoneNeedsAQuestionAndAnAnswer) {
    struct Case {
        const char* question;
        const char* answer;
        bool accepted;
    };
    // Only an empty string counts as missing: "   " is accepted as a question.
    const Case cases[] = {
        {"q", "", false}, {"", "a", false},
        {"", "", false},  {"   ", "a", true},  // blanks are a question
        {"q", "a", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << '"' << k.question << "\" / \"" << k.answer << '"');
        const int result = RunEditor({[&k, this](Dialog& d) {
            Type(d, D::kQuestion, k.question);
            Type(d, D::kAnswer, k.answer);
            // A valid example is typed in every case, so an accepted run also shows the example
            // copied to m_example.
            Type(d, D::kExample, "bark.wav");
            // The message is registered before Press because the fake answers the box as it
            // appears during the press.
            if (!k.accepted) {
                dialogs.ExpectMessage(kMissingPart);
            }
            Press(d, IDOK);
            if (!k.accepted) {
                // AllUsed confirms the refusal message appeared; the question field keeps its text
                // and Close then ends the run.
                EXPECT_TRUE(dialogs.AllUsed());
                EXPECT_EQ(Text(d, D::kQuestion), k.question);  // as typed
                Close(d);
            }
        }});
        // A refused Done keeps the dialog open, so only accepted cases end with IDOK; refused ones
        // end through Close.
        EXPECT_EQ(result, k.accepted ? IDOK : IDCANCEL);
        if (k.accepted) {
            EXPECT_EQ(editor->m_question, k.question);
            EXPECT_EQ(editor->m_answer, k.answer);
            EXPECT_EQ(editor->m_example, "bark.wav");
        }
    }
}

// A book made on Windows keeps its encoding, so the old program still reads it: typed text is
// stored as Windows-1252 where every character has a byte, else as UTF-8; a field left alone
// keeps its bytes. Any other book gets UTF-8.
TEST_F(FactEditTest, TypedTextFollowsTheBooksEncoding) {
    // Each case gives the book's kind, the answer as typed into the widget and the bytes expected
    // in m_answer after Done.
    struct Case {
        const char* name;
        bool windowsBook;
        std::string typed;
        std::string stored;
    };
    const Case cases[] = {
        {"Windows book", true,
         "Espa\xC3\xB1"
         "a, 5 \xE2\x82\xAC",
         "Espa\xF1"
         "a, 5 \x80"},
        {"Windows book, a character without a byte", true,
         "Espa\xC3\xB1"
         "a \xE4\xB8\xAD",
         "Espa\xC3\xB1"
         "a \xE4\xB8\xAD"},
        {"UTF-8 book", false,
         "Espa\xC3\xB1"
         "a, 5 \xE2\x82\xAC",
         "Espa\xC3\xB1"
         "a, 5 \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset gives each case its own one-chapter book whose description and question use the
        // byte form of that case's kind of book.
        theBook.Reset();
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = c.windowsBook ? "Espa\xF1"
                                                 "ol"
                                               : "Espa\xC3\xB1"
                                                 "ol";
        theBook.m_chapters.push_back(std::move(chapter));
        const std::string question = c.windowsBook ? "Pa\xEDs?" : "Pa\xC3\xADs?";
        // Only the answer is typed; the question is passed in as the caller's value and never
        // touched.
        ASSERT_EQ(RunEditor({[&c](Dialog& d) {
                                Type(d, D::kAnswer, c.typed);
                                Press(d, IDOK);
                            }},
                            question, "old"),
                  IDOK);
        EXPECT_EQ(editor->m_question, question);  // not typed into: its bytes as they were
        EXPECT_EQ(editor->m_answer, c.stored);
        // Opened again, the stored answer shows as it was typed.
        RunEditor({[&c](Dialog& d) {
                      // The widget is read directly and converted with toStdString, which yields
                      // UTF-8, so the check is against the typed form rather than the stored
                      // bytes.
                      auto* box = qobject_cast<QPlainTextEdit*>(d.Control(D::kAnswer));
                      ASSERT_NE(box, nullptr);
                      EXPECT_EQ(box->toPlainText().toStdString(), c.typed);
                      Close(d);
                  }},
                  question, c.stored);
    }
}

// Escape cancels like the Cancel button, giving IDCANCEL, and the given texts are shown unchanged.
TEST_F(FactEditTest, ShowsTheCallersTextAndCancelsWithEscape) {
    const int result = RunEditor({[](Dialog& d) {
                                     EXPECT_EQ(Text(d, D::kQuestion), "Q");
                                     EXPECT_EQ(Text(d, D::kAnswer), "A");
                                     EXPECT_EQ(Text(d, D::kExample), "E.wav");
                                     PressKey(d, Qt::Key_Escape);
                                 }},
                                 "Q", "A", "E.wav");
    EXPECT_EQ(result, IDCANCEL);
}

// The chooser starts where the book looks for its files: an empty or relative multimedia
// folder from the book's own folder, not from wherever the program was started. Choosing a
// file there keeps a relative folder as it is.
TEST_F(FactEditTest, BrowseStartsInTheFolderTheBookLooksIn) {
    // mediaDir is what the book stores; initialDir is the folder the chooser must be given.
    struct Case {
        std::string mediaDir;
        std::string initialDir;
    };
    const std::string bookFolder = dir.Path() + "/";
    // An empty directory becomes the book's folder, a relative one is joined to it ("Media/" gives
    // the same path as `media`), and an absolute one passes through as it is.
    const Case cases[] = {
        {"", bookFolder},
        {"Media/", media},
        {media, media},
    };
    // The book's file name anchors empty and relative media directories.
    theBook.m_fileName = dir.File("Book.sdz");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mediaDir);
        theBook.m_mediaDir = k.mediaDir;
        RunEditor({[&k, this](Dialog& d) {
            // nullopt makes the chooser return no file, so only the request is checked.
            dialogs.ExpectFileDialog(false, std::nullopt);
            Press(d, D::kAddQuestionMedia);
            EXPECT_EQ(dialogs.LastFileRequest().initialDir, k.initialDir);
            Close(d);
        }});
    }
    theBook.m_mediaDir = "Media/";
    // Joined to the book's folder, the relative directory holds the chosen file, so no directory
    // question comes and the stored "Media/" stays relative.
    RunEditor({[this](Dialog& d) {
        dialogs.ExpectFileDialog(false, media + "Dog.BMP");
        Press(d, D::kAddQuestionMedia);
        EXPECT_TRUE(dialogs.AllUsed()) << "no question: the folder is the book's";
        EXPECT_EQ(Text(d, D::kQuestion), "Dog.BMP");
        Close(d);
    }});
    EXPECT_EQ(theBook.m_mediaDir, "Media/");
}

TEST_F(FactEditTest, AQuestionPictureFromTheBooksDirectory) {
    theBook.m_mediaDir = media;
    const int result = RunEditor({
        [this](Dialog& d) {
            // The chooser returns a full path; the question field takes only the file name.
            dialogs.ExpectFileDialog(false, media + "Dog.BMP");
            Press(d, D::kAddQuestionMedia);
            const FileDialogRequest& request = dialogs.LastFileRequest();
            EXPECT_FALSE(request.save);
            // An open chooser, pictures first, start name "*.bmp", no default extension, the media
            // directory as start folder and no must-exist flag.
            EXPECT_EQ(request.filter, kPictureFirst);
            EXPECT_EQ(request.initialName, "*.bmp");
            EXPECT_EQ(request.defaultExt, "");
            EXPECT_EQ(request.initialDir, media);
            EXPECT_FALSE(request.mustExist);
            EXPECT_EQ(Text(d, D::kQuestion), "Dog.BMP");
            // The last pattern becomes "*." plus the chosen extension in its own letter case.
            EXPECT_EQ(theBook.m_mediaFile, "*.BMP");
            // The next chooser starts from the picture filter and the last pattern.
            Type(d, D::kAnswer, "dog");
            // The example is still empty, so no replace prompt comes first; this chooser's filter
            // and start name come from "*.BMP", before the .avi choice replaces the pattern.
            dialogs.ExpectFileDialog(false, media + "Cat.avi");
            Press(d, D::kAddExampleMedia);
            EXPECT_EQ(dialogs.LastFileRequest().filter, kPictureFirst);
            EXPECT_EQ(dialogs.LastFileRequest().initialName, "*.BMP");
            EXPECT_EQ(Text(d, D::kExample), "Cat.avi");
            EXPECT_EQ(theBook.m_mediaFile, "*.avi");
            Press(d, IDOK);
        },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(editor->m_question, "Dog.BMP");
    EXPECT_EQ(editor->m_answer, "dog");
    EXPECT_EQ(editor->m_example, "Cat.avi");
    // Both files came from the media directory, so it is unchanged.
    EXPECT_EQ(theBook.m_mediaDir, media);
}

TEST_F(FactEditTest, TheFilterFollowsTheLastFileChosen) {
    struct Case {
        const char* mediaFile;
        const char* filter;
        const char* initialName;
    };
    // The filter's kind ignores letter case but the start name keeps the pattern as stored; an
    // empty pattern starts at "*.bmp".
    const Case cases[] = {
        {"", kPictureFirst, "*.bmp"},    {"*.bmp", kPictureFirst, "*.bmp"},
        {"*.WAV", kSoundFirst, "*.WAV"}, {"*.avi", kVideoFirst, "*.avi"},
        {"*.Avi", kVideoFirst, "*.Avi"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mediaFile);
        theBook.m_mediaFile = k.mediaFile;
        // The question and example choosers follow the same rule.
        for (const int button : {int{D::kAddQuestionMedia}, int{D::kAddExampleMedia}}) {
            RunEditor({[&k, button, this](Dialog& d) {
                dialogs.ExpectFileDialog(false, std::nullopt);
                Press(d, button);
                EXPECT_EQ(dialogs.LastFileRequest().filter, k.filter);
                EXPECT_EQ(dialogs.LastFileRequest().initialName, k.initialName);
                // This test sets neither a media directory nor a book file name, and the chooser
                // is expected to get an empty start folder.
                EXPECT_EQ(dialogs.LastFileRequest().initialDir, "");
                Close(d);
            }});
        }
    }
}

TEST_F(FactEditTest, TheDirectoryIsComparedByteForByte) {
    struct Case {
        std::string mediaDir;
        std::string chosen;
        std::optional<MsgAnswer> asked;  // nullopt: no question
        std::string dirAfter;
        std::string questionAfter;
    };
    // The same path as `media` but with a different letter case, which some file systems treat as
    // one folder.
    const std::string lower = dir.Path() + "/media/";
    // Same folder: no question. A case-only difference is asked about: No keeps the old directory
    // and question, Yes adopts the chosen folder. An empty directory asks too, a subfolder counts
    // as another directory, and so does one without its trailing slash.
    const Case cases[] = {
        {media, media + "Dog.BMP", std::nullopt, media, "Dog.BMP"},
        {lower, media + "Dog.BMP", MsgAnswer::No, lower, "old"},  // letter case counts
        {lower, media + "Dog.BMP", MsgAnswer::Yes, media, "Dog.BMP"},
        {"", media + "Dog.BMP", MsgAnswer::Yes, media, "Dog.BMP"},  // no directory yet
        {"", media + "Dog.BMP", MsgAnswer::No, "", "old"},
        {media, media + "sub/Dog.bmp", MsgAnswer::Yes, media + "sub/", "Dog.bmp"},
        {media.substr(0, media.size() - 1), media + "Dog.bmp", MsgAnswer::No,
         media.substr(0, media.size() - 1), "old"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mediaDir + " <- " + k.chosen);
        theBook.m_mediaDir = k.mediaDir;
        // A known pattern, so the check below can tell whether a file was taken.
        theBook.m_mediaFile = "*.wav";
        RunEditor({[&k, this](Dialog& d) {
                      // The question holds "old", so the replace prompt comes first and is
                      // answered Yes to reach the chooser.
                      dialogs.ExpectMessage(kReplaceQuestion, MsgButtons::YesNo, MsgIcon::None,
                                            MsgAnswer::Yes);
                      dialogs.ExpectFileDialog(false, k.chosen);
                      if (k.asked) {
                          dialogs.ExpectMessage(kNotInMediaDir, MsgButtons::YesNo, MsgIcon::None,
                                                *k.asked);
                      }
                      Press(d, D::kAddQuestionMedia);
                      EXPECT_TRUE(dialogs.AllUsed());
                      EXPECT_EQ(Text(d, D::kQuestion), k.questionAfter);
                      Close(d);
                  }},
                  "old");
        EXPECT_EQ(theBook.m_mediaDir, k.dirAfter);
        // The last pattern changes only with a file taken.
        EXPECT_EQ(theBook.m_mediaFile,
                  k.questionAfter == "old"
                      ? "*.wav"
                      : "*." + k.questionAfter.substr(k.questionAfter.rfind('.') + 1));
    }
}

TEST_F(FactEditTest, ReplacingTextAsksFirst) {
    theBook.m_mediaDir = media;
    RunEditor(
        {[this](Dialog& d) {
            // Each No comes before any chooser, so no file dialog is expected and AllUsed shows
            // nothing more appeared.
            dialogs.ExpectMessage(kReplaceQuestion, MsgButtons::YesNo, MsgIcon::None,
                                  MsgAnswer::No);
            Press(d, D::kAddQuestionMedia);
            dialogs.ExpectMessage(kReplaceAnswer, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No);
            Press(d, D::kAddAnswerMedia);
            dialogs.ExpectMessage(kReplaceExample, MsgButtons::YesNo, MsgIcon::None, MsgAnswer::No);
            Press(d, D::kAddExampleMedia);
            EXPECT_TRUE(dialogs.AllUsed());
            // An example typed just now counts as well.
            Type(d, D::kExample, "");
            // With the example cleared by typing, the chooser opens with no prompt, so the editor
            // checks the field's current text, not the value it was given.
            dialogs.ExpectFileDialog(false, std::nullopt);
            Press(d, D::kAddExampleMedia);
            Close(d);
        }},
        "typed question", "typed answer", "x.wav");
}

TEST_F(FactEditTest, TheAnswerTakesSoundsOnly) {
    theBook.m_mediaDir = media;
    // A video pattern, to show the answer's chooser ignores it.
    theBook.m_mediaFile = "*.avi";
    const int result = RunEditor({[this](Dialog& d) {
        // A picture is refused with kNotASound and the answer stays empty.
        dialogs.ExpectFileDialog(false, media + "bark.bmp");
        dialogs.ExpectMessage(kNotASound);
        Press(d, D::kAddAnswerMedia);
        const FileDialogRequest& request = dialogs.LastFileRequest();
        EXPECT_EQ(request.filter, kSoundsOnly);
        // The answer's request adds the default extension "wav" and starts at "*.wav".
        EXPECT_EQ(request.defaultExt, "wav");
        EXPECT_EQ(request.initialName, "*.wav");
        EXPECT_EQ(request.initialDir, media);
        EXPECT_EQ(Text(d, D::kAnswer), "");

        // An upper-case sound extension is taken.
        dialogs.ExpectFileDialog(false, media + "bark.WAV");
        Press(d, D::kAddAnswerMedia);
        EXPECT_EQ(Text(d, D::kAnswer), "bark.WAV");
        Type(d, D::kQuestion, "What does a dog say?");
        Press(d, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(editor->m_answer, "bark.WAV");
    EXPECT_EQ(theBook.m_mediaFile, "*.avi");  // the answer leaves the pattern alone
}

TEST_F(FactEditTest, OnlyPicturesSoundsAndVideosAreTaken) {
    theBook.m_mediaDir = media;
    // The extension must match as the whole text after a dot: a longer extension, none at all, a
    // bare "bmp", "xbmp" holding "bmp", and kinds that are not listed are all refused.
    for (const char* name :
         {"notes.txt", "song.mp33", "noextension", "bmp", "dog.xbmp", "sun.svg"}) {
        SCOPED_TRACE(name);
        RunEditor({[name, this](Dialog& d) {
            dialogs.ExpectFileDialog(false, media + name);
            dialogs.ExpectMessage(kNotMedia);
            Press(d, D::kAddQuestionMedia);
            EXPECT_EQ(Text(d, D::kQuestion), "");
            Close(d);
        }});
    }
    // No refused name became the pattern.
    EXPECT_EQ(theBook.m_mediaFile, "*.bmp");
}

// The formats learners' decks carry are taken by extension, in any case, in the fields that
// may hold their kind; the chooser then offers that kind first.
TEST_F(FactEditTest, TheNewFormatsAreTakenWhereTheirKindMayGo) {
    // nextFilter is the filter the next chooser gets, showing whether the choice moved the pattern
    // from "*.bmp".
    struct Case {
        int button;
        int edit;
        const char* name;
        const char* refused;  // the message, or null when taken
        const char* nextFilter;
    };
    // Question and example take pictures, sounds and videos and move the pattern to that kind; the
    // answer takes sounds only and never moves the pattern, so its rows all expect picture-first.
    const Case cases[] = {
        {D::kAddQuestionMedia, D::kQuestion, "sun.PNG", nullptr, kPictureFirst},
        {D::kAddQuestionMedia, D::kQuestion, "uno.mp3", nullptr, kSoundFirst},
        {D::kAddQuestionMedia, D::kQuestion, "clip.webm", nullptr, kVideoFirst},
        {D::kAddExampleMedia, D::kExample, "sun.jpeg", nullptr, kPictureFirst},
        {D::kAddExampleMedia, D::kExample, "uno.opus", nullptr, kSoundFirst},
        {D::kAddAnswerMedia, D::kAnswer, "uno.ogg", nullptr, kPictureFirst},
        {D::kAddAnswerMedia, D::kAnswer, "uno.FLAC", nullptr, kPictureFirst},
        {D::kAddAnswerMedia, D::kAnswer, "sun.png", kNotASound, kPictureFirst},
        {D::kAddAnswerMedia, D::kAnswer, "clip.mp4", kNotASound, kPictureFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theBook.m_mediaDir = media;
        theBook.m_mediaFile = "*.bmp";
        RunEditor({[&c, this](Dialog& d) {
            dialogs.ExpectFileDialog(false, media + c.name);
            if (c.refused != nullptr) {
                dialogs.ExpectMessage(c.refused);
            }
            Press(d, c.button);
            EXPECT_EQ(Text(d, c.edit), c.refused != nullptr ? "" : c.name);
            // The next chooser, of a field still empty.
            dialogs.ExpectFileDialog(false, std::nullopt);
            // The next chooser belongs to a field still empty, so no replace prompt comes; the
            // answer's chooser is not used because it is always sounds-only.
            Press(d, c.button == D::kAddExampleMedia ? D::kAddQuestionMedia : D::kAddExampleMedia);
            EXPECT_EQ(dialogs.LastFileRequest().filter, c.nextFilter);
            EXPECT_TRUE(dialogs.AllUsed());
            Close(d);
        }});
    }
}

// A backslash in a stored name is read as a directory separator, so a file whose name holds
// one could never be found again: it is refused when chosen, in every field, and nothing
// changes (not the field, not the book's directory or file pattern).
TEST_F(FactEditTest, NamesWithABackslashAreRefused) {
    struct Case {
        int button;
        int edit;
        const char* name;
    };
    const Case cases[] = {
        {D::kAddQuestionMedia, D::kQuestion, "cat\\dog.bmp"},
        {D::kAddAnswerMedia, D::kAnswer, "bark\\.wav"},
        {D::kAddExampleMedia, D::kExample, "\\clip.avi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is really written with a backslash in its name, so it is refused although it
        // exists.
        test::WriteAllBytes(media + c.name, {1});
        RunEditor({[&c, this](Dialog& d) {
            dialogs.ExpectFileDialog(false, dir.Path() + "/Media/" + c.name);
            // The message quotes only the chosen name, not its folder.
            dialogs.ExpectMessage(
                "I cannot use the file:\n\n" + std::string(c.name) +
                "\n\nIts name holds a backslash (\\), which I would read as a separator between "
                "directories, so I could not find the file again. Please rename the file and "
                "choose it again.");
            Press(d, c.button);
            EXPECT_EQ(Text(d, c.edit), "");
            Close(d);
        }});
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(theBook.m_mediaDir, "");
        EXPECT_EQ(theBook.m_mediaFile, "*.bmp");
    }
}

TEST_F(FactEditTest, CancelKeepsTheBooksNewDirectory) {
    // This test sets no media directory, so the chosen file's folder brings the question, answered
    // Yes.
    const int result = RunEditor({[this](Dialog& d) {
        dialogs.ExpectFileDialog(false, media + "clip.avi");
        dialogs.ExpectMessage(kNotInMediaDir, MsgAnswer::Yes);
        Press(d, D::kAddExampleMedia);
        Close(d);
    }});
    // Cancelling the fact does not undo the directory and pattern already written to theBook.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(theBook.m_mediaDir, media);
    EXPECT_EQ(theBook.m_mediaFile, "*.avi");
}

TEST_F(FactEditTest, PreviewChecksTheFile) {
    // One file inside the media directory and one beside it, outside.
    test::WriteAllBytes(media + "bark.wav", {1, 2, 3});
    test::WriteAllBytes(dir.Path() + "/outside.wav", {1, 2, 3});
    struct Case {
        std::string mediaDir;
        int button;
        std::string field;
        std::optional<std::string> message;
    };
    // An empty field with no directory asks for a file first; with a directory the path is the
    // directory alone; plain text, a missing name and a path climbing out of the directory fail to
    // open, the last even though the file exists; only bark.wav plays.
    const Case cases[] = {
        {"", D::kPreviewQuestion, "", "You must first select a file!"},
        {media, D::kPreviewQuestion, "", CannotOpen(media)},
        {media, D::kPreviewAnswer, "typed text", CannotOpen(media + "typed text")},
        {media, D::kPreviewExample, "missing.wav", CannotOpen(media + "missing.wav")},
        {media, D::kPreviewExample, "../outside.wav", CannotOpen(media + "../outside.wav")},
        {media, D::kPreviewAnswer, "bark.wav", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.field);
        theBook.m_mediaDir = k.mediaDir;
        RunEditor({[&k, this](Dialog& d) {
            // The field typed into is the one the pressed preview button plays.
            const int edit = k.button == D::kPreviewQuestion ? D::kQuestion
                             : k.button == D::kPreviewAnswer ? D::kAnswer
                                                             : D::kExample;
            Type(d, edit, k.field);
            if (k.message) {
                dialogs.ExpectMessage(*k.message);
            }
            Press(d, k.button);
            EXPECT_TRUE(dialogs.AllUsed());
            Close(d);
        }});
    }
    // Across all six cases there is just one play, with the full path.
    ASSERT_EQ(players.Plays().size(), 1u);
    EXPECT_EQ(players.Plays()[0].file, media + "bark.wav");
}

TEST_F(FactEditTest, ARelativeMediaDirectoryIsTakenFromTheBooksFolder) {
    const std::string books = dir.Path() + "/books/";
    std::filesystem::create_directories(books + "media");
    test::WriteAllBytes(books + "media/said.wav", {1, 2, 3});
    // The book lives in books/, so "media/" must resolve there rather than against the working
    // directory.
    theBook.m_fileName = books + "travels.sdz";
    theBook.m_mediaDir = "media/";
    RunEditor({[](Dialog& d) {
                  Press(d, D::kPreviewAnswer);
                  Close(d);
              }},
              "q", "said.wav");
    ASSERT_EQ(players.Plays().size(), 1u);
    EXPECT_EQ(players.Plays()[0].file, books + "media/said.wav");
    EXPECT_EQ(theBook.m_mediaDir, "media/");  // kept as the book stores it
}

TEST_F(FactEditTest, AnyOtherButtonStopsAPreviewedSound) {
    test::WriteAllBytes(media + "long.wav", {1, 2, 3});
    // A 60-second length keeps the preview playing when Help is pressed.
    players.SetLength("long.wav", 60'000);
    theBook.m_mediaDir = media;
    std::int64_t helpAt = 0;
    // The second step runs while the first is still inside its preview press.
    RunEditor({[&](Dialog& d) {
                   Press(d, D::kPreviewAnswer);  // returns once Help has closed the window
                   // The clock has not moved past the moment Help was pressed, so the preview
                   // ended at Help, not after its 60 seconds.
                   EXPECT_EQ(clock.TickMs(), helpAt);
                   Close(d);
               },
               [&](Dialog& d) {
                   ASSERT_EQ(players.Plays().size(), 1u);
                   // The preview window is owned by the editor.
                   EXPECT_EQ(players.Plays()[0].parent, &d);
                   helpAt = clock.TickMs();
                   // Help shows its own message, answered by the fake.
                   dialogs.ExpectMessageStartingWith("Every fact must have a question");
                   Press(d, D::kHelp);
                   // After Help the player is gone or hidden.
                   EXPECT_TRUE(players.Last() == nullptr || !players.Last()->isVisible());
               }},
              "q", "long.wav");
}

TEST_F(FactEditTest, EnterStartsALineInTheQuestionAndPressesDoneInTheAnswer) {
    const int result = RunEditor({[](Dialog& d) {
        Type(d, D::kQuestion, "q");
        // Return in the question adds a line and leaves the dialog open.
        d.FocusControl(D::kQuestion);
        PressKey(d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        Type(d, D::kAnswer, "a");
        d.FocusControl(D::kAnswer);
        // Return in the answer acts as Done, so the run ends with IDOK.
        PressKey(d, Qt::Key_Return);
    }});
    EXPECT_EQ(result, IDOK);
    // The line break is stored as "\r\n" right after "q", at index 1.
    EXPECT_EQ(editor->m_question.find("\r\n"), 1u) << editor->m_question;
    EXPECT_EQ(editor->m_answer, "a");
}

}  // namespace
}  // namespace ovelle
