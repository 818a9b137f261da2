/*
 * Holds the fixed table of numbered messages and turns a number plus its arguments into text. The
 * table is built once and kept ascending by number, because findMessage binary-searches it and
 * MessageSwitches relies on findMessage for a number's severity. Per-number overrides take
 * precedence over the severity class flags. formatMessage replaces each %s of a template with the
 * next argument, in order.
 */
#include "core/catalog.hpp"

#include <algorithm>
#include <cstring>

namespace quarl {

// The "?" return is reached only for a value outside the three enumerators.
const char* severityName(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Fyi: return "FYI";
    }
    return "?";
}

// A function-local static: built on the first call, and the returned reference stays valid for the
// rest of the run. Entries must stay ascending by number with no duplicates; gaps between numbers
// are allowed because lookup only tests for an exact match.
const std::vector<MessageDef>& catalog() {
    static const std::vector<MessageDef> defs = {
        {1, Severity::Error, "cannot read source file %s"},
        {2, Severity::Error, "cannot find include file %s"},
        {3, Severity::Error, "unrecognized statement"},
        {4, Severity::Error, "unbalanced parentheses"},
        {5, Severity::Error, "program unit %s has no END statement"},
        {6, Severity::Error, "unterminated character constant"},
        {7, Severity::Error, "label %s is referenced but not defined"},
        {8, Severity::Error, "label %s is defined more than once"},
        {9, Severity::Error, "preprocessor: %s"},
        {10, Severity::Error, "%s is declared more than once"},
        {11, Severity::Error, "include file %s includes itself"},
        {12, Severity::Error, "%s without matching %s"},
        {13, Severity::Error, "routine %s is defined more than once (also at line %s of %s)"},
        {14, Severity::Error, "%s is a function but is called as a subroutine"},
        {15, Severity::Error, "%s is a subroutine but is used as a function"},
        {16, Severity::Error, "call to %s passes %s arguments, but it takes %s"},
        {17, Severity::Error, "argument %s of %s is %s, but the dummy argument %s is %s"},
        {18, Severity::Error, "%s has no type and IMPLICIT NONE is in effect"},
        {19, Severity::Error, "statement is out of place: %s"},
        {20, Severity::Warning, "module %s is not defined in the analyzed files"},
        {21, Severity::Error, "parentheses nested more than %s deep; statement not analyzed"},
        {22, Severity::Error, "function %s returns %s but is used here as %s"},
        {25, Severity::Error, "file %s is larger than %s bytes; not read"},
        {26, Severity::Error, "INTENT(IN) dummy argument %s (line %s) %s"},
        {27, Severity::Error, "DO variable %s %s inside the loop that starts at line %s"},
        {28, Severity::Error, "call to %s passes %s arguments, but the call at line %s of %s passes %s"},
        {29, Severity::Error, "argument %s of %s is %s, but the call at line %s of %s passes %s"},
        {76, Severity::Fyi, "tab character in source line"},
        {100, Severity::Warning, "variable %s is used but never set"},
        {101, Severity::Warning, "variable %s is set but never used"},
        {102, Severity::Warning, "variable %s is declared but never used"},
        {103, Severity::Warning, "dummy argument %s is never used"},
        {104, Severity::Warning, "label %s is defined but never used"},
        {105, Severity::Warning, "statement cannot be reached"},
        {106, Severity::Warning, "line is longer than %s columns"},
        {107, Severity::Warning, "%s %s is called but never defined"},
        {108, Severity::Warning, "%s %s is never called"},
        {109, Severity::Warning, "COMMON /%s/ is %s bytes long here but %s bytes in %s"},
        {110, Severity::Warning, "COMMON /%s/ differs from its layout in %s: %s"},
        {111, Severity::Warning, "%s is implicitly typed %s"},
        {112, Severity::Warning, "function %s is never given a value"},
        {113, Severity::Warning, "variable %s may be used before it is set"},
        {114, Severity::Warning, "preprocessor directive ignored (preprocessing is off): %s"},
        {115, Severity::Warning, "MAXLOC/MINLOC result assigned to scalar %s (ANSI rules give an array)"},
        {116, Severity::Warning, "unknown directive %s"},
        {117, Severity::Warning, "non-standard feature for %s: %s"},
        {118, Severity::Warning, "OpenMP directives are not supported; ignored"},
        {119, Severity::Warning, "argument %s of %s is a constant or expression, but %s sets the dummy argument %s"},
        {120, Severity::Warning, "argument %s of %s is %s, shorter than the dummy argument %s (%s)"},
        {121, Severity::Warning, "argument %s of %s is a scalar, but the dummy argument %s is an array"},
        {122, Severity::Warning, "%s assigned to %s %s loses precision"},
        {123, Severity::Warning, "COMMON /%s/ variable %s is used, but no unit sets it"},
        {124, Severity::Warning, "variable %s is passed to %s, which reads its dummy argument %s, but it is never set"},
        {125, Severity::Warning, "suppression names message %s, which does not exist"},
        {126, Severity::Warning, "suppression comment not understood: %s"},
        {128, Severity::Warning, "INCLUDE of %s left out: %s"},
        {129, Severity::Warning, "macro expansion cut: %s"},
        {130, Severity::Warning, "argument %s of %s is an array, but the dummy argument %s is a scalar"},
        {131, Severity::Warning, "subscript %s of %s is %s, outside its bounds %s"},
        {132, Severity::Warning, "function %s is not given a value on every path"},
        {133, Severity::Warning, "variable %s is used before it is set"},
        {176, Severity::Warning, "COMMON variable %s is never used in this unit"},
        {201, Severity::Fyi, "debug line treated as comment"},
        {202, Severity::Fyi, "HPF directive: %s"},
        {203, Severity::Fyi, "Fortran 90 feature in Fortran 77 source: %s"},
        {207, Severity::Fyi, "PARAMETER %s is never used"},
        {208, Severity::Fyi, "suppression of message %s silences nothing"},
        {210, Severity::Fyi, "integer division %s is truncated before it is used as %s"},
        {261, Severity::Fyi, "name %s is longer than six characters"},
    };
    return defs;
}

const MessageDef* findMessage(int number) {
    const auto& defs = catalog();
    // lower_bound yields the first entry whose number is not less than the one asked for; for 23,
    // which has no entry, it lands on 25 and the equality test below turns that into null.
    auto it = std::lower_bound(defs.begin(), defs.end(), number,
                               [](const MessageDef& d, int n) { return d.number < n; });
    if (it != defs.end() && it->number == number) return &*it;
    return nullptr;
}

// Writes an explicit false for every catalogued number, so the warnings and fyis flags stop
// mattering for them, and a later enable(n) turns on only n. Overrides already stored for numbers
// outside the catalog are left as they are.
void MessageSwitches::disableAll() {
    for (const auto& d : catalog()) overrides_[d.number] = false;
}

void MessageSwitches::enableAll() {
    for (const auto& d : catalog()) overrides_[d.number] = true;
}

// An explicit override wins, even for a number the catalog lacks; otherwise an unknown number is
// off, errors are always on, and warnings and FYIs follow their class flags. Example: with fyis
// false and no override, 261 is off until enable(261) is called.
bool MessageSwitches::isEnabled(int number) const {
    auto it = overrides_.find(number);
    if (it != overrides_.end()) return it->second;
    const MessageDef* def = findMessage(number);
    if (!def) return false;
    switch (def->severity) {
        case Severity::Error: return true;
        case Severity::Warning: return warnings;
        case Severity::Fyi: return fyis;
    }
    return false;
}

// Builds into a fresh string through the overload below.
std::string formatMessage(const MessageDef& def, const std::vector<std::string>& args) {
    std::string out;
    formatMessage(def, args, out);
    return out;
}

void formatMessage(const MessageDef& def, const std::vector<std::string>& args, std::string& out) {
    out.clear();
    // Template length plus every argument's length is an upper bound: each two-character %s
    // becomes either an argument or a one-character '?', and arguments beyond the placeholders are
    // not written.
    size_t size = std::strlen(def.text);
    for (const auto& a : args) size += a.size();
    out.reserve(size);
    size_t next = 0;
    const char* p = def.text;
    // the text between the places in one piece
    for (const char* at = p; (at = std::strchr(at, '%')) != nullptr;) {
        if (at[1] != 's') {
            ++at;
            continue;
        }
        out.append(p, static_cast<size_t>(at - p));
        // Arguments fill placeholders in order; a placeholder with no argument left becomes '?'.
        // Example: "label %s is defined but never used" with args {"10"} gives "label 10 is
        // defined but never used", and with no args gives "label ? is defined but never used".
        if (next < args.size()) out += args[next];
        else out += '?';
        ++next;
        // Both the copy start and the scan resume just after the two placeholder characters.
        p = at += 2;
    }
    // Appends the text after the last placeholder, or the whole template when it has none.
    out += p;
}

}  // namespace quarl
