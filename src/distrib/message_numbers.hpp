#pragma once

// The numbers of the library's EArgumentError messages; Message_text gives their texts.

namespace norav {

// Bound checks of a distribution's parameter i (1 to 3) are numbered by parameter and kind:
// ParameterMessageBase + ParameterMessageStride * (i - 1) + the kind.
inline constexpr int ParameterMessageBase = 1300;
inline constexpr int ParameterMessageStride = 4;
inline constexpr int MustBeGreaterKind = 1;
inline constexpr int MustNotBeLessKind = 2;
inline constexpr int MustBeLessKind = 3;
inline constexpr int MustBeWholeKind = 4;

constexpr int Parameter_message(int parameter, int kind) {
    return ParameterMessageBase + ParameterMessageStride * (parameter - 1) + kind;
}

inline constexpr int Parameter1MustBeGreater = 1301;
inline constexpr int ArgumentMustNotBeLess = 1302;  // also parameter 1 "not less" by numbering
inline constexpr int Parameter1MustBeLess = 1303;
inline constexpr int Parameter1MustBeWhole = 1304;
inline constexpr int Parameter2MustBeGreater = 1305;
inline constexpr int Parameter2MustNotBeLess = 1306;
inline constexpr int Parameter2MustBeLess = 1307;
inline constexpr int Parameter2MustBeWhole = 1308;
inline constexpr int Parameter3MustBeGreater = 1309;
inline constexpr int Parameter3MustNotBeLess = 1310;
inline constexpr int Parameter3MustBeLess = 1311;
inline constexpr int Parameter3MustBeWhole = 1312;
inline constexpr int ArgumentMustNotBeGreater = 1315;
inline constexpr int GammaArgumentTooLarge = 1361;
inline constexpr int MeanDoesNotExist = 1362;
inline constexpr int VarianceDoesNotExist = 1363;

// The library's own loop limits: a loop that reaches its limit raises one of these instead of
// running on.
inline constexpr int QuantileLimitMessage = 1364;
inline constexpr int GammaFractionLimitMessage = 1365;
inline constexpr int BetaFractionLimitMessage = 1366;
inline constexpr int NoncentralSeriesLimitMessage = 1367;

static_assert(Parameter_message(1, MustBeGreaterKind) == Parameter1MustBeGreater);
static_assert(Parameter_message(2, MustBeLessKind) == Parameter2MustBeLess);
static_assert(Parameter_message(3, MustBeWholeKind) == Parameter3MustBeWhole);

}  // namespace norav
