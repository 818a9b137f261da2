/*
 * Expands macros in source lines and works out conditional directives before the lines are parsed.
 * process walks a file's raw lines and keeps a stack of #if states. It handles #define, #undef and
 * #include, and marks directive and skipped lines inactive. Other active lines go through expand,
 * which rescans until nothing changes and hands function-like calls to expandCall. #if and #elif
 * conditions go to evaluate, whose ExprEval shares one MacroValues cache across nested macro
 * values. growthLeft_ and budgetSpent_ carry an expansion budget: each processed file adds to it
 * and expansion draws from it.
 */
#include "reading/preprocessor.hpp"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <set>

namespace quarl {

namespace {

// The expansion loops test this in their conditions, so a round stops adding text once its output
// passes this size.
constexpr size_t kMaxExpansion = 65536;  // per line; stops exponential macro growth
// process adds this many times each file's size to growthLeft_.
constexpr size_t kGrowthFactor = 16;  // expansion may add this many times the input read
// Applied to the depth d inside one expression, and to depth_ + d across nested macro values.
constexpr int kMaxDepth = 200;           // nesting of parentheses and macro values in #if

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// '$' may continue an identifier but not start one.
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Only spaces, tabs and carriage returns are stripped; an all-blank string gives "".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The value of each macro met while evaluating one #if, found once: macros
// defined from each other several times over would otherwise be evaluated
// a number of times that grows exponentially with the chain.
struct MacroValue {
    // An entry is stored with done false before its value is evaluated, so meeting it again during
    // that evaluation means the macro refers back to itself.
    bool done = false;  // false while it is being evaluated
    bool ok = false;
    long long value = 0;
    std::string why;
};
using MacroValues = std::map<std::string, MacroValue>;

// Recursive-descent evaluator over a token string. Arithmetic is done in
// unsigned space so that overflow wraps instead of being undefined.
class ExprEval {
public:
    ExprEval(const std::string& s, const std::map<std::string, std::string>& macros, int depth, MacroValues& values)
        : s_(s), macros_(macros), depth_(depth), values_(values) {}

    // The whole string must be consumed; leftover text is reported with up to ten of its
    // characters. Only the first error is kept.
    bool run(long long& v, std::string& why) {
        v = ternary(0);
        skip();
        if (err_.empty() && pos_ < s_.size()) err_ = "unexpected '" + s_.substr(pos_, 10) + "'";
        why = err_;
        return err_.empty();
    }

private:
    const std::string& s_;
    const std::map<std::string, std::string>& macros_;
    int depth_;
    MacroValues& values_;
    size_t pos_ = 0;
    std::string err_;

    static long long wrap(unsigned long long u) { return static_cast<long long>(u); }
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Skips blanks, then matches op at pos_. For example, in "a <= b", eat("<") fails because '='
    // follows, so cmpExpr tries "<=" instead.
    bool eat(const char* op) {
        skip();
        size_t n = std::char_traits<char>::length(op);
        if (s_.compare(pos_, n, op) != 0) return false;
        if (n == 1 && pos_ + 1 < s_.size()) {
            // a one-character operator must not be the start of a longer one
            char c = op[0], nx = s_[pos_ + 1];
            if ((c == '&' || c == '|') && nx == c) return false;
            if ((c == '<' || c == '>' || c == '!') && nx == '=') return false;
        }
        pos_ += n;
        return true;
    }
    // Returns false so that callers can write "return fail(...), 0" and yield 0 as the value; a
    // later error never replaces an earlier one.
    bool fail(const std::string& m) {
        if (err_.empty()) err_ = m;
        return false;
    }
    // Both branches are parsed and evaluated whatever the condition is, so an error in the branch
    // not chosen still fails the expression. Nesting is right to left through the recursive calls.
    long long ternary(int d) {
        if (d > kMaxDepth) return fail("expression nested too deeply"), 0;
        long long c = orExpr(d);
        if (eat("?")) {
            long long a = ternary(d + 1);
            if (!eat(":")) return fail("missing ':'"), 0;
            long long b = ternary(d + 1);
            return c ? a : b;
        }
        return c;
    }
    // Both operands are always evaluated; the result is 0 or 1.
    long long orExpr(int d) {
        long long v = andExpr(d);
        while (eat("||")) {
            long long r = andExpr(d);
            v = (v || r) ? 1 : 0;
        }
        return v;
    }
    long long andExpr(int d) {
        long long v = cmpExpr(d);
        while (eat("&&")) {
            long long r = cmpExpr(d);
            v = (v && r) ? 1 : 0;
        }
        return v;
    }
    // Comparisons are signed and give 0 or 1, and a chain works left to right: "1 < 2 < 3" is (1 <
    // 2) = 1, then 1 < 3 = 1.
    long long cmpExpr(int d) {
        long long v = addExpr(d);
        for (;;) {
            if (eat("==")) v = v == addExpr(d);
            else if (eat("!=")) v = v != addExpr(d);
            else if (eat("<=")) v = v <= addExpr(d);
            else if (eat(">=")) v = v >= addExpr(d);
            else if (eat("<")) v = v < addExpr(d);
            else if (eat(">")) v = v > addExpr(d);
            else return v;
        }
    }
    // Sums and differences are formed in unsigned arithmetic and cast back, so they wrap.
    long long addExpr(int d) {
        long long v = mulExpr(d);
        for (;;) {
            if (eat("+")) v = wrap(static_cast<unsigned long long>(v) + static_cast<unsigned long long>(mulExpr(d)));
            else if (eat("-")) v = wrap(static_cast<unsigned long long>(v) - static_cast<unsigned long long>(mulExpr(d)));
            else return v;
        }
    }
    long long mulExpr(int d) {
        long long v = unary(d);
        for (;;) {
            if (eat("*")) v = wrap(static_cast<unsigned long long>(v) * static_cast<unsigned long long>(unary(d)));
            else if (eat("/") || eat("%")) {
                // eat has just consumed one character, so the character before pos_ tells '/' from
                // '%'.
                bool div = s_[pos_ - 1] == '/';
                long long r = unary(d);
                if (r == 0) return fail("division by zero"), 0;
                // Dividing the smallest long long by -1 would overflow in signed arithmetic, so
                // the quotient is taken as an unsigned negation, which wraps; x % -1 is 0.
                if (r == -1) v = div ? wrap(0ULL - static_cast<unsigned long long>(v)) : 0;
                else v = div ? v / r : v % r;
            } else return v;
        }
    }
    // Each prefix operator raises d, so a long run such as "!!!!..." is bounded by kMaxDepth.
    long long unary(int d) {
        if (d > kMaxDepth) return fail("expression nested too deeply"), 0;
        if (eat("!")) return !unary(d + 1);
        if (eat("-")) return wrap(0ULL - static_cast<unsigned long long>(unary(d + 1)));
        if (eat("+")) return unary(d + 1);
        return primary(d);
    }
    // A parenthesized group raises d, which limits nesting of parentheses.
    long long primary(int d) {
        skip();
        if (pos_ >= s_.size()) return fail("missing operand"), 0;
        if (eat("(")) {
            long long v = ternary(d + 1);
            if (!eat(")")) return fail("missing ')'"), 0;
            return v;
        }
        char c = s_[pos_];
        // Digits are read as decimal with unsigned wrap; letters right after them, as in 1L or 2u,
        // are skipped.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            unsigned long long v = 0;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                v = v * 10 + static_cast<unsigned long long>(s_[pos_++] - '0');
            while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;  // 1L, 2u
            return wrap(v);
        }
        if (identStart(c)) {
            size_t b = pos_;
            while (pos_ < s_.size() && identChar(s_[pos_])) ++pos_;
            std::string id = s_.substr(b, pos_ - b);
            // Accepts "defined NAME" and "defined(NAME)"; the result only depends on whether the
            // name is in macros_, not on its body.
            if (id == "defined") {
                bool paren = eat("(");
                skip();
                size_t nb = pos_;
                while (pos_ < s_.size() && identChar(s_[pos_])) ++pos_;
                std::string name = s_.substr(nb, pos_ - nb);
                if (name.empty()) return fail("defined needs a name"), 0;
                if (paren && !eat(")")) return fail("missing ')'"), 0;
                return macros_.count(name) ? 1 : 0;
            }
            auto it = macros_.find(id);
            // An unknown name, a function-like macro's name and a macro with a blank body all
            // count as 0.
            if (it == macros_.end()) return 0;
            if (!it->second.empty() && it->second[0] == Preprocessor::kFunctionMacro) return 0;
            if (trim(it->second).empty()) return 0;
            // A cached macro is not evaluated again. With #define A B and #define B A, evaluating
            // A stores A as unfinished, B's value looks up A again and reports "macro A refers to
            // itself".
            auto known = values_.find(id);
            if (known != values_.end()) {
                if (!known->second.done) return fail("macro " + id + " refers to itself"), 0;
                if (!known->second.ok) return fail(known->second.why), 0;
                return known->second.value;
            }
            // depth_ carries the depth of enclosing evaluations, so nesting through macro values
            // is bounded as well as nesting within one expression.
            if (depth_ + d > kMaxDepth) return fail("macro nested too deeply"), 0;
            values_[id];  // being evaluated
            ExprEval sub(it->second, macros_, depth_ + d + 1, values_);
            MacroValue mv;
            mv.done = true;
            // An error inside a value gets an "in value of" prefix; it is cached, so each later
            // use of the macro reports the same error.
            mv.ok = sub.run(mv.value, mv.why);
            if (!mv.ok) mv.why = "in value of " + id + ": " + mv.why;
            values_[id] = mv;
            if (!mv.ok) return fail(mv.why), 0;
            return mv.value;
        }
        return fail(std::string("unexpected '") + c + "'"), 0;
    }
};

}  // namespace

// A blank expression is an error. The cache is fresh for each call, so a #define between two #if
// lines is taken into account.
bool Preprocessor::evaluate(const std::string& expr, long long& value, std::string& why) const {
    if (trim(expr).empty()) {
        why = "missing expression";
        return false;
    }
    MacroValues values;
    ExprEval e(expr, macros_, 0, values);
    return e.run(value, why);
}

// The call of a function-like macro at text[pos] (after its name): the
// arguments in parentheses replace the parameters of the body; "##" and
// an empty comment paste the pieces on both sides together.
bool Preprocessor::expandCall(const std::string& def, const std::string& text, size_t& pos, std::string& out) const {
    // def has the form kFunctionMacro, parameters, kFunctionMacro, body. "x, y" gives parameters x
    // and y; empty parentheses give none, but "a," gives a and an empty one.
    size_t sep = def.find(kFunctionMacro, 1);
    std::vector<std::string> params;
    {
        std::string p;
        for (char c : def.substr(1, sep - 1)) {
            if (c == ',') {
                params.push_back(trim(p));
                p.clear();
            } else {
                p += c;
            }
        }
        if (!trim(p).empty() || !params.empty()) params.push_back(trim(p));
    }
    const std::string body = def.substr(sep + 1);
    // Only spaces and tabs may come between the name and '('; without '(' the call is refused and
    // the caller keeps the name.
    size_t k = pos;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    if (k >= text.size() || text[k] != '(') return false;
    std::vector<std::string> args;
    std::string a;
    int depth = 0;
    char quote = 0;
    // Commas and parentheses inside quotes are skipped, and nested parentheses raise depth, so
    // only a comma at depth 0 splits arguments. The closing ')' at depth 0 breaks the loop before
    // it is added.
    for (++k; k < text.size(); ++k) {
        char c = text[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth-- == 0) break;
        } else if (c == ',' && depth == 0) {
            args.push_back(trim(a));
            a.clear();
            continue;
        }
        a += c;
    }
    // Reaching the end of the line means there is no closing parenthesis, so there is no call.
    if (k >= text.size()) return false;
    // "f()" gives no arguments, while "f(,)" gives two empty ones.
    if (!trim(a).empty() || !args.empty()) args.push_back(trim(a));
    // When the argument count does not match the parameter count, the call is refused and the name
    // stays as it is.
    if (args.size() != params.size()) return false;
    out.clear();
    // Only whole identifiers equal to a parameter are replaced. Arguments are inserted as written;
    // later rounds of expand rescan them.
    for (size_t i = 0; i < body.size() && out.size() <= kMaxExpansion;) {
        if (identStart(body[i]) && (i == 0 || !identChar(body[i - 1]))) {
            size_t b = i;
            while (i < body.size() && identChar(body[i])) ++i;
            std::string id = body.substr(b, i - b);
            auto p = std::find(params.begin(), params.end(), id);
            out += p == params.end() ? id : args[static_cast<size_t>(p - params.begin())];
            continue;
        }
        out += body[i++];
    }
    for (const char* paste : {"/**/", "##"}) {
        size_t at;
        while ((at = out.find(paste)) != std::string::npos) {
            size_t b = at, e = at + std::strlen(paste);
            while (b > 0 && out[b - 1] == ' ') --b;
            while (e < out.size() && out[e] == ' ') ++e;
            out.erase(b, e - b);
        }
    }
    // pos moves past the closing parenthesis, so the caller resumes after the call.
    pos = k + 1;
    return true;
}

std::string Preprocessor::expand(const std::string& text, int file, int line) {
    // Once the file's expansion budget is spent, no line costs more work.
    if (macros_.empty() || budgetSpent_) return text;
    // The line goes through up to 32 rounds of rescanning.
    std::string cur = text;
    // Rescan until nothing changes; a name expanded in one round is not
    // expanded again in later rounds, so a macro never expands inside its
    // own expansion.
    std::set<std::string> used;
    // The bytes made in all rounds, beyond the line itself, are what the
    // line costs; they are taken from the file's budget even when the line
    // is left unexpanded, so that the work stays linear in the input.
    size_t work = 0;
    // Only what the rounds produced beyond the line's own length is deducted, and never more than
    // is left: a line of 80 characters that takes three rounds of 100 characters costs 300 - 80 =
    // 220.
    auto charge = [&]() {
        if (work > text.size()) growthLeft_ -= std::min(growthLeft_, work - text.size());
    };
    for (int round = 0; round < 32; ++round) {
        std::set<std::string> expandedNow;
        std::string out;
        bool changed = false;
        char quote = 0;
        // Quoted text is copied unchanged, and a '!' outside quotes copies the rest of the line
        // unchanged.
        for (size_t i = 0; i < cur.size() && out.size() <= kMaxExpansion;) {
            char c = cur[i];
            if (quote) {
                out += c;
                if (c == quote) quote = 0;
                ++i;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                out += c;
                ++i;
                continue;
            }
            if (c == '!') {  // the rest is a comment
                out.append(cur, i, std::string::npos);
                break;
            }
            // A name counts only at the start of a word, so the 'e' in "1e5" is never looked up as
            // a macro.
            if (identStart(c) && (i == 0 || !identChar(cur[i - 1]))) {
                size_t b = i;
                while (i < cur.size() && identChar(cur[i])) ++i;
                std::string id = cur.substr(b, i - b);
                auto it = macros_.find(id);
                // Text added to out is not scanned again in this round; names in it are seen in
                // the next round unless they are already in used.
                if (it != macros_.end() && !used.count(id) && !it->second.empty() && it->second[0] == kFunctionMacro) {
                    size_t after = i;
                    std::string replaced;
                    if (expandCall(it->second, cur, after, replaced)) {
                        out += replaced;
                        i = after;
                        expandedNow.insert(id);
                        changed = true;
                    } else {
                        // i stays just after the name, so the text that follows is still scanned
                        // as ordinary text.
                        out += id;  // the name without arguments stays
                    }
                } else if (it != macros_.end() && !used.count(id)) {
                    out += it->second;
                    expandedNow.insert(id);
                    changed = true;
                } else {
                    out += id;
                }
                continue;
            }
            out += c;
            ++i;
        }
        work += out.size();
        // When the budget runs out, budgetSpent_ is set and this function never clears it, so
        // later calls return their lines unchanged.
        if (work > text.size() && work - text.size() > growthLeft_) {
            budgetSpent_ = true;
            diags_.add(msg::kMacroCut, file, line, 0,
                       {"the expansions in this file exceed " + std::to_string(kGrowthFactor) +
                        " times its size; this line and the ones after it are left unexpanded"});
            return text;
        }
        // An over-long line is still charged for the work done, then returned as it was read.
        if (out.size() > kMaxExpansion) {
            charge();
            diags_.add(msg::kMacroCut, file, line, 0,
                       {"the line would exceed " + std::to_string(kMaxExpansion) + " characters; it is left unexpanded"});
            return text;
        }
        cur.swap(out);
        // Names expanded in this round join used only after the round, so they expand in every
        // place within it but in no later round.
        used.insert(expandedNow.begin(), expandedNow.end());
        // A line with no macro expands in a single round whose output equals its length, so charge
        // deducts nothing.
        if (!changed) break;
    }
    charge();
    return cur;
}

void Preprocessor::process(const std::vector<std::string>& raw, int file, bool free, std::vector<SourceLine>& out) {
    size_t bytes = 0;
    // Each line counts its length plus one, so 1000 bytes of lines raise growthLeft_ by 16000.
    for (const auto& l : raw) bytes += l.size() + 1;
    growthLeft_ += kGrowthFactor * bytes;  // each file read adds to what expansion may add
    // One entry per open #if; the entry's line is kept to report it if the #if is never closed.
    struct Cond {
        bool parentActive;
        bool taken;   // some branch already taken
        bool active;  // current branch active
        bool sawElse;
        int line;
    };
    std::vector<Cond> stack;
    // Outside any #if every line is active.
    auto active = [&]() { return stack.empty() || stack.back().active; };

    for (size_t i = 0; i < raw.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const std::string& text = raw[i];
        size_t p = text.find_first_not_of(" \t");
        SourceLine sl;
        sl.file = file;
        sl.line = lineNo;
        sl.free = free;
        // Directive lines are kept with their text but marked inactive, so the output still has
        // one entry per raw line.
        if (p != std::string::npos && text[p] == '#') {
            sl.inactive = true;
            sl.text = text;
            std::string body = trim(text.substr(p + 1));
            size_t k = 0;
            while (k < body.size() && std::isalpha(static_cast<unsigned char>(body[k]))) ++k;
            std::string dir = body.substr(0, k);
            std::string rest = trim(body.substr(k));
            auto evalCond = [&](const std::string& e) {
                long long v = 0;
                std::string why;
                if (!evaluate(e, v, why)) {
                    diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#" + dir + ": " + why});
                    return false;
                }
                return v != 0;
            };
            auto firstWord = [&](const std::string& s) {
                size_t n = 0;
                while (n < s.size() && identChar(s[n])) ++n;
                return s.substr(0, n);
            };
            // Inside a skipped branch the condition is not evaluated, but an entry is still pushed
            // so that its #endif closes the right #if; all its branches stay inactive.
            if (dir == "if" || dir == "ifdef" || dir == "ifndef") {
                bool parent = active();
                bool v = false;
                if (parent) {
                    if (dir == "if") v = evalCond(rest);
                    else {
                        std::string name = firstWord(rest);
                        if (name.empty()) diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#" + dir + " needs a name"});
                        v = isDefined(name) == (dir == "ifdef");
                    }
                }
                stack.push_back({parent, v, parent && v, false, lineNo});
            } else if (dir == "elif") {
                // An #elif with no open #if, or after #else, is reported and changes nothing.
                if (stack.empty() || stack.back().sawElse) {
                    diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#elif without #if"});
                } else {
                    Cond& c = stack.back();
                    // An #elif is evaluated only when the parent is active and no earlier branch
                    // was taken; taken stays set once any branch is chosen.
                    if (c.parentActive && !c.taken) {
                        c.active = evalCond(rest);
                        c.taken = c.active;
                    } else {
                        c.active = false;
                    }
                }
            } else if (dir == "else") {
                if (stack.empty() || stack.back().sawElse) {
                    diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#else without #if"});
                } else {
                    Cond& c = stack.back();
                    c.sawElse = true;
                    // The #else branch is active only when no earlier branch was taken.
                    c.active = c.parentActive && !c.taken;
                    c.taken = true;
                }
            } else if (dir == "endif") {
                // #if, #elif, #else and #endif are handled before the active check, so nesting is
                // tracked in skipped regions as well.
                if (stack.empty()) diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#endif without #if"});
                else stack.pop_back();
            } else if (!active()) {
                // directives inside a skipped branch are not looked at
            } else if (dir == "define") {
                std::string name = firstWord(rest);
                if (name.empty() || !identStart(name[0])) {
                    diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#define needs a name"});
                } else if (name.size() < rest.size() && rest[name.size()] == '(') {
                    // a function-like macro: its parameters, then its body
                    size_t close = rest.find(')', name.size());
                    if (close == std::string::npos) {
                        diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#define " + name + ": missing ')'"});
                    } else {
                        std::string params = rest.substr(name.size() + 1, close - name.size() - 1);
                        // The parameter text is stored between two kFunctionMacro markers,
                        // followed by the body, in the form that expandCall and ExprEval read.
                        define(name, std::string(1, kFunctionMacro) + params + kFunctionMacro + trim(rest.substr(close + 1)));
                    }
                } else {
                    define(name, trim(rest.substr(name.size())));
                }
            } else if (dir == "undef") {
                undefine(firstWord(rest));
            } else if (dir == "include") {
                std::string name;
                // The name must be in quotes or angle brackets with a matching close; other forms
                // are reported.
                if (rest.size() >= 2 && (rest[0] == '"' || rest[0] == '<')) {
                    char close = rest[0] == '"' ? '"' : '>';
                    size_t e = rest.find(close, 1);
                    if (e != std::string::npos) name = rest.substr(1, e - 1);
                }
                if (name.empty()) {
                    diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#include needs a file name"});
                } else {
                    // The directive line is pushed before the included lines, and continue skips
                    // the push at the end of the loop.
                    out.push_back(sl);
                    include_(name, file, lineNo, out);
                    continue;
                }
            } else if (dir.empty() && rest.empty()) {
                // a lone "#" is a null directive
            } else if (dir == "error") {
                // #error only adds a diagnostic; processing goes on.
                diags_.add(msg::kPreprocessor, file, lineNo, 0, {"#error " + rest});
            } else if (dir == "pragma" || dir == "line" || dir == "warning" || dir == "ident") {
                // accepted and ignored
            } else {
                diags_.add(msg::kPreprocessor, file, lineNo, 0, {"unknown directive #" + dir});
            }
            out.push_back(sl);
            continue;
        }
        if (!active()) {
            sl.inactive = true;
            sl.text = text;
            out.push_back(sl);
            continue;
        }
        // In fixed form, a line starting with C, c or * in its first column is a comment and is
        // kept unexpanded.
        bool comment = !free && !text.empty() && (text[0] == 'C' || text[0] == 'c' || text[0] == '*');
        sl.text = comment ? text : expand(text, file, lineNo);
        out.push_back(std::move(sl));
    }
    // Each #if still open when the file ends is reported at the line where it was opened.
    for (const Cond& c : stack) diags_.add(msg::kPreprocessor, file, c.line, 0, {"#if without #endif"});
}

}  // namespace quarl
