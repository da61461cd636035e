#pragma once

#include <string>
#include <string_view>

namespace norav::tests {

// A table of rows rows in the shapes that decide where a record ends and what its line is:
// quoted notes holding the delimiter, doubled quotes and line breaks of every kind, blank
// lines, a U+FEFF that begins a record, rows with a score the scorer refuses, with the wrong
// count of fields and with text after a closing quote. Lines end with lineEnd; the file starts
// with a byte-order mark when bom is set. Long enough tables are read in several pieces.
inline std::string Varied_csv(int rows, std::string_view lineEnd, bool bom = false) {
    const std::string eol(lineEnd);
    std::string text = bom ? "\xEF\xBB\xBF" : "";
    text += "id,story_immediate_test,story_immediate_retest,speed_info_test,notes" + eol;
    for (int row = 1; row <= rows; ++row) {
        std::string id = "P" + std::to_string(row);
        if (row % 97 == 0) id = "\xEF\xBB\xBF" + id;
        std::string notes;
        switch (row % 13) {
            case 0:
                notes = "\"\"\"seen\"\" twice," + eol + "then \"\"again\"\"\"";
                break;
            case 4:
                notes = "\"a\r\nb\nc\rd\"";
                break;
            case 7:
                notes = "tired \"today\"";
                break;
            case 9:
                notes = "\"caf\xC3\xA9, \xE2\x82\xAC 5\"";
                break;
            default:
                break;
        }
        text += id + "," + std::to_string(20 + row % 3) + "," + std::to_string(30 + row % 4) + "," +
                (row % 2 == 0 ? "" : "76") + "," + notes + eol;
        if (row % 53 == 0) text += eol;
        if (row % 71 == 0) text += "bad,5-,1,2" + eol;
        if (row % 89 == 0) text += "Q" + std::to_string(row) + ",20,30,76,\"x\"y" + eol;
    }
    return text;
}

}  // namespace norav::tests
