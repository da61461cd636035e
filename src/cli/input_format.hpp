#pragma once

#include <string>
#include <string_view>

namespace norav {

// What an input is, from its first bytes rather than its name: a zip file (the form of xlsx
// workbooks, and of OpenDocument files) or an OLE2 compound file (old .xls workbooks, and every
// password-protected workbook, whatever its name). Anything else is taken as text.
enum class InputFormat { Text, Zip, CompoundFile };

InputFormat Input_format_of(std::string_view head);

// Why an OLE2 compound file cannot be read, and what to do about it; name is how the user gave it.
std::string Compound_file_message(std::string_view name);

}  // namespace norav
