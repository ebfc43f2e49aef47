#pragma once
// The services the program reaches the outside world through. Installed once at start-up by
// the application object (and by each test for itself); nothing else is global but theBook.

#include <string>

namespace ovelle {

class Clock;
class DialogService;
class FileFaults;
class Profile;
class Waiter;

struct Services {
    DialogService* dialogs = nullptr;
    Clock* clock = nullptr;
    Profile* profile = nullptr;
    Waiter* waiter = nullptr;
    // Per-user data directory of the program, ending in '/': where activity logs go.
    std::string dataDir;
    // The folder of the books installed with the program (its sample), ending in '/'; "" for a
    // program run where it was built.
    std::string installedBooksDir;
    // Tests only: failures the file layer reports (platform/FileFaults.h).
    FileFaults* fileFaults = nullptr;
};

// The installed services; every pointer is set once InstallServices has run.
const Services& Svc();
void InstallServices(const Services& services);

// $XDG_DATA_HOME/ovelle/ (or ~/.local/share/ovelle/), created when missing.
std::string DefaultDataDir();

}  // namespace ovelle
