#pragma once
// Replaces a file as a whole: the new bytes go to a temporary file in the same directory, are
// flushed to the disk, and the temporary file is renamed over the target. Either the old file
// or the complete new one is there afterwards, never a mix.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace ovelle {

// Why a file could not be written, in the words of the program's messages.
inline constexpr const char* kFolderReadOnly = "the folder is read-only";
inline constexpr const char* kFileReadOnly = "the file is read-only";

// kFolderReadOnly or kFileReadOnly when the user may not replace `path` (a read-only file
// system is a read-only folder); "" when nothing of the kind stands in the way. A file the
// user may write in a folder they may not is not read-only: it is rewritten in place.
std::string WhyReadOnly(const std::string& path);

// Takes bytes piece by piece, in order.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends `bytes`. False when they could not be written; every later call fails too.
    virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

// Returns false and says why when any step fails; the target is then unchanged and no
// temporary file is left behind.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& why);

// Hands the new file's contents to the temporary file as they are made, so a large file never
// has to be in memory whole. `produce` writes them to the sink and returns true; it returns
// false to give up, with `why` filled (a failed write of the sink is its own reason and takes
// precedence). A save fails whenever a write failed, whatever `produce` returned. Exceptions
// from `produce` pass through after the temporary file is removed.
using FileProducer = std::function<bool(ByteSink& sink, std::string& why)>;
bool WriteFileAtomicallyWith(const std::string& path, const FileProducer& produce,
                             std::string& why);

// WriteFileAtomicallyWith for a file that must not be there yet: the complete file takes the
// name only where nothing has it, not even a symbolic link (EEXIST otherwise), so it never
// replaces a file nor writes through a link someone left.
bool WriteNewFileAtomicallyWith(const std::string& path, const FileProducer& produce,
                                std::string& why);

// How a save that may write the file in place ended.
enum class SaveOutcome {
    Replaced,           // atomically, as WriteFileAtomicallyWith
    WrittenInPlace,     // the folder refused the temporary file; the file was rewritten
    FailedUnchanged,    // nothing was saved; the previous file is whole
    FailedPartWritten,  // writing in place failed after it began: the file is damaged
};

// WriteFileAtomicallyWith, except that when the folder refuses the temporary file (no right
// to create files there) and `path` is an existing file that may be written, the file is
// rewritten where it is. For files that have a copy elsewhere (a learning file's backup): an
// interrupted rewrite cannot be undone. The room for the new contents is reserved before the
// first byte is written, so a full disk fails with the file unchanged. `produce` runs twice
// then (once to learn the size) and must give the same bytes both times.
// `unreadableStart`, when given, are first bytes that make the file one its readers refuse:
// they are written (and synced) first and replaced by the real first bytes last, so a rewrite
// cut off at any point leaves a file that is refused as damaged, never one that reads as a
// mix of the old contents and the new.
SaveOutcome WriteFileAtomicallyOrInPlaceWith(const std::string& path, const FileProducer& produce,
                                             std::string& why,
                                             std::span<const std::uint8_t> unreadableStart = {});

}  // namespace ovelle
