#pragma once

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

// A small file system of the test's own over a folder, to fill up as a full disk would be: only the superuser may
// mount one, so elsewhere IsMounted() is false and Why() says why. Unmounted with the object. Tests of one program
// run side by side and may share the folder (the instrument's own presets folder): a lock beside it lets one small
// disk at a time lie over it, so that one test's mount never hides another's files.
class SmallDisk
{
public:
    SmallDisk(std::string folder, const std::string& size) : mFolder(std::move(folder))
    {
        const std::string lock = mFolder + ".small-disk-lock";
        mLock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (mLock >= 0)
            ::flock(mLock, LOCK_EX);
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
        if (mLock >= 0)
            ::close(mLock);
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
    int mLock = -1;
};

} // namespace TestSupport
