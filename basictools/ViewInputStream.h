#pragma once

#include <istream>
#include <streambuf>
#include <string_view>

namespace Norvane {

// The reading side of bytes held elsewhere, read where they lie: nothing is copied, so an entry of
// an archive already in memory is held once however large it is. Seeks stay inside the bytes.
// The bytes must outlive the buffer; they are never written.
class ViewStreamBuffer : public std::streambuf
{
public:
    explicit ViewStreamBuffer(std::string_view bytes)
    {
        // The get area is only read: a put-back that would change a byte is refused (pbackfail).
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
    {
        if ((which & std::ios_base::in) == 0)
            return pos_type(off_type(-1));
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? gptr() - eback()
                                                                : egptr() - eback();
        const off_type target = base + offset;
        if (target < 0 || target > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

// An input stream over bytes held elsewhere (ViewStreamBuffer).
class ViewInputStream : private ViewStreamBuffer, public std::istream
{
public:
    explicit ViewInputStream(std::string_view bytes) : ViewStreamBuffer(bytes), std::istream(this) {}
};

} // namespace Norvane
