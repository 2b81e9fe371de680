// SPDX-License-Identifier: MIT
// Times a program's start-up as a user sees it on X: from exec to the first paint of its top-level
// window, watched from outside through the DAMAGE extension, then closes the program and reports
// its peak resident memory.
//
//   wingcg_firstpaint [--timeout MS] [--settle MS] [--verbose] [--] PROGRAM [ARGS...]
//
// On success it prints one line on stdout:
//   first_paint_ms=70.4 peak_rss_kib=25812 exit_status=0 closed_by=delete
// and exits 0. Exit codes: 1 bad usage, 2 no X display or no DAMAGE extension, 3 the program could
// not be started, 4 no painted window within the timeout, 5 the program ended before painting.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// These values are the process's exit status, so they must stay in step with the list at the top.
// NoDisplay also covers an X connection lost during the measurement.
enum ExitCode {
    Measured = 0,
    BadUsage = 1,
    NoDisplay = 2,
    CannotStart = 3,
    TimedOut = 4,
    EndedEarly = 5,
};

// ParseArgs fills this in; command points into main's argv and owns nothing.
struct Options {
    int timeoutMs = 10000;
    int settleMs = 300; // lets start-up work after the first paint count towards peak memory
    int closeMs = 3000; // grace time after the close request before signals
    bool verbose = false;
    char** command = nullptr;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: wingcg_firstpaint [--timeout MS] [--settle MS] [--verbose] [--] PROGRAM "
                 "[ARGS...]\n");
}

// Accepts a whole decimal number from 0 to 3600000, one hour. "250" gives 250, while "250ms" fails
// because parsing stops at the "m", and an empty text fails because nothing was read. errno is
// cleared first because strtol reports overflow through it and leaves it alone on success.
std::optional<int> ParseMs(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 3600000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Options end at "--" or at the first argument that does not start with "--"; everything from
// there on belongs to the program. With "--settle 0 -- prog --verbose" the loop stops at i = 4, so
// prog receives the --verbose and this tool stays quiet.
std::optional<Options> ParseArgs(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--timeout" || arg == "--settle") {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            const auto ms = ParseMs(argv[++i]);
            if (!ms) {
                return std::nullopt;
            }
            (arg == "--timeout" ? options.timeoutMs : options.settleMs) = *ms;
            continue;
        }
        if (arg.starts_with("--")) {
            return std::nullopt;
        }
        break;
    }
    if (i >= argc) {
        return std::nullopt;
    }
    // argv ends in a null pointer, so its tail is already the null-terminated list that execvp
    // expects.
    options.command = argv + i;
    return options;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What we know about one window created at the top level since the program started.
struct Window {
    // Set once, by the map event or by the state read in Track, so that the ownership check on
    // mapping runs once.
    bool mapped = false;
    // Set when the window's process id matches the program's, and never cleared again.
    bool ours = false;
    // Time at which the first damage event was handled. It is recorded for windows of any owner,
    // since damage may be seen before ownership is known.
    std::optional<Clock::time_point> firstDamage;
};

// Tracks new top-level windows and joins two facts about each, its owner and its first damage,
// which may arrive in either order. Construct it before the launch, call Start next and only then
// Drain. The connection is borrowed: main closes it.
class Watcher {
public:
    Watcher(xcb_connection_t* connection, xcb_window_t root, std::uint8_t damageEventBase,
            bool verbose)
        : c_(connection), root_(root), damageEventBase_(damageEventBase), verbose_(verbose) {
        // Each lookup waits for the server, so all three are done here, before the clock starts.
        pidAtom_ = Atom("_NET_WM_PID");
        protocolsAtom_ = Atom("WM_PROTOCOLS");
        deleteAtom_ = Atom("WM_DELETE_WINDOW");
    }

    // Must come before the first Drain, because CheckOwner compares against this pid. Events that
    // arrive between the launch and this call wait in the connection until they are drained.
    void Start(pid_t pid, Clock::time_point t0) {
        pid_ = pid;
        t0_ = t0;
    }

    // Handles every event already received; true once the program's window has been painted.
    bool Drain() {
        // The poll returns null instead of blocking when nothing is waiting. Handle may itself
        // wait for replies; events that come in meanwhile are queued and picked up by this same
        // loop.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            Handle(event);
            std::free(event);
        }
        return Painted().has_value();
    }

    std::optional<Clock::time_point> Painted() const {
        for (const auto& [id, window] : windows_) {
            if (window.ours && window.firstDamage) {
                return window.firstDamage;
            }
        }
        return std::nullopt;
    }

    std::optional<xcb_window_t> OurWindow() const {
        for (const auto& [id, window] : windows_) {
            if (window.ours) {
                return id;
            }
        }
        return std::nullopt;
    }

    // Asks the window to close the way a window manager's close button does; false when the
    // window does not take part in that protocol.
    bool RequestClose(xcb_window_t window) {
        // Checked before anything is sent, so that on false the caller can go straight to a
        // signal.
        if (!HasDeleteProtocol(window)) {
            return false;
        }
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom_;
        message.data.data32[0] = deleteAtom_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, which is the program.
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // The caller goes on to wait for the child alone, so nothing later would push this request
        // out in time.
        xcb_flush(c_);
        return true;
    }

private:
    // Passing 0 for only-if-exists makes the server create an unknown name, so XCB_ATOM_NONE comes
    // back only when the request fails.
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    void Trace(const char* what, xcb_window_t window) const {
        if (verbose_) {
            std::fprintf(stderr, "%8.1f ms  %s 0x%x\n", MsBetween(t0_, Clock::now()), what, window);
        }
    }

    void Handle(xcb_generic_event_t* event) {
        // The top bit marks events sent by another client; without it the type compares equal
        // either way.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == 0) {
            return; // an error for a window that vanished before we looked at it
        }
        // The server assigns the extension's event numbers at run time, so this cannot be a case
        // of the switch below.
        if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            auto found = windows_.find(notify->drawable);
            // Only the first damage is timed; later events leave the stored time alone.
            if (found != windows_.end() && !found->second.firstDamage) {
                found->second.firstDamage = Clock::now();
                if (verbose_) {
                    std::fprintf(stderr, "%8.1f ms  damage 0x%x %ux%u+%d+%d\n",
                                 MsBetween(t0_, *found->second.firstDamage), notify->drawable,
                                 notify->area.width, notify->area.height, notify->area.x,
                                 notify->area.y);
                }
            }
            return;
        }
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // Windows with override_redirect, such as menus and tooltips, bypass the window
            // manager and do not count. Other clients' windows do get tracked, and CheckOwner
            // tells them apart.
            if (create->parent == root_ && !create->override_redirect) {
                Track(create->window);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            auto found = windows_.find(map->window);
            // The same mapping can be reported twice, through the root's mask and through the
            // window's own, and the flag drops the second report.
            if (found != windows_.end() && !found->second.mapped) {
                found->second.mapped = true;
                Trace("mapped", map->window);
                CheckOwner(map->window);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            auto found = windows_.find(property->window);
            // Catches a program that sets its process id only after mapping. Before mapping there
            // is no need to look, since the map event triggers the check.
            if (found != windows_.end() && found->second.mapped && property->atom == pidAtom_) {
                CheckOwner(property->window);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroy = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            auto found = windows_.find(destroy->window);
            // The program's own windows stay in the map after they are destroyed, so a paint
            // already seen still counts.
            if (found != windows_.end() && !found->second.ours) {
                windows_.erase(found);
            }
            break;
        }
        default:
            break;
        }
    }

    // Watches a new top-level window from before it can be drawn on, so its first paint is seen
    // even if we learn only later that it belongs to the program.
    void Track(xcb_window_t window) {
        windows_.emplace(window, Window{});
        Trace("created", window);
        // The structure mask keeps map and destroy events coming after a window manager moves the
        // window into its own frame, where the root's mask no longer reaches it.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, window, XCB_CW_EVENT_MASK, &mask);
        // This level reports when the damaged area goes from empty to non-empty. Nothing here
        // empties it again, so a window does not flood us with events while it repaints.
        xcb_damage_create(c_, xcb_generate_id(c_), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // It may have been mapped before our mask took effect.
        auto* attributes =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        // The reply is null if the window is already gone.
        if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
            windows_[window].mapped = true;
            Trace("mapped", window);
            CheckOwner(window);
        }
        std::free(attributes);
    }

    // Compares the window's _NET_WM_PID with the launched pid, so a window opened by a child
    // process of the program does not count. Callers pass only tracked windows; otherwise the
    // lookups by index would add entries.
    void CheckOwner(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // A window without the property still gets a reply, but an empty one, so format and length
        // are checked before the value is read.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            const auto pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            if (static_cast<pid_t>(pid) == pid_ && !windows_[window].ours) {
                windows_[window].ours = true;
                Trace("program's window", window);
            }
        }
        std::free(reply);
    }

    bool HasDeleteProtocol(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, protocolsAtom_, XCB_ATOM_ATOM, 0, 32), nullptr);
        bool found = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: 12 bytes are 3 atoms. The request
            // above asks for at most 32 atoms.
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i) {
                found = found || atoms[i] == deleteAtom_;
            }
        }
        std::free(reply);
        return found;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    std::uint8_t damageEventBase_;
    bool verbose_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    xcb_atom_t protocolsAtom_ = XCB_ATOM_NONE;
    xcb_atom_t deleteAtom_ = XCB_ATOM_NONE;
    pid_t pid_ = -1;
    Clock::time_point t0_;
    // Top-level windows of any client created since the root was watched, by window id.
    std::map<xcb_window_t, Window> windows_;
};

// The child, watched without reaping it so that wait4 can collect its resource usage at the end.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {
        // A pidfd becomes readable when the process ends, so one poll can wait for both the child
        // and X. If the kernel refuses it, the value is -1 and PollOnce falls back to slices.
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    }
    ~Child() {
        if (pidfd_ >= 0) {
            close(pidfd_);
        }
    }
    // A copy would close the same descriptor a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    int Pidfd() const { return pidfd_; }

    bool Ended() const {
        siginfo_t info{};
        // WNOWAIT leaves the child to be collected by Reap. While it still runs, waitid also
        // returns 0 but leaves si_pid at zero, hence the second test.
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid_;
    }

    // Waits up to `ms` for the child to end; true if it ended.
    bool WaitEnd(int ms) const {
        // The deadline is fixed once, because a poll may return early and the loop then has to
        // wait only for what is left. With 0 ms this is a single check.
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!Ended()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                return false;
            }
            PollOnce(static_cast<int>(left), -1);
        }
        return true;
    }

    // One poll on the X connection and the child; without a pidfd, in short slices.
    void PollOnce(int ms, int xfd) const {
        pollfd fds[2]{};
        nfds_t count = 0;
        if (xfd >= 0) {
            fds[count++] = {xfd, POLLIN, 0};
        }
        if (pidfd_ >= 0) {
            fds[count++] = {pidfd_, POLLIN, 0};
        }
        // Without a pidfd a wait of 250 ms becomes one of 10 ms, so the child's end is noticed
        // soon. The result is ignored because callers check their conditions again anyway.
        poll(fds, count, pidfd_ >= 0 ? ms : std::min(ms, 10));
    }

    struct Result {
        int status = 0;
        long maxRssKib = 0;
    };

    // Blocks until the child has ended, so a child that might keep running must be killed first.
    // Call it once, as the last use of the pid: afterwards the system may give that number to
    // another process.
    Result Reap() const {
        Result result;
        int status = 0;
        rusage usage{};
        while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        // Follows the shell's convention: exit code 3 gives 3, death by SIGTERM (15) gives 143.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.maxRssKib = usage.ru_maxrss;
        return result;
    }

private:
    pid_t pid_;
    int pidfd_ = -1;
};

// Starts the command and waits until exec has succeeded or failed. A failed exec still returns a
// valid pid with execError set, and the caller must then reap that child.
pid_t Launch(char** command, int* execError) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        execvp(command[0], command);
        // Saved at once, since write may change errno.
        const int error = errno;
        [[maybe_unused]] const auto written = write(report[1], &error, sizeof error);
        // Skips the exit handlers and the stdio buffers that fork copied from the parent.
        _exit(127);
    }
    // While the parent held its own write end open, the read below would never see the end of the
    // pipe.
    close(report[1]);
    *execError = 0;
    if (pid > 0) {
        // The pipe closes unread when exec succeeds.
        ssize_t n;
        while ((n = read(report[0], execError, sizeof *execError)) < 0 && errno == EINTR) {
        }
        if (n <= 0) {
            *execError = 0;
        }
    }
    close(report[0]);
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    const auto options = ParseArgs(argc, argv);
    if (!options) {
        Usage();
        return BadUsage;
    }

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wingcg_firstpaint: cannot open the X display\n");
        return NoDisplay;
    }
    const int xfd = xcb_get_file_descriptor(c);
    // Keeps the launched program from inheriting our X connection.
    fcntl(xfd, F_SETFD, FD_CLOEXEC);

    // This reply belongs to the connection and must not be freed, unlike the version reply.
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    auto* version =
        damage && damage->present
            ? xcb_damage_query_version_reply(
                  c,
                  xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
                  nullptr)
            : nullptr;
    if (!version) {
        std::fprintf(stderr, "wingcg_firstpaint: the X server has no DAMAGE extension\n");
        xcb_disconnect(c);
        return NoDisplay;
    }
    std::free(version);

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from the display name: ":0.1" gives 1 and moves one step along the
    // list.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;

    // Watch the top level before the program exists, so no window of it goes unseen.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The checked form waits for the server's answer, so the mask is in force before the launch.
    if (auto* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask))) {
        std::free(error);
        std::fprintf(stderr, "wingcg_firstpaint: cannot watch the root window\n");
        xcb_disconnect(c);
        return NoDisplay;
    }
    Watcher watcher(c, root, damage->first_event, options->verbose);

    int execError = 0;
    // Taken just before the launch, so the cost of fork and exec is part of the result.
    const auto t0 = Clock::now();
    const pid_t pid = Launch(options->command, &execError);
    if (pid < 0) {
        std::fprintf(stderr, "wingcg_firstpaint: fork: %s\n", std::strerror(errno));
        xcb_disconnect(c);
        return CannotStart;
    }
    const Child child(pid);
    if (execError != 0) {
        // The child exists even though exec failed, and has to be collected.
        child.Reap();
        std::fprintf(stderr, "wingcg_firstpaint: cannot run %s: %s\n", options->command[0],
                     std::strerror(execError));
        xcb_disconnect(c);
        return CannotStart;
    }
    watcher.Start(pid, t0);

    const auto deadline = t0 + std::chrono::milliseconds(options->timeoutMs);
    ExitCode outcome = Measured;
    // Drain comes first in each round, so a paint already received wins over the child's end or
    // the timeout.
    while (!watcher.Drain()) {
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "wingcg_firstpaint: lost the X connection\n");
            outcome = NoDisplay;
            break;
        }
        if (child.Ended()) {
            std::fprintf(stderr, "wingcg_firstpaint: %s ended before painting a window\n",
                         options->command[0]);
            outcome = EndedEarly;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "wingcg_firstpaint: no painted window within %d ms\n",
                         options->timeoutMs);
            outcome = TimedOut;
            break;
        }
        xcb_flush(c);
        // Wakes on X traffic, on the child's end or at the deadline, whichever is first.
        child.PollOnce(static_cast<int>(left), xfd);
    }

    const auto painted = watcher.Painted();
    const char* closedBy = "self";
    // After the settle time the means get stronger step by step: close request, SIGTERM, SIGKILL.
    // With the defaults SIGKILL comes at most about 300 + 3000 + 1000 ms after the paint. "self"
    // remains if the program ends during the settle time.
    if (outcome == Measured && !child.WaitEnd(options->settleMs)) {
        closedBy = "delete";
        const auto window = watcher.OurWindow();
        if (!window || !watcher.RequestClose(*window) || !child.WaitEnd(options->closeMs)) {
            closedBy = "SIGTERM";
            kill(pid, SIGTERM);
            if (!child.WaitEnd(1000)) {
                closedBy = "SIGKILL";
                kill(pid, SIGKILL);
            }
        }
    } else if (!child.Ended()) {
        // Without a measurement there is no reason to close politely, but the child must end or
        // Reap would block.
        kill(pid, SIGKILL);
    }
    const Child::Result result = child.Reap();
    xcb_disconnect(c);

    // Failures print nothing on stdout, so a script finds a line there only when there is a
    // measurement.
    if (outcome != Measured) {
        return outcome;
    }
    // painted holds a value here, because the outcome stays Measured only when Drain has returned
    // true.
    std::printf("first_paint_ms=%.1f peak_rss_kib=%ld exit_status=%d closed_by=%s\n",
                MsBetween(t0, *painted), result.maxRssKib, result.status, closedBy);
    return Measured;
}
