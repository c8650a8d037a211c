/*
 * Turns SVG text into an Image of straight-alpha pixels with hard edges. File input is read whole
 * and then follows the same path as text: the XML is rewritten to ask for crisp rendering, librsvg
 * parses the rewritten copy, and cairo draws it into a surface clipped to the artwork's frame. The
 * pixels are then copied out with premultiplication undone. A failing step returns nothing and
 * leaves its reason in the error string, which success does not touch.
 */
#include "tools/flagc/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace flagc
{
namespace
{
// This deleter and the two after it let unique_ptr release the C objects on every return path.
struct GObjectUnref
{
    void operator()(void* object) const { g_object_unref(object); }
};

struct SurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

struct ContextDestroy
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Where the artwork lands when fitted and centred in the canvas, as librsvg places it.
std::optional<RsvgRectangle> FittedFrame(RsvgHandle* handle, int width, int height)
{
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH, &hasViewBox, &viewBox);
    double w = 0;
    double h = 0;
    // A usable viewBox wins over the stated size. Only the proportions matter here, because the
    // scale below cancels the units.
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0)
    {
        w = viewBox.width;
        h = viewBox.height;
    }
    else if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0)
    {
        return std::nullopt;
    }
    // The tighter side decides the scale. Artwork of 200 by 100 in a 400 by 400 canvas gets min(2,
    // 4) = 2, so the frame is 400 by 200 at (0, 100).
    const double scale = std::min(width / w, height / h);
    return RsvgRectangle{(width - w * scale) / 2, (height - h * scale) / 2, w * scale, h * scale};
}

// Crisp edges on the root and nowhere else, so no element can ask for smoothing back.
std::optional<std::string> WithCrispEdges(const std::string& svgText, std::string& error)
{
    pugi::xml_document document;
    // Full parsing keeps the declaration, doctype, comments and processing instructions, so saving
    // writes them back.
    const pugi::xml_parse_result parsed = document.load_buffer(svgText.data(), svgText.size(), pugi::parse_full);
    if (!parsed)
    {
        error = std::string("not readable as SVG: ") + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    // An empty document has a null root whose name is "", so it is refused here too.
    if (std::string_view(root.name()) != "svg")
    {
        error = "the document is not an <svg>";
        return std::nullopt;
    }
    struct Strip : pugi::xml_tree_walker
    {
        bool for_each(pugi::xml_node& node) override
        {
            node.remove_attribute("shape-rendering");
            node.remove_attribute("text-rendering");
            return true;
        }
    } strip;
    // The walk visits descendants but not the root itself, hence the separate removal below.
    // Appending without that removal could leave a duplicate attribute, which is not well-formed
    // XML.
    root.traverse(strip);
    for (const char* name : {"shape-rendering", "text-rendering"})
    {
        root.remove_attribute(name);
    }
    root.append_attribute("shape-rendering") = "crispEdges";
    root.append_attribute("text-rendering") = "optimizeSpeed";
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}
}

std::optional<Image> SvgRasterizer::RenderFile(const std::string& path, int width, int height, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto image = RenderText(text.str(), width, height, error);
    if (!image)
    {
        error = path + ": " + error;
    }
    return image;
}

std::optional<Image> SvgRasterizer::RenderText(const std::string& svgText, int width, int height, std::string& error)
{
    const auto crisp = WithCrispEdges(svgText, error);
    if (!crisp)
    {
        return std::nullopt;
    }
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(crisp->data()), crisp->size(), &gerror));
    if (!handle)
    {
        // The message is copied before g_clear_error frees it and resets the pointer to null for
        // the render call.
        error = gerror ? gerror->message : "librsvg refused the document";
        g_clear_error(&gerror);
        return std::nullopt;
    }
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_NONE);
    // Nothing drawn outside the artwork's own frame may reach the margin of the canvas.
    const auto frame = FittedFrame(handle.get(), width, height);
    // Without a known size there is no frame, and drawing goes on unclipped.
    if (frame)
    {
        cairo_rectangle(context.get(), frame->x, frame->y, frame->width, frame->height);
        cairo_clip(context.get());
    }
    // The viewport is the whole canvas because librsvg does the fitting itself; the frame above
    // only limits where paint may land.
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &gerror))
    {
        error = gerror ? gerror->message : "librsvg could not draw the document";
        g_clear_error(&gerror);
        return std::nullopt;
    }
    // Cairo requires a flush before the surface memory is read directly.
    cairo_surface_flush(surface.get());

    Image image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
    {
        // The stride is in bytes and may exceed width * 4, so rows are located through it.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            // Cairo keeps premultiplied native-endian ARGB.
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            Rgba& out = image.At(x, y);
            out.a = std::uint8_t(a);
            // Skipping zero alpha avoids dividing by zero below.
            if (a == 0)
            {
                continue;
            }
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. A premultiplied channel never exceeds its alpha, so the result stays within
            // 255, and opaque pixels come out unchanged.
            out.r = std::uint8_t((((argb >> 16) & 0xff) * 255 + a / 2) / a);
            out.g = std::uint8_t((((argb >> 8) & 0xff) * 255 + a / 2) / a);
            out.b = std::uint8_t(((argb & 0xff) * 255 + a / 2) / a);
        }
    }
    return image;
}
}
