// SPDX-License-Identifier: GPL-3.0-or-later
// The identifiers of a rename pattern, as the General page checks and
// explains them.
#pragma once

#include <QString>

namespace pictavo {

// Whether every "/" of `pattern` starts one of the identifiers /F /W /H /d
// /m /y /h /n /s (case-sensitive) or of the newer /Ty /Tm /Td /Th /Tn /Ts
// /c /M. The newer ones are taken first, then the older are removed one
// kind after the other, each in one left-to-right pass, so "//FF" is
// refused and "/F/F" passes.
bool RenamePatternKnown(const QString& pattern);

// The text of the identifier help, lines joined by "\r\n".
QString IdentifierHelpText();

}  // namespace pictavo
