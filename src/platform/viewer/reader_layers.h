#pragma once

// The layers of a drawing: a DXF's LAYER table, read in the encoding of its
// texts; a DWG's colours, from its entities; a DGN's levels, in order.

#include <string>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/layer_table.h"

namespace korvalo::viewer::gdal_reader {

// Layer names of a DXF read in the encoding GDAL reads its texts and names
// in, so that a layer of the table and the same layer named by an entity are
// one; none when GDAL chooses.
NameDecoder DxfNameDecoder(const std::string& encoding);

// The layers of a DXF's layer table, added to `layers`.
void ApplyDxfTable(const std::vector<DxfLayerRecord>& table, std::vector<Layer>& layers);

// A DXF's layer table, which comes first in the drawing's layers, so that
// layer indexes follow table order.
void TakeDxfLayerTable(const std::string& content, const std::string& encoding, Drawing& d);

// DWG: GDAL gives no layer colours, and an entity drawn in its layer's
// colour comes in that colour: a layer's colour is the one most of its
// entities are drawn in (the first of equals), and those entities are then
// drawn by layer.
void DwgLayerColours(Drawing& d);

// DGN: the levels used, ascending by number.
void SortDgnLevels(Drawing& d);

}  // namespace korvalo::viewer::gdal_reader
