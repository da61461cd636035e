/*
 * Turns a remedy, a kind plus a value held as text, into the closing words of a message, phrased
 * for whoever reads it: a user of the page, of R or of Python. Remedy_words is the way in; it
 * hands the page to Page_words, which speaks of captions on the page, and itself words the two
 * languages as arguments and calls to type. The small helpers below supply quoting, plurals and
 * argument syntax. Nothing is kept between calls, so each result depends on the arguments and the
 * constant captions alone.
 */
#include "diagnostic_words.hpp"

#include <string_view>

#include "outcome/page_batch.hpp"

namespace norav {

namespace {

// text as a string literal of R or Python.
std::string Literal(std::string_view text) {
    std::string literal = "\"";
    // The backslash goes in before a quote or a backslash, so that neither ends or alters the
    // literal: a"b becomes "a\"b".
    for (const char c : text) {
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

// The count is compared as text, so just "1" takes the singular; "0" gives "0 lines".
std::string Lines(const std::string& count) { return count + (count == "1" ? " line" : " lines"); }

// How the language reads a CSV file into a data frame with an option: what the user does with a
// data frame read already.
std::string Read_with(FrontEnd frontEnd, const std::string& option) {
    // The option must already be in the language's own syntax, since it is pasted in as it stands;
    // file and path are placeholders for the user's own.
    return frontEnd == FrontEnd::R ? "read.csv(file, " + option + ")"
                                   : "pandas.read_csv(path, " + option + ")";
}

// The caption of the page's encoding choice of that name.
std::string Page_encoding(const std::string& encoding) {
    for (const BatchEncodingChoice& choice : BatchEncodingChoices) {
        if (choice.Name == encoding) {
            return std::string(BatchEncodingCaption) + " \"" + std::string(choice.Caption) + "\"";
        }
    }
    // A name that matches no choice is still shown, after the caption and without quotes.
    return std::string(BatchEncodingCaption) + " " + encoding;
}

// A control of the page, by its caption, with the entry to add to it.
std::string Page_add(std::string_view caption, const std::string& entry) {
    return "add \"" + entry + "\" to " + std::string(caption);
}

std::string Page_words(const Remedy& remedy) {
    // There is no default case, so a compiler that warns of unhandled enumerators can point here
    // when a kind is added. The leading punctuation of each text belongs to it, because the words
    // continue a sentence.
    switch (remedy.Kind) {
        case RemedyKind::None:
            break;
        case RemedyKind::Encoding:
            if (remedy.Value == "windows-1252") {
                return "; a file saved in a Windows encoding (as a spreadsheet program's CSV "
                       "export often is) is read with " +
                       Page_encoding(remedy.Value);
            }
            if (remedy.Value == "latin-1") {
                return " (" + Page_encoding(remedy.Value) +
                       " reads every byte as the character of its number)";
            }
            return "; choose " + Page_encoding(remedy.Value) + " and score the file again";
        case RemedyKind::MissingCode:
            // A code that the list cannot hold (a comma in it) goes from the file instead.
            if (!Batch_list_holds(remedy.Value)) {
                return "; if it marks a missing score, empty those cells in the file or write NA "
                       "in them";
            }
            return "; if it marks a missing score, " + Page_add(BatchMissingCaption, remedy.Value);
        case RemedyKind::SkipLines:
            return ", so set " + std::string(BatchSkipCaption) + " to " + remedy.Value;
        case RemedyKind::SkipOrDelimiter:
            return "; set " + std::string(BatchSkipCaption) +
                   " to the lines above the column names, or save the file with commas between "
                   "cells";
        case RemedyKind::SkippedAll:
            return " (" + std::string(BatchSkipCaption) + ": " + remedy.Value + ")";
        case RemedyKind::KeepColumn:
            if (!Batch_list_holds(remedy.Value)) {
                return "; if it is data, rename the column \"" + remedy.Value + "\" in the file";
            }
            return "; if it is data, " + Page_add(BatchCarryCaption, remedy.Value);
        // Just "report" selects the report caption; any other value names the CSV format.
        case RemedyKind::OtherFormat:  // the page writes no workbook
            return "; choose " + std::string(BatchFormatCaption) + " \"" +
                   std::string(remedy.Value == "report" ? BatchReportFormatCaption
                                                        : BatchCsvFormatCaption) +
                   "\" and score the file again";
    }
    // An empty result means there is nothing to advise, so a message it is appended to stays
    // unchanged.
    return {};
}

// An argument of the package given a value: na = "." in R, na="." in Python.
std::string Argument(FrontEnd frontEnd, std::string_view name, const std::string& value) {
    // The value goes in verbatim: strings must pass through Literal first, while numbers are given
    // bare.
    return std::string(name) + (frontEnd == FrontEnd::R ? " = " : "=") + value;
}

}  // namespace

// The input matters just for the two remedies about skipped lines, and not at all for the page,
// which is answered first.
std::string Remedy_words(const Remedy& remedy, FrontEnd frontEnd, PackageInput input) {
    if (frontEnd == FrontEnd::Page) return Page_words(remedy);
    const bool r = frontEnd == FrontEnd::R;
    const bool frame = input == PackageInput::Frame;
    switch (remedy.Kind) {
        case RemedyKind::None:
            break;
        case RemedyKind::Encoding: {
            const std::string read = Argument(frontEnd, "encoding", Literal(remedy.Value));
            if (remedy.Value == "windows-1252") {
                return "; a file saved in a Windows encoding (as a spreadsheet program's CSV "
                       "export often is) is read with " +
                       read;
            }
            if (remedy.Value == "latin-1") {
                return " (" + read + " reads every byte as the character of its number)";
            }
            return "; read it with " + read;
        }
        case RemedyKind::MissingCode:
            // R takes a single string as a vector of one, while Python is shown a list: the code
            // "." gives na = "." in R and na=["."] in Python.
            return "; if it marks a missing score, add " + Literal(remedy.Value) + " to na (" +
                   Argument(frontEnd, "na",
                            r ? Literal(remedy.Value) : "[" + Literal(remedy.Value) + "]") +
                   ")";
        case RemedyKind::SkipLines:
            if (frame) {
                // A data frame has already been read, so the lines must be skipped by reading the
                // file again. With "3" in R this gives read.csv(file, skip = 3), or skip = 3 when
                // scoring the path.
                return ", so skip the " + Lines(remedy.Value) + " above them: read the file with " +
                       Read_with(frontEnd, (r ? "skip = " : "skiprows=") + remedy.Value) +
                       ", or score its path with " + Argument(frontEnd, "skip", remedy.Value);
            }
            return ", so skip the " + Lines(remedy.Value) + " above them with " +
                   Argument(frontEnd, "skip", remedy.Value);
        case RemedyKind::SkipOrDelimiter:
            if (frame) {
                // N stays a letter for the user to replace, as this remedy's value is not used
                // here.
                return "; read the file with " +
                       Read_with(frontEnd, r ? "skip = N, sep = \";\"" : "skiprows=N, sep=\";\"") +
                       ", skipping the lines above the column names or naming the character "
                       "between cells, and score the data frame";
            }
            return "; skip the lines above the column names with " +
                   Argument(frontEnd, "skip", "N") + ", or name the character between cells with " +
                   Argument(frontEnd, "delimiter", "\";\"");
        case RemedyKind::SkippedAll:
            return " (" + Argument(frontEnd, "skip", remedy.Value) + ")";
        case RemedyKind::KeepColumn:
            // No Batch_list_holds test is needed as on the page: the name is a quoted literal, so
            // a comma in it does not split it.
            return "; if it is data, " +
                   Argument(frontEnd, "carry",
                            r ? Literal(remedy.Value) : "[" + Literal(remedy.Value) + "]") +
                   " keeps it";
        case RemedyKind::OtherFormat:  // the packages write no workbook: a data frame holds them
            return "; score them into a data frame";
    }
    return {};
}

std::string No_workbook_words(FrontEnd frontEnd) {
    // These words open without punctuation, unlike those of Remedy_words, so they can stand as a
    // message of their own. Any front end other than R gets the pandas wording.
    return frontEnd == FrontEnd::R
               ? "this build of the package reads no workbooks (xlsx, ods): read the sheet with "
                 "readxl::read_excel(path, sheet = S) and score the data frame"
               : "this build of the package reads no workbooks (xlsx, ods): read the sheet with "
                 "pandas.read_excel(path, sheet_name=S) and score the data frame";
}

}  // namespace norav
