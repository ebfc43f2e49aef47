/*
 * Keeps the one installed launcher in a function-local static that Slot hands out by reference, so
 * installing and reading go through the same variable, and maps each activity to the name it is
 * logged under.
 */
#include "screens/ActivityLauncher.h"

namespace ovelle {

namespace {

ActivityLauncher*& Slot() {
    static ActivityLauncher* launcher = nullptr;
    return launcher;
}

}  // namespace

ActivityLauncher* InstalledActivityLauncher() {
    return Slot();
}

void InstallActivityLauncher(ActivityLauncher* launcher) {
    Slot() = launcher;
}

// Each of the four enumerators returns its own name; the empty string after the switch is reached
// only for a value outside them.
const char* ActivityName(LearningActivity activity) {
    switch (activity) {
        case LearningActivity::Learn:
            return "Learn";
        case LearningActivity::CplTest:
            return "CPLTest";
        case LearningActivity::Review:
            return "Review";
        case LearningActivity::SpacedReview:
            return "SpacedReview";
    }
    return "";
}

}  // namespace ovelle
