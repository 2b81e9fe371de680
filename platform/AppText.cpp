// SPDX-License-Identifier: MIT
#include "platform/AppText.h"

#include "platform/Exceptions.h"

std::string AsciiLowerCase(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string DefaultApplicationTitle(std::string_view exePath, char separator,
                                    LowerCaseFunction lower) {
    // A UTF-8 sequence never contains the bytes of an ASCII separator or ".", so plain byte
    // searches are safe.
    std::string_view name = exePath;
    if (const auto last = name.rfind(separator); last != std::string_view::npos) {
        name.remove_prefix(last + 1);
    }
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    if (name.empty()) {
        return {};
    }
    // The first character, all its bytes, stays as it is.
    std::size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) {
        ++first;
    }
    return std::string(name.substr(0, first)) + lower(name.substr(first));
}

std::string FailureBoxText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return ErrorBoxText(e.Message());
    } catch (const std::exception& e) {
        return ErrorBoxText(e.what());
    } catch (...) {
        return ErrorBoxText("Unknown failure");
    }
}
