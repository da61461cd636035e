/*
 * Converts the engine's method texts to QString on each call, keeping no wording here.
 */
#include "worksheet/description_text.hpp"

#include "outcome/method_description.hpp"
#include "ui/plain_text.hpp"

namespace norav {

QString Method_reference() { return From_view(MethodReference); }

QString Description_text() { return QString::fromStdString(Method_description_text()); }

}  // namespace norav
