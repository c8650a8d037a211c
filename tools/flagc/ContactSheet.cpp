/*
 * Draws compiled flags as one PNG. MakeCell reduces a model to two thumbnails, scaled anchors and
 * a label, so that Write needs no model any more; Write then places the cells in a grid, eight to
 * a row, in the order given. Cairo objects are held by unique_ptr with the deleters below, which
 * frees them on each return path.
 */
#include "tools/flagc/ContactSheet.h"

#include "tools/flagc/FlagWriter.h"

#include <cairo.h>

#include <cstdio>
#include <memory>

namespace flagc
{
namespace
{
constexpr int columns = 8;
constexpr int pad = 6;
constexpr int labelHeight = 18;

struct SurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct ContextDestroy
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Cairo's ARGB32 wants native-endian 32-bit pixels with the colour already multiplied by alpha.
// Adding 127 before the division rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
std::unique_ptr<cairo_surface_t, SurfaceDestroy> ToSurface(const Image& image)
{
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height()));
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may draw from stale data.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.Height(); ++y)
    {
        // Rows are stepped by the stride Cairo reports, which may be more than four bytes per
        // pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.Width(); ++x)
        {
            const Rgba p = image.At(x, y);
            const auto premultiply = [&](std::uint8_t c) { return std::uint32_t((c * p.a + 127) / 255); };
            row[x] = (std::uint32_t(p.a) << 24) | (premultiply(p.r) << 16) | (premultiply(p.g) << 8) | premultiply(p.b);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Gives transparent parts of a thumbnail something to show through to. The last tile of a row or
// column is cut to fit: a width of 20 is drawn as 8, 8 and 4.
void Checkerboard(cairo_t* cr, double x, double y, double w, double h)
{
    for (int j = 0; j * 8 < h; ++j)
    {
        for (int i = 0; i * 8 < w; ++i)
        {
            const double shade = (i + j) % 2 ? 0.80 : 0.92;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8), std::min(8.0, h - j * 8));
            cairo_fill(cr);
        }
    }
}
}

ContactSheet::Cell ContactSheet::MakeCell(const FlagModel& model, const ColorLibrary& library)
{
    Cell cell;
    cell.failed = !model.errors.empty();
    // A longer label is cut by snprintf to 159 characters.
    char label[160];
    std::snprintf(label, sizeof label, "%d %s  R%zu C%zu D%.1f%%%s", model.index, model.name.c_str(),
                  model.regions.size(), model.trueColors.size(), model.detailShare * 100.0, cell.failed ? "  !" : "");
    cell.label = label;
    // Without a region map there is nothing to preview, so both thumbnails become plain magenta of
    // the usual size. The size matters because Write takes its grid from the first cell.
    if (model.map.region.empty())
    {
        cell.trueColors = Image(model.width / scale, model.height / scale, Rgba{255, 0, 255, 255});
        cell.greyStart = cell.trueColors;
        return cell;
    }
    cell.trueColors = FlagWriter::Preview(model, library).Downsampled(scale);
    cell.greyStart = FlagWriter::GreyStart(model, library, false).Downsampled(scale);
    const RegionMap& map = model.map;
    for (int y = 0; y < map.height; ++y)
    {
        for (int x = 0; x < map.width; ++x)
        {
            const int here = map.region[map.Index(x, y)];
            // Looking only right and down finds each border once and marks the pixel on its left
            // or upper side. A border against pixels outside any region counts too.
            const bool edge = (x + 1 < map.width && map.region[map.Index(x + 1, y)] != here) ||
                              (y + 1 < map.height && map.region[map.Index(x, y + 1)] != here);
            if (edge)
            {
                // One edge pixel colours its whole thumbnail pixel, drawn after downsampling so
                // that the line is not averaged away. Edge pixels 12 to 15 all land on 3.
                cell.greyStart.At(x / scale, y / scale) = Rgba{224, 0, 122, 255};
            }
        }
    }
    for (const auto& r : model.regions)
    {
        // The half moves from the pixel's corner to its centre: 10 becomes 10.5 / 4 = 2.625.
        // Anchors stay in region order, since Write uses their position as the region number.
        cell.anchors.emplace_back((r.anchor.x + 0.5) / scale, (r.anchor.y + 0.5) / scale);
    }
    cell.lostRegion = model.lostRegion;
    return cell;
}

bool ContactSheet::Write(const std::vector<Cell>& cells, const std::string& path, std::string& error)
{
    if (cells.empty())
    {
        error = "no flag for the contact sheet";
        return false;
    }
    // The first cell sets the thumbnail size for the whole sheet, so all cells must come from
    // flags of the same size.
    const int thumbW = cells.front().trueColors.Width();
    const int thumbH = cells.front().trueColors.Height();
    const int cellW = 2 * thumbW + 3 * pad;
    const int cellH = thumbH + 2 * pad + labelHeight;
    // Rounds up so that a part-filled row gets its space: 9 cells give 16 / 8 = 2 rows.
    const int rows = (int(cells.size()) + columns - 1) / columns;
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> sheet(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cellW, rows * cellH));
    std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(sheet.get()));
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const Cell& cell = cells[i];
        // Cell 10 lands in column 2 of row 1, both counted from 0.
        const double x0 = double(int(i) % columns * cellW);
        const double y0 = double(int(i) / columns * cellH);
        // The tint goes down first, so that it shows only around the thumbnails and behind the
        // label.
        if (cell.failed)
        {
            cairo_set_source_rgb(cr, 1.0, 0.85, 0.85);
            cairo_rectangle(cr, x0, y0, cellW, cellH);
            cairo_fill(cr);
        }
        const double leftX = x0 + pad;
        const double rightX = x0 + 2 * pad + thumbW;
        const double top = y0 + pad;
        Checkerboard(cr, leftX, top, thumbW, thumbH);
        Checkerboard(cr, rightX, top, thumbW, thumbH);
        const auto left = ToSurface(cell.trueColors);
        cairo_set_source_surface(cr, left.get(), leftX, top);
        // Paints no more than the thumbnail, because Cairo treats the area outside a source
        // surface as transparent by default.
        cairo_paint(cr);
        const auto right = ToSurface(cell.greyStart);
        cairo_set_source_surface(cr, right.get(), rightX, top);
        cairo_paint(cr);

        cairo_set_font_size(cr, 10);
        for (std::size_t r = 0; r < cell.anchors.size(); ++r)
        {
            const double ax = rightX + cell.anchors[r].first;
            const double ay = top + cell.anchors[r].second;
            // Showing text leaves a current point behind, and an arc would be joined to it by a
            // line. Clearing the path prevents that.
            cairo_new_path(cr);
            if (int(r) == cell.lostRegion)
            {
                cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
                cairo_set_line_width(cr, 2);
                cairo_arc(cr, ax, ay, 7, 0, 6.2832);
                cairo_stroke(cr);
            }
            cairo_new_path(cr);
            // The white disc is one unit larger than the blue one, leaving a rim that keeps the
            // anchor visible on dark and blue regions.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_arc(cr, ax, ay, 3.5, 0, 6.2832);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.05, 0.2, 0.8);
            cairo_arc(cr, ax, ay, 2.5, 0, 6.2832);
            cairo_fill(cr);
            const std::string number = std::to_string(r);
            cairo_new_path(cr);
            cairo_move_to(cr, ax + 4, ay - 3);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // The thick white outline goes under the black digits to keep them readable on any
            // colour. Stroking clears the path, hence the second move to the same spot.
            cairo_text_path(cr, number.c_str());
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            cairo_move_to(cr, ax + 4, ay - 3);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_show_text(cr, number.c_str());
        }
        cairo_set_font_size(cr, 12);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, leftX, top + thumbH + 14);
        cairo_show_text(cr, cell.label.c_str());
    }
    cairo_surface_flush(sheet.get());
    // A surface Cairo failed to create keeps its error status through the drawing calls, so that
    // failure is also reported here.
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
}
