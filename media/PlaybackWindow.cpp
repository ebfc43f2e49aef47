/*
 * Shows a player's failure message only once, and picks the factory that makes playback windows:
 * the one last installed through InstallPlayerFactory, else a built-in one.
 */
#include "media/PlaybackWindow.h"

#include "media/GstPlaybackWindow.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

PlayerFactory* g_installed = nullptr;

}  // namespace

PlaybackWindow::PlaybackWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
}

void PlaybackWindow::Fail(const std::string& message) {
    // Later failures of the same window stay silent, so the user sees one message for it.
    if (m_failed) {
        return;
    }
    m_failed = true;
    Svc().dialogs->Tell(message, MsgIcon::Stop);
}

PlayerFactory& Players() {
    static GstPlayerFactory real;
    return g_installed ? *g_installed : real;
}

void InstallPlayerFactory(PlayerFactory* factory) {
    g_installed = factory;
}

}  // namespace ovelle
