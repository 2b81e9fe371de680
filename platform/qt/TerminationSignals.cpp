// SPDX-License-Identifier: MIT
#include "platform/qt/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The socket pair is made once and kept open for the rest of the process, so the handler never
// writes to a file that has been closed, or reused, under it. -1 until it is made.
int readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;

// A request is answered within this many seconds even when the window cannot take it in time
// (a long paint holds the event loop): then the program ends at once, with 0 as closing would.
constexpr unsigned kAnswerWithinSeconds = 1;
volatile std::sig_atomic_t answerDue = 0;

void EndUnanswered(int) {
    ::_exit(0);
}

void NoteSignal(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full socket drops the byte: those already waiting bring the same request.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    // The first request sets the deadline; later ones do not put it off.
    if (!answerDue) {
        answerDue = 1;
        ::alarm(kAnswerWithinSeconds);
    }
    errno = savedErrno;
}

// Reads whatever is waiting; the socket is non-blocking, so this stops when it is empty.
void EmptySocket() {
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(readEnd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
    }
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (readEnd < 0) {
        int ends[2];
        // Non-blocking: the handler must never wait.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
            qWarning("SIGTERM, SIGINT and SIGHUP end the program at once: no socket pair (%s)",
                     std::strerror(errno));
            return;
        }
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    // Signals caught while no object existed were meant for an earlier one.
    EmptySocket();
    auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TTerminationSignals::Drain);

    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Calls that a signal interrupts elsewhere in the program go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    struct sigaction deadline {};
    deadline.sa_handler = EndUnanswered;
    sigemptyset(&deadline.sa_mask);
    ::sigaction(SIGALRM, &deadline, nullptr);
}

void TTerminationSignals::Drain() {
    EmptySocket();
    onSignal_();
}
