#include "batch/error_text.hpp"

namespace norav {

std::string Remedy_words(const Remedy& remedy) {
    switch (remedy.Kind) {
        case RemedyKind::None:
            break;
        case RemedyKind::Encoding:
            if (remedy.Value == "windows-1252") {
                return "; a file saved in a Windows encoding (as a spreadsheet program's CSV "
                       "export often is) is read with --encoding windows-1252";
            }
            if (remedy.Value == "latin-1") {
                return " (--encoding latin-1 reads every byte as the character of its number)";
            }
            return "; read it with --encoding " + remedy.Value;
    }
    return {};
}

std::string Error_text(const std::exception& error) {
    std::string text = error.what();
    if (const auto* input = dynamic_cast<const InputError*>(&error)) {
        text += Remedy_words(input->Suggested());
    }
    return text;
}

}  // namespace norav
