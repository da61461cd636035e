/*
 * Maps an error number to the English text of its message. One switch does the work and keeps no
 * state, so the result depends on the number alone. Texts that end in a blank are beginnings that
 * still need a bound; the others are complete sentences. A number without a case still gets a
 * text, through the default branch.
 */
#include "distrib/message_texts.hpp"

namespace norav {

std::string Message_text(int number) {
    switch (number) {
        case Parameter1MustBeGreater:
            return "Parameter 1 must be greater than ";
        // Parameter_message(1, MustNotBeLessKind) is 1300 + 4 * 0 + 2 = 1302, this same number, so
        // a lower-bound check on parameter 1 reads "Argument" as well. A separate case for it
        // would be a duplicate label and would not compile.
        case ArgumentMustNotBeLess:
            return "Argument must not be less than ";
        case Parameter1MustBeLess:
            return "Parameter 1 must be less than ";
        case Parameter1MustBeWhole:
            return "Parameter 1 must be a whole number";
        case Parameter2MustBeGreater:
            return "Parameter 2 must be greater than ";
        case Parameter2MustNotBeLess:
            return "Parameter 2 must not be less than ";
        case Parameter2MustBeLess:
            return "Parameter 2 must be less than ";
        case Parameter2MustBeWhole:
            return "Parameter 2 must be a whole number";
        case Parameter3MustBeGreater:
            return "Parameter 3 must be greater than ";
        case Parameter3MustNotBeLess:
            return "Parameter 3 must not be less than ";
        case Parameter3MustBeLess:
            return "Parameter 3 must be less than ";
        case Parameter3MustBeWhole:
            return "Parameter 3 must be a whole number";
        case ArgumentMustNotBeGreater:
            return "Argument must not be greater than ";
        case GammaArgumentTooLarge:
            return "Argument too large for the incomplete gamma function";
        case MeanDoesNotExist:
            return "The mean does not exist for these parameters";
        case VarianceDoesNotExist:
            return "The variance does not exist for these parameters";
        case QuantileLimitMessage:
            return "The quantile search did not converge for this probability";
        case GammaFractionLimitMessage:
            return "The incomplete gamma function did not converge for these arguments";
        case BetaFractionLimitMessage:
            return "The incomplete beta function did not converge for these arguments";
        case NoncentralSeriesLimitMessage:
            return "The non-central t series did not converge for these arguments";
        // Numbers in the gaps land here: 1313 gives "Invalid argument (error 1313)".
        default:
            return "Invalid argument (error " + std::to_string(number) + ")";
    }
}

}  // namespace norav
