// Pictures decoded by DevIL, converted only where OpenGL cannot take DevIL's layout.
#include "render/picturedecoder.h"

#include <IL/il.h>

namespace {
bool imagingReady = false;

// Whether OpenGL takes DevIL's pixel layout as it is (DevIL's format and type values are
// OpenGL's). Colour indices, and types wider than the fixed-function path reads, are not.
bool uploadsAsDecoded(ILint format, ILint type) {
    switch (format) {
    case IL_RGB:
    case IL_RGBA:
    case IL_BGR:
    case IL_BGRA:
    case IL_LUMINANCE:
    case IL_LUMINANCE_ALPHA:
    case IL_ALPHA:
        break;
    default:
        return false;
    }
    return type == IL_UNSIGNED_BYTE || type == IL_UNSIGNED_SHORT || type == IL_BYTE ||
           type == IL_SHORT || type == IL_UNSIGNED_INT || type == IL_INT || type == IL_FLOAT;
}

// The bound image, converted where OpenGL cannot read it, handed over as it is: the picture
// keeps DevIL's image and deletes it when the last copy goes.
void takeBoundImage(ILuint image, DecodedPicture& picture) {
    ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    ILint type = ilGetInteger(IL_IMAGE_TYPE);
    if (!uploadsAsDecoded(format, type)) {
        // A palette keeps its transparency only if it has any.
        const ILint palette = ilGetInteger(IL_PALETTE_TYPE);
        const bool alpha =
            format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA ||
            format == IL_ALPHA ||
            (format == IL_COLOUR_INDEX && (palette == IL_PAL_RGBA32 || palette == IL_PAL_BGRA32));
        ilConvertImage(alpha ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE);
        format = ilGetInteger(IL_IMAGE_FORMAT);
        type = ilGetInteger(IL_IMAGE_TYPE);
    }
    picture.width = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_WIDTH));
    picture.height = static_cast<std::uint32_t>(ilGetInteger(IL_IMAGE_HEIGHT));
    picture.format = static_cast<unsigned int>(format);
    picture.type = static_cast<unsigned int>(type);
    picture.pixelBytes = static_cast<std::size_t>(ilGetInteger(IL_IMAGE_SIZE_OF_DATA));
    picture.pixels.reset(ilGetData(), [image](unsigned char*) {
        ILuint owned = image;
        ilDeleteImages(1, &owned);
    });
}
} // namespace

bool decodePicture(const unsigned char* bytes, std::size_t size, PictureFormat format,
                   DecodedPicture& picture) {
    picture = DecodedPicture();
    if (!imagingReady) {
        ilInit();
        // Every format then decodes top row first, the row the unit quad draws at the top,
        // whatever order the file stores its rows in.
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
        imagingReady = true;
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const ILenum type = format == PictureFormat::Png ? IL_PNG : IL_JPG;
    const bool decoded = ilLoadL(type, bytes, static_cast<ILuint>(size)) == IL_TRUE;
    if (decoded) {
        takeBoundImage(image, picture);
    } else {
        ilDeleteImages(1, &image);
    }
    return decoded;
}
