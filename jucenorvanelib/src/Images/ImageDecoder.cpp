/*
 * Turns an encoded picture into an image, choosing the decoder by the first three bytes. PNG and
 * JPEG share one shape: a state struct frees the library's structures in its destructor, one
 * helper reads the header and a second the rows, each with its own setjmp. The pixel buffer is
 * allocated between the two calls, once the size is known and accepted, and is copied into a
 * premultiplied ARGB image after the rows are complete. GIF data is read into memory and passed on
 * with the frame limits. A step that reports failure gives a null image.
 */
#include "Images/ImageDecoder.h"

#include "Images/GifDecoder.h"
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace Norvane::JuceNorvaneLib::Images {

namespace {

// The largest encoded picture read into memory for the JPEG decoder.
constexpr juce::int64 kMaxEncodedBytes = 256 * 1024 * 1024;

// PixelARGB holds colour already multiplied by alpha, while the decoders deliver straight colour.
// With alpha 128, the colour (200, 100, 0) is stored as about (100, 50, 0); an opaque pixel is
// stored as it comes.
void StorePixel(juce::PixelARGB* line, int x, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    line[x].setARGB(a, r, g, b);
    line[x].premultiply();
}

// libpng reports errors by jumping back to the setjmp of the function that called it: the functions
// holding a setjmp own no object with a destructor.
struct PngReadState
{
    // Both start null so that the destructor is valid on every early return of DecodePng, also
    // when only the first structure was created.
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng expects exactly length bytes. A length that does not fit the stream's int parameter is
// refused before the cast, and a short read becomes a png_error, which does not return but jumps
// out to the helper that is running.
void PngRead(png_structp png, png_bytep data, png_size_t length)
{
    auto* stream = static_cast<juce::InputStream*>(png_get_io_ptr(png));
    if (length > static_cast<png_size_t>(std::numeric_limits<int>::max())
        || stream->read(data, static_cast<int>(length)) != static_cast<int>(length))
        png_error(png, "truncated");
}

// libpng requires that its error handler never returns. The jump makes the setjmp in PngReadHeader
// or PngReadRows return a second time, with 1, and the message is dropped.
void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Replaces libpng's default, which prints to stderr; decoding goes on after a warning.
void PngWarning(png_structp, png_const_charp) {}

// Brings every PNG colour type to 8-bit RGBA: palettes, low-depth grey and transparency chunks are
// expanded, 16-bit channels cut to 8, grey turned into RGB, and an opaque alpha added where there
// is none.
bool PngReadHeader(PngReadState& state, png_uint_32& width, png_uint_32& height)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_read_info(state.png, state.info);
    width = png_get_image_width(state.png, state.info);
    height = png_get_image_height(state.png, state.info);
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(state.png);
    // Has to follow the transformations, since it makes the row size describe their result. A
    // palette picture 100 pixels wide then reports 400 bytes a row. The comparison below proves
    // that a row fits the width * 4 bytes DecodePng reserves for it.
    png_read_update_info(state.png, state.info);
    return png_get_rowbytes(state.png, state.info) == static_cast<png_size_t>(width) * 4;
}

// Sets its own jump target, because the one made in PngReadHeader became invalid when that
// function returned. Each entry of rows must point to width * 4 writable bytes.
bool PngReadRows(PngReadState& state, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_read_image(state.png, rows);
    return true;
}

juce::Image DecodePng(juce::InputStream& stream)
{
    PngReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (state.png == nullptr)
        return {};
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr)
        return {};
    // Set before the header is read, so that a longer side ends as a libpng error inside
    // PngReadHeader, ahead of the allocation.
    png_set_user_limits(state.png, kMaxFrameSide, kMaxFrameSide);
    png_set_read_fn(state.png, &stream, PngRead);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!PngReadHeader(state, width, height))
        return {};
    // The buffers are owned here and not in the helpers, where a longjmp would skip their
    // destructors. The cast comes first so that the product is not formed in 32 bits.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    if (!PngReadRows(state, rows.data()))
        return {};
    // The image is created uncleared because the loop below writes every pixel.
    juce::Image image(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height), false,
                      juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < static_cast<int>(height); ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*>(data.getLinePointer(y));
        const std::uint8_t* p = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(width); ++x, p += 4)
            StorePixel(line, x, p[0], p[1], p[2], p[3]);
    }
    return image;
}

// manager must stay the first member: libjpeg hands back only a pointer to it, which JpegErrorExit
// casts to the whole struct to reach jump.
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process. This one must not return either, so it jumps to the
// helper that last called setjmp on this state.
void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegSilent(j_common_ptr) {}

// info.err points into error once DecodeJpeg has connected them, so a state must not be copied or
// moved after that.
struct JpegReadState
{
    jpeg_decompress_struct info{};
    JpegError error{};
    // Stays false until jpeg_create_decompress has returned, so the destructor leaves a structure
    // alone that was never set up.
    bool created = false;
    ~JpegReadState()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

bool JpegReadHeader(JpegReadState& state, const std::uint8_t* bytes, std::size_t size)
{
    if (setjmp(state.error.jump))
        return false;
    jpeg_create_decompress(&state.info);
    state.created = true;
    // The source keeps the pointer and copies nothing: bytes must stay alive until JpegReadRows
    // has finished.
    jpeg_mem_src(&state.info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK)
        return false;
    // Comes after jpeg_read_header, which sets a default here, and before decompression starts.
    // Grey pictures are widened to RGB; a colour space libjpeg cannot convert raises an error in
    // JpegReadRows.
    state.info.out_color_space = JCS_RGB;
    // The area is computed in 64 bits. 8192 by 2048 is exactly the pixel limit and passes; 8192 by
    // 2049 does not.
    return state.info.image_width > 0 && state.info.image_height > 0
           && state.info.image_width <= static_cast<JDIMENSION>(kMaxFrameSide)
           && state.info.image_height <= static_cast<JDIMENSION>(kMaxFrameSide)
           && std::int64_t{state.info.image_width} * state.info.image_height <= kMaxFramePixels;
}

bool JpegReadRows(JpegReadState& state, std::uint8_t* pixels)
{
    if (setjmp(state.error.jump))
        return false;
    jpeg_start_decompress(&state.info);
    // The stride and the caller's buffer both count on three bytes a pixel.
    if (state.info.output_components != 3)
        return false;
    const std::size_t stride = std::size_t{state.info.output_width} * 3;
    while (state.info.output_scanline < state.info.output_height)
    {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on
        // each turn and the loop needs no counter of its own.
        JSAMPROW row = pixels + stride * state.info.output_scanline;
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

juce::Image DecodeJpeg(juce::InputStream& stream)
{
    juce::MemoryBlock encoded;
    stream.readIntoMemoryBlock(encoded, kMaxEncodedBytes);
    JpegReadState state;
    // The handlers are connected before JpegReadHeader because creating the decompressor can
    // already raise an error. jpeg_std_error fills in all callbacks, so the two replacements have
    // to follow it.
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = JpegErrorExit;
    state.error.manager.output_message = JpegSilent;
    if (!JpegReadHeader(state, static_cast<const std::uint8_t*>(encoded.getData()), encoded.getSize()))
        return {};
    std::vector<std::uint8_t> pixels(std::size_t{state.info.image_width} * state.info.image_height * 3);
    if (!JpegReadRows(state, pixels.data()))
        return {};
    const int width = static_cast<int>(state.info.output_width);
    const int height = static_cast<int>(state.info.output_height);
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*>(data.getLinePointer(y));
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x, p += 3)
            StorePixel(line, x, p[0], p[1], p[2], 0xFF);
    }
    return image;
}

// GIF pictures are decoded by our own checked decoder: the toolkit's writes past its tables on
// streams that break the rules.
juce::Image DecodeGif(juce::InputStream& stream)
{
    juce::MemoryBlock encoded;
    stream.readIntoMemoryBlock(encoded, kMaxEncodedBytes);
    GifLimits limits;
    // The defaults of GifLimits allow four times as many pixels as a frame may have, so both
    // limits are replaced.
    limits.maxSide = kMaxFrameSide;
    limits.maxPixels = kMaxFramePixels;
    return DecodeGifFirstPicture(static_cast<const std::uint8_t*>(encoded.getData()), encoded.getSize(), limits);
}

} // namespace

juce::Image DecodeImage(juce::InputStream& stream)
{
    const juce::int64 start = stream.getPosition();
    std::uint8_t magic[3] = {};
    // Goes back to where the picture began, not to 0, since a strip frame lies inside a larger
    // stream. Fewer than three bytes, or a stream that cannot seek back, gives a null image.
    if (stream.read(magic, 3) != 3 || !stream.setPosition(start))
        return {};
    if (magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N')
        return DecodePng(stream);
    if (magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        return DecodeJpeg(stream);
    if (magic[0] == 'G' && magic[1] == 'I' && magic[2] == 'F')
        return DecodeGif(stream);
    return {};
}

} // namespace Norvane::JuceNorvaneLib::Images
