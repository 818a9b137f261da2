// Every file the analyzer writes (the console file, the reports) is made
// the same way, also in a directory that other users may write to: a
// temporary file is created exclusively beside the target (never through a
// link), written, synced and renamed over the target. A link planted at the
// target's name is so replaced, never followed, and a failed or interrupted
// write leaves the target as it was. Only the temporary files made here are
// ever deleted.
#pragma once
#include <memory>
#include <ostream>
#include <string>

namespace quarl {

class OutputFile {
public:
    // Creates the temporary file; ok() says whether that worked.
    explicit OutputFile(std::string target);
    // A file that was not committed is discarded: its temporary file goes.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False once creating or writing has failed; why() then holds the reason.
    bool ok() const;
    // Where the text goes.
    std::ostream& stream();
    // Flushes, syncs and renames the text over the target. False, with
    // why(), when a step failed; the temporary file is then removed.
    bool commit();

    const std::string& target() const { return target_; }
    // The system's reason for the first failure ("No space left on device").
    const std::string& why() const { return why_; }

private:
    class Buffer;
    bool fail(int err);
    void discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int slot_ = -1;  // where a signal handler finds the temporary file's name
    std::string why_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Writes `text` to `path` through an OutputFile. False, with the system's
// reason, when it could not be written.
bool writeOutputFile(const std::string& path, const std::string& text, std::string& why);

// True when a file can be created in `dir`: a temporary file is made there
// exclusively and removed again. False with the system's reason.
bool canCreateFileIn(const std::string& dir, std::string& why);

// Has TERM, INT, HUP and PIPE remove the temporary files being written
// before the process ends (INT, HUP and PIPE stay ignored when they were).
void removeTemporaryFilesOnSignal();

}  // namespace quarl
