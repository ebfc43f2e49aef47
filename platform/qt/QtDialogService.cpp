#include "platform/qt/QtDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

#include "platform/qt/CenterOver.h"
#include "platform/qt/FileFilter.h"
#include "platform/qt/Looks.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

namespace {

QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// While the program asks something, the user gets the normal pointer even during a wait.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() : m_active(QApplication::overrideCursor() != nullptr) {
        if (m_active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool m_active;
};

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Stop:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A message box works out its size only while it is being shown, after Qt has placed it from
// the size it had before; so it is centred once more then, before the window manager maps it.
class CenteredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        CenterOver(this, parentWidget());
    }
};

// The detail list's size, type and date columns as wide as what they hold ("641 bytes", a whole
// date and time), the name taking the rest; Qt's fixed widths cut them.
void ShowColumnsWhole(QFileDialog& dialog) {
    for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 6);
        for (int column = 0; column < header->count(); ++column) {
            header->setSectionResizeMode(
                column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        }
    }
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

MsgAnswer QtDialogService::Message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    ArrowWhileAsking arrow;
    const bool yesNo = buttons == MsgButtons::YesNo;
    CenteredMessageBox box(QtIcon(icon), QStringLiteral("Ovelle"), DecodeBytes(text),
                           yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                           DialogParent());
    // Texts such as "<CTRL>-click" must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    CenterOverOnShow(&box, box.parentWidget());
    box.exec();
    if (!yesNo)
        return MsgAnswer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? MsgAnswer::Yes : MsgAnswer::No;
}

namespace {

// The folder asked for when it is there; else the learner's documents folder, else home.
QString StartFolder(const std::string& asked) {
    const QString folder = DecodeBytes(asked);
    if (!asked.empty() && QFileInfo(folder).isDir()) {
        return folder;
    }
    // The platform's choice: the learner's documents folder, not an empty working directory.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

}  // namespace

std::optional<std::string> QtDialogService::ChooseFile(const FileDialogRequest& request) {
    ArrowWhileAsking arrow;
    QFileDialog dialog(DialogParent());
    // Qt's own dialog, which the program places and whose columns it can size.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowColumnsWhole(dialog);
    CenterOverOnShow(&dialog, dialog.parentWidget());
    dialog.setWindowTitle(request.save ? QStringLiteral("Save As") : QStringLiteral("Open"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!request.save && request.mustExist ? QFileDialog::ExistingFile
                                                          : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     !(request.save && request.askBeforeReplace));
    const QString filter = DecodeBytes(ConvertFileFilter(request.filter));
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    std::string ext = request.defaultExt;
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    if (!ext.empty())
        dialog.setDefaultSuffix(DecodeBytes(ext));
    dialog.setDirectory(StartFolder(request.initialDir));
    // A proposed name such as "*.sdz" is only a filter, which the filters already give.
    if (!request.initialName.empty() && !HasWildcard(request.initialName)) {
        dialog.selectFile(DecodeBytes(request.initialName));
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return EncodeText(files.first());
}

std::optional<std::uint32_t> QtDialogService::ChooseColor(std::uint32_t initial) {
    ArrowWhileAsking arrow;
    QColorDialog dialog(MakeQColor(initial), DialogParent());
    CenterOverOnShow(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return MakeBgr(dialog.selectedColor());
}

std::optional<LogFont> QtDialogService::ChooseFont(const LogFont& initial) {
    ArrowWhileAsking arrow;
    // The dialog lists the families installed, so it opens on the family the face resolves
    // to ("Arial" is "Liberation Sans" on most Linux desktops), not on a default.
    QFont shown = MakeQFont(initial);
    const QString resolved = QFontInfo(shown).family();
    shown.setFamily(resolved);
    QFontDialog dialog(shown, DialogParent());
    CenterOverOnShow(&dialog, dialog.parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    LogFont chosen = MakeLogFont(dialog.selectedFont());
    // A family left as it was keeps the book's face name, so the book reads the same on a
    // machine that has the original face.
    if (!initial.face.empty() && dialog.selectedFont().family() == resolved)
        chosen.face = initial.face;
    return chosen;
}

void QtDialogService::SetWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitDepth;
    } else if (m_waitDepth > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitDepth;
    }
}

}  // namespace ovelle
