/*
 * Computes the single edit that turns one text into another, and checks whether a given keyboard
 * type could have typed a replacement. Both are free functions that keep no state.
 */
#include "platform/ui/KeyboardInput.h"

#include <algorithm>

TextChange textChangeBetween(const QString& before, const QString& after, int editStart)
{
    const int shorter = static_cast<int>(std::min(before.size(), after.size()));
    // The common prefix may not pass editStart, which settles ambiguous cases. Example: "aa" to
    // "aaa" with editStart 1 gives prefix 1 and suffix 1, so the range is {1, 0} and the
    // replacement is "a".
    const int prefixLimit = std::clamp(editStart, 0, shorter);
    int prefix = 0;
    while (prefix < prefixLimit && before[prefix] == after[prefix])
        ++prefix;
    // Never split a surrogate pair at the start of the change.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    int suffix = 0;
    // The suffix is limited so that prefix and suffix never overlap in the shorter text.
    const int suffixLimit = shorter - prefix;
    while (suffix < suffixLimit && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    TextChange change;
    change.range = {prefix, static_cast<int>(before.size()) - prefix - suffix};
    change.replacement = after.mid(prefix, after.size() - prefix - suffix);
    return change;
}

bool keyboardAllows(KeyboardType type, const QString& replacement, const QString& textAfter)
{
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    switch (type) {
    case KeyboardType::Default:
        return true;
    case KeyboardType::NumberPad:
        // An empty replacement, which is a deletion, passes all_of, so deleting is allowed for
        // every type.
        return std::all_of(replacement.begin(), replacement.end(), isDigit);
    case KeyboardType::DecimalPad:
        if (!std::all_of(replacement.begin(), replacement.end(),
                         [&](QChar c) { return isDigit(c) || c == QLatin1Char('.'); }))
            return false;
        // Only a change that adds a point checks the whole resulting text.
        return !replacement.contains(QLatin1Char('.')) || textAfter.count(QLatin1Char('.')) <= 1;
    }
    return true;
}
