#include "screens/AboutDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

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

QPixmap ProgramPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(QColor(40, 40, 40), s / 32));
    // The card behind, tilted.
    painter.save();
    painter.translate(s * 0.55, s * 0.45);
    painter.rotate(-12);
    painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
    painter.drawRoundedRect(QRectF(-s * 0.38, -s * 0.27, s * 0.76, s * 0.54), s / 16, s / 16);
    painter.restore();
    // The card in front, with a ring: the "O" of Ovelle.
    const QRectF front(s * 0.08, s * 0.30, s * 0.76, s * 0.54);
    painter.setBrush(QColor(0x2E, 0x86, 0xAB));
    painter.drawRoundedRect(front, s / 16, s / 16);
    painter.setPen(QPen(Qt::white, s / 14));
    painter.setBrush(Qt::NoBrush);
    const qreal r = s * 0.15;
    painter.drawEllipse(front.center(), r, r);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addPixmap(ProgramPixmap(size));
    }
    return icon;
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
