#pragma once
// The application object: installs the services, shows the backdrop and runs the welcome
// screen; when the welcome screen closes, the program ends.

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

namespace ovelle {

class ActivityScreens;
class CMainFrame;
class Clock;
class PlaybackWarmUp;
class DialogService;
class Profile;
class Waiter;

class CMainApp : public QApplication {
public:
    CMainApp(int& argc, char** argv);
    ~CMainApp() override;

    // Start-up and the whole run of the program. Returns false: nothing runs after the
    // welcome screen.
    bool InitInstance();

private:
    void SetDialogColors();
    std::string CommandLineFile() const;

    std::vector<std::string> m_args;  // after the program name, as bytes

    std::unique_ptr<DialogService> m_dialogs;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Profile> m_profile;
    std::unique_ptr<Waiter> m_waiter;
    std::unique_ptr<ActivityScreens> m_activities;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<PlaybackWarmUp> m_playbackWarmUp;
};

}  // namespace ovelle
