#pragma once

#include <string>
#include <vector>

#include "scoring/measure_catalogue.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {

// CSV texts that splitting a file between the page's workers can get wrong, each as the page's
// decoded UTF-8: a record is not a line, line ends vary, a header may stand alone.
struct RangeText {
    const char* Name;
    std::string Text;
};

// The header and rows of the first two measures; row i is rejected when i % 9 == 4 (a test score
// above the maximum), its notes quoted over lines when i % 5 == 0.
inline std::string Range_header(const char* end = "\n") {
    std::string header = "id,notes";
    for (int k = 1; k <= 2; ++k) {
        const std::string key(Measure_key(k));
        header += "," + key + "_test," + key + "_retest";
    }
    return header + end;
}

inline std::string Range_row(int i, const char* end = "\n", const char* lineInNotes = "\n") {
    std::string row = "P" + std::to_string(i) + ",";
    if (i % 5 == 0) row += std::string("\"first") + lineInNotes + "second, \"\"quoted\"\"\"";
    for (int k = 1; k <= 2; ++k) {
        const int max = static_cast<int>(Measure(k).MaxScore);
        const int test = i % 9 == 4 && k == 1 ? max + 3 : (i * 7 + k) % (max + 1);
        const int retest = (i * 3 + k) % (max + 1);
        row += "," + std::to_string(test) + "," + std::to_string(retest);
    }
    return row + end;
}

inline std::string Range_rows(int count, const char* end = "\n", const char* lineInNotes = "\n") {
    std::string text = Range_header(end);
    for (int i = 1; i <= count; ++i) text += Range_row(i, end, lineInNotes);
    return text;
}

inline std::vector<RangeText> Range_texts() {
    std::string longFirst = Range_header();
    // A first record whose cells go past the reader's bound: rejected, and the rows after it
    // are read on.
    longFirst += "P0,\"" + std::string(CsvReader::MaxRecordBytes + 10, 'n') + "\",1,1,1,1\n";
    for (int i = 1; i <= 12; ++i) longFirst += Range_row(i);
    return {
        {"LF", Range_rows(40)},
        {"CR LF, quoted CR LF", Range_rows(40, "\r\n", "\r\n")},
        {"lone CR", Range_rows(30, "\r", "\r")},
        {"no final line end", Range_rows(25).substr(0, Range_rows(25).size() - 1)},
        {"blank lines",
         Range_header() + "\n" + Range_row(1) + "\n\n" + Range_row(2) + Range_row(3)},
        {"header alone", Range_header()},
        {"header alone, no line end", Range_header("")},
        {"first record beyond the bound", longFirst},
        // A quote inside an unquoted cell: the quick guess pairs it with the next, the reader
        // does not.
        {"stray quote",
         Range_header() + "P1,ab\"c,1,1,1,1\n" + Range_rows(20).substr(Range_header().size())},
    };
}

}  // namespace norav::tests
