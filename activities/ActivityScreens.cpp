/*
 * Maps each LearningActivity to its screen: Learn, CPL Test and Review each run as a modal dialog,
 * and Spaced Review is handed to RunSpacedReview.
 */
#include "activities/ActivityScreens.h"

#include "activities/CplTestDlg.h"
#include "activities/LearnDlg.h"
#include "activities/ReviewDlg.h"
#include "activities/SpacedReviewDlg.h"

namespace ovelle {

void ActivityScreens::Run(LearningActivity activity, QWidget* parent) {
    // Each dialog lives only inside its own case, so it is destroyed as soon as DoModal returns.
    switch (activity) {
        case LearningActivity::Learn: {
            CLearnDlg learn(parent);
            learn.DoModal();
            break;
        }
        case LearningActivity::CplTest: {
            CCplTestDlg test(parent);
            test.DoModal();
            break;
        }
        case LearningActivity::Review: {
            CReviewDlg review(parent);
            review.DoModal();
            break;
        }
        case LearningActivity::SpacedReview:
            RunSpacedReview(parent);
            break;
    }
}

}  // namespace ovelle
