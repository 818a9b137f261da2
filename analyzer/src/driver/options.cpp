/*
 * Turns the argument list into an Options value. parseArguments walks the arguments once. It sets
 * the help, message-list and version flags and takes every item that is not a switch as a source
 * file. -o and -E take a value either attached or from the next argument. The remaining switches
 * split into single-letter flags (ON "-x", OFF "--x"), the -9 and -7 language switches, and
 * longSwitch, which dispatches on the second character. Accepted switches are recorded in
 * switchesGiven and rejected ones in unknown, while accepted switches that deserve a remark also
 * add a line to notes.
 */
#include "driver/options.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace quarl {

// Null-terminated so inList and helpText can walk it without a count; -P and -V check their
// upper-cased value against it.
const char* const kKnownTargets[] = {"ANSI77", "ANSI90", "CRAY",  "DECNT", "DECUNIX", "DECVMS", "EPC",
                                     "HPUX",   "LAHEY",  "SGI",   "SUN",   "VAXULTRIX", nullptr};

// Matched against the lower-cased -X value, and listed in the help text in this order.
const char* const kKnownXrefFilters[] = {"no_unreferenced_parameters", "no_unused_common_variables",
                                         "no_unreferenced_variables",  "no_parameters",
                                         "no_common_variables",        "no_intrinsics",
                                         "no_locals",                  "no_routines", nullptr};

namespace {

std::string upper(std::string s) {
    // Characters go through unsigned char because toupper is undefined for negative char values.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool inList(const char* const* list, const std::string& s) {
    for (; *list; ++list)
        if (s == *list) return true;
    return false;
}

bool allDigits(const std::string& s) {
    // Fewer than nine digits keeps the value at or below 99999999, so the later stol or stoi
    // cannot overflow.
    return !s.empty() && s.size() < 9 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isSymbolName(const std::string& s) {
    // A letter or "_" first, then letters, digits, "_" or "$": "X_1$" passes, while "1X" and "A-B"
    // fail.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$'; });
}

// Single-letter switches with an ON form "-x" and an OFF form "--x".
bool* flagFor(Options& o, char c) {
    // A null result means the letter has no flag, and the caller then records the switch as
    // unknown; "2" is a flag, while "9" and "7" are handled before this is called.
    switch (c) {
        case 'e': return &o.cols132;
        case 'a': return &o.ansiMaxloc;
        case 't': return &o.callTree;
        case 'p': return &o.preprocess;
        case 'u': return &o.usage;
        case 'd': return &o.debugLines;
        case 'f': return &o.messages.fyis;
        case 'g': return &o.globalMode;
        case 'm': return &o.implicitTyping;
        case 'l': return &o.listing;
        case 's': return &o.statistics;
        case '2': return &o.twoByteInts;
        case 'w': return &o.messages.warnings;
        case 'x': return &o.xref;
        default: return nullptr;
    }
}

bool treeSwitch(Options& o, const std::string& v) {
    TreeOptions& t = o.tree;
    std::string l = v;
    // Keywords match in any case; "head" must be followed by at least one ":" or "=", then a name
    // that is upper-cased.
    for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == "condensed") t.condensed = true;
    else if (l == "nocondensed") t.condensed = false;
    else if (l == "alphabetic" || l == "alpha") t.alphabetic = true;
    else if (l == "noalpha" || l == "noalphabetic") t.alphabetic = false;
    else if (l == "squish") t.squish = true;
    else if (l == "nosquish") t.squish = false;
    else if (l == "trim") t.trim = true;
    else if (l == "notrim") t.trim = false;
    else if (l == "nolibrary") t.noLibrary = true;
    else if (l == "library") t.noLibrary = false;
    else if (l == "noundefined") t.noUndefined = true;
    else if (l == "undefined") t.noUndefined = false;
    else if (l.rfind("head", 0) == 0) {
        // p starts after "head" in the original text, which has the same length as the lower-cased
        // copy. If p stays at 4 there was no separator, so "-Theadmain" fails while "-Thead:main"
        // and "-THEAD==main" both add MAIN.
        size_t p = 4;
        while (p < v.size() && (v[p] == ':' || v[p] == '=')) ++p;
        std::string name = upper(v.substr(p));
        if (p == 4 || !isSymbolName(name)) return false;
        // Heads accumulate over repeated switches, and duplicates are kept.
        t.heads.push_back(name);
    } else {
        return false;
    }
    return true;
}

bool messageSwitch(Options& o, const std::string& a) {
    // a is "-O..." ; "-O+n", "-O+all", "-On", "-Oall", optional "=" after the sign
    size_t p = 2;
    bool enable = false;
    // "-O+=123" enables message 123, "-O7" disables 7 and "-Oall" disables all; a "+" must come
    // before the "=".
    if (p < a.size() && a[p] == '+') {
        enable = true;
        ++p;
    }
    if (p < a.size() && a[p] == '=') ++p;
    std::string v = a.substr(p);
    std::string lv = v;
    for (auto& c : lv) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lv == "all") {
        if (enable) o.messages.enableAll();
        else o.messages.disableAll();
        return true;
    }
    // Only digits from 1 to 32000 are accepted: "-O0", "-O+x" and "-O40000" are all rejected.
    if (!allDigits(v)) return false;
    long n = std::stol(v);
    if (n < 1 || n > 32000) return false;
    // An unknown message number is still recorded as enabled or disabled, and a note says it has
    // no effect.
    if (!findMessage(static_cast<int>(n))) {
        o.notes.push_back(a + ": there is no message " + v + "; switch has no effect");
    }
    if (enable) o.messages.enable(static_cast<int>(n));
    else o.messages.disable(static_cast<int>(n));
    return true;
}

bool longSwitch(Options& o, const std::string& a) {
    // Only called for switches of three or more characters, so a[1] exists and v holds everything
    // after the switch letter.
    const std::string v = a.substr(2);
    switch (a[1]) {
        case 'I':
            if (v.empty()) return false;
            o.includeDirs.push_back(v);
            return true;
        case 'T': return treeSwitch(o, v);
        case 'F':
            // On and off must be written in lower case here, unlike the -T, -X and -R keywords.
            if (v == "on") o.dataFlow = true;
            else if (v == "off") o.dataFlow = false;
            else return false;
            return true;
        case 'M':
            if (v == "hpf") o.hpf = true;
            else if (v == "nohpf") o.hpf = false;
            else if (v == "ignore_paths") o.ignorePaths = true;
            else if (v == "noignore_paths") o.ignorePaths = false;
            else if (v == "ignore_logicals") o.ignoreLogicals = true;
            else if (v == "noignore_logicals") o.ignoreLogicals = false;
            else if (v == "uselbt") o.useLbtFirst = true;
            else if (v == "nouselbt") o.useLbtFirst = false;
            else if (v == "depend") o.depend = true;
            else if (v == "nodepend") o.depend = false;
            else if (v.rfind("xomp=", 0) == 0) {
                // The file name is stored, and a note says the analysis is not available.
                o.openmpFile = v.substr(5);
                o.notes.push_back(a + ": OpenMP analysis is not available in this analyzer");
            } else return false;
            return true;
        case 'X': {
            std::string l = v;
            // One leading "=" is allowed and the keyword matches in any case; a filter already
            // present is not added again, so the first-given order is kept.
            if (!l.empty() && l[0] == '=') l.erase(0, 1);
            for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (l == "linenumbers") o.xrefOpts.lineNumbers = true;
            else if (l == "nolinenumbers") o.xrefOpts.lineNumbers = false;
            else if (l == "lower") o.xrefOpts.lower = true;
            else if (l == "nolower") o.xrefOpts.lower = false;
            else if (l == "tabular") o.xrefOpts.tabular = true;
            else if (l == "notabular") o.xrefOpts.tabular = false;
            else if (inList(kKnownXrefFilters, l)) {
                if (std::find(o.xrefOpts.filters.begin(), o.xrefOpts.filters.end(), l) ==
                    o.xrefOpts.filters.end())
                    o.xrefOpts.filters.push_back(l);
            } else return false;
            return true;
        }
        case 'P': {
            std::string t = upper(v);
            // "-Psun" adds SUN; repeated targets are kept once each, in the order first given.
            if (!inList(kKnownTargets, t)) return false;
            if (std::find(o.targets.begin(), o.targets.end(), t) == o.targets.end()) o.targets.push_back(t);
            return true;
        }
        case 'S':
            if (v.empty()) return false;
            o.reportBase = v;
            return true;
        case 'V': {
            std::string d = upper(v);
            if (!inList(kKnownTargets, d)) return false;
            // Only one dialect is kept, and a later -V replaces it.
            o.dialect = d;
            return true;
        }
        case 'R': {
            std::string l = v;
            for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (l == "free") o.form = SourceForm::Free;
            else if (l == "fixed") o.form = SourceForm::Fixed;
            else if (l == "auto" || l == "automatic") o.form = SourceForm::Automatic;
            else return false;
            return true;
        }
        case 'W':
            // The width is clamped to 50..150. "-W200" gives 150 with a note, and "-W075" gives 75
            // also with a note, because "75" differs from the text written.
            if (!allDigits(v)) return false;
            o.width = std::max(50, std::min(150, std::stoi(v)));
            if (std::to_string(o.width) != v)
                o.notes.push_back(a + ": report width limited to " + std::to_string(o.width));
            return true;
        case 'O': return messageSwitch(o, a);
        case 'D': {
            // "-DNAME=VAL" defines NAME as VAL, "-DNAME" defines it as "1" and "-DX=" gives an
            // empty value; the name part must pass isSymbolName.
            size_t eq = v.find('=');
            std::string name = v.substr(0, eq);
            if (!isSymbolName(name)) return false;
            o.defines.emplace_back(name, eq == std::string::npos ? std::string("1") : v.substr(eq + 1));
            return true;
        }
        case 'U':
            if (!isSymbolName(v)) return false;
            o.undefines.push_back(v);
            return true;
        default: return false;
    }
}

}  // namespace

void parseArguments(const std::vector<std::string>& args, Options& opt) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Empty arguments are skipped and recorded nowhere.
        if (a.empty()) continue;
        if (a == "--help" || a == "-h") {
            opt.help = true;
            continue;
        }
        if (a == "--list-messages") {
            opt.listMessages = true;
            continue;
        }
        if (a == "--version") {
            opt.version = true;
            continue;
        }
        // A lone "-" is taken as a file name.
        if (a[0] != '-' || a.size() == 1) {
            opt.files.push_back(a);
            continue;
        }
        // -o and -E take their value attached or as the next argument.
        if (a[1] == 'o' || a[1] == 'E') {
            std::string v = a.substr(2);
            // Taking the next argument consumes it. "-o" as the last argument, or followed by an
            // empty one, is recorded as unknown.
            if (v.empty() && i + 1 < args.size()) v = args[++i];
            if (v.empty()) {
                opt.unknown.push_back(a);
                continue;
            }
            (a[1] == 'o' ? opt.outFile : opt.cmdFile) = v;
            continue;
        }
        // The separate "-I DIR" form is recorded as the joined "-IDIR". A final bare "-I" falls
        // through to flagFor, which has no "I", and so it becomes unknown.
        if (a[1] == 'I' && a.size() == 2 && i + 1 < args.size()) {
            opt.includeDirs.push_back(args[++i]);
            opt.switchesGiven.push_back("-I" + args[i]);
            continue;
        }
        bool ok = false;
        if (a.size() == 2) {
            if (a[1] == '9' || a[1] == '7') {
                opt.language = a[1] == '9' ? 90 : 77;
                ok = true;
            } else if (bool* f = flagFor(opt, a[1])) {
                *f = true;
                ok = true;
            }
        } else if (a.size() == 3 && a[1] == '-') {
            if (bool* f = flagFor(opt, a[2])) {
                *f = false;
                ok = true;
            }
        } else {
            // Longer switches, including "--" followed by two or more characters, go to
            // longSwitch, whose default case rejects unknown letters.
            ok = longSwitch(opt, a);
        }
        if (ok) opt.switchesGiven.push_back(a);
        else opt.unknown.push_back(a);
    }
}

std::vector<std::string> defaultSwitches() {
    // Each text uses a form that parseArguments accepts: OFF forms of flags, ON forms for -u and
    // -w, and -T, -F, -M, -R and -W keywords.
    return {"--e", "--a", "--t", "-Tcondensed", "-Tnoalpha", "-Tnosquish", "-Ttrim", "-Tlibrary",
            "-Tundefined", "--p", "-Foff", "-u", "--d", "-Mnohpf", "--f", "--g", "--m", "--l",
            "--s", "--2", "-w", "--x", "-Rauto", "-W75"};
}

std::string helpText() {
    std::ostringstream o;
    o << "Usage: quarl -o OUTFILE -ECMDFILE\n"
         "       quarl [switches] files...\n"
         "\n"
         "The command file holds comment lines beginning with \"!\", then one switch\n"
         "per line, then one source file per line. The switches end at the first item\n"
         "that does not begin with \"-\": it and every later item are source files.\n"
         "An item with blanks stands in double quotes (a quote inside written twice).\n"
         "An item holding a control character (line feed, tab, ...) is written\n"
         "%\"...\": inside, every control character, \"%\" and '\"' is written %HH (two\n"
         "hex digits), every other byte as it is; so /tmp/a<LF>b.f is %\"/tmp/a%0Ab.f\".\n"
         "A \"%\" without two hex digits, %00 or a missing closing quote is fatal.\n"
         "Single-letter switches have an ON form -x and an OFF form --x.\n"
         "\n"
         "  -o FILE          console output to FILE\n"
         "  -EFILE           read switches and files from the command file FILE\n"
         "  -IDIR            search DIR for INCLUDE files\n"
         "  -e / --e         132-column fixed-form lines (default 72)\n"
         "  -a / --a         ANSI MAXLOC/MINLOC rules\n"
         "  -t / --t         write the call tree (.tre)\n"
         "  -Tcondensed / -Tnocondensed   each callee once per caller\n"
         "  -Talphabetic / -Tnoalpha      callees sorted by name\n"
         "  -Tsquish / -Tnosquish         narrow indentation\n"
         "  -Ttrim / -Tnotrim             show a repeated subtree once\n"
         "  -Tnolibrary / -Tlibrary       omit intrinsic routines\n"
         "  -Tnoundefined / -Tundefined   omit routines that are not defined\n"
         "  -Thead:NAME      start a call tree at NAME (repeatable)\n"
         "  -p / --p         run the preprocessor (#define, #if..., #include) on every\n"
         "                   file; files whose extension is in capitals (.F .FOR .FTN\n"
         "                   .FPP .F90 .F95 .F03 .F08) always go through it\n"
         "  -DNAME[=VALUE]   define a preprocessor symbol\n"
         "  -UNAME           undefine a preprocessor symbol\n"
         "  -Fon / -Foff     data-flow analysis (use before set)\n"
         "  -u / --u         data usage checks (unused, set but unused, unset)\n"
         "  -d / --d         treat debug lines (D in column 1) as code\n"
         "  -Mhpf / -Mnohpf  recognise HPF directives\n"
         "  -f / --f         report FYI messages\n"
         "  -g / --g         global (inter-unit) checks and global cross-reference\n"
         "  -Mignore_paths   strip directories from INCLUDE names\n"
         "  -Mignore_logicals  strip VMS logicals (NAME:) from INCLUDE names\n"
         "  -m / --m         report implicitly typed names\n"
         "  -Muselbt         library descriptions (.lbt) before the sources' routines\n"
         "  -l / --l         source listing in the analysis report\n"
         "  -s / --s         write statistics (.stt)\n"
         "  -2 / --2         INTEGER and LOGICAL are two bytes long\n"
         "  -w / --w         report warnings\n"
         "  -x / --x         write the cross-reference (.xrf)\n"
         "  -Xlinenumbers    free-form cross-reference with line numbers\n"
         "  -Xlower          lower-case names in the cross-reference\n"
         "  -Xtabular        tabular 132-column cross-reference\n"
         "  -XFILTER         cross-reference filter:";
    // The filter and target lists come from the same arrays the switches are checked against; the
    // first filter follows a blank and the others follow ", ".
    for (const char* const* f = kKnownXrefFilters; *f; ++f) o << (f == kKnownXrefFilters ? " " : ", ") << *f;
    o << "\n  -PTARGET         portability checks for TARGET:";
    for (const char* const* t = kKnownTargets; *t; ++t) o << ' ' << *t;
    o << "\n"
         "  -SBASE           report base: BASE.lnt, BASE.stt, BASE.tre, BASE.xrf\n"
         "                   (default: quarl in the current directory)\n"
         "  -9 / -7          Fortran 90/95 or Fortran 77\n"
         "  -Mdepend         include dependencies in the statistics\n"
         "  -VDIALECT        dialect (one of the targets above)\n"
         "  -Rfree / -Rfixed source form (default: by extension and content)\n"
         "  -WN              report width, 50 to 150 (default 75)\n"
         "  -ON / -Oall      disable message N / all messages\n"
         "  -O+N / -O+all    enable message N / all messages\n"
         "  --list-messages  print the message catalog\n"
         "  --version        print the version\n"
         "  --help           this text\n"
         "\n"
         "Exit status: 0 when no error was reported, 1 when errors were reported,\n"
         "2 on a fatal condition (named in the output as \"quarl (fatal): ...\").\n"
         "\n"
         "Library descriptions: files ending in .lbt in the -I directories and in\n"
         "$QUARLHOME describe routines that are not in the sources, one a line:\n"
         "  SUBROUTINE name nargs\n"
         "  FUNCTION name type nargs\n";
    return o.str();
}

}  // namespace quarl
