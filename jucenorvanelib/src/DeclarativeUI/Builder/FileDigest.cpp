/*
 * Compares a file with a stream by size and then by MD5 digest, reading in blocks so that neither
 * is held in memory whole.
 */
#include "DeclarativeUI/Builder/FileDigest.h"

#include <Poco/DigestStream.h>
#include <Poco/MD5Engine.h>

#include <filesystem>
#include <fstream>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::string StreamMD5(std::istream& in)
{
    Poco::MD5Engine engine;
    Poco::DigestOutputStream digest(engine);
    char block[8192];
    for (;;)
    {
        in.read(block, sizeof block);
        const std::streamsize count = in.gcount();
        if (count <= 0)
            break;
        // The block is written before the stream state is tested, because the last short read sets
        // the fail bit and still delivers bytes: 10000 bytes arrive as 8192 and then 1808.
        digest.write(block, count);
        if (!in || !digest)
            break;
    }
    // Pushes bytes still buffered in the stream into the engine before the digest is taken.
    digest.flush();
    return Poco::DigestEngine::digestToHex(engine.digest());
}

bool IsSameFile(const std::string& path, std::istream& in, std::uint64_t streamSize)
{
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file) && std::filesystem::exists(file))
        throw std::filesystem::filesystem_error("not a regular file", file,
                                                std::make_error_code(std::errc::is_a_directory));
    if (std::filesystem::file_size(file) != streamSize)
        return false;
    std::ifstream content(file, std::ios::binary);
    // This reads the caller's stream to its end.
    return StreamMD5(content) == StreamMD5(in);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
