/*
 * Turns the numbers, dates and durations a spreadsheet stores as text into the text the sheet
 * displays. A format, given by id or by code, is first reduced to a NumberShow; Shown_number and
 * Shown_formatted then apply it to the stored text, while Shown_date_value and Shown_duration read
 * ISO-style strings that need no format. Dates of either epoch pass through one day count from
 * 1970-01-01, where carries past midnight are settled. No function keeps state between calls, and
 * input that does not fit gives back the stored text or an empty result instead of an exception.
 */
#include "tables/sheet_values.hpp"

#ifdef NORAV_HAVE_XLSX

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

#include "numeric/number_text.hpp"
#include "tables/text_lines.hpp"

namespace norav {

namespace {

// at must not be past the end of text: the subtraction is unsigned and would wrap to a huge
// length. The callers pass 0 or a loop index below the size.
bool Starts_ignoring_case(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Ascii_lower(text[at + i]) != Ascii_lower(word[i])) return false;
    }
    return true;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, and back.
constexpr std::int64_t Days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so that a leap day is the last day of its year and shifts no
    // later month; January and February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so a negative year is moved down first to round to the era
    // below: year -1 gives -400 / 400 = -1 and year 399 of that era.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // March is month 0 here, and (153 * m + 2) / 5 is the number of days before month m: 31 for
    // April (m = 1), 61 for May (m = 2).
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01,
    // so that 1970-01-01 itself comes out as 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDay {
    std::int64_t Year;
    unsigned Month;
    unsigned Day;
};

constexpr CivilDay Civil_from_days(std::int64_t days) {
    days += 719468;
    // Rounds down for negative days too, as the era in Days_from_civil does, which keeps dayOfEra
    // within 0 to 146096.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March, the inverse of the 153-day formula above: day 306 gives 1532 /
    // 153 = 10, which is January, and its day is 306 - 306 + 1 = 1.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Day 0 of each count: 1900's runs from 1899-12-31 as day 0 up to its day 59, and holds a day 60
// (29 February 1900) that never was, so that from day 61 on it counts from 1899-12-30.
constexpr std::int64_t Epoch1900 = Days_from_civil(1899, 12, 30);
// This count has no false leap day, so serial 0 is 1904-01-01 itself and no correction is needed.
constexpr std::int64_t Epoch1904 = Days_from_civil(1904, 1, 1);
constexpr std::int64_t LastDay = Days_from_civil(9999, 12, 31);
static_assert(LastDay - Epoch1900 == 2958465);

// Pads but never cuts: 7 in two digits is "07", while 100 hours in two digits stay "100".
void Append_padded(std::string& out, std::uint64_t value, std::size_t digits) {
    const std::string text = std::to_string(value);
    if (text.size() < digits) out.append(digits - text.size(), '0');
    out += text;
}

// The calendar day of a serial day number; nullopt outside the count.
std::optional<CivilDay> Day_of_serial(std::int64_t serial, bool date1904) {
    std::int64_t days = 0;
    if (date1904) {
        if (serial < 0) return std::nullopt;
        days = Epoch1904 + serial;
    } else {
        if (serial < 1 || serial == 60) return std::nullopt;
        // Days before the false leap day lie one later than the common epoch gives: serial 59 is
        // 1899-12-30 plus 60 days, 1900-02-28, and serial 61 is plus 61 days, 1900-03-01.
        days = Epoch1900 + serial + (serial < 60 ? 1 : 0);
    }
    if (days > LastDay) return std::nullopt;
    return Civil_from_days(days);
}

// The year is cast to unsigned and so must not be negative. Day_of_serial starts in 1900 at the
// earliest, and Shown_date_value reads four digits without a sign.
void Append_day(std::string& out, const CivilDay& day) {
    Append_padded(out, static_cast<std::uint64_t>(day.Year), 4);
    out += '-';
    Append_padded(out, day.Month, 2);
    out += '-';
    Append_padded(out, day.Day, 2);
}

// "HH:MM:SS" of a count of seconds, hours counted on past 24.
void Append_clock(std::string& out, std::uint64_t seconds) {
    Append_padded(out, seconds / 3600, 2);
    out += ':';
    Append_padded(out, seconds / 60 % 60, 2);
    out += ':';
    Append_padded(out, seconds % 60, 2);
}

// Takes the text only as a whole: "12 kg" or a trailing blank gives nullopt. from_chars ignores
// the locale, so the decimal point is always '.', and it also accepts "inf" and "nan", which the
// isfinite test turns away.
std::optional<double> Number_of(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

NumberShow Builtin_number_show(unsigned id) {
    NumberShow show;
    if (id >= 14 && id <= 17) {
        show.Shown = NumberShow::Date;
    } else if ((id >= 18 && id <= 21) || id == 45 || id == 47) {
        show.Shown = NumberShow::Time;
    } else if (id == 22) {
        show.Shown = NumberShow::DateTime;
    } else if (id == 46) {
        show.Shown = NumberShow::Time;
        show.Elapsed = true;
    }
    // Set apart from Shown, which stays General for formats that are neither date nor time. Id 9
    // thus has Shown General with Plain false, and Shown_number alone would give its stored
    // fraction; the percentage comes from Shown_formatted.
    show.Plain = id <= 4 || (id >= 37 && id <= 40) || id == 49 || id > 163;
    if (id == 9) show.PercentDecimals = 0;
    if (id == 10) show.PercentDecimals = 2;
    return show;
}

std::string_view Builtin_format_code(unsigned id) {
    switch (id) {
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 11:
            return "0.00E+00";
        case 12:
            return "# ?/?";
        case 13:
            // Split so that two question marks and a slash never stand together in the source,
            // where a compiler that still reads trigraphs would take them for a backslash. The
            // joined text is the two-digit fraction format.
            return "# ?"
                   "?/?"
                   "?";
        case 14:
            return "mm-dd-yy";
        case 15:
            return "d-mmm-yy";
        case 16:
            return "d-mmm";
        case 17:
            return "mmm-yy";
        case 18:
            return "h:mm AM/PM";
        case 19:
            return "h:mm:ss AM/PM";
        case 20:
            return "h:mm";
        case 21:
            return "h:mm:ss";
        case 22:
            return "m/d/yy h:mm";
        case 45:
            return "mm:ss";
        case 46:
            return "[h]:mm:ss";
        case 47:
            return "mmss.0";
        case 48:
            return "##0.0E+0";
        // Plain ids end here as well as those without a fixed code, such as 5 to 8, so an empty
        // result does not by itself mean a plain format.
        default:
            return {};
    }
}

std::string Shown_formatted(std::string_view stored, const NumberShow& show) {
    if (show.PercentDecimals < 0) return {};
    const std::optional<double> number = Number_of(stored);
    // Keeps the digits before the point to about 17 once multiplied by 100, well within the
    // buffer. A format with so many decimals that the text still does not fit makes to_chars fail,
    // and the result is empty.
    if (!number || std::fabs(*number) >= 1e15) return {};
    std::array<char, 64> text{};
    // The fraction is scaled before it is rounded to the decimals of the format: 0.125 with one
    // decimal gives "12.5%".
    const auto written = std::to_chars(text.data(), text.data() + text.size(), *number * 100,
                                       std::chars_format::fixed, show.PercentDecimals);
    if (written.ec != std::errc{}) return {};
    return std::string(text.data(), written.ptr) + "%";
}

namespace {

// The first section of a format code: positive numbers, and all numbers when it is the only one.
std::string_view First_section(std::string_view code) {
    std::size_t end = 0;
    // A semicolon in quotes or after a backslash does not end the section: the code 0";"0;-0 gives
    // 0";"0. A backslash at the very end moves end past the size, hence the min below.
    for (bool quoted = false; end < code.size(); ++end) {
        if (code[end] == '"') quoted = !quoted;
        if (quoted) continue;
        if (code[end] == '\\') {
            ++end;
        } else if (code[end] == ';') {
            break;
        }
    }
    return code.substr(0, std::min(end, code.size()));
}

// Whether a section shows a number as its digits alone: digit places, a decimal point,
// thousands separators, blanks, the width of a character (_x) and a colour ([Red]).
bool Plain_section(std::string_view section) {
    if (section == "@" || Starts_ignoring_case(section, 0, "general")) {
        // The name must be the whole section: one character for "@", seven for "general". Anything
        // after it would be shown beside the digits.
        return section.size() == 1 || section.size() == 7;
    }
    bool digits = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '0' || c == '#' || c == '?') {
            digits = true;
        } else if (c == '_') {
            // The character after '_' gives a width and is not shown, so "#,##0_)" is plain
            // although a bare ')' would not be.
            ++i;
        } else if (c == '[') {
            const std::size_t close = section.find(']', i + 1);
            if (close == std::string_view::npos || close == i + 1) return false;
            // Letters alone pass, as in [Red]; a condition such as [>100] or a currency such as
            // [$-409] makes the section not plain. [h] passes too, but Number_show_of_code has by
            // then excluded it through Shown.
            for (std::size_t j = i + 1; j < close; ++j) {
                const char letter = Ascii_lower(section[j]);
                if (letter < 'a' || letter > 'z') return false;
            }
            i = close;
        } else if (c != '.' && c != ',' && c != ' ') {
            return false;
        }
    }
    // A section without a digit place, such as an empty one, shows no number and is not plain.
    return digits;
}

// The decimals a percentage section shows; negative when it shows no percentage.
int Percent_decimals(std::string_view section) {
    bool percent = false;
    int decimals = 0;
    bool afterPoint = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            const std::size_t close = section.find('"', i + 1);
            i = close == std::string_view::npos ? section.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '%') {
            percent = true;
        } else if (c == '.') {
            afterPoint = true;
        } else if (afterPoint && (c == '0' || c == '#' || c == '?')) {
            ++decimals;
        }
    }
    return percent ? decimals : -1;
}

NumberShow Kind_of_code(std::string_view code) {
    const std::string_view section = First_section(code);
    // Tested before the tokens are read: "000" gives three digits, and a lone "0" is also
    // ZeroPadded, with one digit. Plain and PercentDecimals keep their defaults here, as
    // Number_show_of_code sets both afterwards.
    if (!section.empty() && section.find_first_not_of('0') == std::string_view::npos) {
        return {NumberShow::ZeroPadded, false, section.size()};
    }
    // The date and time tokens in order, a run of one letter being one token; m is told apart
    // as a month or a minute by its neighbours afterwards.
    std::vector<char> tokens;
    bool elapsed = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = Ascii_lower(section[i]);
        if (c == '"') {
            const std::size_t close = section.find('"', i + 1);
            i = close == std::string_view::npos ? section.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown, or gives a width or a fill
        } else if (c == '[') {
            const std::size_t close = section.find(']', i + 1);
            const std::string_view inside = section.substr(
                i + 1, (close == std::string_view::npos ? section.size() : close) - i - 1);
            const char first = inside.empty() ? '\0' : Ascii_lower(inside.front());
            // Brackets hold an elapsed unit when they contain one letter repeated, as [h] or [mm].
            // It becomes a token as well, so that an m after [h] still reads as a minute.
            bool same = first == 'h' || first == 'm' || first == 's';
            for (const char letter : inside) same = same && Ascii_lower(letter) == first;
            if (same) {
                elapsed = true;
                tokens.push_back(first);
            }
            i = close == std::string_view::npos ? section.size() : close;
        } else if (Starts_ignoring_case(section, i, "am/pm")) {
            // With the loop's own step this passes all five characters. Otherwise the two m's
            // would become tokens, and "h AM/PM" would read as a time with a month.
            i += 4;
        } else if (Starts_ignoring_case(section, i, "a/p")) {
            i += 2;
        } else if (Starts_ignoring_case(section, i, "general")) {
            return {};
        } else if (c == 'y' || c == 'd' || c == 'h' || c == 's' || c == 'm') {
            // A letter opens a new token unless it directly continues the run before it: "yyyy" is
            // one token, while "mm:mm" is two.
            if (tokens.empty() || tokens.back() != c || i == 0 ||
                Ascii_lower(section[i - 1]) != c) {
                tokens.push_back(c);
            }
        }
    }
    bool date = false;
    bool time = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        switch (tokens[i]) {
            case 'y':
            case 'd':
                date = true;
                break;
            case 'h':
            case 's':
                time = true;
                break;
            default: {
                // In "dd/mm/yyyy hh:mm:ss" the tokens are d m y h m s: the first m stands between
                // d and y and is a month, the second follows h and is a minute. Separators leave
                // no token, so they do not come between neighbours.
                const bool minute = (i > 0 && tokens[i - 1] == 'h') ||
                                    (i + 1 < tokens.size() && tokens[i + 1] == 's');
                (minute ? time : date) = true;
            }
        }
    }
    if (date && time) return {NumberShow::DateTime};
    if (date) return {NumberShow::Date};
    if (time) return {NumberShow::Time, elapsed};
    return {};
}

}  // namespace

NumberShow Number_show_of_code(std::string_view code) {
    NumberShow show = Kind_of_code(code);
    const std::string_view section = First_section(code);
    // "0.0%" comes out as General, not plain, with one percentage decimal; "000" as ZeroPadded and
    // plain.
    show.Plain = (show.Shown == NumberShow::General || show.Shown == NumberShow::ZeroPadded) &&
                 Plain_section(section);
    show.PercentDecimals = Percent_decimals(section);
    return show;
}

std::string Shortest_number_text(std::string_view stored) {
    const std::optional<double> number = Number_of(stored);
    return number ? Shortest_plain_digits(*number) : std::string(stored);
}

std::string Shown_number(std::string_view stored, const NumberShow& show, bool date1904) {
    if (show.Shown == NumberShow::General) return Shortest_number_text(stored);
    const std::optional<double> number = Number_of(stored);
    // Past 2^53 a double holds no whole seconds, nor every whole number.
    if (!number || std::fabs(*number) >= 9007199254740992.0 / 86400) return std::string(stored);
    const double value = *number;
    std::string text;
    if (show.Shown == NumberShow::ZeroPadded) {
        // Padding with zeros shows no decimals, and rounding here would change an id, so 1.5 keeps
        // its stored text. The sign stands outside the padding: -5 in "000" is "-005".
        if (value != std::floor(value)) return std::string(stored);
        if (value < 0) text += '-';
        Append_padded(text, static_cast<std::uint64_t>(std::fabs(value)), show.Digits);
        return text;
    }
    if (value < 0) return std::string(stored);
    // Rounded once, before hours, minutes and seconds are split, so that a carry runs through all
    // of them: 0.999999 is 86399.9 seconds and becomes 86400, shown as "00:00:00", or "24:00:00"
    // when elapsed.
    const auto seconds = static_cast<std::uint64_t>(std::llround(value * 86400));
    if (show.Shown == NumberShow::Time) {
        Append_clock(text, show.Elapsed ? seconds : seconds % 86400);
        return text;
    }
    // A date alone shows the day the number falls in; with a time, the nearest second may be
    // the next day.
    const auto serial = static_cast<std::int64_t>(
        show.Shown == NumberShow::Date ? std::floor(value) : static_cast<double>(seconds / 86400));
    const std::optional<CivilDay> day = Day_of_serial(serial, date1904);
    if (!day) return std::string(stored);
    Append_day(text, *day);
    if (show.Shown == NumberShow::DateTime) {
        text += 'T';
        Append_clock(text, seconds % 86400);
    }
    return text;
}

std::string Shown_date_value(std::string_view value) {
    // Digits at fixed places: "YYYY-MM-DD", then optionally "THH:MM:SS" and a fraction.
    const auto number = [&](std::size_t at, std::size_t digits) -> std::optional<unsigned> {
        if (value.size() < at + digits) return std::nullopt;
        unsigned result = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (value[i] < '0' || value[i] > '9') return std::nullopt;
            result = result * 10 + static_cast<unsigned>(value[i] - '0');
        }
        return result;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    // number gives nullopt when the text is too short, so a day that was read proves ten
    // characters, and the tests of value[4] and value[7] stay in range. Their order matters.
    if (!year || !month || !day || value[4] != '-' || value[7] != '-' || *month < 1 ||
        *month > 12 || *day < 1 || *day > 31) {
        return std::string(value);
    }
    if (value.size() == 10) return std::string(value);
    const auto hour = number(11, 2);
    const auto minute = number(14, 2);
    const auto second = number(17, 2);
    // The text is longer than ten characters by now, so value[10] exists; value[13] and value[16]
    // are looked at once second has proved nineteen.
    if (value[10] != 'T' || !hour || !minute || !second || value[13] != ':' || value[16] != ':' ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::string(value);
    }
    std::size_t end = 19;
    bool roundUp = false;
    if (end < value.size() && value[end] == '.') {
        ++end;
        // The first digit of the fraction alone decides the rounding: .4999 stays, .5 and
        // .999999999 go up.
        if (end < value.size() && value[end] >= '5' && value[end] <= '9') roundUp = true;
        while (end < value.size() && value[end] >= '0' && value[end] <= '9') ++end;
    }
    // Anything left over, such as a zone "Z", makes it another form, kept as it is.
    if (end != value.size()) return std::string(value);
    // Going through a count of seconds lets the rounding carry into the day, month and year:
    // 2024-02-29T23:59:59.5 becomes 2024-03-01T00:00:00.
    std::int64_t seconds = (Days_from_civil(*year, *month, *day)) * 86400 + *hour * 3600 +
                           *minute * 60 + *second + (roundUp ? 1 : 0);
    // Rounds down for times before 1970, so that the rest is a time of day: -1 second is day -1
    // with 86399 seconds left.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    seconds -= days * 86400;
    std::string text;
    Append_day(text, Civil_from_days(days));
    text += 'T';
    Append_clock(text, static_cast<std::uint64_t>(seconds));
    return text;
}

std::string Shown_duration(std::string_view value) {
    if (!value.starts_with("P")) return {};
    double seconds = 0;
    bool any = false;
    bool inTime = false;
    std::size_t i = 1;
    while (i < value.size()) {
        // What stands before 'T' is counted in days and what follows in hours, minutes and
        // seconds. An 'M' before it would be months, which have no fixed length in seconds, and
        // gives the empty result.
        if (value[i] == 'T') {
            inTime = true;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < value.size() && ((value[i] >= '0' && value[i] <= '9') || value[i] == '.')) ++i;
        // A number must be followed by its unit, and a unit must have a number: "PT5" and "PTH"
        // are both refused.
        if (i == start || i == value.size()) return {};
        const std::optional<double> amount = Number_of(value.substr(start, i - start));
        if (!amount) return {};
        const char unit = value[i++];
        // Units add up in seconds and the hours run on past a day: "P1DT2H" is 86400 + 7200
        // seconds, shown as "26:00:00".
        if (!inTime && unit == 'D') {
            seconds += *amount * 86400;
        } else if (inTime && unit == 'H') {
            seconds += *amount * 3600;
        } else if (inTime && unit == 'M') {
            seconds += *amount * 60;
        } else if (inTime && unit == 'S') {
            seconds += *amount;
        } else {
            return {};
        }
        any = true;
    }
    // "P" and "PT" name no amount and are no duration. The upper bound keeps llround within its
    // range.
    if (!any || seconds >= 9007199254740992.0) return {};
    std::string text;
    Append_clock(text, static_cast<std::uint64_t>(std::llround(seconds)));
    return text;
}

}  // namespace norav

#endif
