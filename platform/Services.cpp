#include "platform/Services.h"

#include <cassert>

#include "platform/FileFaults.h"
#include "platform/UserDirs.h"

namespace ovelle {

namespace {

struct Installed {
    Services services;
    bool done = false;
};

Installed& TheServices() {
    static Installed installed;
    return installed;
}

}  // namespace

const Services& Svc() {
    // Using a service before start-up installed them is a programming error; release builds
    // get the empty set rather than undefined behaviour.
    assert(TheServices().done && "Svc() used before InstallServices()");
    return TheServices().services;
}

void InstallServices(const Services& services) {
    Installed& installed = TheServices();
    installed.services = services;
    installed.done = true;
}

FileFaults* InstalledFileFaults() {
    return TheServices().services.fileFaults;
}

std::string DefaultDataDir() {
    const std::string dir = XdgBaseDirectory("XDG_DATA_HOME", ".local/share") + "/ovelle";
    std::string why;
    // A directory that cannot be made is reported later, when a log cannot be opened in it.
    MakeDirectories(dir, why);
    return dir + "/";
}

}  // namespace ovelle
