/*
 * The large picture window loads its picture as it opens and closes at once with Cancel when there
 * is none. Done, and Esc through OnCancel, releases the picture before ending with OK. Each
 * repaint fits the picture to the window's size at that moment, or paints black without a picture.
 */
#include "media/LargePictureDlg.h"

#include <QPainter>
#include <utility>

#include "media/PictureWindow.h"
#include "media/core/FitPicture.h"

namespace ovelle {

namespace {

const ControlSpec kControls[] = {
    {IDOK, Ctl::DefButton, "&Done", 297, 245, 50, 14},
};
const DialogTemplate kTemplate{354, 264, kControls};

}  // namespace

CLargePictureDlg::CLargePictureDlg(MediaPath path)
    : Dialog(nullptr, kTemplate), m_path(std::move(path)) {}

void CLargePictureDlg::OnInitDialog() {
    m_picture = LoadPicture(m_path);
    if (!m_picture) {
        // LoadPicture has already told the user why.
        EndDialog(IDCANCEL);
    }
}

void CLargePictureDlg::OnOK() {
    m_picture.reset();
    EndDialog(IDOK);
}

void CLargePictureDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Fitted at every repaint, to the window's size now.
    const PictureFit fit = FitPicture(m_picture->width, m_picture->height, width(), height());
    painter.drawImage(0, 0, ToQImage(PaintPicture(*m_picture, fit, width(), height())));
}

}  // namespace ovelle
