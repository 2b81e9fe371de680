// SPDX-License-Identifier: MIT
// Cost of one label calculation, from three field texts to the label text, next to its floor:
// the same reading, the same formula evaluated on the x87 unit in long double, and snprintf.
#include "calc/CGLabelText.h"
#include "calc/FieldValue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct Texts {
    std::string_view r, s, t;
};

constexpr Texts kTypical{"30", "20", "15"};
constexpr Texts kInvalid{"3.0", "", "abc"};
constexpr Texts kLarge{"2131820272", "-928321418", "987275881"};

void WingCGLabel(benchmark::State& state, Texts texts) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        std::string label = wingcg::CGLabelText(texts.r, texts.s, texts.t);
        benchmark::DoNotOptimize(label);
    }
}

BENCHMARK_CAPTURE(WingCGLabel, typical, kTypical);
BENCHMARK_CAPTURE(WingCGLabel, invalid, kInvalid);
BENCHMARK_CAPTURE(WingCGLabel, large, kLarge);

#if defined(__x86_64__) || defined(__i386__)

// The formula as a plain long double expression and the C library's formatting: what the
// calculation would cost without the exactness it guarantees on every compiler. Kept out of line,
// as CGLabelText is for its callers, so that both pay one call.
[[gnu::noinline]] std::string FloorLabel(Texts texts) {
    const auto r = static_cast<float>(wingcg::ParseFieldValue(texts.r));
    const auto s = static_cast<float>(wingcg::ParseFieldValue(texts.s));
    const auto t = static_cast<float>(wingcg::ParseFieldValue(texts.t));
    if (r == 0 || s == 0 || t == 0) {
        return "CG=?";
    }
    const long double lr = r, ls = s, lt = t;
    const long double sum = (lr * lr + lr * lt + lt * lt) / ((lr + lt) * 6.0f) +
                            (2.0f * lt + lr) * ls / ((lr + lt) * 3.0f);
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "CG=%.1f",
                                     static_cast<double>(static_cast<float>(sum)));
    return std::string(buffer, static_cast<std::size_t>(length));
}

void X87SnprintfFloor(benchmark::State& state, Texts texts) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts);
        std::string label = FloorLabel(texts);
        benchmark::DoNotOptimize(label);
    }
}

BENCHMARK_CAPTURE(X87SnprintfFloor, typical, kTypical);
BENCHMARK_CAPTURE(X87SnprintfFloor, invalid, kInvalid);
BENCHMARK_CAPTURE(X87SnprintfFloor, large, kLarge);

#endif

} // namespace

BENCHMARK_MAIN();
