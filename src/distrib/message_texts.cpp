#include "distrib/message_texts.hpp"

namespace norav {

std::string Message_text(int number) {
    switch (number) {
        case 1301:
            return "Parameter 1 must be greater than ";
        case 1302:
            return "Argument must not be less than ";
        case 1303:
            return "Parameter 1 must be less than ";
        case 1304:
            return "Parameter 1 must be a whole number";
        case 1305:
            return "Parameter 2 must be greater than ";
        case 1306:
            return "Parameter 2 must not be less than ";
        case 1307:
            return "Parameter 2 must be less than ";
        case 1308:
            return "Parameter 2 must be a whole number";
        case 1309:
            return "Parameter 3 must be greater than ";
        case 1310:
            return "Parameter 3 must not be less than ";
        case 1311:
            return "Parameter 3 must be less than ";
        case 1312:
            return "Parameter 3 must be a whole number";
        case 1315:
            return "Argument must not be greater than ";
        case 1361:
            return "Argument too large for the incomplete gamma function";
        case 1362:
            return "The mean does not exist for these parameters";
        case 1363:
            return "The variance does not exist for these parameters";
        case QuantileLimitMessage:
            return "The quantile search did not converge for this probability";
        case GammaFractionLimitMessage:
            return "The incomplete gamma function did not converge for these arguments";
        case BetaFractionLimitMessage:
            return "The incomplete beta function did not converge for these arguments";
        case NoncentralSeriesLimitMessage:
            return "The non-central t series did not converge for these arguments";
        default:
            return "Invalid argument (error " + std::to_string(number) + ")";
    }
}

}  // namespace norav
