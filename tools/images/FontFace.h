#pragma once

#include <cairo.h>
#include <string>

namespace pq::images
{
// A TrueType font file opened with FreeType and handed to cairo, so the artwork uses exactly the
// font the game ships rather than whatever the machine's font matching picks. Owns the FreeType
// library and face; cairo's font face keeps the face alive for as long as it needs it.
class FontFace
{
public:
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Loaded() const { return face != nullptr; }
    const std::string& Error() const { return error; }
    void Use(cairo_t* cr, double size) const;

private:
    void* library = nullptr;
    cairo_font_face_t* face = nullptr;
    std::string error;
};
}
