#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

// A small file system of the test's own over a folder, to fill up as a full disk would be: only the superuser may
// mount one, so elsewhere IsMounted() is false and Why() says why. Unmounted with the object. Tests of one program
// run side by side and may share the folder (the instrument's own presets folder): a lock beside it lets one small
// disk at a time lie over it, so that one test's mount never hides another's files.
class SmallDisk
{
public:
    // size: the file system's size ("4m"). mostEntries: how many files and folders it holds at most (its top folder
    // and the test's own files count), 0 for as many as the system gives: a disk that runs out of entries refuses even
    // an empty file.
    SmallDisk(std::string folder, const std::string& size, int mostEntries = 0) : mFolder(std::move(folder))
    {
        std::string options = "size=" + size;
        if (mostEntries > 0)
            options += ",nr_inodes=" + std::to_string(mostEntries);
        const std::string lock = mFolder + ".small-disk-lock";
        mLock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (mLock >= 0)
            ::flock(mLock, LOCK_EX);
        if (::geteuid() != 0)
            mWhy = "mounting a small file system needs the superuser";
        else if (::mount("tarsel-small-disk", mFolder.c_str(), "tmpfs", 0, options.c_str()) != 0)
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
    // Fills the disk, then gives back room (in whole pages) to leave at least bytes free: a disk with a little room
    // that no preset fits in.
    void FillLeaving(std::size_t bytes) const
    {
        Fill();
        const std::string filler = mFolder + "/filler";
        struct stat status
        {
        };
        if (::stat(filler.c_str(), &status) == 0)
            ::truncate(filler.c_str(), status.st_size > static_cast<off_t>(bytes) ? status.st_size - static_cast<off_t>(bytes) : 0);
    }
    // Makes empty files in the folder until no entry more fits (a disk made with mostEntries): then not even an empty
    // file can be made there.
    void FillEntries() const
    {
        for (int i = 0;; ++i)
        {
            const int made = ::open(EntryFiller(i).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (made < 0)
                return;
            ::close(made);
        }
    }
    // Removes what Fill and FillEntries wrote.
    void Free() const
    {
        ::unlink((mFolder + "/filler").c_str());
        for (int i = 0; ::unlink(EntryFiller(i).c_str()) == 0; ++i)
        {
        }
    }

private:
    std::string EntryFiller(int i) const { return mFolder + "/filler-entry-" + std::to_string(i); }

    std::string mFolder;
    std::string mWhy;
    bool mMounted = false;
    int mLock = -1;
};

} // namespace TestSupport
