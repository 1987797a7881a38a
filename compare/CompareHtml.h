// The comparison as one self-contained HTML page (inline CSS and SVG, no script, nothing loaded):
// the two exports, the total before and after, then tables of the kinds, the stories, the library
// parts that changed (the HtmlChangedParts largest) and the heaviest elements, each row with its
// earlier and later polygons and a bar for the difference: lighter to the left in green, heavier
// to the right in red, as long as the difference against the largest of its table. Numbers are in
// `data-before`, `data-after` and `data-difference` attributes for a reader of the page. Names
// pass ExportText's escaping and are isolated (<bdi>). The same comparison gives the same bytes.
// Pure.
#pragma once

#include "compare/Comparison.h"

#include <string>

namespace Compare {

constexpr size_t HtmlChangedParts = 50;
constexpr size_t HtmlChangedElements = 25;

std::string ComparisonHtml (const Comparison& c, const std::string& laterLabel = std::string ());

}   // namespace Compare
