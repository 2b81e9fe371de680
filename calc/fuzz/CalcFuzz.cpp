// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the field reader and, split in three at line breaks, to the label
// text, and stops on the first input that breaks one of these rules:
// - a field reads as an independent reading of the grammar (with std::from_chars) says;
// - every 32-bit integer written in decimal or in hexadecimal with each prefix reads back;
// - the label is "CG=?" exactly when a field reads as zero, and otherwise "CG=" with an optional
//   "-", digits, "." and one digit;
// - a division by zero is reported exactly when no field is zero and the converted R equals
//   minus T, and then with no text;
// - the throwing form agrees: the same text, or EZeroDivide where a division by zero is reported.
#include "calc/CGLabelText.h"
#include "calc/Errors.h"
#include "calc/FieldValue.h"
#include "calc/WingCG.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "rule broken: %s\n", what.c_str());
    std::abort();
}

bool AllOf(std::string_view text, bool (*accept)(char)) {
    for (const char c : text) {
        if (!accept(c)) {
            return false;
        }
    }
    return true;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The grammar once more, with the library doing the digits.
std::int32_t ExpectedValue(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return 0;
    }
    std::string_view rest = text.substr(start);
    int base = 10;
    bool negative = false;
    if (rest[0] == '-' || rest[0] == '+') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    } else if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    }
    if (rest.empty() || !AllOf(rest, base == 10 ? IsDecimalDigit : IsHexDigit)) {
        return 0;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    if (ec != std::errc() || end != rest.data() + rest.size()) {
        return 0; // beyond 64 bits
    }
    if (base == 16) {
        return magnitude > 0xFFFFFFFFu
                   ? 0
                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    }
    if (magnitude > (negative ? 2147483648u : 2147483647u)) {
        return 0;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

void CheckReading(std::string_view text) {
    const std::int32_t got = wingcg::ParseFieldValue(text);
    const std::int32_t expected = ExpectedValue(text);
    if (got != expected) {
        Fail("\"" + std::string(text) + "\" reads " + std::to_string(got) + ", expected " +
             std::to_string(expected));
    }
}

void CheckReadsBack(std::int32_t value) {
    char digits[16];
    const std::string decimal(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    const std::string hex(
        digits,
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(value), 16).ptr);
    const std::string texts[] = {decimal,   "  " + decimal,
                                 "$" + hex, "0x" + hex,
                                 "X" + hex, value >= 0 ? "+" + decimal : "-0" + decimal.substr(1)};
    for (const std::string& text : texts) {
        if (wingcg::ParseFieldValue(text) != value) {
            Fail("\"" + text + "\" does not read back as " + decimal);
        }
    }
}

bool IsNumberLabel(std::string_view label) {
    if (label.substr(0, 3) != "CG=") {
        return false;
    }
    label.remove_prefix(3);
    if (!label.empty() && label[0] == '-') {
        label.remove_prefix(1);
    }
    const std::size_t point = label.find('.');
    return point != std::string_view::npos && point > 0 && point + 2 == label.size() &&
           AllOf(label.substr(0, point), IsDecimalDigit) && IsDecimalDigit(label[point + 1]);
}

std::string Triple(const std::int32_t (&values)[3]) {
    return std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " +
           std::to_string(values[2]);
}

void CheckLabel(std::string_view r, std::string_view s, std::string_view t) {
    const std::int32_t values[] = {wingcg::ParseFieldValue(r), wingcg::ParseFieldValue(s),
                                   wingcg::ParseFieldValue(t)};
    const bool anyZero = values[0] == 0 || values[1] == 0 || values[2] == 0;
    const bool opposite = static_cast<float>(values[0]) == -static_cast<float>(values[2]);
    const wingcg::LabelResult result = wingcg::TryCGLabelText(r, s, t);
    if (result.divisionByZero != (!anyZero && opposite)) {
        Fail(std::string(result.divisionByZero ? "unexpected" : "no") + " division by zero for " +
             Triple(values));
    }
    const bool textRight = result.divisionByZero ? result.text.empty()
                           : anyZero             ? result.text == "CG=?"
                                                 : IsNumberLabel(result.text);
    if (!textRight) {
        Fail("label \"" + result.text + "\" for " + Triple(values));
    }

    try {
        const std::string label = wingcg::CGLabelText(r, s, t);
        if (result.divisionByZero || label != result.text) {
            Fail("CGLabelText gives \"" + label + "\" for " + Triple(values));
        }
    } catch (const wingcg::EZeroDivide&) {
        if (!result.divisionByZero) {
            Fail("CGLabelText throws EZeroDivide for " + Triple(values));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckReading(input);

    const std::size_t first = input.find('\n');
    const std::size_t second =
        first == std::string_view::npos ? first : input.find('\n', first + 1);
    const std::string_view r = input.substr(0, first);
    const std::string_view s = first == std::string_view::npos
                                   ? std::string_view()
                                   : input.substr(first + 1, second - first - 1);
    const std::string_view t =
        second == std::string_view::npos ? std::string_view() : input.substr(second + 1);
    CheckReading(r);
    CheckReading(s);
    CheckReading(t);
    CheckLabel(r, s, t);

    CheckReadsBack(wingcg::ParseFieldValue(r));
    if (size >= 4) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        CheckReadsBack(static_cast<std::int32_t>(raw));
    }
    return 0;
}
