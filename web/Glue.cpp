// SPDX-License-Identifier: MIT
// The browser edition's entry points: the calculation core, and the error box's text rule,
// behind a few plain C functions.
//
// JavaScript shares one byte buffer with the module. It asks for room with wingcg_buffer, writes
// the field texts into it one after another as UTF-8, and passes their lengths; results that are
// text come back in the output area, with their length as the return value. Nothing here throws
// or writes to a file, so the module needs no imports at all.
#include "calc/CGText.h"
#include "calc/FieldValue.h"
#include "calc/WingCG.h"
#include "platform/ErrorBoxText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

char* input = nullptr;
std::size_t inputSize = 0;

// The last text result; wingcg_output gives its address until the next call.
std::string output;

std::int32_t Publish(std::string text) {
    output = std::move(text);
    return static_cast<std::int32_t>(output.size());
}

} // namespace

extern "C" {

// Room for at least size bytes of input; its address, or 0 when memory runs out. The address can
// change from call to call, and the memory may grow, so the caller takes a fresh view each time.
__attribute__((export_name("wingcg_buffer"))) char* WingcgBuffer(std::uint32_t size) {
    if (size > inputSize) {
        void* grown = std::realloc(input, size);
        if (grown == nullptr) {
            return nullptr;
        }
        input = static_cast<char*>(grown);
        inputSize = size;
    }
    static char none;
    return input != nullptr ? input : &none; // a zero-size request needs an address all the same
}

__attribute__((export_name("wingcg_output"))) const char* WingcgOutput() {
    return output.data();
}

// The result label's text for the three field texts, laid one after another in the buffer: its
// length, or -1 when the calculation divides by zero.
__attribute__((export_name("wingcg_cg_label_text"))) std::int32_t
WingcgCGLabelText(std::uint32_t rLength, std::uint32_t sLength, std::uint32_t tLength) {
    const char* text = WingcgBuffer(0);
    const std::string_view r(text, rLength);
    const std::string_view s(text + rLength, sLength);
    const std::string_view t(text + rLength + sLength, tLength);
    wingcg::LabelResult result = wingcg::TryCGLabelText(r, s, t);
    return result.divisionByZero ? -1 : Publish(std::move(result.text));
}

__attribute__((export_name("wingcg_parse_field_value"))) std::int32_t
WingcgParseFieldValue(std::uint32_t length) {
    return wingcg::ParseFieldValue(std::string_view(WingcgBuffer(0), length));
}

__attribute__((export_name("wingcg_format_cg_text"))) std::int32_t WingcgFormatCGText(double cg) {
    return Publish(wingcg::FormatCGText(cg));
}

// The error box's text for a failure's message (UTF-8, in the buffer): its length.
__attribute__((export_name("wingcg_error_box_text"))) std::int32_t
WingcgErrorBoxText(std::uint32_t length) {
    return Publish(ErrorBoxText(std::string_view(WingcgBuffer(0), length)));
}

} // extern "C"
