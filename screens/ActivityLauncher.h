#pragma once
// How the chapter list starts a learning activity. The activity screens sit above this layer
// (they reuse the fact editor and the options screen), so the application installs the launcher
// that runs them, once at start-up; screen tests install one that records what was started.

#include <QWidget>

namespace ovelle {

// SpacedReview works on the facts due in every chapter it includes, not on one chapter.
enum class LearningActivity { Learn, CplTest, Review, SpacedReview };

class ActivityLauncher {
public:
    virtual ~ActivityLauncher() = default;
    // Runs the activity modally over `parent`: Learn, CPL Test and Review on theBook's
    // m_curChapter (a chapter with facts), SpacedReview on the whole book (saved under a name).
    virtual void Run(LearningActivity activity, QWidget* parent) = 0;
};

// The installed launcher; none until InstallActivityLauncher has run.
ActivityLauncher* InstalledActivityLauncher();
void InstallActivityLauncher(ActivityLauncher* launcher);

// The name the activity is logged under: "Learn", "CPLTest", "Review" or "SpacedReview" (the
// slide show is "Review").
const char* ActivityName(LearningActivity activity);

// Spaced review keeps its file beside the learning file, which therefore needs a name first.
inline constexpr const char* kReviewNeedsAName =
    "Spaced review keeps what you remember in a file beside the learning file, so the learning "
    "file must be saved under a name first.\n\nPlease save it with the Save button, then start "
    "Spaced Review again.";
inline constexpr const char* kNoChaptersToReview =
    "There are no chapters in this book that I can review!";

}  // namespace ovelle
