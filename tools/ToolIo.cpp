#include "tools/ToolIo.h"

#include "model/BookFile.h"
#include "platform/AtomicFile.h"
#include "tools/Commands.h"

namespace ovelle {

bool Load(const std::string& path, MPT_Book& book, std::ostream& err) {
    ReadError error;
    switch (LoadBookFile(path, book, error)) {
        case LoadResult::Ok:
            return true;
        case LoadResult::CannotOpen:
            err << kToolPrefix << "cannot open " << path << "\n";
            return false;
        case LoadResult::BadFile:
            err << kToolPrefix << path << " is not a readable learning file: " << error.what
                << " (at byte offset " << error.offset << ")\n";
            return false;
    }
    return false;
}

bool MayReplace(const std::string& path, std::ostream& err) {
    if (const std::string readOnly = WhyReadOnly(path); !readOnly.empty()) {
        err << kToolPrefix << "cannot write " << path << ": " << readOnly << "\n";
        return false;
    }
    return true;
}

bool Save(const std::string& path, const MPT_Book& book, std::ostream& err) {
    if (!MayReplace(path, err)) {
        return false;
    }
    std::string why;
    if (!SaveBookFile(path, book, why)) {
        err << kToolPrefix << "cannot write " << path << ": " << why << "\n";
        return false;
    }
    return true;
}

int Finish(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << kToolPrefix << "cannot write the output\n";
        return kToolFailed;
    }
    return kToolOk;
}

int FinishReport(std::ostream& out, std::ostream& err) {
    if (Finish(out, err) != kToolOk) {
        err << kToolPrefix << "the files are written; only the report above is incomplete\n";
    }
    return kToolOk;
}

}  // namespace ovelle
