#pragma once

// The picture windows the learner sees now, for screen tests of what is shown.

#include <QApplication>
#include <vector>

#include "media/PictureDlg.h"

namespace ovelle::test {

inline std::vector<CPictureDlg*> PictureWindows() {
    std::vector<CPictureDlg*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* picture = qobject_cast<CPictureDlg*>(w); picture && picture->isVisible()) {
            out.push_back(picture);
        }
    }
    return out;
}

}  // namespace ovelle::test
