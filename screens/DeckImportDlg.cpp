#include "screens/DeckImportDlg.h"

#include <QLineEdit>

#include "decks/DeckPrepare.h"
#include "model/Book.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/Waiter.h"
#include "platform/qt/ListBox.h"
#include "screens/ExportFacts.h"
#include "screens/WaitCursor.h"

namespace ovelle {
namespace {

using D = CDeckImportDlg;

constexpr int kOptionsY = 36;
constexpr int kRowY = 47;

constexpr ControlSpec kControls[] = {
    {D::kCueLeft, Ctl::CueBox, "", 4, 4, 6, 12},
    {D::kHeading, Ctl::Edit, "", 16, 4, 324, 12, kReadOnly | kCenter},
    {D::kCueRight, Ctl::CueBox, "", 344, 4, 6, 12},

    {-1, Ctl::Static, "Deck file:", 4, 22, 36, 8},
    {D::kFile, Ctl::Edit, "", 42, 20, 236, 12, kReadOnly},
    {D::kChoose, Ctl::Button, "&Choose File...", 282, 19, 67, 14},

    {-1, Ctl::Group, "CSV and TSV files", 4, kOptionsY, 345, 26},
    {-1, Ctl::Static, "Deli&miter:", 9, kRowY + 2, 34, 8},
    {D::kDelimiter, Ctl::Edit, "", 44, kRowY, 22, 12},
    {D::kHeader, Ctl::Check, "Fi&rst line names the columns", 72, kRowY + 1, 108, 10},
    {-1, Ctl::Static, "&Question:", 184, kRowY + 2, 36, 8},
    {D::kQuestionColumn, Ctl::Edit, "", 220, kRowY, 16, 12},
    {-1, Ctl::Static, "&Answer:", 240, kRowY + 2, 30, 8},
    {D::kAnswerColumn, Ctl::Edit, "", 270, kRowY, 16, 12},
    {-1, Ctl::Static, "E&xample:", 292, kRowY + 2, 34, 8},
    {D::kExampleColumn, Ctl::Edit, "", 328, kRowY, 16, 12},

    {-1, Ctl::Static, "&Preview: the first facts as they will be stored", 4, 66, 200, 8},
    {D::kPreview, Ctl::List, "", 4, 76, 345, 76, kTabStops | kVScroll},
    {-1, Ctl::Static, "Chapters to be made:", 4, 155, 100, 8},
    {D::kChapters, Ctl::Edit, "", 4, 164, 345, 22, kReadOnly | kMultiLine | kVScroll},
    {-1, Ctl::Static, "Progress:", 4, 192, 34, 8},
    {D::kProgressBar, Ctl::Progress, "", 40, 190, 90, 12},
    {D::kProgress, Ctl::Edit, "", 134, 190, 166, 12, kReadOnly},
    {D::kStop, Ctl::Button, "&Stop", 304, 189, 45, 14, kDisabled},

    {D::kImport, Ctl::Button, "&Import", 4, 208, 50, 14},
    {D::kExport, Ctl::Button, "Export for &Other Programs...", 58, 208, 110, 14},
    {D::kOldFormats, Ctl::Check, "Old &formats (BMP, WAV)", 172, 210, 86, 10},
    {D::kHelp, Ctl::Button, "&Help", 260, 208, 42, 14},
    {IDOK, Ctl::Button, "&Done", 306, 208, 43, 14},
};

constexpr DialogTemplate kTemplate{353, 228, kControls};

constexpr const char* kFilter =
    "Decks (*.csv, *.tsv, *.txt, *.apkg, *.colpkg, *.cards, *.kvtml)|"
    "*.csv;*.tsv;*.txt;*.apkg;*.colpkg;*.cards;*.kvtml|All Files (*.*)|*.*||";

constexpr const char* kHelpText =
    "Here you bring in the cards you made in other programs: CSV and TSV files from "
    "spreadsheets and web sites, Anki packages (.apkg, .colpkg), Mnemosyne cards files "
    "(.cards) and KDE vocabulary files (.kvtml).\n\nChoose the file and look at the preview: "
    "it shows the first facts exactly as they will be stored. For a CSV or TSV file you can "
    "change the delimiter (tab, comma or semicolon), whether the first line names the columns, "
    "and which column is the question, the answer and the example (0 for none); the preview "
    "follows at once.\n\nImport adds the chapters after the chapter selected in the list of "
    "chapters. Pictures, sounds and videos are copied to the book's multimedia directory as "
    "they are (an SVG picture becomes a PNG picture); a question of text and a picture "
    "becomes one picture with the text beneath it. Check Old formats to make pictures into "
    "bitmaps and sounds into WAV files, which the old Windows program shows and plays; the "
    "summary names the files converted. If anything goes wrong, nothing is imported.\n\nExport for "
    "Other Programs "
    "writes the selected chapter, or the whole book when no chapter is selected, as a CSV "
    "file (or TSV, when the name ends in .tsv) that other flash card programs import.";

std::string DelimiterText(char d) {
    return d == '\t' ? "tab" : std::string(1, d);
}

// A field on one preview line: line breaks shown as " / ".
std::string OneLine(const std::string& s) {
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

std::optional<int> Column(const std::string& text, int low) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int n = std::stoi(text);
    return n >= low ? std::optional(n) : std::nullopt;
}

}  // namespace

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
    OnClicked(kHelp, [this] { OnHelp(); });
    for (const int id :
         {int{kDelimiter}, int{kQuestionColumn}, int{kAnswerColumn}, int{kExampleColumn}}) {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
            QObject::connect(edit, &QLineEdit::textEdited, this, [this] { OnOptionChanged(); });
        }
    }
}

void CDeckImportDlg::OnInitDialog() {
    SetDlgItemText(kHeading, "Import a Deck from Another Program");
    m_filling = true;
    SetDlgItemText(kQuestionColumn, "1");
    SetDlgItemText(kAnswerColumn, "2");
    SetDlgItemText(kExampleColumn, "3");
    m_filling = false;
    List(kPreview).SetTabStops({120, 240}, DuToPxX(4));
    FocusControl(kChoose);
}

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
    if (m_csvOptionsShown) {
        o.header = GetCheck(kHeader);
    }
    const auto q = Column(GetDlgItemText(kQuestionColumn), 1);
    const auto a = Column(GetDlgItemText(kAnswerColumn), 1);
    const auto e = Column(GetDlgItemText(kExampleColumn), 0);
    if (!q || !a || !e) {
        valid = false;
        return o;
    }
    o.question = *q - 1;
    o.answer = *a - 1;
    o.example = *e - 1;
    return o;
}

void CDeckImportDlg::SetReading(bool reading) {
    m_reading = reading;
    m_stopAsked = false;
    EnableControl(kStop, reading);
    for (const int id : {int{kChoose}, int{kImport}, int{kExport}, int{kOldFormats}, int{IDOK}}) {
        EnableControl(id, !reading);
    }
}

void CDeckImportDlg::ReadDeck(bool showErrors) {
    if (showErrors) {
        // A new file: its own delimiter and header line are detected; the columns stay.
        m_filling = true;
        SetDlgItemText(kDelimiter, "");
        m_filling = false;
    }
    SetProgress(kProgressBar, 0);
    bool valid = true;
    const CsvOptions options = OptionsOnScreen(valid);
    if (!valid) {
        // The last read followed other options: it is neither shown nor imported.
        m_read = DeckRead{};
        ShowPreview();
        SetDlgItemText(kProgress, "The CSV options are not complete.");
        return;
    }
    SetReading(true);
    SetDlgItemText(kProgress, "Reading...");
    // Reading runs on this thread; the screen is kept alive between steps so Stop can be
    // pressed.
    const auto progress = [this](double done) {
        SetProgress(kProgressBar, static_cast<int>(done * 100));
        if (Svc().waiter != nullptr) {
            Svc().waiter->HandlePending();
        }
        return !m_stopAsked;
    };
    // The last read's staged media go before the next read makes its own.
    m_read = DeckRead{};
    m_read = ReadDeckFile(m_path, options, progress, DeckLimits{}, DeckStagingParent(theBook));
    if (m_read.Ok()) {
        // The media as they will be stored, so the preview shows their names.
        SetDlgItemText(kProgress, GetCheck(kOldFormats) ? "Converting..." : "Reading...");
        try {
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
    SetReading(false);
    SetProgress(kProgressBar, m_read.Ok() ? 100 : 0);
    if (m_read.cancelled) {
        SetDlgItemText(kProgress, "Stopped: nothing was read.");
    } else if (!m_read.Ok()) {
        SetDlgItemText(kProgress, "The file cannot be imported.");
        if (showErrors) {
            Svc().dialogs->Tell(m_read.error);
        }
    }
    ShowPreview();
}

void CDeckImportDlg::ShowPreview() {
    ListBox& list = List(kPreview);
    list.ResetContent();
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
        if (!chapter.facts.empty()) {
            ++count;
            chapters += "\r\n" + chapter.name + " (" + std::to_string(chapter.facts.size()) +
                        (chapter.facts.size() == 1 ? " fact)" : " facts)");
        }
    }
    SetDlgItemText(kChapters, std::to_string(count) + (count == 1 ? " chapter" : " chapters") +
                                  ", " + where + ":" + chapters);
    SetDlgItemText(kProgress, "Read: " + std::to_string(m_read.deck.FactCount()) + " facts, " +
                                  std::to_string(m_read.deck.media.size()) + " multimedia files.");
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
    request.filter = kFilter;
    request.mustExist = true;
    const std::optional<std::string> path = Svc().dialogs->ChooseFile(request);
    if (!path) {
        return;
    }
    m_path = *path;
    m_read = DeckRead{};
    m_csvOptionsShown = false;
    SetDlgItemText(kFile, m_path);
    ReadDeck(true);
}

void CDeckImportDlg::OnOptionChanged() {
    const std::optional<DeckKind> kind = DeckKindOf(m_path);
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
    if (!m_read.Ok() || m_read.deck.FactCount() == 0) {
        Svc().dialogs->Tell("You must first choose a deck file that can be imported!");
        return;
    }
    WaitCursor wait;
    const DeckApplied applied = ApplyDeck(theBook, m_read.deck, m_selected);
    wait.End();
    if (!applied.Ok()) {
        Svc().dialogs->Tell(applied.error);
        if (m_read.deck.FactCount() == 0) {
            m_read = DeckRead{};
            ShowPreview();
        }
        return;
    }
    std::string summary = "The deck is imported.\n";
    for (const std::string& line : DeckSummary(m_read.deck, applied)) {
        summary += "\n" + line;
    }
    m_imported = applied.firstChapter;
    m_read = DeckRead{};
    Svc().dialogs->Tell(summary, MsgIcon::Information);
    EndDialog(IDOK);
}

void CDeckImportDlg::OnExport() {
    std::vector<ExportPart> parts;
    if (m_selected && *m_selected < theBook.m_chapters.size()) {
        parts.push_back({theBook.m_chapters[*m_selected].get(), {}});
    } else {
        for (const auto& chapter : theBook.m_chapters) {
            parts.push_back({chapter.get(), {}});
        }
    }
    ExportForOtherPrograms(parts);
}

void CDeckImportDlg::OnHelp() {
    Svc().dialogs->Tell(kHelpText);
}

}  // namespace ovelle
