#include "cli/csv_writer.hpp"

#include <charconv>
#include <stdexcept>

namespace norav {

void Append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void Append_csv_number(std::string& out, double value) {
    if (value == 0) {
        out.push_back('0');
        return;
    }
    // std::to_chars with a precision produces exactly what printf's "%.17g" does, without the
    // locale and several times faster; a million rows print 56 million numbers.
    char text[32];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    if (ec != std::errc{}) throw std::logic_error("number does not fit its buffer");
    out.append(text, end);
}

}  // namespace norav
