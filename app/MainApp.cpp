#include "app/MainApp.h"

#include <QDir>
#include <QFile>
#include <QPalette>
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
#include "platform/qt/QtDialogService.h"
#include "platform/qt/QtWaiter.h"
#include "screens/AboutDlg.h"

namespace ovelle {

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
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
    const QColor grey(0xC0, 0xC0, 0xC0);
    QPalette colors = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
        colors.setColor(role, grey);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        colors.setColor(QPalette::Active, role, Qt::black);
        colors.setColor(QPalette::Inactive, role, Qt::black);
    }
    colors.setColor(QPalette::Base, Qt::white);
    setPalette(colors);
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
