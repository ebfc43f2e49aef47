#pragma once
// The picture window: a wide, low, black window showing one bitmap, at its own size and
// centred, or scaled down evenly when it does not fit. Modal with a Done button (the fact
// editor's Preview, the activities' Example), or modeless without one (an activity's picture
// question), which its owner reloads with the next picture and destroys itself.

#include <QImage>
#include <optional>

#include "media/core/FitPicture.h"
#include "media/core/MediaPath.h"
#include "media/core/Picture.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class PreparedMedia;

// Modal with Done, run with DoModal(); or modeless without Done, shown with ShowModeless().
enum class PictureForm { Modal, Modeless };
// Whether a picture too large for the window is also shown in the large picture window.
enum class LargeView { Offered, NotOffered };

class CPictureDlg : public Dialog {
    Q_OBJECT
public:
    // `prepared`, when given, may hold the picture read ahead; it is asked only while the
    // window opens.
    CPictureDlg(QWidget* parent, MediaPath path, PictureForm form, LargeView largeView,
                PreparedMedia* prepared = nullptr);

    // Shows another picture in the open window; the one shown before is released. The
    // picture is taken from `prepared` when it holds it.
    void Reload(const MediaPath& path, PreparedMedia* prepared = nullptr);

    MediaPath m_path;
    bool m_noLargeView;

    // Where the picture is drawn and which part of the bitmap (all of it); empty without one.
    const PictureRect& DestRect() const { return m_destRect; }
    const PictureRect& DibRect() const { return m_dibRect; }

protected:
    void OnInitDialog() override;
    void OnCancel() override { OnOK(); }  // Esc is Done
    // Its top edge one caption-bar height down.
    int GapBelowCaption() const override { return 0; }
    bool TopWhenTaller() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void Load(PreparedMedia* prepared);

    bool m_modal;
    PreparedMedia* m_preparedAtOpening;
    PictureRect m_destRect;
    PictureRect m_dibRect;
    QImage m_painted;  // the whole window as painted, made once per load; null without a picture
};

}  // namespace ovelle
