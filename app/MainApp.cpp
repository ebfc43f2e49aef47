#include "app/MainApp.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "activities/ActivityScreens.h"
#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/WelcomeDlg.h"
#include "media/PlaybackWarmUp.h"
#include "model/InstalledBooks.h"
#include "model/LoadStore.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/qt/Looks.h"
#include "platform/qt/QtDialogService.h"
#include "platform/qt/QtWaiter.h"
#include "screens/AboutDlg.h"

namespace ovelle {

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Taken after Qt has removed its own options, and never through QString: a name that is
    // not valid in the locale's encoding would not come back as the same bytes.
    m_args = ArgumentBytes(argc, argv);
    setApplicationName("Ovelle");
    setApplicationVersion("1.1");
    // The desktop entry and icon installed with the program; every window and message box
    // carries the icon.
    setDesktopFileName(QStringLiteral("ovelle"));
    setWindowIcon(ProgramIcon());
}

CMainApp::~CMainApp() = default;

bool CMainApp::InitInstance() {
    m_dialogs = std::make_unique<QtDialogService>();
    m_clock = std::make_unique<SystemClock>();
    m_profile = std::make_unique<Profile>(Profile::DefaultPath());
    m_waiter = std::make_unique<QtWaiter>();
    Services services;
    services.dialogs = m_dialogs.get();
    services.clock = m_clock.get();
    services.profile = m_profile.get();
    services.waiter = m_waiter.get();
    services.dataDir = DefaultDataDir();
    std::error_code ec;
    services.installedBooksDir =
        InstalledBooksDir(std::filesystem::read_symlink("/proc/self/exe", ec).string());
    InstallServices(services);
    m_activities = std::make_unique<ActivityScreens>();
    InstallActivityLauncher(m_activities.get());

    SetDialogColors();

    m_frame = std::make_unique<CMainFrame>();
    m_frame->showMaximized();
    m_frame->repaint();
    // Once the backdrop is up, beside the welcome screen: the first clip then starts warm.
    m_playbackWarmUp = std::make_unique<PlaybackWarmUp>();

    const std::string file = CommandLineFile();
    if (!file.empty()) {
        RememberCommandLineFile(file);
    }

    CWelcomeDlg welcome(m_frame.get(), file);
    welcome.DoModal();
    return false;
}

// Grey dialogs with black text, whatever the desktop's theme.
void CMainApp::SetDialogColors() {
    setStyle(QStyleFactory::create("Fusion"));
    setPalette(GreyPalette());
}

std::string CMainApp::CommandLineFile() const {
    std::error_code ec;
    const std::string currentDir = std::filesystem::current_path(ec).string();
    return LastFileFromCommandLine(m_args, currentDir);
}

}  // namespace ovelle
