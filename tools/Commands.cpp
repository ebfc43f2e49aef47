#include "tools/Commands.h"

#include <exception>
#include <fstream>

#include "model/BookFile.h"
#include "model/BookStats.h"
#include "tools/BookJsonReader.h"
#include "tools/BookJsonWriter.h"
#include "tools/DeckCommands.h"
#include "tools/MediaCommands.h"
#include "tools/TextCommands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

constexpr const char* kUsage =
    "usage: ovelle-tool COMMAND ARGUMENTS\n"
    "  new FILE.sdz            write an empty book\n"
    "  check FILE.sdz          exit 0 when FILE is a readable learning file\n"
    "  dump FILE.sdz           print the book as JSON\n"
    "  build IN.json OUT.sdz   write the learning file that the JSON describes\n"
    "  stats FILE.sdz          the figures of the learning file information screen\n"
    "  export BOOK.sdz CHAPTER OUT.txt\n"
    "                          write a chapter (counted from 1) as a fact text file\n"
    "  import BOOK.sdz IN.txt [--after CHAPTER]\n"
    "                          add a chapter from a fact text file (at the end, or after\n"
    "                          CHAPTER) and save the book\n"
    "  exam BOOK.sdz DIR/NAME.txt [--no-number] [--swap] [--chapter N] [--date TEXT]\n"
    "                          write the question sheet DIR/Q_NAME.txt and the answer sheet\n"
    "                          DIR/A_NAME.txt, of the whole book or of chapter N\n"
    "  study DIR/Q_NAME.txt [--book BOOK.sdz]\n"
    "                          check a filled-in question sheet against DIR/A_NAME.txt and\n"
    "                          write the study sheet DIR/S_NAME.txt\n"
    "  checklist BOOK.sdz [--date TEXT]\n"
    "                          write the chapter checklist beside the book\n"
    "  search BOOK.sdz TEXT    the chapters whose questions or answers hold TEXT\n"
    "  picture IN.bmp OUT.png [--window W H]\n"
    "                          the bitmap as a PNG, at its own size or as a W by H picture\n"
    "                          window shows it\n"
    "  media FILE.sdz          every multimedia file the book names: chapter, fact, field,\n"
    "                          name, kind and ok, missing, unreadable or refused\n";

std::string Usage() { return std::string(kUsage) + kDeckCommandsUsage; }

constexpr const char* kPrefix = kToolPrefix;

int New(const std::string& path, std::ostream& err) {
    const MPT_Book book;
    return Save(path, book, err) ? kToolOk : kToolFailed;
}

int Check(const std::string& path, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    std::size_t facts = 0;
    for (const auto& chapter : book.m_chapters) {
        facts += chapter->m_facts.size();
    }
    out << path << ": readable, chapters: " << book.m_chapters.size() << ", facts: " << facts
        << "\n";
    return Finish(out, err);
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    WriteBookJson(book, out);
    return Finish(out, err);
}

int Build(const std::string& jsonPath, const std::string& bookPath, std::ostream& err) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        err << kPrefix << "cannot open " << jsonPath << "\n";
        return kToolFailed;
    }
    MPT_Book book;
    std::string error;
    if (!ReadBookJson(in, book, error)) {
        err << kPrefix << jsonPath << ": " << error << "\n";
        return kToolFailed;
    }
    if (in.bad()) {
        err << kPrefix << "cannot read " << jsonPath << "\n";
        return kToolFailed;
    }
    return Save(bookPath, book, err) ? kToolOk : kToolFailed;
}

int Stats(const std::string& path, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    const BookStats stats = ComputeBookStats(book);
    out << "Time Editing: " << stats.editMinutes << "\n"
        << "Time Learning: " << stats.learnMinutes << "\n"
        << "Total NS Facts: " << stats.totalNs << "\n"
        << "NS Facts Mastered: " << stats.masteredNs << "\n"
        << "NS Facts to Master: " << stats.toMasterNs << "\n"
        << "ETA Hours: " << stats.eta << "\n";
    return Finish(out, err);
}

int Media(const std::string& path, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    const bool allOk = ReportMedia(book, path, out);
    const int written = Finish(out, err);
    return written != kToolOk ? written : (allOk ? kToolOk : kToolFailed);
}

int Usage(std::ostream& err) {
    err << Usage();
    return kToolUsage;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        return Usage(err);
    }
    const std::string& command = args[0];
    const std::size_t operands = args.size() - 1;
    try {
        if ((command == "help" || command == "--help" || command == "-h") && operands == 0) {
            out << Usage();
            return Finish(out, err);
        }
        if (command == "new" && operands == 1) {
            return New(args[1], err);
        }
        if (command == "check" && operands == 1) {
            return Check(args[1], out, err);
        }
        if (command == "dump" && operands == 1) {
            return Dump(args[1], out, err);
        }
        if (command == "build" && operands == 2) {
            return Build(args[1], args[2], err);
        }
        if (command == "stats" && operands == 1) {
            return Stats(args[1], out, err);
        }
        if (IsTextCommand(command)) {
            return RunTextCommand(args, out, err);
        }
        if (command == "media" && operands == 1) {
            return Media(args[1], out, err);
        }
        if (const std::optional<int> code = RunDeckCommand(args, out, err)) {
            return *code;
        }
        if (command == "picture") {
            const std::vector<std::string> rest(args.begin() + 1, args.end());
            if (const std::optional<int> code = RunPictureCommand(rest, err)) {
                return *code;
            }
        }
    } catch (const std::exception& problem) {
        // Out of memory on a huge book, mostly; say so rather than abort.
        err << kPrefix << command << " failed: " << problem.what() << "\n";
        return kToolFailed;
    }
    return Usage(err);
}

}  // namespace ovelle
