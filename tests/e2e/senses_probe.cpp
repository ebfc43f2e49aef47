// Times a key press against what the learner then sees, for the end-to-end measurement of
// how fast a fact reaches the senses (run_senses_e2e.sh). Under the X server of $DISPLAY:
// optionally runs paplay on a control sound first (its start is the sound reference, set
// against the program's sound in one recording of the sound server), then presses a key
// through XTEST and reads the whole screen through shared memory, about every millisecond,
// until a pixel of the given colour shows. Prints, on one line:
//   asked_ms=<from paplay's start to the key press, or 0>  picture_ms=<key press to colour>
// Exits 1 when the colour does not show within the deadline; the figures are reported, never
// compared with a limit here.
//
// usage: senses_probe KEYSYM RRGGBB DEADLINE_S [CONTROL_WAV]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Silence between paplay's control and the program's sound, so the recording tells them apart
// (the playback test leaves the same).
constexpr long kGapMs = 150;

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void SleepMs(double ms) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms - double(ts.tv_sec) * 1000) * 1e6);
    nanosleep(&ts, nullptr);
}

// paplay to its end: it leaves once the server has played the sound.
bool RunControl(const char* wav) {
    const pid_t child = fork();
    if (child == 0) {
        execlp("paplay", "paplay", "--device=silent", wav, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Whether the screen holds the colour, looked for on every second pixel of every second row
// (the pictures measured are solid blocks far larger than that).
bool Shows(const XImage& image, std::uint32_t rgb) {
    for (int y = 0; y < image.height; y += 2) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image.data + std::size_t(y) * image.bytes_per_line);
        for (int x = 0; x < image.width; x += 2) {
            if ((row[x] & 0xFFFFFF) == rgb) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s KEYSYM RRGGBB DEADLINE_S [CONTROL_WAV]\n", argv[0]);
        return 2;
    }
    const KeySym sym = XStringToKeysym(argv[1]);
    const auto rgb = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    const double deadlineMs = std::atof(argv[3]) * 1000;
    Display* display = XOpenDisplay(nullptr);
    if (!display || sym == NoSymbol) {
        std::fprintf(stderr, "senses_probe: no display or no key %s\n", argv[1]);
        return 2;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor) ||
        !XShmQueryExtension(display)) {
        std::fprintf(stderr, "senses_probe: the X server lacks XTEST or MIT-SHM\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    DefaultDepth(display, screen), ZPixmap, nullptr, &shm,
                                    DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (!image || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "senses_probe: needs a 24-bit screen\n");
        return 2;
    }
    shm.shmid =
        shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone once both sides have let go

    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    if (Shows(*image, rgb)) {
        std::fprintf(stderr, "senses_probe: the colour %06x shows before the key press\n", rgb);
        return 2;
    }
    double askedMs = 0;
    if (argc == 5) {
        const double controlAt = NowMs();
        if (!RunControl(argv[4])) {
            std::fprintf(stderr, "senses_probe: paplay failed on %s\n", argv[4]);
            return 2;
        }
        SleepMs(kGapMs);
        askedMs = NowMs() - controlAt;
    }
    const KeyCode code = XKeysymToKeycode(display, sym);
    const double pressedAt = NowMs();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    double shownMs = -1;
    while (NowMs() - pressedAt < deadlineMs) {
        XShmGetImage(display, root, image, 0, 0, AllPlanes);
        if (Shows(*image, rgb)) {
            shownMs = NowMs() - pressedAt;
            break;
        }
        SleepMs(0.5);
    }
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(display);
    std::printf("asked_ms=%.1f picture_ms=%.1f\n", askedMs, shownMs);
    return shownMs < 0 ? 1 : 0;
}
