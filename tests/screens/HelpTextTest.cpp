// Every screen's Help button shows its whole text: the texts are the program's own words, so
// each word is checked.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/Book.h"
#include "platform/Services.h"
#include "screens/BookInfoDlg.h"
#include "screens/ChapterInfoDlg.h"
#include "screens/ChapterListDlg.h"
#include "screens/FactEditDlg.h"
#include "screens/FactListDlg.h"
#include "screens/JournalDlg.h"
#include "screens/OptionsDlg.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

// The control id pressed as the Help button on each screen listed in kCases.
constexpr int kHelp = 112;

// One screen to check. `screen` also becomes the suffix of the test name, through the name
// function passed to INSTANTIATE_TEST_SUITE_P.
struct HelpCase {
    const char* screen;
    // Builds a new dialog for each run. It is only called after the expected message and the steps
    // are queued, so nothing is shown before the test is ready for it.
    std::function<std::unique_ptr<Dialog>()> open;
    int closeId;       // a button that leaves the screen without asking anything
    const char* text;  // @DATA@ stands for the per-user data folder, in full
};

// Replaces only the first "@DATA@" with Svc().dataDir and returns any text without the mark
// unchanged. Only the Options text has the mark, once, so the expected message holds the full data
// folder path in its place.
std::string WithDataFolder(std::string text) {
    const std::string mark = "@DATA@";
    if (const std::size_t at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), Svc().dataDir);
    }
    return text;
}

// Each text is compared in full, character for character, including the double space in "which
// contains", the spelling inside the texts and the two line breaks that end the ChapterInfo text.
// Any change in a screen's wording must be made here too, or the test fails.
const HelpCase kCases[] = {
    {"BookInfo", [] { return std::unique_ptr<Dialog>(std::make_unique<CBookInfoDlg>(nullptr)); },
     IDOK,
     "It is not necessary to enter any information here. It is very useful to at least enter "
     "a name for the File Owner and a name for the File/Book Name. This will help you to "
     "identify your files and prevent other people from accidentally using your files.\n\nThe "
     "Journal is simply a place to keep notes and ideas.\n\nOptions will let you set the "
     "options for this learning file, such as the font.\n\nWork with Chapters takes you to "
     "the next step, where you can enter chapters and facts.\n\nDone will return you to the "
     "Ovelle file open screen.\n\nOvelle automatically keeps track of how many minutes you "
     "spend editing facts and learning facts. The total number of NS facts for the book is "
     "also displayed. Editing and Learning time is displayed in minutes, and ETA (Estimated "
     "Time of Arrival) is displayed in hours.\n\nNS refers to 'Not Summary Chapter' facts. If "
     "you copy facts into a summary chapter, the facts in that chapter will not be included "
     "in this count."},
    {"ChapterList",
     [] { return std::unique_ptr<Dialog>(std::make_unique<CChapterListDlg>(nullptr)); }, IDOK,
     "You can Add, Change, Delete and Move chapters. If you double-click on an existing "
     "chapter it will bring up the Add/Edit Facts screen.\n\nTo move a chapter, you must "
     "select the chapter you wish to move with the mouse, click the Move button, and then "
     "click on the new position for the chapter. If the list of chapters is very long, use "
     "the scroll bar to scroll the new location into view. Think 'this line'(click) moves "
     "(Move button) 'to here' (click).\n\nFor the selected chapter, you can Add/Edit Facts. "
     "You can also do the learning activities Learn, CPL Test, and Review.\n\nYou can Import "
     "and Export all the facts in the selected chapter. The file is a text file (.txt), so "
     "you have the possibility of creating and editing large numbers of facts and chapters "
     "using your word processor. The chapter you Import will be inserted below the currently "
     "selected chapter.\n\nThe Journal is a general purpose notepad for ideas and "
     "inspirations. Motivation will select a motivating famous quote at random and show it to "
     "you.\n\nChecklist will create a text file with this list of chapters. If you wish, you "
     "can print it out with your word processor.\n\nCreate Final Exam will create two text "
     "files (.txt) using all the facts in this learning file. One is a question sheet and the "
     "other is the answer sheet. Questions can be numbered automatically and the chapter "
     "headings are included as well.\n\nStudy Sheet can check your exam and produce a text "
     "file which  contains only the answers which you got incorrect. This helps you to focus "
     "your efforts very precisely!\n\nYou can Search for a word or phrase in the facts of all "
     "the chapters at once. Options lets you change the font and indent level spacing for the "
     "learning file.\n\nThe Save button lets you save your learning file at any time.\n\nDecks "
     "brings in the cards you made in other flash card programs as new chapters, and writes "
     "your chapters for those programs.\n\nSpaced Review shows you, each day, the facts that "
     "are due in the chapters you include in it, each just before you would forget it. Ovelle "
     "keeps what you remember in a file beside the learning file."},
    {"ChapterInfo",
     [] { return std::unique_ptr<Dialog>(std::make_unique<CChapterInfoDlg>(nullptr)); },
     CChapterInfoDlg::kCancel,
     "The chapter Description is simply the name of the chapter.\n\nThe Indent Level makes it "
     "easy to put blank spaces in front of the chapter description. The number of spaces per "
     "indent level is changed using the Options button.\n\nThe U-Status can be anything which "
     "fits in the space provided. It can mean anything you wish. You can use different "
     "characters for different meanings. For instance, you could use '?' to indicate that you "
     "think there may be errors in a chapter, and '#' to mark a chapter which you find "
     "particularly interesting.\n\nSummary is usually used if you copy the facts from several "
     "chapters into one big chapter. In any case, the facts in a Summary chapter will not be "
     "used to calculate your ETA (Estimated Time of Arrival).\n\nMastered is used to help you "
     "keep track of your learning. Use this, if you feel you have mastered the facts in a "
     "chapter. This information is used to calculate your ETA.\n\nThe Prompt will be shown "
     "when you start the learning exercises. This could be instructions (What is the word "
     "for...?), a motivational message (Relax and Concentrate) or nothing.\n\n"},
    {"FactList", [] { return std::unique_ptr<Dialog>(std::make_unique<CFactListDlg>(nullptr)); },
     IDOK,
     "You can Add, Change and Move single facts. If you double-click on a fact, you will "
     "automatically go to the Fact Edit screen.\n\nYou can Delete one or more facts at the "
     "same time. A single mouse click selects one fact. If you use <CTRL>-click, you can "
     "select more than one fact at a time. You can select a series of facts by clicking on "
     "one fact with a single mouse click, then using <Shift>-click to select the other end of "
     "the series.\n\nYou can Export all the facts in this chapter, or only selected facts. "
     "This makes it easy to move facts between learning files and chapters. Export Selected "
     "for Other Programs writes the selected facts as a CSV file (or TSV, when the name ends in "
     ".tsv) that other flash card programs import.\n\nYou can Import "
     "and Append facts to this chapter. Note that, if you wish, you can make and edit the "
     "import file with your word processor. Line 1 is the chapter heading. After that, it is "
     "question/answer/example line-by-line. If you have no example, simply put in a blank "
     "line. The file is a simple text file and must have the '.txt' file extension.\n\nCreate "
     "Test for this chapter has many options. If you put your answers into the test file with "
     "your word processor, Ovelle can correct the test automatically and produce a Study "
     "Sheet for you."},
    {"FactEdit", [] { return std::unique_ptr<Dialog>(std::make_unique<CFactEditDlg>(nullptr)); },
     CFactEditDlg::kCancel,
     "Every fact must have a question and an answer. The example is optional.\n\nThe question "
     "part of a fact can be text, a picture (.bmp, .png, .jpg, .jpeg, .gif, .webp), a sound "
     "file (.wav, .mp3, .ogg, .oga, .opus, .m4a, .aac, .flac) or a video file (.avi, .mp4, "
     ".webm).\n\nThe answer part of a fact can be text or a sound file (.wav, .mp3, .ogg, .oga, "
     ".opus, .m4a, .aac, .flac).\n\nThe example part of a fact can be a picture (.bmp, .png, "
     ".jpg, .jpeg, .gif, .webp), a sound file (.wav, .mp3, .ogg, .oga, .opus, .m4a, .aac, "
     ".flac) or a video file (.avi, .mp4, .webm).\n\nAll multimedia files for a learning file must be stored in one directory. If "
     "you choose a multimedia file and have not yet set the directory in the Options, you "
     "will see a message that lets you automatically accept the directory as your new "
     "directory for multimedia files.\n\nIf you move the multimedia directory for this "
     "learning file, you can tell the learning file where to find it using the Options "
     "button.\n\nThe Options button lets you change the font and other learning file options."},
    {"Journal", [] { return std::unique_ptr<Dialog>(std::make_unique<CJournalDlg>(nullptr)); },
     CJournalDlg::kCancel,
     "You can keep personal notes and ideas in this section.\n\nEach learning file has its "
     "own journal.\n\nIf you do not want the date and time, simply delete them.\n\nYou can "
     "keep a maximum of 30,000 characters in the journal.\n\nIf your journal gets too big, "
     "you can 'Cut and Paste' the information using the standard Windows editing commands. "
     "(Cut is Ctrl-X and Paste is Ctrl-V)."},
    {"Options", [] { return std::unique_ptr<Dialog>(std::make_unique<COptionsDlg>(nullptr)); },
     IDOK,
     "During the Review learning activity, you can see the facts like a slide show. The "
     "reading speed is used to determine how fast the facts will be shown. You can change the "
     "reading speed at any time while doing Review. If you are not certain what values to put "
     "here, then just accept the default values.\n\nThe Automatic Activity Logging will keep "
     "a log file of your editing and learning activities in a format which you can load into "
     "a spreadsheet or word processor for detailed analysis. The file is called "
     "'FileOwner.txt' and is located in your own data folder:\n\n@DATA@\n\nThere is a "
     "separate log file created for each user.\n\nOvelle keeps track of "
     "the minutes you spend learning and editing facts. You can reset these values to zero. "
     "This is useful if you get a learning file from someone else. You can also manually "
     "adjust the Editing time.\n\nThe Chapter indent space count is used when displaying the "
     "list of chapters.\n\nThe Color Cue is shown at the top of each screen. It is a memory "
     "aid. It is good to choose a separate color for each topic you study.\n\nThe Font is "
     "used in two ways. On general information screens it will be made smaller automatically. "
     "In learning and editing activities it will be exactly as shown by the example "
     "text.\n\nYou can use pictures (bmp), sounds (wav) or videos (avi) in your learning "
     "files. They must all be located in one directory for each learning file you use. If you "
     "move them you must tell the book where to find them."},
};

// Each HelpCase from kCases runs as its own instance of ShowsTheWholeText, with a fresh fixture
// each time.
class HelpTextTest : public test::ScreenTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTextTest, ShowsTheWholeText) {
    const HelpCase& k = GetParam();
    // Two chapters are filled and chapter 1 is made current. The chapter and fact screens are then
    // opened on a book that has content, not on an empty one.
    test::FillBook(2, 2);
    theBook.m_curChapter = 1;
    // The help message is expected before the screen runs, because it appears during the Help
    // press in the first queued step.
    dialogs.ExpectMessage(WithDataFolder(k.text));
    Then([](Dialog& d) { Press(d, kHelp); });
    // The second step checks that the help message was shown, then leaves by closeId. That button
    // closes the screen without asking anything, so no unexpected message box can appear. k refers
    // into kCases, which lasts for the whole program, so capturing it by reference is valid when
    // the step runs.
    Then([this, &k](Dialog& d) {
        EXPECT_TRUE(dialogs.AllUsed());
        Press(d, k.closeId);
    });
    // The screen is built only now, after both steps are queued. The unique_ptr keeps it alive for
    // the whole of Run, and the Dialog base type lets any of the listed screens run the same way.
    const std::unique_ptr<Dialog> screen = k.open();
    Run(*screen);
    // Checked again after Run, in case the screen closed before the second step could make its own
    // check.
    EXPECT_TRUE(dialogs.AllUsed());
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HelpCase>& entry) {
                             // The screen names must stay unique and made of letters only, since
                             // gtest uses them in names such as
                             // Screens/HelpTextTest.ShowsTheWholeText/FactList and rejects others.
                             return std::string(entry.param.screen);
                         });

}  // namespace
}  // namespace ovelle
