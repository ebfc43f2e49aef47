// Any bytes may be a stored string. The text rule's promises hold for all of them: decoding
// then encoding gives the stored bytes back, cutting never splits a character, and finding
// agrees with a plain search of the decoded texts.
//
// Input: the first byte says how long the needle is (taken from the end), the second how many
// characters to cut; the rest is the stored string.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/StoredText.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovelle;
    if (size < 2) {
        return 0;
    }
    const std::string_view all(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t needleLength = data[0] % (all.size() + 1);
    const std::string_view stored = all.substr(0, all.size() - needleLength);
    const std::string_view needle = all.substr(all.size() - needleLength);
    const std::size_t cut = data[1];

    const StoredForm form = FormOf(stored);
    const std::string utf8 = StoredToUtf8(stored);
    Check(IsValidUtf8(utf8));
    if (form == StoredForm::Windows1252) {
        Check(Utf8ToWindows1252(utf8) == std::string(stored));
    } else {
        Check(utf8 == stored);
    }
    Check(StoredToCodePoints(stored).size() == CharCount(stored));

    // Cutting keeps whole characters: the cut is a prefix that decodes to a prefix.
    const std::string first = FirstChars(stored, cut);
    Check(stored.substr(0, first.size()) == first);
    const std::u32string points = StoredToCodePoints(stored);
    const std::u32string firstPoints = points.substr(0, cut);
    if (form == StoredForm::Utf8) {
        Check(StoredToCodePoints(first) == firstPoints);
    }
    Check(StoredToCodePoints(FirstCharsUtf8(stored, cut)) == firstPoints);
    const std::string whole = FirstBytesWhole(stored, cut);
    Check(form != StoredForm::Utf8 || IsValidUtf8(whole));

    // Typed text stored into either kind of book reads back as typed.
    if (IsValidUtf8(needle)) {
        for (const bool windowsBook : {false, true}) {
            Check(StoredToUtf8(StoreTyped(needle, windowsBook)) == needle);
        }
        // The finder against a search of the decoded, normalised texts.
        const std::string typed = NormalizedUtf8(needle);
        const bool expected = !typed.empty() && utf8.find(typed) != std::string::npos;
        Check(TextFinder(needle).FoundIn(stored) == expected);
        Check(SameText(stored, needle) == (NormalizedUtf8(stored) == typed));
    }
    return 0;
}
