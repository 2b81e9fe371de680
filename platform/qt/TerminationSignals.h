// SPDX-License-Identifier: MIT
// TTerminationSignals: SIGTERM, SIGINT and SIGHUP as requests to close rather than a sudden end.
//
// A session that ends, Ctrl+C in the terminal and kill send these; by default each ends the
// process on the spot. While an object of this class exists, each calls the given function
// instead, from the event loop of the thread that made the object. Only the signal handler's
// write of one byte to a socket pair runs in signal context; a socket notifier on the other end
// calls the function once for whatever arrived since. Should the program not have ended within a
// second of the first signal (a long paint holding the event loop), it ends then, with 0, as
// closing would have. A signal that was ignored when the object
// was made (as nohup leaves SIGHUP) stays ignored. Once the object has ended the signals are
// still caught, and dropped: the program is then on its way out, and a signal that comes late
// must not change how it ends.
#pragma once

#include <QObject>

#include <functional>

class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    TTerminationSignals(std::function<void()> onSignal, QObject* parent);

private:
    void Drain();

    std::function<void()> onSignal_;
};
