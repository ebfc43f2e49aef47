/*
 * Finds the image occlusion clozes in an Anki Occlusion field and turns each into a shape.
 * ReadOcclusions scans for "{{cN::image-occlusion:...}}" and hands each body to Shape. Shape
 * splits the body on ':' into key=value pieces and clamps every coordinate to 0 to 1.
 * OcclusionNumbers and OcclusionLabel then give the card numbers and their labels from the shapes.
 * OcclusionFileText writes the asked number on a line before the field, and ParseOcclusionFile
 * reads that text back.
 */
#include "decks/Occlusion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ovelle {
namespace {

// Caps on the shapes per field and the points per polygon, so a huge field cannot take unbounded
// time or memory.
constexpr std::size_t kMostShapes = 1000;
constexpr std::size_t kMostPoints = 1000;

// strtod reads a leading number from a null-terminated copy. No number, NaN or infinity gives 0,
// and anything else is clamped: ".1px" gives 0.1, "1.5" gives 1 and "-.2" gives 0.
double Relative(std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v)) {
        return 0;
    }
    return std::clamp(v, 0.0, 1.0);
}

// There is always at least one part, so empty text gives one empty part, and adjacent separators
// give empty parts: "a::b" splits into "a", "", "b". When `at` is npos, substr takes the rest.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string_view::npos) {
            return parts;
        }
        from = at + 1;
    }
}

// "rect:left=.1:top=.2:..." as a shape of cloze `number`.
std::optional<OcclusionShape> Shape(std::string_view body, int number) {
    // parts[0] always exists because Split never returns an empty list.
    const std::vector<std::string_view> parts = Split(body, ':');
    OcclusionShape shape;
    shape.number = number;
    if (parts[0] == "rect") {
        shape.kind = OcclusionShape::Kind::Rect;
    } else if (parts[0] == "ellipse") {
        shape.kind = OcclusionShape::Kind::Ellipse;
    } else if (parts[0] == "polygon") {
        shape.kind = OcclusionShape::Kind::Polygon;
    } else if (parts[0] == "text") {
        shape.kind = OcclusionShape::Kind::Text;
    } else {
        return std::nullopt;
    }
    // -1 marks a radius as absent, so an ellipse without both rx and ry keeps any width and height
    // it was given.
    double rx = -1, ry = -1;
    std::string* continued = nullptr;  // a text's value may hold ':'
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        const std::string_view key = parts[i].substr(0, eq);
        const bool known =
            eq != std::string_view::npos &&
            (key == "left" || key == "top" || key == "width" || key == "height" || key == "rx" ||
             key == "ry" || key == "points" || key == "oi" || key == "text" || key == "scale" ||
             key == "fs" || key == "angle" || key == "ordinal");
        // A piece with no '=' or an unknown key is glued back onto a text value that came just
        // before it, so "text=10:30:scale=1" keeps "10:30". It is dropped anywhere else.
        if (!known) {
            if (continued != nullptr) {
                *continued += ":" + std::string(parts[i]);
            }
            continue;
        }
        // Any known key ends a text value, including the ones read here but not used (scale, fs,
        // angle, ordinal).
        continued = nullptr;
        const std::string_view value = parts[i].substr(eq + 1);
        if (key == "left") {
            shape.left = Relative(value);
        } else if (key == "top") {
            shape.top = Relative(value);
        } else if (key == "width") {
            shape.width = Relative(value);
        } else if (key == "height") {
            shape.height = Relative(value);
        } else if (key == "rx") {
            rx = Relative(value);
        } else if (key == "ry") {
            ry = Relative(value);
        } else if (key == "oi") {
            // Only the exact value "1" turns on hide-all.
            shape.hideAll = value == "1";
        } else if (key == "text") {
            shape.text = value;
            continued = &shape.text;
        } else if (key == "points") {
            // Pairs with no comma, such as the empty pieces between doubled spaces, are skipped,
            // and points past the cap are dropped.
            for (const std::string_view pair : Split(value, ' ')) {
                const std::size_t comma = pair.find(',');
                if (comma == std::string_view::npos || shape.points.size() >= kMostPoints) {
                    continue;
                }
                shape.points.emplace_back(Relative(pair.substr(0, comma)),
                                          Relative(pair.substr(comma + 1)));
            }
        }
    }
    // rx and ry are radii, so the box is twice their size, capped at the picture: rx=.3 gives
    // width .6, and rx=.7 gives 1.
    if (shape.kind == OcclusionShape::Kind::Ellipse && rx >= 0 && ry >= 0) {
        shape.width = std::min(2 * rx, 1.0);
        shape.height = std::min(2 * ry, 1.0);
    }
    // A polygon needs three points. Its box comes from the points and replaces any left or top
    // given: (.1,.2) (.5,.2) (.3,.6) give left .1, top .2, width .4, height .4.
    if (shape.kind == OcclusionShape::Kind::Polygon) {
        if (shape.points.size() < 3) {
            return std::nullopt;
        }
        double l = 1, t = 1, r = 0, b = 0;
        for (const auto& [x, y] : shape.points) {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x);
            b = std::max(b, y);
        }
        shape.left = l;
        shape.top = t;
        shape.width = r - l;
        shape.height = b - t;
    }
    return shape;
}

}  // namespace

std::vector<OcclusionShape> ReadOcclusions(std::string_view field) {
    std::vector<OcclusionShape> shapes;
    constexpr std::string_view kTag = "image-occlusion:";
    std::size_t at = 0;
    // `at` is moved past "{{c" before any check, so a malformed start goes on searching just after
    // it.
    while (shapes.size() < kMostShapes && (at = field.find("{{c", at)) != std::string_view::npos) {
        at += 3;
        int number = 0;
        const auto [end, error] =
            std::from_chars(field.data() + at, field.data() + field.size(), number);
        const std::size_t after = static_cast<std::size_t>(end - field.data());
        // Needs a positive number followed directly by "::", so "{{c0::" and "{{cx::" are passed
        // over.
        if (error != std::errc() || number <= 0 || field.substr(after, 2) != "::") {
            continue;
        }
        const std::size_t close = field.find("}}", after);
        if (close == std::string_view::npos) {
            // With no "}}" left, no later cloze could close either.
            break;
        }
        const std::string_view body = field.substr(after + 2, close - after - 2);
        // The search goes on after this cloze even when its body is not an occlusion.
        at = close + 2;
        if (!body.starts_with(kTag)) {
            continue;
        }
        if (std::optional<OcclusionShape> shape = Shape(body.substr(kTag.size()), number)) {
            shapes.push_back(std::move(*shape));
        }
    }
    return shapes;
}

// Text entries only label a number, so a number that has only text entries gets no card.
std::vector<int> OcclusionNumbers(const std::vector<OcclusionShape>& shapes) {
    std::vector<int> numbers;
    for (const OcclusionShape& s : shapes) {
        if (s.kind != OcclusionShape::Kind::Text) {
            numbers.push_back(s.number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string OcclusionLabel(const std::vector<OcclusionShape>& shapes, int number) {
    std::string label;
    for (const OcclusionShape& s : shapes) {
        if (s.kind == OcclusionShape::Kind::Text && s.number == number && !s.text.empty()) {
            label += (label.empty() ? "" : ", ") + s.text;
        }
    }
    return label;
}

std::string OcclusionFileText(int asked, std::string_view field) {
    return std::to_string(asked) + "\n" + std::string(field);
}

std::optional<std::pair<int, std::vector<OcclusionShape>>> ParseOcclusionFile(
    std::string_view file) {
    // The first line must be exactly a positive number: "3x" and text with no newline are refused.
    // min keeps the range within the file when there is no newline.
    const std::size_t line = file.find('\n');
    int asked = 0;
    const auto [end, error] =
        std::from_chars(file.data(), file.data() + std::min(line, file.size()), asked);
    if (line == std::string_view::npos || error != std::errc() || end != file.data() + line ||
        asked <= 0) {
        return std::nullopt;
    }
    return std::make_pair(asked, ReadOcclusions(file.substr(line + 1)));
}

}  // namespace ovelle
