#include "media/PictureDlg.h"

#include <QPainter>
#include <utility>

#include "media/LargePictureDlg.h"
#include "media/PictureWindow.h"
#include "platform/qt/OwnedWindow.h"

namespace ovelle {

namespace {

const ControlSpec kControls[] = {
    {IDOK, Ctl::DefButton, "&Done", 297, 117, 50, 14},
};
const DialogTemplate kTemplate{354, 136, kControls};

}  // namespace

CPictureDlg::CPictureDlg(QWidget* parent, MediaPath path, PictureForm form, LargeView largeView,
                         PreparedMedia* prepared)
    : Dialog(parent, kTemplate),
      m_path(std::move(path)),
      m_noLargeView(largeView == LargeView::NotOffered),
      m_modal(form == PictureForm::Modal),
      m_preparedAtOpening(prepared) {}

void CPictureDlg::OnInitDialog() {
    if (!m_modal) {
        Control(IDOK)->hide();
        KeepAboveOwner(*this);
    }
    Load(std::exchange(m_preparedAtOpening, nullptr));
}

void CPictureDlg::Reload(const MediaPath& path, PreparedMedia* prepared) {
    m_path = path;
    Load(prepared);
    // A modeless window the user closed with Esc comes back with the new picture, in view.
    if (!m_modal) {
        if (!isVisible()) {
            show();
        }
        raise();
    }
}

void CPictureDlg::Load(PreparedMedia* prepared) {
    // The picture shown before is released first, so two are never held at once.
    m_destRect = {};
    m_dibRect = {};
    m_painted = QImage();
    const std::optional<Picture> picture = LoadPicture(m_path, prepared);
    if (picture) {
        const int w = picture->width;
        const int h = picture->height;
        if (!PictureFitsWindow(w, h, width(), height()) && !m_noLargeView) {
            CLargePictureDlg large(m_path);
            large.DoModal();
        }
        const PictureFit fit = FitPicture(w, h, width(), height());
        m_destRect = fit.dest;
        m_dibRect = fit.source;
        m_painted = ToQImage(PaintPicture(*picture, fit, width(), height()));
    }
    // On the screen at once when the window is up: a clip started next would otherwise draw
    // it only after the player has started.
    if (isVisible()) {
        repaint();
    } else {
        update();
    }
}

void CPictureDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_painted.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, m_painted);
}

}  // namespace ovelle
