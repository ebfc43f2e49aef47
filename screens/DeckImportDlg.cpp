/*
 * Lays out the import dialog from a control table and drives a read, preview, import cycle.
 * Choosing a file resets the state and reads it with errors shown; edits to the CSV fields, a
 * column's use or the old-formats box read it again quietly. Each read fills m_read, whose deck
 * and CSV column description feed ShowPreview and ShowColumns, while m_uses carries the column
 * choices into the next OptionsOnScreen. m_filling marks text the dialog writes itself, and
 * m_reading with m_stopAsked lets the progress callback keep the screen alive so Stop works.
 * Import applies m_read to theBook and remembers the column uses.
 */
#include "screens/DeckImportDlg.h"

#include <QLineEdit>

#include "decks/DeckFormats.h"
#include "decks/DeckPrepare.h"
#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/Waiter.h"
#include "platform/qt/ListBox.h"
#include "screens/ExportFacts.h"
#include "screens/WaitCursor.h"

namespace ovelle {
namespace {

using D = CDeckImportDlg;

// kOptionsY is the top of the CSV group box and kRowY the row of its delimiter and column fields;
// the column list and its buttons are placed as offsets from kRowY.
constexpr int kOptionsY = 36;
constexpr int kRowY = 47;

// Every control below the group adds kBelow to its y, as does the group's own height: the group
// spans 36 to 36 + 26 + 52 = 114, and the preview label starts at 66 + 52 = 118.
constexpr int kBelow = 52;  // what follows the CSV options, moved down to make room for them

// Each entry gives the control's id (-1 for plain labels), its kind, its caption, x, y, width,
// height and optional style flags; an & in a caption marks its access key.
constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kHeading, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},

    {-1, Ctl::Static, "Deck file:", 4, 22, 36, 8},
    {D::kFile, Ctl::Edit, "", 42, 20, 236, 12, kReadOnly},
    {D::kChoose, Ctl::Button, "&Choose File...", 282, 19, 67, 14},

    {-1, Ctl::Group, "CSV and TSV files", 4, kOptionsY, 345, 26 + kBelow},
    {-1, Ctl::Static, "Deli&miter:", 9, kRowY + 2, 34, 8},
    {D::kDelimiter, Ctl::Edit, "", 44, kRowY, 22, 12},
    {D::kHeader, Ctl::Check, "Fi&rst line names the columns", 72, kRowY + 1, 108, 10},
    {-1, Ctl::Static, "&Question:", 184, kRowY + 2, 36, 8},
    {D::kQuestionColumn, Ctl::Edit, "", 220, kRowY, 16, 12},
    {-1, Ctl::Static, "&Answer:", 240, kRowY + 2, 30, 8},
    {D::kAnswerColumn, Ctl::Edit, "", 270, kRowY, 16, 12},
    {-1, Ctl::Static, "Co&lumns and their use (select one to change it):", 9, kRowY + 15, 200, 8},
    {D::kColumns, Ctl::List, "", 9, kRowY + 24, 250, 38, kTabStops | kVScroll},
    {D::kUseExample, Ctl::Button, "E&xample", 263, kRowY + 24, 82, 12},
    {D::kUseAppend, Ctl::Button, "Append to the Ans&wer", 263, kRowY + 37, 82, 12},
    {D::kUseNone, Ctl::Button, "&Not Imported", 263, kRowY + 50, 82, 12},

    {-1, Ctl::Static,
     "&Preview: the first facts as they will be stored (question, answer, example)", 4, 66 + kBelow,
     300, 8},
    {D::kPreview, Ctl::List, "", 4, 76 + kBelow, 345, 64, kTabStops | kVScroll},
    {-1, Ctl::Static, "Chapters to be made, and what is not carried over:", 4, 143 + kBelow, 200,
     8},
    {D::kChapters, Ctl::Edit, "", 4, 152 + kBelow, 345, 34, kReadOnly | kMultiLine | kVScroll},
    {-1, Ctl::Static, "Progress:", 4, 192 + kBelow, 34, 8},
    {D::kProgressBar, Ctl::Progress, "", 40, 190 + kBelow, 90, 12},
    {D::kProgress, Ctl::Edit, "", 134, 190 + kBelow, 166, 12, kReadOnly},
    {D::kStop, Ctl::Button, "&Stop", 304, 189 + kBelow, 45, 14, kDisabled},

    {D::kOldFormats, Ctl::Check, "Old &formats (BMP, WAV) for the old Windows program", 4,
     208 + kBelow, 200, 10},
    {D::kImport, Ctl::Button, "&Import", 4, 222 + kBelow, 42, 14},
    {D::kExport, Ctl::Button, "Export for &Other Programs...", 50, 222 + kBelow, 110, 14},
    {D::kExportAnki, Ctl::Button, "Export for An&ki...", 164, 222 + kBelow, 76, 14},
    {D::kHelp, Ctl::Button, "&Help", 260, 222 + kBelow, 42, 14},
    {IDOK, Ctl::Button, "&Done", 306, 222 + kBelow, 43, 14},
};

// Width 353 and height 242 + kBelow: the Done row at 222 + kBelow with height 14 ends 6 above the
// bottom.
constexpr DialogTemplate kTemplate{353, 242 + kBelow, kControls};

constexpr const char* kHelpAfterFormats =
    ".\n\nChoose the file and look at the preview: "
    "it shows the first facts exactly as they will be stored. For a CSV or TSV file you can "
    "change the delimiter (tab, comma or semicolon), whether the first line names the columns, "
    "and which column is the question and which the answer. Every column is listed with its "
    "use; select one to make it the example (only a column of picture, sound or video file "
    "names can be: the example shows one such file), to append it to the answer on a line of "
    "its own, or to leave it out. The preview follows at once, and your choice is kept for the "
    "next CSV file.\n\nImport adds the chapters after the chapter selected in the list of "
    "chapters. Pictures, sounds and videos are copied to the book's multimedia directory as "
    "they are (an SVG picture becomes a PNG picture); a question of text and a picture "
    "becomes one picture with the text beneath it. An Anki cloze note becomes one fact for each "
    "cloze number, and an image occlusion note one fact for each occlusion number, its "
    "question the picture with the masks as Anki shows that card. Check Old formats to make "
    "pictures into bitmaps and sounds into WAV files, which the old Windows program shows and "
    "plays; the "
    "summary names the files converted. Whatever is not carried over is named in the summary. "
    "If anything goes wrong, nothing is imported.\n\nExport for Other Programs writes the "
    "selected chapter, or the whole book when no chapter is selected, as a CSV file (or TSV, "
    "when the name ends in .tsv) that other flash card programs import. Export for Anki writes "
    "them as an Anki package (.apkg) that Anki, AnkiDroid and Mnemosyne import: the book a "
    "deck, each chapter a subdeck, pictures as PNG files.";

// The formats come from the deck format table, so a new one is named here too.
std::string HelpText() {
    // The formats go between the opening clause and kHelpAfterFormats, which begins with the full
    // stop that ends this sentence.
    return "Here you bring in the cards you made in other programs, spreadsheets and web sites: " +
           DeckFormatsInWords() + kHelpAfterFormats;
}

std::string DelimiterText(char d) {
    // A tab is shown as the word "tab", which OptionsOnScreen reads back as the tab delimiter; a
    // comma or semicolon is shown as itself.
    return d == '\t' ? "tab" : std::string(1, d);
}

// A field on one preview line: line breaks shown as " / ".
std::string OneLine(const std::string& s) {
    // Tabs must go because the lists split their columns at tabs; carriage returns and tabs each
    // become a space. Example: "a\r\nb" gives "a  / b".
    std::string out;
    for (char c : s) {
        if (c == '\n') {
            out += " / ";
        } else if (c != '\r' && c != '\t') {
            out += c;
        } else {
            out += ' ';
        }
    }
    return out;
}

// Only one to four digits are taken, so "0012" is 12 while "-1", "1.5" or "12345" give nullopt,
// and stoi cannot overflow; a number below `low` is refused too, so with low 1 a "0" is refused.
std::optional<int> Column(const std::string& text, int low) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    return n >= low ? std::optional(n) : std::nullopt;
}

}  // namespace

// `selected` is the chapter list's selection; while it names an existing chapter, the preview
// places the import after it and both exports take only that chapter, otherwise the end of the
// book and every chapter.
CDeckImportDlg::CDeckImportDlg(QWidget* parent, std::optional<std::size_t> selected)
    : Dialog(parent, kTemplate), m_selected(selected) {
    SetControlName(kHeading, "Heading");
    SetControlName(kFile, "Deck file");
    SetControlName(kProgress, "What was read");
    OnClicked(kChoose, [this] { OnChoose(); });
    OnClicked(kHeader, [this] { OnOptionChanged(); });
    OnClicked(kOldFormats, [this] { OnOldFormats(); });
    OnClicked(kStop, [this] { OnStop(); });
    OnClicked(kImport, [this] { OnImport(); });
    OnClicked(kExport, [this] { OnExport(); });
    OnClicked(kExportAnki, [this] { OnExportAnki(); });
    OnClicked(kHelp, [this] { OnHelp(); });
    OnClicked(kUseExample, [this] { OnUse(CsvUse::Example); });
    OnClicked(kUseAppend, [this] { OnUse(CsvUse::AppendToAnswer); });
    OnClicked(kUseNone, [this] { OnUse(CsvUse::NotImported); });
    // textEdited fires only on the user's typing, not on text set by the program, so only such
    // edits start a new read.
    for (const int id : {int{kDelimiter}, int{kQuestionColumn}, int{kAnswerColumn}}) {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
            QObject::connect(edit, &QLineEdit::textEdited, this, [this] { OnOptionChanged(); });
        }
    }
}

void CDeckImportDlg::OnInitDialog() {
    SetDlgItemText(kHeading, "Import a Deck from Another Program");
    // The default column numbers are written under m_filling so that writing them starts no read.
    m_filling = true;
    SetDlgItemText(kQuestionColumn, "1");
    SetDlgItemText(kAnswerColumn, "2");
    m_filling = false;
    // Two tab stops give each line three columns: question, answer and example in the preview;
    // number and name, use and sample in the column list.
    List(kPreview).SetTabStops({120, 240}, DuToPxX(4));
    List(kColumns).SetTabStops({70, 150}, DuToPxX(4));
    FocusControl(kChoose);
}

// The on-screen CSV fields as options; `valid` turns false for an unknown delimiter or a column
// number that is missing or below 1. An empty delimiter leaves the default in o, for the reader to
// detect.
CsvOptions CDeckImportDlg::OptionsOnScreen(bool& valid) const {
    CsvOptions o;
    const std::string delimiter = GetDlgItemText(kDelimiter);
    valid = true;
    if (delimiter == "tab" || delimiter == "\\t") {
        o.delimiter = '\t';
    } else if (delimiter == "," || delimiter == ";") {
        o.delimiter = delimiter[0];
    } else if (!delimiter.empty()) {
        valid = false;
    }
    // Until a CSV read has shown its detected header on the check box, the box is not read and the
    // default stands.
    if (m_csvOptionsShown) {
        o.header = GetCheck(kHeader);
    }
    const auto q = Column(GetDlgItemText(kQuestionColumn), 1);
    const auto a = Column(GetDlgItemText(kAnswerColumn), 1);
    if (!q || !a) {
        valid = false;
        return o;
    }
    // The fields are numbered from 1, the options from 0: "1" and "2" become columns 0 and 1.
    o.question = *q - 1;
    o.answer = *a - 1;
    // With no column list yet, the default example is kept; otherwise it is rebuilt from m_uses,
    // skipping the question and answer columns, taking the first Example only and collecting
    // appended columns in column order.
    if (!m_uses.empty()) {
        o.example = -1;
        for (std::size_t i = 0; i < m_uses.size(); ++i) {
            const int column = static_cast<int>(i);
            if (column == o.question || column == o.answer) {
                continue;
            }
            if (m_uses[i] == CsvUse::Example && o.example < 0) {
                o.example = column;
            } else if (m_uses[i] == CsvUse::AppendToAnswer) {
                o.append.push_back(column);
            }
        }
    }
    return o;
}

// While reading, Stop is the one button enabled among these; a new state also clears any earlier
// stop request.
void CDeckImportDlg::SetReading(bool reading) {
    m_reading = reading;
    m_stopAsked = false;
    EnableControl(kStop, reading);
    for (const int id : {int{kChoose}, int{kImport}, int{kExport}, int{kOldFormats}, int{IDOK}}) {
        EnableControl(id, !reading);
    }
}

// showErrors is true only for a newly chosen file; re-reads after an option change report only on
// the progress line.
void CDeckImportDlg::ReadDeck(bool showErrors) {
    if (showErrors) {
        // A new file: its own delimiter and header line are detected; the columns stay.
        m_filling = true;
        SetDlgItemText(kDelimiter, "");
        m_filling = false;
    }
    SetProgress(kProgressBar, 0);
    bool valid = true;
    CsvOptions options = OptionsOnScreen(valid);
    if (!valid) {
        // The last read followed other options: it is neither shown nor imported.
        m_read = DeckRead{};
        ShowPreview();
        SetDlgItemText(kProgress, "The CSV options are not complete.");
        return;
    }
    SetReading(true);
    SetDlgItemText(kProgress, "Reading...");
    // The example must be a column of media file names; one remembered from another file that
    // is not becomes "not imported".
    if (options.example >= 0 && options.example < static_cast<int>(m_uses.size())) {
        // This extra read, without progress, only learns which columns name media; a remembered
        // example column that names none is dropped before the real read.
        const DeckRead peek = ReadDeckFile(m_path, options);
        if (peek.csv && static_cast<std::size_t>(options.example) < peek.csv->columnUses.size() &&
            !peek.csv->columnUses[static_cast<std::size_t>(options.example)].namesMedia) {
            m_uses[static_cast<std::size_t>(options.example)] = CsvUse::NotImported;
            options.example = -1;
        }
    }
    // Reading runs on this thread; the screen is kept alive between steps so Stop can be
    // pressed.
    const auto progress = [this](double done) {
        // The reader reports a fraction done, shown as a percentage: 0.42 gives 42.
        SetProgress(kProgressBar, static_cast<int>(done * 100));
        if (Svc().waiter != nullptr) {
            Svc().waiter->HandlePending();
        }
        // Returning false is how the reader learns of Stop; OnStop sets m_stopAsked while
        // HandlePending runs.
        return !m_stopAsked;
    };
    // The last read's staged media go before the next read makes its own.
    m_read = DeckRead{};
    m_read = ReadDeckFile(m_path, options, progress, DeckLimits{}, DeckStagingParent(theBook));
    if (m_read.Ok()) {
        // The media as they will be stored, so the preview shows their names.
        SetDlgItemText(kProgress, GetCheck(kOldFormats) ? "Converting..." : "Reading...");
        try {
            // Media preparation can fail or be stopped; either case replaces the read with an
            // empty one, so nothing half-read can be imported, and a failure's message names the
            // file.
            PrepareDeckMedia(m_read.deck, DeckMediaOptionsFor(theBook, GetCheck(kOldFormats)),
                             progress);
        } catch (const DeckCancelled&) {
            m_read = DeckRead{};
            m_read.cancelled = true;
        } catch (const DeckError& e) {
            const std::string why = e.what();
            m_read = DeckRead{};
            m_read.error = "I cannot import the file:\n\n" + m_path + "\n\n" + why;
        }
    }
    // Reading ends before the preview is shown, so the buttons are enabled again whatever the
    // outcome.
    SetReading(false);
    SetProgress(kProgressBar, m_read.Ok() ? 100 : 0);
    if (m_read.cancelled) {
        SetDlgItemText(kProgress, "Stopped: nothing was read.");
    } else if (!m_read.Ok()) {
        SetDlgItemText(kProgress, "The file cannot be imported.");
        if (showErrors) {
            // The message box appears only for a newly chosen file; a quiet re-read leaves just
            // the progress line.
            Svc().dialogs->Tell(m_read.error);
        }
    }
    ShowPreview();
}

void CDeckImportDlg::ShowColumns() {
    ListBox& list = List(kColumns);
    // The selected line is restored after the rebuild when it still exists, so a use can be
    // changed for several columns in turn.
    const int selected = list.GetCurSel();
    list.ResetContent();
    if (!m_read.Ok() || !m_read.csv) {
        return;
    }
    // m_uses becomes the uses the read reports, so the next OptionsOnScreen starts from what the
    // reader applied; after a failed or non-CSV read it is left as it was.
    m_uses.clear();
    std::size_t number = 0;
    for (const CsvColumn& column : m_read.csv->columnUses) {
        m_uses.push_back(column.use);
        // A line reads like "3. Notes", a tab, the use's name, a tab and a sample; without a name
        // only "3." comes first.
        list.AddString(std::to_string(++number) + "." +
                       (column.name.empty() ? "" : " " + OneLine(column.name)) + "\t" +
                       CsvUseName(column.use) + "\t" + OneLine(column.sample));
    }
    if (selected >= 0 && selected < list.GetCount()) {
        list.SetCurSel(selected);
    }
}

void CDeckImportDlg::OnUse(CsvUse use) {
    const int selected = List(kColumns).GetCurSel();
    // The selected line must lie within the read's columns.
    if (!m_read.Ok() || !m_read.csv || selected < 0 ||
        static_cast<std::size_t>(selected) >= m_read.csv->columnUses.size()) {
        Svc().dialogs->Tell("First choose a CSV or TSV file and select one of its columns.");
        return;
    }
    const CsvColumn& column = m_read.csv->columnUses[static_cast<std::size_t>(selected)];
    // Those two columns are set only through the number fields, which OptionsOnScreen always gives
    // precedence.
    if (column.use == CsvUse::Question || column.use == CsvUse::Answer) {
        Svc().dialogs->Tell(
            "The question and the answer columns are chosen by their numbers above.");
        return;
    }
    if (use == CsvUse::Example && !column.namesMedia) {
        Svc().dialogs->Tell(
            "Only a column of picture, sound or video file names can be the example: the "
            "example shows one such file. Append this column to the answer instead, or leave "
            "it out.");
        return;
    }
    // One example at most: any column already marked Example becomes NotImported before the new
    // one is set.
    for (CsvUse& u : m_uses) {
        if (use == CsvUse::Example && u == CsvUse::Example) {
            u = CsvUse::NotImported;
        }
    }
    m_uses[static_cast<std::size_t>(selected)] = use;
    // The new use takes effect through a quiet re-read.
    ReadDeck(false);
}

void CDeckImportDlg::ShowPreview() {
    ListBox& list = List(kPreview);
    list.ResetContent();
    ShowColumns();
    if (!m_read.Ok()) {
        SetDlgItemText(kChapters, "");
        return;
    }
    PlaceDeckMedia(m_read.deck, DeckMediaFolder(theBook));
    std::size_t shown = 0;
    for (const DeckChapter& chapter : m_read.deck.chapters) {
        for (const DeckFact& f : chapter.facts) {
            if (shown++ == kPreviewFacts) {
                break;
            }
            list.AddString(OneLine(f.question) + "\t" + OneLine(f.answer) + "\t" +
                           OneLine(f.example));
        }
    }
    std::string where = "at the end of the book";
    if (m_selected && *m_selected < theBook.m_chapters.size()) {
        where = "after \"" + theBook.m_chapters[*m_selected]->m_description + "\"";
    }
    std::string chapters;
    std::size_t count = 0;
    for (const DeckChapter& chapter : m_read.deck.chapters) {
        // Only chapters with facts are counted and listed, for instance "2 chapters, at the end of
        // the book:" followed by "Verbs (1 fact)" and "Nouns (12 facts)" on lines of their own.
        if (!chapter.facts.empty()) {
            ++count;
            chapters += "\r\n" + chapter.name + " (" + std::to_string(chapter.facts.size()) +
                        (chapter.facts.size() == 1 ? " fact)" : " facts)");
        }
    }
    // What will not be carried over is seen before the import, not only in its summary.
    std::string left;
    if (!m_read.deck.leftOut.empty()) {
        left = "\r\nNot carried over:";
        for (const std::string& line : m_read.deck.leftOut) {
            left += "\r\n- " + line;
        }
    }
    SetDlgItemText(kChapters, std::to_string(count) + (count == 1 ? " chapter" : " chapters") +
                                  ", " + where + ":" + chapters + left);
    SetDlgItemText(kProgress, "Read: " + std::to_string(m_read.deck.FactCount()) + " facts, " +
                                  std::to_string(m_read.deck.media.size()) + " multimedia files.");
    // The detected delimiter and header go back on screen under m_filling, and from now on
    // OptionsOnScreen takes the header from the box.
    if (m_read.csv) {
        m_csvOptionsShown = true;
        m_filling = true;
        SetDlgItemText(kDelimiter, DelimiterText(m_read.csv->delimiter));
        SetCheck(kHeader, m_read.csv->header);
        m_filling = false;
    }
}

void CDeckImportDlg::OnChoose() {
    FileDialogRequest request;
    request.filter = DeckImportFilter();
    // The deck file must exist, unlike the text-file dialogs, which leave a missing name to the
    // operation.
    request.mustExist = true;
    const std::optional<std::string> path = Svc().dialogs->ChooseFile(request);
    if (!path) {
        return;
    }
    m_path = *path;
    // A new file drops the previous read, header state and column uses before anything remembered
    // is applied.
    m_read = DeckRead{};
    m_csvOptionsShown = false;
    m_uses.clear();
    const std::optional<DeckKind> kind = DeckKindOf(m_path);
    if (kind && (*kind == DeckKind::Csv || *kind == DeckKind::Tsv) && Svc().profile != nullptr) {
        // The columns as the last CSV import had them.
        const std::vector<CsvUse> remembered =
            ParseCsvUses(Svc().profile->Get(kProfileSection, kProfileColumnsKey));
        CsvOptions o;
        if (CsvOptionsOfUses(remembered, o)) {
            m_uses = remembered;
            m_filling = true;
            SetDlgItemText(kQuestionColumn, std::to_string(o.question + 1));
            SetDlgItemText(kAnswerColumn, std::to_string(o.answer + 1));
            m_filling = false;
        }
    }
    SetDlgItemText(kFile, m_path);
    ReadDeck(true);
}

void CDeckImportDlg::OnOptionChanged() {
    const std::optional<DeckKind> kind = DeckKindOf(m_path);
    // Writes under m_filling, edits arriving while a read keeps the screen alive, and files that
    // are not CSV or TSV start no read.
    if (m_filling || m_reading || !kind || (*kind != DeckKind::Csv && *kind != DeckKind::Tsv)) {
        return;
    }
    ReadDeck(false);
}

void CDeckImportDlg::OnOldFormats() {
    if (m_reading || m_path.empty()) {
        return;
    }
    ReadDeck(false);
}

void CDeckImportDlg::OnStop() {
    m_stopAsked = true;
}

void CDeckImportDlg::OnImport() {
    // Import needs a successful read holding at least one fact.
    if (!m_read.Ok() || m_read.deck.FactCount() == 0) {
        Svc().dialogs->Tell("You must first choose a deck file that can be imported!");
        return;
    }
    WaitCursor wait;
    const DeckApplied applied = ApplyDeck(theBook, m_read.deck, m_selected);
    wait.End();
    if (!applied.Ok()) {
        Svc().dialogs->Tell(applied.error);
        // When the failed apply leaves the deck without facts, the read is dropped and the preview
        // cleared, so the same import cannot be tried again.
        if (m_read.deck.FactCount() == 0) {
            m_read = DeckRead{};
            ShowPreview();
        }
        return;
    }
    // The uses of this read are stored for the next CSV file; the outcome of Write is not checked.
    if (m_read.csv && Svc().profile != nullptr) {
        std::vector<CsvUse> uses;
        for (const CsvColumn& column : m_read.csv->columnUses) {
            uses.push_back(column.use);
        }
        // Not remembering is no reason to stop: the import is done.
        Svc().profile->Write(kProfileSection, kProfileColumnsKey, CsvUsesText(uses));
    }
    std::string summary = "The deck is imported.\n";
    for (const std::string& line : DeckSummary(m_read.deck, applied)) {
        summary += "\n" + line;
    }
    // The first imported chapter is kept in m_imported and the read is dropped before the dialog
    // closes.
    m_imported = applied.firstChapter;
    m_read = DeckRead{};
    Svc().dialogs->Tell(summary, MsgIcon::Information);
    EndDialog(IDOK);
}

void CDeckImportDlg::OnExport() {
    std::vector<ExportPart> parts;
    // The selected chapter alone, or every chapter when none exists at that index; each part's
    // second member is left empty.
    if (m_selected && *m_selected < theBook.m_chapters.size()) {
        parts.push_back({theBook.m_chapters[*m_selected].get(), {}});
    } else {
        for (const auto& chapter : theBook.m_chapters) {
            parts.push_back({chapter.get(), {}});
        }
    }
    ExportForOtherPrograms(parts);
}

void CDeckImportDlg::OnExportAnki() {
    std::vector<ExportPart> parts;
    std::size_t facts = 0;
    if (m_selected && *m_selected < theBook.m_chapters.size()) {
        parts.push_back({theBook.m_chapters[*m_selected].get(), {}});
    } else {
        for (const auto& chapter : theBook.m_chapters) {
            parts.push_back({chapter.get(), {}});
        }
    }
    for (const ExportPart& part : parts) {
        facts += part.chapter->m_facts.size();
    }
    // Without any facts in the parts, no file dialog is opened.
    if (facts == 0) {
        Svc().dialogs->Tell("There are no facts to export!");
        return;
    }
    const DeckFormat& anki = DeckFormatFor(DeckKind::Anki);
    const DeckKind kinds[] = {DeckKind::Anki};
    FileDialogRequest request;
    request.save = true;
    request.filter = DeckExportFilter(kinds);
    request.defaultExt = anki.extensions.front();
    request.askBeforeReplace = true;
    const std::optional<std::string> path = Svc().dialogs->ChooseFile(request);
    if (!path) {
        return;
    }
    WaitCursor wait;
    // The Anki format's writer gets the book, the parts, the chosen path and the clock's value
    // times 1000.
    const DeckWritten written = anki.write(theBook, parts, *path, Svc().clock->Now() * 1000);
    wait.End();
    if (!written.Ok()) {
        Svc().dialogs->Tell(written.error);
        return;
    }
    std::string summary = "I wrote the Anki package:\n\n" + *path + "\n";
    for (const std::string& line : written.summary) {
        summary += "\n" + line;
    }
    Svc().dialogs->Tell(summary, MsgIcon::Information);
}

// The help text is built anew each time from the deck format table.
void CDeckImportDlg::OnHelp() {
    Svc().dialogs->Tell(HelpText());
}

}  // namespace ovelle
