// Starts a program and watches the X server draw its windows: the time from
// the exec to the last drawing before the screen falls quiet is what a
// player waits for, whatever the program's own clocks say. The X server's
// DAMAGE extension reports every drawing into a window; the program's
// windows are found as they are created on the root window.
// With --pixels MS it asks the X server nothing about drawing and looks
// instead: the root window's pixels are read every MS milliseconds and the
// time is that of the first read showing the last change, a check on the
// DAMAGE figures by a way that cannot be fooled by drawings that change
// nothing (nor miss those that do).
// With --watch-cpu N the watcher itself moves to CPU N once the program
// is started, so its comparing of the screen does not take the program's
// cores (the program keeps the ones the watcher was started on).
//   startup_watch [--quiet MS] [--limit MS] [--pixels MS] [--watch-cpu N] [--trace] -- program args...
// Prints one line: "ms <exec to last drawing> map <exec to first map>
// rss_kb <resident memory when quiet> cpu_ms <its CPU time until then>
// draws <count>" (with --pixels: "changes <count> reads <count>
// period_ms <mean time between reads>" in place of the draws), or a reason
// on stderr and exit status 1. --trace also writes every map and drawing
// (or change) on stderr as it comes.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The DAMAGE requests by hand: Debian ships libxcb's damage binding in a
// package of its own, and two requests are all this needs.
xcb_extension_t DamageExtension = {"DAMAGE", 0};

struct DamageQueryVersion {
    uint8_t MajorOpcode, MinorOpcode;
    uint16_t Length;
    uint32_t Major, Minor;
};

struct DamageCreate {
    uint8_t MajorOpcode, MinorOpcode;
    uint16_t Length;
    uint32_t Damage, Drawable;
    uint8_t Level, Pad[3];
};

constexpr uint8_t DamageReportRawRectangles = 0;

// The MIT-SHM requests the same way: the root window's pixels read into
// shared memory cost the X server one copy and the watcher none, where a
// plain GetImage sends 4 MB down the socket every few ms and slows the very
// start it measures.
xcb_extension_t ShmExtension = {"MIT-SHM", 0};

struct ShmAttach {
    uint8_t MajorOpcode, MinorOpcode;
    uint16_t Length;
    uint32_t Segment, Id;
    uint8_t ReadOnly, Pad[3];
};

struct ShmGetImage {
    uint8_t MajorOpcode, MinorOpcode;
    uint16_t Length;
    uint32_t Drawable;
    int16_t X, Y;
    uint16_t Width, Height;
    uint32_t PlaneMask;
    uint8_t Format, Pad[3];
    uint32_t Segment, Offset;
};

// What a request brings back: nothing (errors come as events), its error
// only (for xcb_request_check), or a reply.
enum class Answer { None, Error, Reply };

template <typename Request>
unsigned Send(xcb_connection_t* x, Request& request, uint8_t minor, Answer answer,
              xcb_extension_t* extension = &DamageExtension) {
    const xcb_protocol_request_t how = {1, extension, minor, static_cast<uint8_t>(answer == Answer::Reply ? 0 : 1)};
    iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    return xcb_send_request(x, answer == Answer::None ? 0 : XCB_REQUEST_CHECKED, parts + 2, &how);
}

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// User and system time of the process, in milliseconds.
double CpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i) {
        if (i == 14 || i == 15) ticks += std::strtod(field.c_str(), nullptr);  // utime, stime
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Options {
    int QuietMs = 1500;
    int LimitMs = 15000;
    int PixelsMs = 0;  // 0: DAMAGE reports
    int WatchCpu = -1;  // -1: where it was started
    bool Trace = false;
    char** Program = nullptr;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            options.Program = argv + i + 1;
            return i + 1 < argc;
        }
        if (std::strcmp(argv[i], "--trace") == 0) {
            options.Trace = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (std::strcmp(argv[i], "--quiet") == 0) options.QuietMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--limit") == 0) options.LimitMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--watch-cpu") == 0) {
            options.WatchCpu = std::atoi(argv[++i]);
            if (options.WatchCpu < 0 || options.WatchCpu >= CPU_SETSIZE) return false;
        } else if (std::strcmp(argv[i], "--pixels") == 0) {
            options.PixelsMs = std::atoi(argv[++i]);
            if (options.PixelsMs <= 0) return false;
        } else return false;
    }
    return false;
}

// Damage objects for every window created on the root from now on.
bool WatchRoot(xcb_connection_t* x, const xcb_screen_t* screen, uint8_t& damageEvent) {
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &DamageExtension);
    if (damage == nullptr || !damage->present) return false;
    damageEvent = damage->first_event;
    DamageQueryVersion version{0, 0, 0, 1, 1};
    xcb_generic_error_t* error = nullptr;
    free(xcb_wait_for_reply(x, Send(x, version, 0, Answer::Reply), &error));
    if (error != nullptr) return false;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    return true;
}

void WatchWindow(xcb_connection_t* x, xcb_window_t window) {
    DamageCreate create{0, 0, 0, xcb_generate_id(x), window, DamageReportRawRectangles, {0, 0, 0}};
    Send(x, create, 1, Answer::None);
    xcb_flush(x);
}

// The root window's pixels as the screen shows them, windows and all: in
// shared memory where the X server offers it, else by plain GetImage.
class RootPixels {
public:
    RootPixels(xcb_connection_t* x, const xcb_screen_t* screen) : x_(x), screen_(screen) { AttachShared(); }

    RootPixels(const RootPixels&) = delete;
    RootPixels& operator=(const RootPixels&) = delete;

    ~RootPixels() {
        if (shared_ != nullptr) shmdt(shared_);
    }

    // Reads the screen; true when it differs from the read before. Keeping
    // the last read and comparing is exact, and cheaper than hashing it.
    bool Read() {
        if (shared_ != nullptr) {
            ShmGetImage request{0, 0, 0, screen_->root, 0, 0, screen_->width_in_pixels,
                                screen_->height_in_pixels, ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP, {0, 0, 0}, segment_, 0};
            xcb_generic_error_t* error = nullptr;
            auto* reply = static_cast<uint8_t*>(xcb_wait_for_reply(x_, Send(x_, request, 4, Answer::Reply, &ShmExtension), &error));
            if (reply == nullptr) {
                free(error);
                failed_ = true;
                return false;
            }
            uint32_t size = 0;
            std::memcpy(&size, reply + 12, 4);
            free(reply);
            return Compare(static_cast<const uint8_t*>(shared_), std::min<std::size_t>(size, sharedSize_));
        }
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            x_, xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, screen_->width_in_pixels,
                              screen_->height_in_pixels, ~0U),
            &error);
        if (image == nullptr) {
            free(error);
            failed_ = true;
            return false;
        }
        const bool changed =
            Compare(xcb_get_image_data(image), static_cast<std::size_t>(xcb_get_image_data_length(image)));
        free(image);
        return changed;
    }

    bool Failed() const { return failed_; }
    bool Shared() const { return shared_ != nullptr; }

private:
    bool Compare(const uint8_t* data, std::size_t length) {
        const bool changed = length != last_.size() || std::memcmp(data, last_.data(), length) != 0;
        if (changed) last_.assign(data, data + length);
        return changed;
    }

    // A segment for the whole root at 32 bits a pixel, which the X server
    // attaches; marked for removal at once, so it goes when the watcher does.
    void AttachShared() {
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x_, &ShmExtension);
        if (shm == nullptr || !shm->present) return;
        sharedSize_ = std::size_t{screen_->width_in_pixels} * screen_->height_in_pixels * 4;
        const int id = shmget(IPC_PRIVATE, sharedSize_, IPC_CREAT | 0600);
        if (id < 0) return;
        void* memory = shmat(id, nullptr, 0);
        ShmAttach attach{0, 0, 0, xcb_generate_id(x_), static_cast<uint32_t>(id), 0, {0, 0, 0}};
        xcb_generic_error_t* error =
            memory == reinterpret_cast<void*>(-1) ? nullptr
                                                  : xcb_request_check(x_, {Send(x_, attach, 1, Answer::Error, &ShmExtension)});
        shmctl(id, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void*>(-1)) return;
        if (error != nullptr) {
            free(error);
            shmdt(memory);
            return;
        }
        shared_ = memory;
        segment_ = attach.Segment;
    }

    xcb_connection_t* x_;
    const xcb_screen_t* screen_;
    std::vector<uint8_t> last_;
    void* shared_ = nullptr;
    std::size_t sharedSize_ = 0;
    uint32_t segment_ = 0;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: startup_watch [--quiet MS] [--limit MS] [--pixels MS] [--watch-cpu N] [--trace] -- program args...\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "startup_watch: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    uint8_t damageEvent = 0;
    if (!WatchRoot(x, screen, damageEvent)) {
        std::fprintf(stderr, "startup_watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    RootPixels pixels(x, screen);
    if (options.PixelsMs > 0) {
        pixels.Read();  // the screen before the program
        if (options.Trace) std::fprintf(stderr, "reading the screen %s\n", pixels.Shared() ? "in shared memory" : "by GetImage");
    }
    double nextRead = 0;
    long reads = 0;
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(options.Program[0], options.Program);
        std::perror("startup_watch: exec");
        _exit(127);
    }
    if (options.WatchCpu >= 0) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(options.WatchCpu, &only);
        if (sched_setaffinity(0, sizeof only, &only) != 0) {
            std::perror("startup_watch: --watch-cpu");
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return 1;
        }
    }
    double firstMap = -1, lastDraw = -1, quietSince = start, watched = 0;
    long draws = 0, rss = -1;
    double cpu = -1;
    pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY && options.PixelsMs == 0) {
                WatchWindow(x, reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (firstMap < 0) firstMap = Now() - start;
                if (options.Trace) std::fprintf(stderr, "%8.1f map 0x%x\n", Now() - start, map->window);
            } else if (type == damageEvent) {
                lastDraw = Now() - start;
                if (options.Trace) {
                    const auto* damage = reinterpret_cast<const uint8_t*>(event);
                    uint32_t window;
                    std::memcpy(&window, damage + 4, 4);
                    std::fprintf(stderr, "%8.1f draw 0x%x\n", lastDraw, window);
                }
                quietSince = Now();
                ++draws;
            }
            free(event);
        }
        if (xcb_connection_has_error(x)) break;
        if (options.PixelsMs > 0 && Now() >= nextRead) {
            // The change is timed by when the read was asked for: it came
            // after the read before, so the figure is late by less than a period.
            const double asked = Now();
            nextRead = asked + options.PixelsMs;
            ++reads;
            if (pixels.Read()) {
                lastDraw = asked - start;
                quietSince = asked;
                ++draws;
                if (options.Trace) std::fprintf(stderr, "%8.1f change\n", lastDraw);
            }
            if (pixels.Failed()) {
                std::fprintf(stderr, "startup_watch: the X server would not give the root window's pixels\n");
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
                return 1;
            }
        }
        const double now = Now();
        if (lastDraw >= 0 && now - quietSince >= options.QuietMs) {
            watched = now - start;
            rss = ResidentKb(child);
            cpu = CpuMs(child);
            break;
        }
        if (now - start >= options.LimitMs) break;
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "startup_watch: %s ended before its windows fell quiet\n", options.Program[0]);
            return 1;
        }
        const double untilMs = options.PixelsMs == 0 ? 20 : std::max(0.0, nextRead - Now());
        const timespec until{static_cast<time_t>(untilMs / 1e3), static_cast<long>(std::fmod(untilMs, 1e3) * 1e6)};
        ppoll(&wait, 1, &until, nullptr);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (rss < 0) {
        std::fprintf(stderr, "startup_watch: %s never fell quiet on screen\n", options.Program[0]);
        return 1;
    }
    if (options.PixelsMs > 0) {
        std::printf("ms %.1f map %.1f rss_kb %ld cpu_ms %.0f changes %ld reads %ld period_ms %.1f\n", lastDraw,
                    firstMap, rss, cpu, draws, reads, watched / static_cast<double>(reads));
    } else {
        std::printf("ms %.1f map %.1f rss_kb %ld cpu_ms %.0f draws %ld\n", lastDraw, firstMap, rss, cpu, draws);
    }
    return 0;
}
