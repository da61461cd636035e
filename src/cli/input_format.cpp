#include "cli/input_format.hpp"

#include <array>

namespace norav {

InputFormat Input_format_of(std::string_view head) {
    using namespace std::string_view_literals;
    head = head.substr(0, InputHeadBytes);
    // A local file header, or the end record of an empty archive.
    if (head.starts_with("PK\x03\x04"sv) || head.starts_with("PK\x05\x06"sv)) {
        return InputFormat::Zip;
    }
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return InputFormat::CompoundFile;
    // Signatures no text file starts with. PNG's is cut before its CR, so that the first cell of
    // a CSV reading of it still shows it.
    static constexpr std::array signatures = {
        "\x89PNG"sv,
        "%PDF-"sv,
        "\x1F\x8B"sv,
        "\xFF\xD8\xFF"sv,
        "GIF87a"sv,
        "GIF89a"sv,
        "\x7F"
        "ELF"sv,
        "7z\xBC\xAF\x27\x1C"sv,
        "\xFD"
        "7zXZ\x00"sv,
        "\x28\xB5\x2F\xFD"sv,
    };
    for (const std::string_view signature : signatures) {
        if (head.starts_with(signature)) return InputFormat::Binary;
    }
    const bool utf16 = head.starts_with("\xFF\xFE"sv) || head.starts_with("\xFE\xFF"sv);
    if (!utf16 && head.find('\0') != std::string_view::npos) return InputFormat::Binary;
    return InputFormat::Text;
}

std::string Compound_file_message(std::string_view name) {
    return "cannot read " + std::string(name) +
           ": it is an old-format workbook (.xls) or a password-protected workbook, which "
           "norav-score does not read; save it as .xlsx without a password, or as CSV";
}

std::string Binary_file_message(std::string_view name) {
    return "cannot read " + std::string(name) +
           ": it is not text but a binary file (a picture, a PDF, a compressed file or the like); "
           "save the sheet as CSV";
}

}  // namespace norav
