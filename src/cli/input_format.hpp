#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norav {

// What an input is, from its first bytes rather than its name: a zip file (the form of xlsx
// workbooks, and of OpenDocument files), an OLE2 compound file (old .xls workbooks, and every
// password-protected workbook, whatever its name), or another binary file: a picture, a PDF, a
// compressed file or a program, or anything with a NUL byte in its first bytes (text in UTF-16
// starts with its byte-order mark and is not taken for binary). Anything else is taken as text.
enum class InputFormat { Text, Zip, CompoundFile, Binary };

// How many first bytes Input_format_of looks at, at most.
inline constexpr std::size_t InputHeadBytes = 512;

InputFormat Input_format_of(std::string_view head);

// Why an OLE2 compound file cannot be read, and what to do about it; name is how the user gave it.
std::string Compound_file_message(std::string_view name);

// Why a binary file is not scored; name is how the user gave it.
std::string Binary_file_message(std::string_view name);

}  // namespace norav
