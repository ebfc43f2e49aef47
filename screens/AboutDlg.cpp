#include "screens/AboutDlg.h"

#include <QDir>
#include <QLabel>

namespace ovelle {

namespace {

constexpr int kIconX = 10;
constexpr int kIconY = 10;
constexpr int kIconDu = 24;

constexpr ControlSpec kControls[] = {
    {-1, Ctl::Static, "Ovelle", 44, 10, 150, 10},
    {-1, Ctl::Static, "Version 1.1", 44, 22, 150, 10},
    {-1, Ctl::Static, "32 Bit Version", 44, 34, 150, 10},
    {-1, Ctl::Group, "Distribution", 6, 50, 204, 58},
    {-1, Ctl::Static, "Ovelle is distributed under the MIT licence:", 12, 62, 192, 10},
    {-1, Ctl::Static, "you may use, copy, modify and distribute it", 12, 72, 192, 10},
    {-1, Ctl::Static, "freely, for any purpose. It comes without", 12, 82, 192, 10},
    {-1, Ctl::Static, "warranty of any kind.", 12, 92, 192, 10},
    {IDOK, Ctl::DefButton, "&Done", 78, 114, 60, 14},
};

constexpr DialogTemplate kTemplate{216, 134, kControls, true, "About Ovelle"};

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    // One file per size ("16x16/ovelle.png", ...) rendered from the icon's SVG, so small
    // sizes stay sharp.
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        icon.addFile(sizes.filePath(size + QStringLiteral("/ovelle.png")));
    }
    return icon;
}

QPixmap ProgramPixmap(int size) {
    return ProgramIcon().pixmap(QSize(size, size), 1.0);
}

CAboutDlg::CAboutDlg(QWidget* parent) : Dialog(parent, kTemplate) {
    setWindowIcon(ProgramIcon());
}

void CAboutDlg::OnInitDialog() {
    // The icon is the one thing here that is not text, so it is not in the control table.
    auto* icon = new QLabel(this);
    icon->setObjectName("programIcon");
    const int size = DuToPxX(kIconDu);
    icon->setPixmap(ProgramPixmap(size));
    icon->setGeometry(DuToPxX(kIconX), DuToPxY(kIconY), size, size);
    icon->show();
}

// Esc and the caption's close button leave the about screen like Done.
void CAboutDlg::OnCancel() {
    EndDialog(IDOK);
}

}  // namespace ovelle
