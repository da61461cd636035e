/*
 * Joins an exception's message with its remedy, which only an InputError carries, as the
 * dynamic_cast finds out.
 */
#include "batch/error_text.hpp"

namespace norav {

std::string Error_text(const std::exception& error, const RemedyWording& words) {
    std::string text = error.what();
    if (const auto* input = dynamic_cast<const InputError*>(&error)) {
        text += Remedy_text(input->Suggested(), words);
    }
    return text;
}

}  // namespace norav
