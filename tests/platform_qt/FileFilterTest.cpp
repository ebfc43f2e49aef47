// Windows-style file filters turned into Qt's.

#include <gtest/gtest.h>

#include "platform/qt/FileFilter.h"

namespace ovelle {
namespace {

TEST(FileFilter, WindowsFiltersBecomeQtFilters) {
    struct Case {
        const char* windows;
        const char* qt;
    };
    const Case cases[] = {
        {"Learning Files (*.sdz)|*.sdz||", "Learning Files (*.sdz)"},
        {"Learning Files|*.sdz|Text|*.txt||", "Learning Files (*.sdz);;Text (*.txt)"},
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "Text Files (*.txt);;All Files (*)"},
        {"Media|*.bmp;*.wav;*.avi||", "Media (*.bmp *.wav *.avi)"},
        {"Media|*.bmp; *.wav ;||", "Media (*.bmp *.wav)"},
        {"Books (old)|*.sdz||", "Books (old) (*.sdz)"},
        {"Pictures|*.bmp", "Pictures (*.bmp)"},  // without the closing "||"
        {"Only a description", ""},
        {"||Hidden|*.x||", ""},                      // the list ends at the first empty pair
        {"Empty patterns||Text|*.txt||", ""},        // an empty pattern ends it the same way
        {"Nothing|;|Text|*.txt||", "Text (*.txt)"},  // a pair without patterns is left out
        {"|*.txt||", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertFileFilter(c.windows), c.qt) << c.windows;
    }
}

}  // namespace
}  // namespace ovelle
