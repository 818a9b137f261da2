/*
 * Reads command files. Each line is trimmed and then read as a comment (a leading '!'), an escaped
 * item %"..." with %XX bytes, or a plain or quoted item. Leading items that begin with '-' are
 * switches; from the first other item on, all items are files. escapedItem() writes the escaped
 * form, applySwitchPart() passes switches to parseArguments one at a time, and readRegularFile()
 * loads a file within a byte limit.
 */
#include "driver/cmdfile.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quarl {

namespace {

// -1 for any non-digit, which the caller takes as a missing escape digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A plain or quoted item, read as older front ends and users write it.
std::string plainItem(const std::string& item) {
    std::string clean;
    clean.reserve(item.size());
    // Example: "a""b" (six characters) gives a"b: at i = 2 the doubled quote is seen and i skips
    // past its twin.
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
        // A quoted item is taken whole; a quote inside it is written twice.
        for (size_t i = 1; i + 1 < item.size(); ++i) {
            clean += item[i];
            if (item[i] == '"' && i + 2 < item.size() && item[i + 1] == '"') ++i;
        }
    } else {
        // Unquoted: every quote is dropped, so ab"c gives abc.
        for (char c : item)
            if (c != '"') clean += c;
    }
    return clean;
}

}  // namespace

bool decodeEscapedItem(const std::string& body, std::string& item, std::string& why) {
    item.clear();
    item.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // Inside the body a bare quote is refused; the error text says to write it %22.
        if (c == '"') {
            why = "a quote inside an escaped item must be written %22";
            return false;
        }
        if (c != '%') {
            item += c;
            continue;
        }
        // A '%' at the end or before a non-digit leaves hi or lo at -1. %22 gives 2*16+2 = 34, the
        // quote.
        int hi = i + 1 < body.size() ? hexValue(body[i + 1]) : -1;
        int lo = i + 2 < body.size() ? hexValue(body[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            why = "\"%\" is not followed by two hexadecimal digits";
            return false;
        }
        char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded == '\0') {
            why = "%00 (a NUL byte) cannot stand in a switch or file name";
            return false;
        }
        item += decoded;
        // Steps over the two digits read.
        i += 2;
    }
    return true;
}

std::string escapedItem(const std::string& item) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string o = "%\"";
    for (unsigned char c : item) {
        // Control bytes, DEL, '%' and '"' become upper-case %XX. Spaces stay raw: the closing
        // quote keeps trimming from removing them.
        if (c < 0x20 || c == 0x7f || c == '%' || c == '"') {
            o += '%';
            o += kHex[c >> 4];
            o += kHex[c & 15];
        } else {
            o += static_cast<char>(c);
        }
    }
    return o + "\"";
}

bool parseCommandText(const std::string& text, CommandItems& items, CommandProblem& problem) {
    items = CommandItems();
    bool inSwitches = true;
    int lineNo = 0;
    for (size_t b = 0; b < text.size();) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        ++lineNo;
        std::string line = text.substr(b, e - b);
        b = e + 1;
        // Blank lines still count in lineNo, so a problem names the file's own line.
        size_t first = line.find_first_not_of(" \t\r\f\v");
        if (first == std::string::npos) continue;
        size_t last = line.find_last_not_of(" \t\r\f\v");
        std::string raw = line.substr(first, last - first + 1);
        if (raw[0] == '!') continue;
        std::string item;
        if (raw.compare(0, 2, "%\"") == 0) {
            if (raw.size() < 3 || raw.back() != '"') {
                problem = {lineNo, "the closing quote of the escaped item is missing"};
                return false;
            }
            std::string why;
            if (!decodeEscapedItem(raw.substr(2, raw.size() - 3), item, why)) {
                problem = {lineNo, why};
                return false;
            }
        } else {
            // A NUL would cut the name short where the system reads it.
            if (raw.find('\0') != std::string::npos) {
                problem = {lineNo, "a NUL byte cannot stand in a switch or file name"};
                return false;
            }
            item = plainItem(raw);
        }
        // Items that end up empty, such as "" on a line, are left out.
        if (item.empty()) continue;
        // Once a non-switch is seen, switch mode is off for good: -v, a.f, -x give switches {-v}
        // and files {a.f, -x}.
        if (inSwitches && item[0] != '-') inSwitches = false;
        (inSwitches ? items.switches : items.files).push_back(std::move(item));
    }
    return true;
}

void applySwitchPart(const std::vector<std::string>& switches, Options& opt) {
    for (const auto& s : switches) {
        // "-" alone would be read as a file: in the switch part it is none.
        if (s.size() < 2) {
            opt.unknown.push_back(s);
            continue;
        }
        // One item at a time, so no switch takes the next item as its value.
        parseArguments({s}, opt);
    }
}

bool readRegularFile(const std::string& path, std::string& out, std::string& why, bool* tooLarge,
                     std::uintmax_t limit) {
    if (tooLarge) *tooLarge = false;
    std::error_code ec;
    auto st = std::filesystem::status(path, ec);
    // Any error reading the status is reported as a missing file.
    if (ec || !std::filesystem::exists(st)) {
        why = "no such file";
        return false;
    }
    // Only regular files: a FIFO or device would block or never end.
    if (!std::filesystem::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
    std::error_code sizeError;
    // When the size cannot be read, the file is read anyway and the limit is checked while
    // reading.
    auto size = std::filesystem::file_size(path, sizeError);
    auto refuse = [&]() {
        if (tooLarge) *tooLarge = true;
        why = "larger than " + std::to_string(limit) + " bytes";
        out.clear();
        return false;
    };
    // A file known to be too large is refused without being opened.
    if (!sizeError && size > limit) return refuse();
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    out.clear();
    if (!sizeError) out.reserve(static_cast<size_t>(size));
    char buf[65536];
    // The last short read sets failbit but gcount() is still above 0, so its bytes are kept.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        out.append(buf, static_cast<size_t>(f.gcount()));
        // Catches a file that grew past the limit after its size was taken.
        if (out.size() > limit) return refuse();  // it grew while being read
    }
    // bad() separates a read error from the ordinary end, which sets only eofbit and failbit.
    if (f.bad()) {
        why = "read error";
        return false;
    }
    return true;
}

}  // namespace quarl
