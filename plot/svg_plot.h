// The picture as an SVG 1.1 document, 640 px wide: a title line with the
// test, per treatment its box and whiskers with every value drawn as a point
// (thinned to at most kMostPoints per treatment, which the title then says),
// its mean with the mean's interval, a labelled value axis; below, when
// given, the differences with their simultaneous intervals and a line at
// zero.  No script, no style sheet and no external reference; the points are
// spread across their band by a fixed rule, so the same picture gives the
// same bytes.
#pragma once

#include <string>
#include <string_view>

#include "plot/picture.h"

namespace plot {

std::string svg_document(const Picture& picture);

// Text for XML character data or an attribute value: & < > " ' as entity
// references; bytes that are not well-formed UTF-8, and control characters
// XML does not allow, as U+FFFD.
std::string xml_text(std::string_view text);

}  // namespace plot
