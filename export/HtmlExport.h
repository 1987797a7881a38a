// The census as one self-contained HTML page: no network, no script, inline CSS and SVG drawn
// from the numbers. It shows the total (against the polygon budget when one is given), the
// heaviest library parts across all kinds (top 25, rows coloured by share from green to red), a
// bar chart of element kinds by polygons, polygons per story as bars split by kind, and a legend.
// Every chart has a title and a text alternative; every number is in the markup (data-polygons
// attributes) so a test can read it back. Pure function of the snapshot.
#pragma once

#include "export/CensusSnapshot.h"

#include <string>

constexpr size_t HtmlTopParts = 25;

std::string CensusHtml (const CensusSnapshot& snapshot);
