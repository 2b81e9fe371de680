// SPDX-License-Identifier: MIT
#include "calc/FieldValue.h"

#include <cstdint>

namespace wingcg {

namespace {

// One or more decimal digits up to the end, magnitude at most 2^31 - 1 (2^31 with a minus).
std::int32_t ReadDecimal(std::string_view digits, bool negative) noexcept {
    if (digits.empty()) {
        return 0;
    }
    const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

int HexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// One or more hexadecimal digits up to the end; the 32 bits are read as two's complement.
std::int32_t ReadHex(std::string_view digits) noexcept {
    if (digits.empty()) {
        return 0;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return 0;
        }
        value = value * 16 + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFu) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

std::int32_t ParseFieldValue(std::string_view text) noexcept {
    // Only the plain space counts as leading blank; bytes from 0x80 up are negative chars here and
    // fail every digit test below.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return 0;
    }
    const std::string_view rest = text.substr(start);
    switch (rest[0]) {
    case '-':
        return ReadDecimal(rest.substr(1), true);
    case '+':
        return ReadDecimal(rest.substr(1), false);
    case '$':
    case 'x':
    case 'X':
        return ReadHex(rest.substr(1));
    case '0':
        if (rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X')) {
            return ReadHex(rest.substr(2));
        }
        return ReadDecimal(rest, false);
    default:
        return ReadDecimal(rest, false);
    }
}

} // namespace wingcg
