/*
 * Builds the test's services from the fixture's own members, installs them before each test and
 * installs empty services afterwards, so later code holds no pointer into a destroyed fixture.
 */
#include "tests/support/core/ServicesFixture.h"

#include <filesystem>

#include "model/Book.h"
#include "platform/Services.h"

namespace ovelle::test {

void ResetTheBook() {
    theBook.Reset();
    theBook.m_fileName.clear();
    theBook.m_editTime = 0;
    theBook.m_learnTime = 0;
    theBook.m_activityStart = 0;
    theBook.m_activityEnd = 0;
    theBook.m_activitySpan = 0;
}

ServicesFixture::ServicesFixture() {
    // Made before installation, so code that uses services.dataDir finds the directory already
    // there.
    std::filesystem::create_directories(dataDir);
    InstallWithWaiter(nullptr);
    ResetTheBook();
}

ServicesFixture::~ServicesFixture() {
    // Nothing installed here may outlive the test.
    InstallServices(Services{});
}

void ServicesFixture::InstallWithWaiter(Waiter* waiter) {
    Services services;
    services.dialogs = &dialogs;
    services.clock = &clock;
    // A raw pointer: the fixture keeps ownership, and the destructor body uninstalls it before the
    // member itself is freed.
    services.profile = profile.get();
    services.waiter = waiter;
    services.dataDir = dataDir;
    services.fileFaults = &fileFaults;
    InstallServices(services);
}

}  // namespace ovelle::test
