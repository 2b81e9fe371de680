// SPDX-License-Identifier: MIT
// The rule that keeps an entry field to one line, apart from any toolkit: text coming into the
// field keeps only what stands before its first control character, and the text that stood
// around the insertion stays as it was.
//
// Some ways in (the accessibility interface, code, input methods) hand the field its whole new
// text, not what was inserted. The insertion is then found by comparing the text before and
// after: the part in which they differ. A pure insertion of k characters can often stand at more
// than one place ("1\n" put before the "1" of "11" reads the same as "\n1" put after it); it is
// taken where it keeps the most of what came in, the first such place if several do.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace wingcg {

// A line break, tab, NUL or any other C0 or C1 control character (NEL, U+0085, among them), DEL,
// or a Unicode line or paragraph separator.
constexpr bool IsLineControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

// The span of `after` to remove so that only the first line of what came in stays: from `at`,
// `count` characters (none when `after` holds no control character).
struct LineCut {
    std::size_t at = 0;
    std::size_t count = 0;
};

// `before` is the field's text before the change (which holds no control character), `after`
// the text the change would leave.
inline LineCut CutToFirstLine(std::u16string_view before, std::u16string_view after) {
    const std::size_t n = after.size();
    const std::size_t m = before.size();
    const auto first = std::find_if(after.begin(), after.end(), IsLineControl);
    if (first == after.end()) {
        return {};
    }
    std::size_t prefix = 0;
    while (prefix < std::min(m, n) && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < std::min(m, n) && before[m - 1 - suffix] == after[n - 1 - suffix]) {
        ++suffix;
    }
    if (n > m && prefix + suffix >= m) {
        // A pure insertion of k characters, at any start from m - suffix to prefix.
        const std::size_t k = n - m;
        const std::size_t low = m > suffix ? m - suffix : 0;
        const std::size_t high = std::min(prefix, m);
        // The first control character at or after each place, from the end.
        std::vector<std::size_t> nextControl(n + 1, n);
        for (std::size_t i = n; i-- > 0;) {
            nextControl[i] = IsLineControl(after[i]) ? i : nextControl[i + 1];
        }
        std::size_t bestStart = low;
        std::size_t bestKept = 0;
        bool found = false;
        for (std::size_t start = low; start <= high; ++start) {
            const std::size_t kept = std::min(nextControl[start], start + k) - start;
            if (!found || kept > bestKept) {
                bestStart = start;
                bestKept = kept;
                found = true;
            }
        }
        if (bestKept == k) {
            return {}; // cannot be: the control character came in with the insertion
        }
        return {bestStart + bestKept, k - bestKept};
    }
    // A replacement, or a text set anew: what came in is what differs.
    suffix = std::min(suffix, std::min(m, n) - prefix);
    const std::size_t end = n - suffix;
    const auto control =
        std::find_if(after.begin() + static_cast<std::ptrdiff_t>(prefix),
                     after.begin() + static_cast<std::ptrdiff_t>(end), IsLineControl);
    if (control == after.begin() + static_cast<std::ptrdiff_t>(end)) {
        // The control character stood outside the change, so `before` held one after all: the
        // whole text is cut at its first.
        const auto at = static_cast<std::size_t>(first - after.begin());
        return {at, n - at};
    }
    const auto at = static_cast<std::size_t>(control - after.begin());
    return {at, end - at};
}

// The end of what came in to remove so that the text holds no more than `limit` characters:
// `before` is the text before the change, `after` the text it left. What stood around the
// insertion stays.
inline LineCut CutToLength(std::u16string_view before, std::u16string_view after,
                           std::size_t limit) {
    if (after.size() <= limit) {
        return {};
    }
    const std::size_t n = after.size();
    const std::size_t m = before.size();
    std::size_t prefix = 0;
    while (prefix < std::min(m, n) && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < std::min(m, n) - prefix && before[m - 1 - suffix] == after[n - 1 - suffix]) {
        ++suffix;
    }
    // What came in stands from prefix to n - suffix.
    const std::size_t end = n - suffix;
    const std::size_t count = std::min(n - limit, end - prefix);
    return {end - count, count};
}

// Where a caret at `caret` in `after` stands once the cut is made.
constexpr std::size_t CaretAfterCut(std::size_t caret, LineCut cut) {
    if (caret <= cut.at) {
        return caret;
    }
    return caret >= cut.at + cut.count ? caret - cut.count : cut.at;
}

} // namespace wingcg
