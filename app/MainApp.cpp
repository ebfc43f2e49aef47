#include "app/MainApp.h"

#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/WelcomeDlg.h"
#include "model/LoadStore.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/qt/Looks.h"
#include "platform/qt/QtDialogService.h"
#include "platform/qt/QtWaiter.h"

namespace ovelle {

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Ovelle");
    setApplicationVersion("1.1");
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
    InstallServices(services);

    SetDialogColors();

    m_frame = std::make_unique<CMainFrame>();
    m_frame->showMaximized();
    m_frame->repaint();

    RememberCommandLineFile();

    CWelcomeDlg welcome(m_frame.get());
    welcome.DoModal();
    return false;
}

// Grey dialogs with black text, whatever the desktop's theme.
void CMainApp::SetDialogColors() {
    setStyle(QStyleFactory::create("Fusion"));
    setPalette(GreyPalette());
}

void CMainApp::RememberCommandLineFile() {
    std::vector<std::string> args;
    const QStringList all = arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        args.push_back(QFile::encodeName(all[i]).toStdString());
    }
    const std::string file =
        LastFileFromCommandLine(args, QFile::encodeName(QDir::currentPath()).toStdString());
    if (!file.empty()) {
        m_profile->Write(kLastFileSection, kLastFileKey, file);
    }
}

}  // namespace ovelle
