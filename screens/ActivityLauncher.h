#pragma once
// How the chapter list starts a learning activity. The activity screens sit above this layer
// (they reuse the fact editor and the options screen), so the application installs the launcher
// that runs them, once at start-up; screen tests install one that records what was started.

#include <QWidget>

namespace ovelle {

enum class LearningActivity { Learn, CplTest, Review };

class ActivityLauncher {
public:
    virtual ~ActivityLauncher() = default;
    // Runs the activity modally on theBook's m_curChapter (a chapter with facts) over `parent`.
    virtual void Run(LearningActivity activity, QWidget* parent) = 0;
};

// The installed launcher; none until InstallActivityLauncher has run.
ActivityLauncher* InstalledActivityLauncher();
void InstallActivityLauncher(ActivityLauncher* launcher);

// The name the activity is logged under: "Learn", "CPLTest" or "Review".
const char* ActivityName(LearningActivity activity);

}  // namespace ovelle
