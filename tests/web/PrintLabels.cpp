// SPDX-License-Identifier: MIT
// wingcg_print_labels: the result label's text for many field texts at once, as the desktop
// program computes it, so that the browser edition's tests can compare their module with it in
// one process.
//
// Each line of standard input holds three field texts (R, S, T) as hexadecimal bytes, separated
// by single spaces, so that any byte, NUL and line breaks included, can be given. Each line of
// output is the label text, or "EZeroDivide: " and the message when the calculation fails.
#include "calc/CGLabelText.h"
#include "calc/Errors.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        if (second == std::string::npos) {
            std::fprintf(stderr, "wingcg_print_labels: line %ld: not three fields\n", number);
            return 2;
        }
        const std::string_view text(line);
        const auto r = FromHex(text.substr(0, first));
        const auto s = FromHex(text.substr(first + 1, second - first - 1));
        const auto t = FromHex(text.substr(second + 1));
        if (!r || !s || !t) {
            std::fprintf(stderr, "wingcg_print_labels: line %ld: not hexadecimal\n", number);
            return 2;
        }
        try {
            out += wingcg::CGLabelText(*r, *s, *t);
        } catch (const wingcg::EZeroDivide& e) {
            out += "EZeroDivide: " + e.Message();
        }
        out += '\n';
    }
    std::cout << out;
    return std::cout.flush() ? 0 : 1;
}
