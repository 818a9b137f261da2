#include "core/diagnostics.hpp"

#include <algorithm>

namespace quarl {

void Diagnostics::add(int number, int file, int line, Name unit, const std::vector<std::string>& args,
                      std::vector<Location> related, int column) {
    if (!switches_.isEnabled(number)) return;
    const MessageDef* def = findMessage(number);
    if (!def) return;
    Diagnostic d;
    d.number = number;
    d.severity = def->severity;
    d.file = file;
    d.line = line;
    d.column = column;
    d.unit = unit;
    d.text = formatMessage(*def, args);
    d.args = args;
    d.related = std::move(related);
    std::string key = std::to_string(number) + ':' + std::to_string(file) + ':' + std::to_string(line) + ':' + d.text;
    if (!seen_.insert(std::move(key)).second) return;
    list_.push_back(std::move(d));
}

namespace {

void sortForReport(std::vector<Diagnostic>& v) {
    auto before = [](const Diagnostic& a, const Diagnostic& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.line != b.line) return a.line < b.line;
        return a.number < b.number;
    };
    // once settled for the reports the list stays in order
    if (!std::is_sorted(v.begin(), v.end(), before)) std::stable_sort(v.begin(), v.end(), before);
}

}  // namespace

std::vector<Diagnostic> Diagnostics::sorted() const {
    std::vector<Diagnostic> v = list_;
    sortForReport(v);
    return v;
}

std::vector<Diagnostic> Diagnostics::takeSorted() {
    sortForReport(list_);
    std::vector<Diagnostic> v;
    v.swap(list_);
    return v;
}

int Diagnostics::count(Severity s) const {
    return static_cast<int>(std::count_if(list_.begin(), list_.end(), [s](const Diagnostic& d) { return d.severity == s && !d.suppressed; }));
}

std::map<int, int> Diagnostics::countsByNumber() const {
    std::map<int, int> m;
    for (const auto& d : list_)
        if (!d.suppressed) ++m[d.number];
    return m;
}

}  // namespace quarl
