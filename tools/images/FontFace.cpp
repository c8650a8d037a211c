/*
 * Loads a font file with FreeType and lends it to cairo for drawing text. The constructor starts
 * the library, opens the face and wraps it, recording an error and returning at the first failure.
 */
#include "tools/images/FontFace.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace pq::images
{
namespace
{
// Its address serves as the key.
const cairo_user_data_key_t kFaceKey{};

void ReleaseFace(void* face)
{
    FT_Done_Face(static_cast<FT_Face>(face));
}
}

FontFace::FontFace(const std::string& path)
{
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0)
    {
        error = "cannot start FreeType";
        return;
    }
    library = ft;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(ft, path.c_str(), 0, &ftFace) != 0)
    {
        error = "cannot open the font " + path;
        return;
    }
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // cairo may keep the wrapper alive after we drop it, so the FreeType face is freed by
    // ReleaseFace when the last reference goes.
    if (cairo_font_face_set_user_data(face, &kFaceKey, ftFace, ReleaseFace) != CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(face);
        face = nullptr;
        // ReleaseFace was not attached, so the face is freed by hand, after its wrapper.
        FT_Done_Face(ftFace);
        error = "cannot hand the font to cairo";
    }
}

FontFace::~FontFace()
{
    if (face != nullptr)
    {
        cairo_font_face_destroy(face);
    }
    // cairo keeps recently used fonts in a cache; empty it before the library goes.
    cairo_debug_reset_static_data();
    // The library goes last, because closing it also destroys faces still open in it.
    if (library != nullptr)
    {
        FT_Done_FreeType(static_cast<FT_Library>(library));
    }
}

void FontFace::Use(cairo_t* cr, double size) const
{
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
}
}
