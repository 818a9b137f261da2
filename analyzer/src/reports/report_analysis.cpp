// The analysis report: the messages by file and line, optionally with the
// source listing, and a summary.
#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "core/piece_streambuf.hpp"
#include "driver/cmdfile.hpp"
#include "reports/reports.hpp"

namespace quarl {

namespace {

// Passes text on in large pieces, counting its lines when asked to.
class LineCountingBuf : public PieceStreamBuf {
public:
    // counted_ marks the first gathered byte whose newlines are not yet counted; it starts at
    // pbase(), the start of the gathered buffer.
    LineCountingBuf(std::streambuf* to, bool counting) : to_(to), counted_(pbase()), counting_(counting) {}
    ~LineCountingBuf() override { drain(); }
    // The lines written so far.
    long lines() {
        // Counts only the bytes gathered since the last count, then moves the mark up, so take()
        // later skips them and no newline is counted twice.
        lines_ += newlines(counted_, pptr());
        counted_ = pptr();
        return lines_;
    }
    bool failed() const { return failed_; }

protected:
    bool take(const char* p, std::streamsize n) override {
        // of the gathered bytes, those lines() has not counted yet
        if (counting_) lines_ += newlines(p == pbase() ? counted_ : p, p + n);
        counted_ = pbase();
        // A short write downstream sets failed_, and from then on take() reports failure.
        if (n > 0 && to_->sputn(p, n) != n) failed_ = true;
        return !failed_;
    }
    // Succeeds only when this buffer's own sync and the downstream pubsync both succeed.
    int sync() override { return PieceStreamBuf::sync() == 0 && to_->pubsync() == 0 ? 0 : -1; }

private:
    // asked once a message: memchr finds its one line end at once
    static long newlines(const char* p, const char* end) {
        long n = 0;
        // Each newline found moves p past it; memchr's null result ends the loop.
        while (p < end && (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
            ++n;
            ++p;
        }
        return n;
    }
    std::streambuf* to_;
    const char* counted_;
    long lines_ = 0;
    const bool counting_;
    bool failed_ = false;
};

// Made into one string kept for all (tens of thousands of messages).
void messageLine(const RunContext& ctx, const Diagnostic& d, std::string& o) {
    o.clear();
    // A file index outside ctx.files gives no "path(line): " prefix, and a line of 0 leaves out
    // the parenthesis, e.g. "main.f(12): <severity> 34: text [in SUB]".
    if (d.file >= 0 && d.file < static_cast<int>(ctx.files.size())) {
        o += ctx.files[static_cast<size_t>(d.file)].path;
        if (d.line > 0) {
            o += '(';
            o += std::to_string(d.line);
            o += ')';
        }
        o += ": ";
    }
    o += severityName(d.severity);
    o += ' ';
    o += std::to_string(d.number);
    o += ": ";
    o += d.text;
    if (d.unit) {
        o += " [in ";
        o += view(d.unit);
        o += ']';
    }
    o += '\n';
}

}  // namespace

void analysisReport(const RunContext& ctx, std::ostream& out) {
    // Counting is on only when the caller asked for the report line of each message.
    LineCountingBuf counter(out.rdbuf(), ctx.messageLines != nullptr);
    std::ostream o(&counter);
    o << reportHeader(ctx, "Analysis Report");
    const Options& opt = ctx.opt;
    o << "Language: "
      << (opt.language == 77 ? "Fortran 77" : opt.language == 90 ? "Fortran 90/95" : "automatic (Fortran 77 to 95)")
      << "; dialect: " << (opt.dialect.empty() ? "automatic" : opt.dialect) << "; source form: "
      << (opt.form == SourceForm::Free ? "free" : opt.form == SourceForm::Fixed ? "fixed" : "by file")
      << (opt.cols132 ? ", 132 columns" : "") << "\n";
    if (!opt.targets.empty()) {
        o << "Portability targets:";
        for (const auto& t : opt.targets) o << " " << t;
        o << "\n";
    }
    o << "\nFiles analyzed:\n";
    for (int f : ctx.topFiles) {
        const SourceFile& sf = ctx.files[static_cast<size_t>(f)];
        o << "    " << sf.path << (sf.readOk ? (sf.free ? "  (free form)" : "  (fixed form)") : "  (not read)") << "\n";
    }
    o << "\n";
    // The listing reads each file again. A file that cannot be read is left out silently.
    if (ctx.opt.listing) {
        // Source listing of each analyzed file, each message after its line.
        const std::vector<Diagnostic>& diags = ctx.diags.sorted();
        std::map<std::pair<int, int>, std::vector<const Diagnostic*>> at;
        for (const auto& d : diags) at[{d.file, d.line}].push_back(&d);
        for (int f : ctx.topFiles) {
            const SourceFile& sf = ctx.files[static_cast<size_t>(f)];
            std::string text, why;
            if (!readRegularFile(sf.path, text, why)) continue;
            o << "Source listing of " << sf.path << ":\n\n";
            std::vector<std::string> lines = splitLines(text);
            for (size_t i = 0; i < lines.size(); ++i) {
                o << padLeft(std::to_string(i + 1), 6) << "  " << lines[i] << "\n";
                auto it = at.find({f, static_cast<int>(i + 1)});
                if (it != at.end())
                    for (const Diagnostic* d : it->second)
                        o << "        *** " << severityName(d->severity) << " " << d->number << ": " << d->text << "\n";
            }
            o << "\n";
        }
    }
    o << "Messages:\n";
    if (ctx.diags.size() == 0) o << "    none\n";
    // -2 matches no file index, not even -1, so the first message always gets a blank line before
    // it.
    int lastFile = -2;
    std::string line;
    ctx.diags.forEachSorted([&](const Diagnostic& d) {
        if (d.file != lastFile) {
            o << "\n";
            lastFile = d.file;
        }
        // Taken before the message is written: the lines written so far plus one is the 1-based
        // line the message begins on, one entry per message in sorted order.
        if (ctx.messageLines) ctx.messageLines->push_back(static_cast<int>(counter.lines()) + 1);
        messageLine(ctx, d, line);
        o << line;
        // The suppression note is a line of its own after the message, so the next message's line
        // count includes it.
        if (d.suppressed) o << "    suppressed" << (d.reason.empty() ? "" : ": " + d.reason) << "\n";
    });
    o << "\n";
    for (const auto& u : ctx.opt.unknown) o << "Unknown switch ignored: " << u << "\n";
    for (const auto& n : ctx.opt.notes) o << "Note: " << n << "\n";
    o << "Summary: " << ctx.diags.count(Severity::Error) << " errors, " << ctx.diags.count(Severity::Warning)
      << " warnings, " << ctx.diags.count(Severity::Fyi) << " FYIs\n";
    o.flush();
    // A failed stream or a short write downstream sets badbit on the caller's stream, the only
    // sign of failure the caller gets.
    if (!o || counter.failed()) out.setstate(std::ios::badbit);
}

}  // namespace quarl
