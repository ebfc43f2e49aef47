#pragma once
// The large picture window (twice as high as the picture window), which the picture window
// opens by itself, modally, for a picture that does not fit it.

#include <QImage>
#include <optional>

#include "media/core/MediaPath.h"
#include "media/core/Picture.h"
#include "platform/qt/Dialog.h"

namespace ovelle {

class CLargePictureDlg : public Dialog {
    Q_OBJECT
public:
    explicit CLargePictureDlg(MediaPath path);

    MediaPath m_path;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { OnOK(); }
    int GapBelowCaption() const override { return 0; }
    bool TopWhenTaller() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Picture> m_picture;
};

}  // namespace ovelle
