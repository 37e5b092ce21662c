#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

// A small file system of the test's own over a folder, to fill up as a full disk would be: only the superuser may
// mount one, so elsewhere IsMounted() is false and Why() says why. Unmounted with the object.
class SmallDisk
{
public:
    SmallDisk(std::string folder, const std::string& size) : mFolder(std::move(folder))
    {
        if (::geteuid() != 0)
            mWhy = "mounting a small file system needs the superuser";
        else if (::mount("tarsel-small-disk", mFolder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            mWhy = std::string("no small file system here: ") + std::strerror(errno);
        else
            mMounted = true;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(mFolder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool IsMounted() const { return mMounted; }
    const std::string& Why() const { return mWhy; }

    // Writes a file in the folder until no byte more fits.
    void Fill() const
    {
        std::ofstream filler(mFolder + "/filler", std::ios::binary);
        const std::string block(64 * 1024, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
        {
        }
    }
    // Removes what Fill wrote.
    void Free() const { ::unlink((mFolder + "/filler").c_str()); }

private:
    std::string mFolder;
    std::string mWhy;
    bool mMounted = false;
};

} // namespace TestSupport
