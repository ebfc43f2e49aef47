#pragma once
// The launcher the application installs: the chapter list's Learn, CPL Test, Review and Spaced
// Review buttons run the real activity screens through it.

#include "screens/ActivityLauncher.h"

namespace ovelle {

class ActivityScreens : public ActivityLauncher {
public:
    void Run(LearningActivity activity, QWidget* parent) override;
};

}  // namespace ovelle
