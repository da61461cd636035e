#include "cli/result_rows.hpp"

#include "cli/csv_writer.hpp"

namespace norav {

namespace {

constexpr std::array<std::string_view, 8> MeasureColumnSuffixes = {
    "_test",   "_retest",        "_t_score",     "_t_low",
    "_t_high", "_percent_lower", "_percent_low", "_percent_high"};

void Append_empty_cells(std::string& out, std::size_t count) { out.append(count, ','); }

}  // namespace

void Append_result_header(std::string& out, const std::vector<std::string>& carried) {
    out += "id";
    for (const std::string& name : carried) {
        out.push_back(',');
        Append_csv_field(out, name);
    }
    out += ",status,message";
    for (int k = 1; k <= MeasureCount; ++k) {
        for (const std::string_view suffix : MeasureColumnSuffixes) {
            out.push_back(',');
            out += Measure_key(k);
            out += suffix;
        }
    }
    out.push_back('\n');
}

void Append_result_row(std::string& out, std::string_view id, const TScoreVector& scores,
                       const PerMeasure<TChangeResult>& results) {
    Append_csv_field(out, id);
    out += ",ok,";
    for (int k = 1; k <= MeasureCount; ++k) {
        if (scores.Missing(k)) {
            Append_missing_measure_cells(out, scores, k);
            continue;
        }
        Append_result_cells(out, scores.Test[k], scores.Retest[k], results[k]);
    }
    out.push_back('\n');
}

void Append_result_cells(std::string& out, double test, double retest, const TChangeResult& r) {
    for (const double value : {test, retest, r.Tscore, r.TscoreLow, r.TscoreHigh, r.PercentLower,
                               r.PercentLow, r.PercentHigh}) {
        out.push_back(',');
        Append_csv_number(out, value);
    }
}

void Append_missing_measure_cells(std::string& out, const TScoreVector& scores, int k) {
    out.push_back(',');
    if (!scores.TestMissing[k]) Append_csv_number(out, scores.Test[k]);
    out.push_back(',');
    if (!scores.RetestMissing[k]) Append_csv_number(out, scores.Retest[k]);
    Append_empty_cells(out, MeasureColumnSuffixes.size() - 2);
}

void Append_result_row_cells(std::string& out, std::string_view id,
                             const PerMeasure<std::string_view>& cells) {
    Append_csv_field(out, id);
    Append_ok_cells(out, cells);
}

void Append_ok_cells(std::string& out, const PerMeasure<std::string_view>& cells) {
    out += ",ok,";
    for (int k = 1; k <= MeasureCount; ++k) {
        if (cells[k].empty()) {
            Append_empty_cells(out, MeasureColumnSuffixes.size());
        } else {
            out.append(cells[k]);
        }
    }
    out.push_back('\n');
}

void Append_error_row(std::string& out, std::string_view id, std::string_view message) {
    Append_csv_field(out, id);
    Append_error_cells(out, message);
}

void Append_error_cells(std::string& out, std::string_view message) {
    out += ",error,";
    Append_csv_field(out, message);
    Append_empty_cells(out, MeasureColumnSuffixes.size() * MeasureCount);
    out.push_back('\n');
}

}  // namespace norav
