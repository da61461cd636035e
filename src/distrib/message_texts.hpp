#pragma once

#include <string>

namespace norav {

// Message numbers of the library's own loop limits. A loop that reaches its limit raises
// EArgumentError with one of these instead of running on.
constexpr int QuantileLimitMessage = 1364;
constexpr int GammaFractionLimitMessage = 1365;
constexpr int BetaFractionLimitMessage = 1366;
constexpr int NoncentralSeriesLimitMessage = 1367;

// The text of an EArgumentError message number. Texts of bound checks end where the bound
// is appended ("Parameter 2 must be greater than " + "0").
std::string Message_text(int number);

}  // namespace norav
