#pragma once
// Where an import's media files wait until the deck joins the book: a hidden folder made
// beside the book (so on its disk), each file written as it is made and never all held in
// memory. Whatever is still in it when the deck is dropped (read but not imported, or an import
// that failed) is removed with it; folders that a killed import left are removed by the next.

#include <cstdint>
#include <string>
#include <string_view>

#include "decks/DeckBudget.h"

namespace ovelle {

class DeckStaging {
public:
    // In `parent`, or in the system's temporary folder when `parent` is empty or refuses it.
    // Throws DeckError when neither takes it.
    explicit DeckStaging(const std::string& parent);
    ~DeckStaging();
    DeckStaging(const DeckStaging&) = delete;
    DeckStaging& operator=(const DeckStaging&) = delete;

    // The folder, ending in '/'.
    const std::string& Folder() const { return m_folder; }

    // A name in the folder no file has yet, for a helper to make the file (ConvertJob.h).
    std::string NewName() { return std::to_string(m_next++); }

    // A new file for `name`, written piece by piece; each piece is asked of `budget` first.
    class File {
    public:
        File(DeckStaging& staging, DeckBudget& budget, const std::string& what);
        ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        void Append(std::string_view bytes);
        // Flushes and closes; the path. The file is removed when Done was never called.
        std::string Done();
        std::uint64_t Size() const { return m_size; }

    private:
        DeckBudget& m_budget;
        std::string m_what;
        std::string m_path;
        int m_fd = -1;
        std::uint64_t m_size = 0;
    };

private:
    std::string m_folder;
    int m_lock = -1;  // the folder, locked while in use
    std::uint64_t m_next = 0;
};

}  // namespace ovelle
