// SPDX-License-Identifier: MIT
#include "platform/qt/StartupMessages.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A platform the toolkit tried, and whether its plugin was there to try.
struct Attempt {
    std::string platform;
    bool installed;
};

std::vector<Attempt> AttemptsFromMessages(const std::vector<std::string>& messages) {
    static constexpr std::string_view kPlugin = "platform plugin \"";
    std::vector<Attempt> attempts;
    for (const std::string& message : messages) {
        const auto start = message.find(kPlugin);
        if (start == std::string::npos) {
            continue;
        }
        const std::size_t nameStart = start + kPlugin.size();
        const std::string name =
            message.substr(nameStart, message.find('"', nameStart) - nameStart);
        attempts.push_back({name, message.rfind("Could not find", 0) != 0});
    }
    return attempts;
}

// QT_QPA_PLATFORM lists platforms separated by ";", each with its options after a ":".
std::vector<Attempt> AttemptsFromVariable(std::string_view value) {
    std::vector<Attempt> attempts;
    while (!value.empty()) {
        const std::string_view entry = value.substr(0, value.find(';'));
        value.remove_prefix(std::min(value.size(), entry.size() + 1));
        std::string name(entry.substr(0, entry.find(':')));
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!name.empty()) {
            attempts.push_back({name, true});
        }
    }
    return attempts;
}

std::string Setting(const char* variable, const char* value) {
    return value ? std::string(variable) + " \"" + value + "\""
                 : std::string(variable) + " not set";
}

std::string Where(const char* variable, const char* value) {
    return (value ? "on " : "with ") + Setting(variable, value);
}

std::string Described(const Attempt& attempt, const DisplayVariables& variables) {
    std::string text = "the \"" + attempt.platform + "\" platform";
    if (!attempt.installed) {
        return text + ", which is not installed";
    }
    if (attempt.platform == "xcb") {
        return text + " " + Where("DISPLAY", variables.display);
    }
    if (attempt.platform.rfind("wayland", 0) == 0) {
        return text + " " + Where("WAYLAND_DISPLAY", variables.waylandDisplay);
    }
    return text;
}

// All of the below is guarded by heldMutex while messages are held.
std::mutex heldMutex;
bool holding = false;
QtMessageHandler previousHandler = nullptr;
int realStandardError = -1; // standard error's own file while it is held
int heldOutput = -1;        // an anonymous file that takes its place meanwhile
std::vector<std::string> pluginMessages;

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Puts standard error back; returns the file that held its output meanwhile, or -1.
int RestoreStandardError() {
    if (realStandardError < 0) {
        return -1;
    }
    ::dup2(realStandardError, STDERR_FILENO);
    ::close(realStandardError);
    realStandardError = -1;
    const int held = heldOutput;
    heldOutput = -1;
    return held;
}

void HoldingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    std::unique_lock lock(heldMutex);
    if (holding && type == QtFatalMsg) {
        if (const int held = RestoreStandardError(); held >= 0) {
            ::close(held);
        }
        const DisplayVariables variables{std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                         std::getenv("WAYLAND_DISPLAY")};
        const std::string line =
            StartFailureLine(program_invocation_short_name, message.toStdString(), pluginMessages,
                             variables) +
            '\n';
        WriteAll(STDERR_FILENO, line.data(), line.size());
        // The half-made application object must not be torn down: the process ends here.
        ::_exit(1);
    }
    if (holding && context.category && std::strcmp(context.category, "qt.qpa.plugin") == 0) {
        pluginMessages.push_back(message.toStdString());
    }
    const QtMessageHandler next = previousHandler;
    lock.unlock();
    // While standard error is held, this writes into the held output, so the message keeps its
    // place among the rest.
    next(type, context, message);
}

} // namespace

std::string StartFailureLine(std::string_view program, std::string_view fatalMessage,
                             const std::vector<std::string>& pluginMessages,
                             const DisplayVariables& variables) {
    std::string line = std::string(program) + ": ";
    if (fatalMessage.find("platform plugin") == std::string_view::npos) {
        const std::string_view firstLine = fatalMessage.substr(0, fatalMessage.find('\n'));
        return line + "cannot start: " + std::string(firstLine);
    }
    std::vector<Attempt> attempts = AttemptsFromMessages(pluginMessages);
    if (attempts.empty() && variables.qtQpaPlatform) {
        attempts = AttemptsFromVariable(variables.qtQpaPlatform);
    }
    line += "cannot open a window";
    if (attempts.empty()) {
        return line + ": no display answers (tried the default platform with " +
               Setting("DISPLAY", variables.display) + " and " +
               Setting("WAYLAND_DISPLAY", variables.waylandDisplay) + ")";
    }
    const bool anyInstalled =
        std::any_of(attempts.begin(), attempts.end(), [](const Attempt& a) { return a.installed; });
    line += anyInstalled ? ": no display answers (tried " : " (tried ";
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        line += (i == 0 ? "" : ", then ") + Described(attempts[i], variables);
    }
    return line + ")";
}

void HoldStartupMessages() {
    if (!qEnvironmentVariableIsEmpty("QT_FATAL_WARNINGS") ||
        !qEnvironmentVariableIsEmpty("QT_FATAL_CRITICALS")) {
        return;
    }
    const std::lock_guard lock(heldMutex);
    if (holding) {
        return;
    }
    // The window system's libraries write to standard error themselves, past any message
    // handler, so the file itself is held. Should that fail, messages pass as they come; a fatal
    // one still gives the one line.
    heldOutput = ::memfd_create("startup-messages", MFD_CLOEXEC);
    realStandardError = heldOutput < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (realStandardError < 0 || ::dup2(heldOutput, STDERR_FILENO) < 0) {
        if (realStandardError >= 0) {
            ::close(realStandardError);
            realStandardError = -1;
        }
        if (heldOutput >= 0) {
            ::close(heldOutput);
            heldOutput = -1;
        }
    }
    pluginMessages.clear();
    holding = true;
    previousHandler = qInstallMessageHandler(HoldingHandler);
}

void ReleaseStartupMessages() {
    const std::lock_guard lock(heldMutex);
    if (!holding) {
        return;
    }
    holding = false;
    qInstallMessageHandler(previousHandler);
    const int held = RestoreStandardError();
    if (held < 0) {
        return;
    }
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t got; (got = ::pread(held, buffer, sizeof buffer, offset)) > 0; offset += got) {
        WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
    }
    ::close(held);
}
