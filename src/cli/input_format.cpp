#include "cli/input_format.hpp"

namespace norav {

InputFormat Input_format_of(std::string_view head) {
    using namespace std::string_view_literals;
    // A local file header, or the end record of an empty archive.
    if (head.starts_with("PK\x03\x04"sv) || head.starts_with("PK\x05\x06"sv)) {
        return InputFormat::Zip;
    }
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return InputFormat::CompoundFile;
    return InputFormat::Text;
}

std::string Compound_file_message(std::string_view name) {
    return "cannot read " + std::string(name) +
           ": it is an old-format workbook (.xls) or a password-protected workbook, which "
           "norav-score does not read; save it as .xlsx without a password, or as CSV";
}

}  // namespace norav
