#pragma once
// Anki's image occlusion notes: the Occlusion field holds clozes such as
// "{{c1::image-occlusion:rect:left=.1:top=.2:width=.3:height=.1:oi=1}}", one shape each, its
// place relative to the picture (0 to 1). Shapes are rect, ellipse (left, top, rx, ry) and
// polygon (points="x,y x,y ..."); a text entry is a label. A card is made per cloze number:
// with oi=1 every mask is drawn and the asked ones marked ("hide all, guess one"), otherwise
// only the asked ones are hidden ("hide one, guess one").

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovelle {

struct OcclusionShape {
    enum class Kind { Rect, Ellipse, Polygon, Text };
    Kind kind = Kind::Rect;
    int number = 0;  // the cloze's
    // The bounding box, relative to the picture (an ellipse fills it).
    double left = 0, top = 0, width = 0, height = 0;
    std::vector<std::pair<double, double>> points;  // a polygon's, relative
    std::string text;                               // a text entry's
    bool hideAll = false;                           // oi=1
};

// The shapes of an Occlusion field, in order; entries that are no shape are passed over. A
// shape's numbers are kept within 0 to 1, at most 1,000 shapes and 1,000 points each.
std::vector<OcclusionShape> ReadOcclusions(std::string_view field);

// The cloze numbers of the shapes other than text, ascending, each once.
std::vector<int> OcclusionNumbers(const std::vector<OcclusionShape>& shapes);

// A card's label: the texts of the text entries of its number, joined by ", ".
std::string OcclusionLabel(const std::vector<OcclusionShape>& shapes, int number);

// What ovelle-convert is given to draw the card of `asked`: the number, then the field.
std::string OcclusionFileText(int asked, std::string_view field);
std::optional<std::pair<int, std::vector<OcclusionShape>>> ParseOcclusionFile(
    std::string_view file);

}  // namespace ovelle
