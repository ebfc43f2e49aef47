#include "tools/ToolIo.h"

#include "model/BookFile.h"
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

bool Save(const std::string& path, const MPT_Book& book, std::ostream& err) {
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

}  // namespace ovelle
