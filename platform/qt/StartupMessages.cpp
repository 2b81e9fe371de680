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
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A value from outside, shown between double quotes on the one line: its control characters
// (C0, DEL and C1), backslash and double quote are escaped, so that the line stays one line and
// says unambiguously what the value was. C1 is U+0080 to U+009F in UTF-8; where the terminal reads
// single bytes, it is the bytes 0x80 to 0x9F themselves (0x9B starts a control sequence there).
std::string Shown(std::string_view value, bool utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        switch (byte) {
        case '\\':
            shown += "\\\\";
            break;
        case '"':
            shown += "\\\"";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f || (!utf8 && byte >= 0x80 && byte <= 0x9f)) {
                shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            } else if (utf8 && byte == 0xc2 && i + 1 < value.size() &&
                       static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(value[i + 1]) <= 0x9f) {
                const auto code = static_cast<unsigned char>(value[++i]);
                shown += {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 15]};
            } else {
                shown += static_cast<char>(byte);
            }
        }
    }
    return "\"" + shown + "\"";
}

// Whether the user's locale, as its variables name it, writes UTF-8 (the first of LC_ALL,
// LC_CTYPE and LANG that is set decides; the C locale writes single bytes).
bool Utf8Locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string lowered(value);
            for (char& c : lowered) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            return lowered.find("utf-8") != std::string::npos ||
                   lowered.find("utf8") != std::string::npos;
        }
    }
    return false;
}

std::string Setting(const char* variable, const char* value, bool utf8) {
    return value ? std::string(variable) + " " + Shown(value, utf8)
                 : std::string(variable) + " not set";
}

std::string Where(const char* variable, const char* value, bool utf8) {
    return (value ? "on " : "with ") + Setting(variable, value, utf8);
}

bool NeedsDisplay(const std::string& platform) {
    return platform == "xcb" || platform.rfind("wayland", 0) == 0;
}

std::string Described(const std::string& platform, const DisplayVariables& variables) {
    const bool utf8 = variables.utf8Terminal;
    std::string text = "the " + Shown(platform, utf8) + " platform";
    if (platform == "xcb") {
        return text + " " + Where("DISPLAY", variables.display, utf8);
    }
    if (platform.rfind("wayland", 0) == 0) {
        return text + " " + Where("WAYLAND_DISPLAY", variables.waylandDisplay, utf8);
    }
    return text;
}

// All of the below is guarded by heldMutex while messages are held.
std::mutex heldMutex;
bool holding = false;
QtMessageHandler previousHandler = nullptr;
int realStandardError = -1; // standard error's own file while it is held
int heldOutput = -1;        // an anonymous file that takes its place meanwhile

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
                                         std::getenv("WAYLAND_DISPLAY"), Utf8Locale()};
        const std::string line = StartFailureLine(program_invocation_short_name,
                                                  PlatformOrder(variables.qtQpaPlatform,
                                                                std::getenv("XDG_SESSION_TYPE")),
                                                  variables) +
                                 '\n';
        WriteAll(STDERR_FILENO, line.data(), line.size());
        // The half-made application object must not be torn down: the process ends here.
        ::_exit(1);
    }
    const QtMessageHandler next = previousHandler;
    lock.unlock();
    // While standard error is held, this writes into the held output, so the message keeps its
    // place among the rest.
    next(type, context, message);
}

} // namespace

std::vector<std::string> PlatformOrder(const char* qtQpaPlatform, const char* sessionType) {
    std::vector<std::string> order;
    // QT_QPA_PLATFORM lists platforms separated by ";", each with its options after a ":"; Qt
    // takes the names in lower case.
    std::string_view value = qtQpaPlatform ? qtQpaPlatform : "";
    while (!value.empty()) {
        const std::string_view entry = value.substr(0, value.find(';'));
        value.remove_prefix(std::min(value.size(), entry.size() + 1));
        std::string name(entry.substr(0, entry.find(':')));
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!name.empty()) {
            order.push_back(name);
        }
    }
    if (!order.empty()) {
        return order;
    }
    if (sessionType && std::string_view(sessionType) == "wayland") {
        return {"wayland", "xcb"};
    }
    return {"xcb"};
}

void AskForPlatformOrder() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;
    }
    std::string list;
    for (const std::string& platform : PlatformOrder(nullptr, std::getenv("XDG_SESSION_TYPE"))) {
        list += (list.empty() ? "" : ";") + platform;
    }
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(list));
}

std::string StartFailureLine(std::string_view program, const std::vector<std::string>& tried,
                             const DisplayVariables& variables) {
    // The program's name too may hold anything its caller chose.
    std::string line = Shown(program, variables.utf8Terminal);
    line = line.substr(1, line.size() - 2) + ": cannot open a window";
    const bool displays = !tried.empty() && std::all_of(tried.begin(), tried.end(), NeedsDisplay);
    line += displays ? ": no display answers (tried " : " (tried ";
    for (std::size_t i = 0; i < tried.size(); ++i) {
        line += (i == 0 ? "" : ", then ") + Described(tried[i], variables);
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
