#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norav {

// How a workbook cell's number is shown, from its number format, so that the scorer reads the
// cell as the sheet displays it rather than as it is stored: dates and times as ISO 8601 text,
// ids with a zero-padded format ("000") with their zeros. Every other format shows the stored
// number in its exact shortest form (Shortest_number_text).
struct NumberShow {
    enum Kind { General, Date, DateTime, Time, ZeroPadded };
    Kind Shown = General;
    bool Elapsed = false;    // a time shown in whole hours past a day, as "[h]:mm:ss" does
    std::size_t Digits = 0;  // of a zero-padded format
    // Whether the format shows a number as its digits alone (General, "0", "0.00", "#,##0",
    // "000", "@"); not a percentage, a currency, a fraction, an exponent, a date or a time, nor
    // digits with text around them.
    bool Plain = true;
    // Of a percentage format ("0%", "0.0%"): the decimals it shows; otherwise negative.
    int PercentDecimals = -1;
};

// The built-in number formats: 14 to 22 and 45 to 47 show dates or times; 1 to 4, 37 to 40 and
// 49 are plain; the others (percentages, currencies, fractions, exponents, the local ones) are
// not.
NumberShow Builtin_number_show(unsigned id);

// The code of a built-in number format that is not plain, for messages ("0%", "0.00E+00"); empty
// for one that has no fixed code.
std::string_view Builtin_format_code(unsigned id);

// How a format not Plain shows stored, when it can be told: a percentage as "30%"; empty for
// every other format.
std::string Shown_formatted(std::string_view stored, const NumberShow& show);

// A custom format code: a date with y, d or a month's m, a time with h, s or a minute's m,
// both for a date and time; a code of zeros alone pads whole numbers to its length. Quoted text,
// escaped characters, colours and conditions in brackets and AM/PM markers are not read as
// tokens; only the first section (up to ';') counts.
NumberShow Number_show_of_code(std::string_view code);

// A stored number ("1.4125000000000001", "1E-3") in the fewest digits that give its double back,
// in plain notation ("1.4125", "0.001"), as a score is read and echoed; text that is no finite
// number is kept as it is.
std::string Shortest_number_text(std::string_view stored);

// The cell's text as shown: stored is the number as the sheet stores it. A date is "2024-03-01",
// a date and time "2024-03-01T14:30:00" (to the nearest second), a time "14:30:00"; date1904
// counts days from 1904-01-01 instead of 1900-01-00. A number no date can be (negative, past the
// year 9999, before the first day, or the 29 February 1900 that the 1900 count holds), and a
// zero-padded format's number that is not whole, keep their stored text.
std::string Shown_number(std::string_view stored, const NumberShow& show, bool date1904);

// An OpenDocument date value as Shown_number shows a date ("2024-03-01") or a date and time
// ("2024-03-01T14:30:00", to the nearest second: writers store times as fractions of a day and
// may write 14:29:59.999999999); a value of another form is kept as it is.
std::string Shown_date_value(std::string_view value);

// An OpenDocument time value ("PT14H30M00S", a duration) as Shown_number shows an elapsed time
// ("14:30:00"); empty when it is no such value.
std::string Shown_duration(std::string_view value);

}  // namespace norav
